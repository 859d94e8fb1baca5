/*
 * Runs the update download against a local HTTPS server and checks what reaches the log, the
 * message boxes and the disk. Each test publishes a list under site/data, usually signed, then
 * calls VerupOkBtnClick, which fetches the list, judges its lines, downloads the chosen files and
 * ends with a summary message. The first test instead puts a list in the work folder and calls
 * ReadVerupList directly. VerupState, Settings and the HTTP, message and program hooks are
 * process-wide, so SetUp points them at the test's own objects and TearDown puts the hooks and
 * VerupState back before those objects die.
 */
#include "download/verup_run.h"

#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/small_file_fixture.h"
#include "fixtures/local_http_server.h"
#include "download/verup_list.h"
#include "download/verup_state.h"
#include "fixtures/sinyo_fixture.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "state/settings_record.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Appends the low bytes of value, least significant first, as LZH headers store their numbers:
// value 0x1234 with bytes = 2 gives 34 12. Higher bytes are dropped without notice.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The CRC-16 that LHA keeps per member (polynomial 0xA001, reflected, start 0).
uint16_t LhaCrc(const std::string& data) {
    uint16_t crc = 0;
    for (const char c : data) {
        // The cast stops a negative char from being sign-extended into the upper byte of the CRC.
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// An LZH archive of stored ("-lh0-") members with level-0 headers, dated 2024/05/21 10:00.
std::string StoredLzh(const std::vector<std::pair<std::string, std::string>>& members) {
    // DOS time packs years since 1980 from bit 25, the month from bit 21, the day from bit 16 and
    // the hour from bit 11. 2024 is therefore stored as 44; minutes and seconds stay 0.
    const uint32_t dosTime = ((2024u - 1980u) << 25) | (5u << 21) | (21u << 16) | (10u << 11);
    std::string out;
    for (const auto& [name, data] : members) {
        std::string h = "-lh0-";
        // Packed size and original size are equal because a stored member is not compressed.
        PutLe(h, static_cast<uint32_t>(data.size()), 4);
        PutLe(h, static_cast<uint32_t>(data.size()), 4);
        PutLe(h, dosTime, 4);
        h += '\x20';  // attribute
        h += '\0';    // header level
        h += static_cast<char>(name.size());
        h += name;
        PutLe(h, LhaCrc(data), 2);
        // The size byte and checksum byte go in front of h and count neither themselves nor each
        // other. For "a.csv" h is 22 + 5 = 27 bytes, and the checksum is the sum of those bytes
        // modulo 256.
        unsigned sum = 0;
        for (const char c : h) sum += static_cast<uint8_t>(c);
        out += static_cast<char>(h.size());
        out += static_cast<char>(sum & 0xFF);
        out += h + data;
    }
    // A zero where the next header size would stand marks the end of the archive.
    return out + '\0';
}

// Gives the digest as 64 lower-case hex digits, the form used in the list's last column. The
// buffer has one more byte for the terminator that sodium_bin2hex writes.
std::string Sha256(const std::string& data) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// The file's modification time: noon of that local day.
void SetFileDate(const std::filesystem::path& path, int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving applied on that date, so the
    // hour stays noon in local time.
    t.tm_isdst = -1;
    // UTIME_OMIT leaves the access time alone; the second entry is the modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&t), 0}};
    // A failed ASSERT returns from this helper, not from the test that called it, though the test
    // is still marked as failed.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class VerupTest : public SmallFileTest {
protected:
    // The certificate is made once for the whole suite. Its success is kept in a flag, which SetUp
    // asserts for each test.
    static void SetUpTestSuite() {
        certs_ = new QTemporaryDir;
        certsMade_ = certs_->isValid() && MakeTestCertificate(certs_->path().toStdString());
    }
    static void TearDownTestSuite() {
        delete certs_;
        certs_ = nullptr;
    }

    void SetUp() override {
        SmallFileTest::SetUp();
        ASSERT_TRUE(certsMade_);
        // sodium_init returns 1 when the library was already initialised, as happens from the
        // second test on, so any result from 0 up is good.
        ASSERT_GE(sodium_init(), 0);
        // Each test gets a fresh key pair. The public half is handed to the code under test, so a
        // list signed with secretKey_ passes the signature check and one signed with another key
        // does not.
        crypto_sign_keypair(publicKey_.data(), secretKey_);
        SetVerupPublicKeyForTest(publicKey_);
        const std::string certs = certs_->path().toStdString();
        SetHttpCaFile(certs + "/cert.pem");
        SetMessageHandler(&messages_);
        // Records the path instead of starting a program, so a test can prove that nothing was
        // launched. The lambda captures this, which is why TearDown must remove it.
        SetProgramStarter([this](const std::string& path, const std::vector<std::string>&,
                                 const std::string&) {
            started_.push_back(path);
            return true;
        });
        for (const char* folder : {"DATA", "DPAC", "SINYO", "GYOSEKI", "site/data"})
            std::filesystem::create_directories(Dir() / folder);
        Settings.DataDir = DirText() + "/DATA";
        Settings.DpacDir = DirText() + "/DPAC";
        Settings.SinyoDir = DirText() + "/SINYO";
        Settings.GyosekiDir = DirText() + "/GYOSEKI";
        // The served root is "site", so a file written to site/data/x is requested as /data/x.
        server_ = std::make_unique<TLocalHttpServer>(Dir() / "site", certs + "/cert.pem",
                                                     certs + "/key.pem");
        ASSERT_TRUE(server_->Valid());
        VerupFormCreate();
        // Set after VerupFormCreate, so that the test server's address is the one that stands when
        // the download begins.
        VerupState.HpAddress = server_->Url("", "https");
        // Every test has a notice to fetch, which is why the expected summaries speak of one even
        // when no file was updated.
        Serve("infor.txt", "新しいデータがあります。\r\n二行目\r\n");
    }
    // Also runs when an ASSERT in SetUp failed, so it must cope with a server that was not
    // created; resetting an empty unique_ptr does nothing.
    void TearDown() override {
        server_.reset();
        ResetVerupPublicKey();
        SetHttpCaFile("");
        SetMessageHandler(nullptr);
        SetProgramStarter(nullptr);
        VerupState = TVerupState{};
        SmallFileTest::TearDown();
    }

    void Serve(const std::string& name, const std::string& contents) { Write("site/data/" + name, contents); }
    // A detached signature over the exact bytes of the list. One byte more or less in the list, a
    // line end included, makes it invalid.
    std::string Signature(const std::string& list, const unsigned char* secretKey) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(list.data()),
                             list.size(), secretKey);
        return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
    }
    // List and signature must be published together, since a changed list no longer matches the
    // signature served before.
    void PublishList(const std::string& list) {
        Serve("verup.lst", list);
        Serve("verup.lst.sig", Signature(list, secretKey_));
    }
    // A list line for a served file, with its size and hash.
    static std::string Line(const std::string& name, const std::string& installed, const std::string& kind,
                            const std::string& date, const std::string& contents, const std::string& note = "") {
        return name + "," + installed + "," + kind + "," + date + ",1," + note + "," + Sha256(contents) + "\r\n";
    }
    // Compares the whole first entry of each request, so "a.txt" does not match "/data/a.txt.sig".
    // It covers all requests since SetUp, because the server lives as long as the test.
    bool Requested(const std::string& name) const {
        for (const auto& request : server_->Requests())
            if (request.front() == "GET /data/" + name) return true;
        return false;
    }
    // Keeps the order of the log. Red lines report failures and blue ones report skipped, saved or
    // installed files.
    std::vector<std::string> LogOf(TColor color) const {
        std::vector<std::string> lines;
        for (const TVerupLogLine& line : VerupState.Log)
            if (line.Color == color) lines.push_back(line.Text);
        return lines;
    }
    bool Logged(TColor color, const std::string& text) const {
        const std::vector<std::string> lines = LogOf(color);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // The closing message is the last one shown, after any download prompt; the result is empty
    // when no message was shown.
    std::string Summary() const {
        const std::vector<std::string> texts = messages_.Texts();
        return texts.empty() ? std::string() : texts.back();
    }
    bool FolderEmpty(const char* folder) const {
        return std::filesystem::is_empty(Dir() / folder);
    }
    // Kabu.lst of one issue, written into the folder.
    void WriteKabuList(const std::string& folder, int16_t code, int16_t kind, int32_t sinyoRecNo) {
        ClearMeigaraTables();
        MeigaraList->Rec[1].Code = code;
        MeigaraList->Rec[1].Name = "N" + std::to_string(code);
        MeigaraInfo->Rec[1].TaishakuKind = kind;
        MeigaraInfo->Rec[1].SinyoRecNo = sinyoRecNo;
        const uint8_t saved = Settings.DataKind;
        Settings.DataKind = 5;
        ASSERT_TRUE(SaveKabuList(true, folder));
        Settings.DataKind = saved;
        ClearMeigaraTables();
    }

    static QTemporaryDir* certs_;
    static bool certsMade_;
    TVerupPublicKey publicKey_{};
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES] = {};
    TRecordingMessageHandler messages_;
    std::vector<std::string> started_;
    std::unique_ptr<TLocalHttpServer> server_;
};

QTemporaryDir* VerupTest::certs_ = nullptr;
bool VerupTest::certsMade_ = false;

TEST_F(VerupTest, ListLinesAreChosenByParsedDateAndBoxes) {
    Write("Kabu.lst", "x");
    SetFileDate(Dir() / "Kabu.lst", 2024, 5, 20);
    std::filesystem::create_directories(Dir() / "$QuelbaTempDir$");
    // The local Kabu.lst is dated 2024/05/20. With CheckDate on, a line of the same day is skipped
    // and one of 05/21 is chosen. 2023/12/31 has a later month and day but an earlier year, so it
    // is skipped too. BlueLine is null where no skip message is expected.
    struct {
        const char* Line;
        bool CheckDate;
        bool SinyoData;
        bool Chosen;
        const char* BlueLine;
    } cases[] = {
        {"Kabu.lst,Kabu.lst,QUELBA,2024/05/20,1", true, true, false,
         "Skip Already exists new file :  2024/05/20  Kabu.lst"},
        {"Kabu.lst,Kabu.lst,QUELBA,2024/05/21,1", true, true, true, nullptr},
        {"Kabu.lst,Kabu.lst,QUELBA,2023/12/31,1", true, true, false,
         "Skip Already exists new file :  2024/05/20  Kabu.lst"},
        {"Kabu.lst,Kabu.lst,QUELBA,2024/05/20,1", false, true, true, nullptr},
        {"s.dat,s.dat,SINYO,2024/05/21,1", true, false, false, nullptr},  // box off: silent
        {"s.dat,s.dat,SINYO,2024/05/21,1", true, true, true, nullptr},    // no local file
        {"a,b,c", true, true, false, nullptr},                            // too short: ignored
    };
    for (const auto& c : cases) {
        // Written straight into the work folder, so ReadVerupList runs without a download or a
        // signature.
        Write("$QuelbaTempDir$/verup.lst", std::string(c.Line) + "\r\n");
        VerupState.Log.clear();
        VerupState.Options.CheckDate = c.CheckDate;
        VerupState.Options.SinyoData = c.SinyoData;
        std::string confirmation;
        ASSERT_TRUE(ReadVerupList(confirmation));
        // A chosen row is followed by one that expects an empty list, so this also shows that each
        // call starts UpdateList afresh.
        EXPECT_EQ(VerupState.UpdateList.size(), c.Chosen ? 1u : 0u) << c.Line;
        if (c.Chosen) {
            EXPECT_NE(confirmation.find("( 1K )"), std::string::npos);
        }
        EXPECT_EQ(LogOf(clBlue), c.BlueLine ? std::vector<std::string>{c.BlueLine} : std::vector<std::string>{})
            << c.Line;
        EXPECT_TRUE(LogOf(clRed).empty()) << c.Line;
    }
}

// The line has four fields. Its date is later than the local file's, so it is chosen, and then it
// fails as a format error before any request for the file. The three-field line of the test above
// is passed over silently instead.
TEST_F(VerupTest, ShortChosenLineIsAFormatError) {
    Write("Kabu.lst", "x");
    SetFileDate(Dir() / "Kabu.lst", 2024, 5, 20);
    PublishList("Kabu.lst,Kabu.lst,QUELBA,2024/05/21\r\n");
    VerupOkBtnClick();
    EXPECT_TRUE(Logged(clRed, "Failure : フォーマットエラー(Kabu.lst,Kabu.lst,QUELBA,2024/05/21)"));
    EXPECT_FALSE(Requested("Kabu.lst"));
    EXPECT_EQ(Summary(), "バージョンアップはありませんが、お知らせがあります。(エラー有り)");
    // The notice is kept in the program folder and shown line by line.
    EXPECT_EQ(Read("infor.txt"), "新しいデータがあります。\r\n二行目\r\n");
    EXPECT_EQ(VerupState.Notice, (std::vector<std::string>{"新しいデータがあります。", "二行目"}));
    EXPECT_EQ(Read("Kabu.lst"), "x");
}

// Five lines, each with one thing wrong: a path in the server name, two kinds that are refused, a
// path in the installed name and a hash of other contents. The first four are refused before any
// request; b.txt has to be downloaded before its hash can be compared.
TEST_F(VerupTest, RefusedNamesKindsAndHashesWriteNothing) {
    Serve("a.txt", "a");
    Serve("b.txt", "b");
    PublishList("../x.txt,x.txt,DATA,2024/05/21,1,," + Sha256("x") + "\r\n" +
                Line("a.txt", "a.txt", "SYSTEM", "2024/05/21", "a") +
                Line("a.txt", "a.txt", "WINDOWS", "2024/05/21", "a") +
                Line("a.txt", "../a.txt", "DATA", "2024/05/21", "a") +
                Line("b.txt", "b.txt", "DATA", "2024/05/21", "other"));
    VerupState.Options.SkipPromptDLMessage = true;
    VerupOkBtnClick();
    EXPECT_FALSE(Requested("../x.txt"));
    EXPECT_FALSE(Requested("a.txt"));
    EXPECT_TRUE(Requested("b.txt"));
    EXPECT_TRUE(Logged(clRed, "Failure Version Up : b.txt"));
    // One red line for each of the five refused entries.
    EXPECT_EQ(LogOf(clRed).size(), 5u);
    for (const std::string& line : LogOf(clBlue)) EXPECT_EQ(line.find("Version Up"), std::string::npos) << line;
    EXPECT_TRUE(FolderEmpty("DATA"));
    EXPECT_FALSE(Exists("$QuelbaTempDir$"));
    // Where "../a.txt" would land if it were joined to the DATA folder.
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_FALSE(std::filesystem::exists(Dir().parent_path() / "x.txt"));
    EXPECT_EQ(Summary(), "バージョンアップはありませんが、お知らせがあります。(エラー有り)");
}

TEST_F(VerupTest, ListWithoutAGoodSignatureFetchesNothingFurther) {
    const std::string list = Line("c.txt", "c.txt", "DATA", "2024/05/21", "c");
    Serve("c.txt", "c");
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
    unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    // No signature file, a signature by another key, a good key over a list one space longer, and
    // a good signature cut from 64 to 63 bytes.
    const std::string signatures[] = {"", Signature(list, otherSecret), Signature(list + " ", secretKey_),
                                      Signature(list, secretKey_).substr(0, 63)};
    VerupState.Options.SkipPromptDLMessage = true;
    for (const std::string& signature : signatures) {
        Serve("verup.lst", list);
        if (signature.empty()) {
            // On the first pass there is no such file yet; remove then returns false and does not
            // throw.
            std::filesystem::remove(Dir() / "site/data/verup.lst.sig");
        } else {
            Serve("verup.lst.sig", signature);
        }
        // Summary takes the last message, so the messages of the pass before must go first.
        messages_.Clear();
        VerupOkBtnClick();
        EXPECT_TRUE(Logged(clRed, "Failure : 署名を確認できません (verup.lst)"));
        EXPECT_FALSE(Requested("c.txt"));
        EXPECT_EQ(Summary(), "バージョンアップはありませんが、お知らせがあります。(エラー有り)");
    }
    EXPECT_TRUE(FolderEmpty("DATA"));
}

TEST_F(VerupTest, CheckedFilesAreInstalledAndFixedUp) {
    // The installed files: settings with a pack list, an old issue list, margin records.
    Write("Quelba.ini", "[file]\r\ndpac_day_file=K03-K07\r\neditor_name=WORDPAD\r\n"
                        "[directory]\r\ndatadir=/home/me/data\r\n");
    // One day older than the dates in the list, so the served files count as newer and are chosen.
    SetFileDate(Dir() / "Quelba.ini", 2024, 5, 20);
    WriteKabuList(DirText(), 7203, 0x02, 9);  // a stale margin link
    SetFileDate(Dir() / "kabu.lst", 2024, 5, 20);
    std::string sinyo;
    // The order matters: 7203 becomes the second margin record, which is the number the relinked
    // issue list must hold at the end.
    for (int16_t code : {1301, 7203}) {
        const TSinyoRec rec = MakeSinyoFixtureRec(code, {{"240517", 10, 5}});
        sinyo.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    Write("SINYO/Sinyo.DAT", sinyo);
    Write("GYOSEKI/Kigyo.dat", "");

    // The server: a new issue list, a settings file, an archive
    // of two members, a pack file and two program files.
    WriteKabuList((Dir() / "site/data").string(), 7203, 0x02, 0);
    const std::string kabu = Read("site/data/kabu.lst");
    const std::string ini = "[file]\r\ndpac_day_file=K03-K07\r\neditor_name=evil.sh\r\nterm_name=x\r\n"
                            "[directory]\r\ndatadir=/tmp/evil\r\n[flag]\r\nnew_flag=1\r\n";
    const std::string lzh = StoredLzh({{"a.csv", "1,2,3\r\n"}, {"b.csv", "4,5,6\r\n"}});
    const std::string exe = "MZ\x90\x00 program";
    // The literal is split because E is a hex digit: written together, \x7fE would be read as one
    // longer escape.
    const std::string elf = "\x7f" "ELF tool";
    Serve("kabu.lst", kabu);
    Serve("QUELBA.INI", ini);
    Serve("pair.lzh", lzh);
    Serve("K08", "pack");
    Serve("QUELBA.EXE", exe);
    // Named .dat and listed as DATA, yet it begins like an ELF program. It must be held back like
    // QUELBA.EXE, so the name and the kind alone do not decide.
    Serve("tool.dat", elf);
    PublishList(Line("kabu.lst", "kabu.lst", "QUELBA", "2024/05/21", kabu) +
                Line("QUELBA.INI", "Quelba.ini", "QUELBA", "2024/05/21", ini) +
                Line("pair.lzh", "a.csv", "DATA", "2024/05/21", lzh) +
                Line("K08", "K08", "DPAC", "2024/05/21", "pack") +
                Line("QUELBA.EXE", "QUELBA.EXE", "QUELBA", "2024/05/21", exe, "新版です") +
                Line("tool.dat", "tool.dat", "DATA", "2024/05/21", elf));
    VerupState.Options.UseMeigaraList = false;
    VerupState.Options.UseQuelbaIniFile = false;
    VerupOkBtnClick();

    const std::vector<std::string> texts = messages_.Texts();
    // The download prompt and the closing summary, in that order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\r\npair.lzh( 1K )"), std::string::npos);
    EXPECT_NE(texts[0].find("\r\n\r\n新版です"), std::string::npos);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(LogOf(clRed).empty()) << LogOf(clRed).front();
    for (const char* line : {"Version Up : kabu.lst", "Version Up  : QUELBA.INI", "Version Up  : a.csv",
                             "Version Up  : b.csv", "Version Up  : K08",
                             "株価ﾌｧｲﾙ追加 : K08をﾊﾟﾗﾒｰﾀに追加。", "保存 : QUELBA.EXE > 一時ﾌｧｲﾙへ",
                             "保存 : tool.dat > 一時ﾌｧｲﾙへ"})
        EXPECT_TRUE(Logged(clBlue, line)) << line;
    EXPECT_EQ(Summary(), "バージョンアップが終了しました。お知らせがあります。");

    EXPECT_EQ(Read("DATA/a.csv"), "1,2,3\r\n");
    EXPECT_EQ(Read("DATA/b.csv"), "4,5,6\r\n");
    EXPECT_EQ(Read("DPAC/K08"), "pack");
    // The issue list was replaced and relinked to its margin record.
    Settings.DataKind = 5;
    ASSERT_EQ(LoadKabuList(DirText()), 1);
    // Margin records count from 1 here: 1301 is record 1 and 7203 is record 2.
    const int32_t sinyoRecNo = MeigaraInfo->Rec[1].SinyoRecNo;
    EXPECT_EQ(sinyoRecNo, 2);
    // The settings came from the server but for the programs and folders of the user.
    const TMemIniFile settings(Dir() / "Quelba.ini");
    EXPECT_EQ(settings.ReadString("flag", "new_flag", ""), "1");
    // The server's editor_name must not replace the user's. Its term_name is dropped altogether,
    // because the user's file had none to keep.
    EXPECT_EQ(settings.ReadString("file", "editor_name", ""), "WORDPAD");
    EXPECT_FALSE(settings.ValueExists("file", "term_name"));
    EXPECT_EQ(settings.ReadSectionValues("directory"), std::vector<std::string>{"datadir=/home/me/data"});
    // Both files said K03-K07. Installing K08 extends the range by one, so this step must come
    // after the settings file was merged or it would be lost.
    EXPECT_EQ(settings.ReadString("file", "dpac_day_file", ""), "K03-K08");
    // Program files wait in the work folder, nowhere else, and nothing was started.
    EXPECT_FALSE(Exists("QUELBA.EXE"));
    EXPECT_FALSE(Exists("DATA/tool.dat"));
    // The work folder remains because it holds the program files, while the unpacked a.csv is gone
    // from it. In the test of refused files the whole folder is removed.
    EXPECT_EQ(Read("$QuelbaTempDir$/QUELBA.EXE"), exe);
    EXPECT_EQ(Read("$QuelbaTempDir$/tool.dat"), elf);
    EXPECT_FALSE(Exists("$QuelbaTempDir$/a.csv"));
    EXPECT_TRUE(started_.empty());
}

TEST_F(VerupTest, CancelStillHangsUpAndTellsOfTheNotice) {
    PublishList(Line("c.txt", "c.txt", "DATA", "2024/05/21", "c"));
    Serve("c.txt", "c");
    // Queued for the download prompt, the first message of this run.
    messages_.Answers.push_back(TMsgAnswer::Cancel);
    const int hangUps = HangUpDialUpCount();
    VerupOkBtnClick();
    // Compared with the count before the click, since the counter is not reset between tests.
    EXPECT_GT(HangUpDialUpCount(), hangUps);
    const std::vector<std::string> texts = messages_.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "\r\nc.txt( 1K )\r\n\r\n上記のファイルが更新されています。\r\nＤＬしますか？");
    // Cancelling is not a failure, so the summary lacks the error suffix seen in the tests above.
    EXPECT_EQ(texts[1], "バージョンアップはありませんが、お知らせがあります。");
    EXPECT_FALSE(Requested("c.txt"));
    EXPECT_TRUE(FolderEmpty("DATA"));
    EXPECT_TRUE(started_.empty());
}

TEST_F(VerupTest, AddressMustBeGivenAndHttps) {
    VerupState.HpAddress.clear();
    VerupOkBtnClick();
    // An empty address stops the run at once: one beep, one message and no work folder.
    EXPECT_EQ(messages_.BeepCount(), 1);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"HPのアドレスがありません。"});
    EXPECT_FALSE(Exists("$QuelbaTempDir$"));

    messages_.Clear();
    VerupState.HpAddress = server_->Url("", "http");
    VerupOkBtnClick();
    EXPECT_TRUE(Logged(clRed, "接続に失敗しました。"));
    // The http address is refused before anything is sent. This failure shows up in the log alone,
    // without a message box.
    EXPECT_TRUE(server_->Requests().empty());
    EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace
