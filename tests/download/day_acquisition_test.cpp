/*
 * Runs the day acquisition and the page readers for corporate actions, new listings, indexes and
 * indicators, mostly against a local HTTPS server. A test publishes its answers with PutSite or a
 * server route, points a setting or ini key at Host(), fills the date rows and calls the function
 * under test. StartHttps has to come before Host() and RequestLines(), which use the server
 * without checking for it. Outcomes are read from the request log, the chokan folder, the price
 * data, Rank.ini and the shared state. The ZIP, RAR and HTML inputs are built in code.
 */
#include "download/day_acquisition.h"

#include "core/main_ini.h"
#include "core/today.h"
#include "data/issue_lookup.h"
#include "data/kenri_file.h"
#include "data/pack_format.h"
#include "data/text_lines.h"
#include "download/corporate_actions.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "download/market_indicators.h"
#include "fixtures/archive_fixture.h"
#include "fixtures/sample_folder_test.h"
#include "packs/new_listing_add.h"
#include "platform/atomic_file.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A day file of source 1 for the date: two issues of the sample, padded by a second entry so
// that the ZIP is no short answer.
std::string VendorZip(const std::string& date, float close7203, bool padded = true) {
    // The close of 7203 is an argument, so a test can tell from the imported bar which day's file
    // it came from. It is written as a whole number.
    const std::string day = date + ",7203,t1,2600,2700,2500," + std::to_string(static_cast<int>(close7203)) +
                            ",120000\r\n" + date + ",6758,t1,12000,12100,11900,12050,50000\r\n";
    TEntries entries{{date + ".txt", day}};
    if (padded) entries.push_back({"readme.txt", std::string(13000, 'x')});
    return WrittenArchive(entries, false);
}


// A RAR 4 archive of stored (unpacked) entries: what the day-file site serves, written by
// hand as libarchive reads but cannot write RAR.
uint32_t Crc32(const std::string& data) {
    // The usual CRC-32 of ZIP and RAR, computed bit by bit: it starts with all bits set and is
    // inverted at the end.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
void PutLe(std::string& out, uint32_t value, int bytes) {
    // Lowest byte first: 0x8000 in two bytes becomes 00 80. Bytes past the fourth are written as
    // zero, since shifting a 32-bit value by 32 or more is undefined; the six reserved bytes of
    // the main header rely on this.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 4 ? (value >> (8 * i)) & 0xFF : 0);
}
std::string RarBlock(const std::string& afterCrc) {
    std::string block;
    // A block starts with the low 16 bits of the CRC over the rest of its header. The caller must
    // pass the complete header, including the file name, and append the file data afterwards,
    // because the data is not part of this sum.
    PutLe(block, Crc32(afterCrc) & 0xFFFF, 2);
    return block + afterCrc;
}
std::string StoredRar(const TEntries& entries) {
    // The length is given because the signature ends in a zero byte, which would otherwise be lost
    // as the end of the string.
    std::string rar("Rar!\x1a\x07\x00", 7);
    std::string main;
    PutLe(main, 0x73, 1);
    PutLe(main, 0, 2);
    // The header size counts the CRC too: 2 + 1 + 2 + 2 + 6 = 13.
    PutLe(main, 13, 2);
    PutLe(main, 0, 6);
    rar += RarBlock(main);
    for (const auto& [name, data] : entries) {
        std::string head;
        PutLe(head, 0x74, 1);
        // This flag says that data follows the header, so a reader skips the packed size to reach
        // the next block.
        PutLe(head, 0x8000, 2);
        // The fixed fields, from the CRC to the attributes, take 32 bytes. A field added to or
        // removed from this header changes that number, and a wrong one makes the reader lose its
        // place.
        PutLe(head, static_cast<uint32_t>(32 + name.size()), 2);
        // Packed and unpacked size are equal because the data is stored as it is.
        PutLe(head, static_cast<uint32_t>(data.size()), 4);
        PutLe(head, static_cast<uint32_t>(data.size()), 4);
        PutLe(head, 0, 1);  // MS-DOS
        PutLe(head, Crc32(data), 4);
        PutLe(head, 0x58A90000u, 4);  // a DOS time in 2024
        PutLe(head, 20, 1);
        PutLe(head, 0x30, 1);  // stored
        PutLe(head, static_cast<uint32_t>(name.size()), 2);
        PutLe(head, 0x20, 4);
        rar += RarBlock(head + name) + data;
    }
    std::string end;
    PutLe(end, 0x7B, 1);
    PutLe(end, 0x4000, 2);
    // The end block has no fields of its own: 2 for the CRC, 1 for the type, 2 for the flags and 2
    // for the size make 7.
    PutLe(end, 7, 2);
    return rar + RarBlock(end);
}

class DayAcquisitionTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        if (HasFatalFailure()) return;
        // The handler is held by address, so TearDown takes it out again before messages_ is
        // destroyed.
        SetMessageHandler(&messages_);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.AutoDataGetMode = 0;
        MainState.YahooThreadRunning = false;
        // With no folder set, the run uses chokan below the program folder, which is where
        // Chokan() looks.
        Settings.ChokanDir = "";
        Settings.DataDotComDir = "";
        Settings.SaveKabukaJohoDataFlag = true;
        Settings.CutOffInternetFlag = false;
        Settings.DLTextDataFlag = false;
        site_ = Root() / "site";
        fs::create_directories(site_ / "data" / "2024");
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        SetHttpCaFile("");
        // The listing test installs the real adder; without this reset it would stay active for
        // the tests that follow.
        SetNewListingAdder(nullptr);
        server_.reset();
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SampleFolderTest::TearDown();
    }

    // The HTTPS server over site_, trusted through its own certificate.
    void StartHttps() {
        ASSERT_TRUE(MakeTestCertificate(Root()));
        SetHttpCaFile((Root() / "cert.pem").string());
        server_ = std::make_unique<TLocalHttpServer>(site_, (Root() / "cert.pem").string(),
                                                     (Root() / "key.pem").string());
        ASSERT_TRUE(server_->Valid());
    }
    // Includes the port the server was given, so it is known only after StartHttps.
    std::string Host() const { return server_->Url("", "https"); }
    void SetIni(const char* key, const std::string& value) {
        TIniFile(MainIniFileName()).WriteString("data", key, value);
    }
    void PutSite(const std::string& path, const std::string& body) {
        // The folders below site_ mirror the path of the request, so "data/2024/20240509.php"
        // answers GET /data/2024/20240509.php with the given bytes.
        const fs::path file = site_ / path;
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(WriteFileAtomically(file, body));
    }
    void SetRows(const std::vector<std::string>& rows) {
        // The date table counts from 1. Rows beyond the new count keep their old text, so the
        // count alone marks where the valid rows end.
        for (std::size_t i = 0; i < rows.size(); ++i)
            KabukaDataState.DateRows[static_cast<int32_t>(i + 1)] = rows[i];
        KabukaDataState.DateRowCount = static_cast<int32_t>(rows.size());
    }
    // The vendor (source 1) at the local server with a login.
    void UseVendor() {
        KabukaDataState.SourceNo = 1;
        // The vendor's address is a setting, while the update server is read from the main ini
        // file. Both lead to the same server, so one log shows which requests carry the login.
        Settings.DataDotComAds = Host();
        Settings.DataDotComUserId = "user1";
        Settings.DataDotComPassword = "secret1";
        SetIni("updateserverads", Host());
    }
    std::string Chokan() const { return (Program() / "chokan").string(); }
    std::string RankIni() const {
        // The text stays empty when there is no Rank.ini, so searching it for a date also works
        // before the first ranked run.
        std::string text;
        ReadWholeFile(Program() / "Rank.ini", text);
        return text;
    }
    // The last bar of the issue with the code.
    TKabukaRec LastBar(const char* code) {
        int32_t index = 0;
        EXPECT_TRUE(MeigaraCodeToIndex(code, index));
        bool ok = false;
        EXPECT_GT(LoadKabukaData(1, "", index, ok), 0);
        // Returned by value, so the bar stays as it was when another issue is loaded into
        // KabukaData.
        return KabukaData->Rec[KabukaCount];
    }
    std::vector<std::string> RequestLines() const {
        std::vector<std::string> lines;
        for (const auto& request : server_->Requests()) lines.push_back(request[0]);
        return lines;
    }
    bool HasAuthorization(const std::string& requestLine) const {
        // The request line must match in full. If the same path was asked for more than once, a
        // single request with the header is enough.
        for (const auto& request : server_->Requests())
            if (request[0] == requestLine)
                for (const auto& line : request)
                    if (line.rfind("Authorization: Basic ", 0) == 0) return true;
        return false;
    }

    TRecordingMessageHandler messages_;
    fs::path site_;
    std::unique_ptr<TLocalHttpServer> server_;
};

TEST_F(DayAcquisitionTest, VendorDaysArriveUpToTheNewestPublishedDate) {
    StartHttps();
    UseVendor();
    PutSite("data/2024/20240509.php", VendorZip("20240509", 2610));
    PutSite("data/2024/20240510.php", VendorZip("20240510", 2640));
    PutSite("data/holiday.txt", "20240101 元日\r\n");
    // The site has no file for 20240513, so the run ends at the day before it and cuts the row
    // count from 3 to 2.
    SetRows({"20240509", "20240510", "20240513"});

    RunDayAcquisition(true, true);

    EXPECT_EQ(KabukaDataState.DateRowCount, 2);
    EXPECT_TRUE(messages_.Texts().empty());
    // The unpublished day is asked for with the login as well. The holiday list is not, although
    // it comes from the same host.
    for (const char* php : {"GET /data/2024/20240509.php", "GET /data/2024/20240510.php",
                            "GET /data/2024/20240513.php"})
        EXPECT_TRUE(HasAuthorization(php)) << php;
    EXPECT_FALSE(HasAuthorization("GET /data/holiday.txt"));
    const TKabukaRec bar = LastBar("7203");
    EXPECT_EQ(bar.Date.Str(), "240510");
    const float close = bar.Close;  // a packed record: read by value
    EXPECT_EQ(close, 2640.0f);
    EXPECT_NE(RankIni().find("20240510"), std::string::npos);
    // The archives are gone, the day files kept for a re-import.
    EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "20240509.zip"));
    EXPECT_TRUE(fs::exists(fs::path(Chokan()) / "20240510.txt"));
    // The prompt shows that the run went through to the end of its downloads.
    EXPECT_EQ(KabukaDataState.ConectPrompt, "接続維持 - DL終了");
    EXPECT_EQ(Settings.DataDotComPassword.Str(), "secret1");
}

TEST_F(DayAcquisitionTest, ShortVendorArchiveIsAHolidayOrAMissingDay) {
    // A short archive is passed over in silence when the holiday list names the day. On an
    // unlisted day an attended run reports it and does not rank the date, while mode 1 stays
    // silent and ranks it.
    struct TCase {
        bool listedHoliday;
        uint8_t mode;
        bool message;
        bool ranked;
    } const cases[] = {{true, 0, false, true}, {false, 0, true, false}, {false, 1, false, true}};
    StartHttps();
    UseVendor();
    // The archive is valid and holds two price rows; only its small size, without the padding,
    // makes it count as no data.
    PutSite("data/2024/20240506.php", VendorZip("20240506", 2600, false));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "holiday " << c.listedHoliday << " mode " << int(c.mode));
        // Both copies go, the one on the site and the one in the program folder, or a case would
        // still see the holiday listed for an earlier one.
        fs::remove(site_ / "data" / "holiday.txt");
        fs::remove(Program() / "holiday.txt");
        if (c.listedHoliday) PutSite("data/holiday.txt", "20240506 振替休日\r\n");
        MainState.AutoDataGetMode = c.mode;
        messages_.Clear();
        SetRows({"20240506"});
        RunDayAcquisition(true, true);
        const std::vector<std::string> texts = messages_.Texts();
        if (c.message) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], "20240506.zipの日本株データをＨＰから取得出来ませんでした。");
        } else {
            EXPECT_TRUE(texts.empty());
        }
        EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "20240506.zip"));
        EXPECT_EQ(RankIni().find("20240506") != std::string::npos, c.ranked);
        // A date left in Rank.ini would make the next case look ranked.
        if (c.ranked) fs::remove(Program() / "Rank.ini");
    }
}

TEST_F(DayAcquisitionTest, ReimportPassFetchesOnlyTheHolidayList) {
    StartHttps();
    UseVendor();
    fs::create_directories(Chokan());
    // The day file already lies in the folder. Its close, 2655, occurs nowhere else in these
    // tests, so finding it in the last bar proves that this file was imported.
    ASSERT_TRUE(WriteFileAtomically(fs::path(Chokan()) / "20240509.txt",
                                    "20240509,7203,t1,2600,2700,2500,2655,120000\r\n"));
    SetRows({"20240509"});
    RunDayAcquisition(false, false);
    EXPECT_EQ(RequestLines(), std::vector<std::string>{"GET /data/holiday.txt"});
    const float close = LastBar("7203").Close;
    EXPECT_EQ(close, 2655.0f);
}

TEST_F(DayAcquisitionTest, ErrorAnswerOfTheZipSiteLeavesTheRunGoing) {
    StartHttps();
    KabukaDataState.SourceNo = 2;
    SetIni("zipdaysiteads", Host());
    // The CSV holds only blanks, since this test is about fetching and unpacking and not about
    // prices.
    PutSite("data_day/2024d/24_05d/T240510.zip",
            WrittenArchive({{"T240510.csv", std::string(13000, ' ')}}, false));
    SetRows({"20240509", "20240510"});
    RunDayAcquisition(true, true);
    const std::vector<std::string> lines = RequestLines();
    // The first day has no file and gets an error answer. The request for the second day shows
    // that the run carried on.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /data_day/2024d/24_05d/T240509.zip"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GET /data_day/2024d/24_05d/T240510.zip"), lines.end());
    // The published day was unpacked and its archive removed.
    EXPECT_TRUE(fs::exists(fs::path(Chokan()) / "T240510.csv"));
    EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "T240510.zip"));
}

TEST_F(DayAcquisitionTest, RarSiteDayIsTakenOnlyFromItsOwnEntry) {
    StartHttps();
    KabukaDataState.SourceNo = 4;
    SetIni("rardaysiteads", Host());
    // The code and the name share one field here, and the date is written with slashes. The line
    // of blanks only makes the archive long enough.
    const std::string day = "2024/05/09,0,0,7203 見本自工,2600,2700,2500,2660,12,東証1部\r\n" +
                            std::string(13000, ' ') + "\r\n";
    PutSite("stockdata/2024/202405/20240509.rar", StoredRar({{"20240509.csv", day}}));
    // Another row: the CSV under another name and a path that climbs out.
    PutSite("stockdata/2024/202405/20240510.rar",
            StoredRar({{"other.csv", day}, {"../20240510.csv", day}}));
    SetRows({"20240509", "20240510"});
    RunDayAcquisition(true, true);

    EXPECT_TRUE(fs::exists(fs::path(Chokan()) / "20240509.csv"));
    EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "20240509.rar"));
    EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "20240510.csv"));
    EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "20240510.rar"));
    // The checks cover each place where a wrongly accepted entry could land: the temp folder, the
    // chokan folder and the program folder one level up.
    EXPECT_FALSE(fs::exists(fs::path(Settings.TempDir.Str()) / "20240510.csv"));
    EXPECT_FALSE(fs::exists(fs::path(Settings.TempDir.Str()) / "other.csv"));
    EXPECT_FALSE(fs::exists(Program() / "20240510.csv"));
    // Nothing is left in the temp folder.
    EXPECT_TRUE(fs::is_empty(Settings.TempDir.Str()));
    const TKabukaRec bar = LastBar("7203");
    const float close = bar.Close;
    EXPECT_EQ(bar.Date.Str(), "240509");
    EXPECT_EQ(close, 2660.0f);
    // The second day gave no usable file, so only the first row is left.
    EXPECT_EQ(KabukaDataState.DateRowCount, 1);
}

TEST_F(DayAcquisitionTest, AllStockCsvIsFetchedOnceForTheNewestRowAndKept) {
    StartHttps();
    KabukaDataState.SourceNo = 7;
    SetIni("allstockcsvads", Host());
    SetIni("allstockcsvpassword", "pw7");
    PutSite("stocks/download/csv/japan-all-stock-data/daily/japan-all-stock-data.csv",
            std::string(13000, ' '));
    // This source has one file without a date in its path. It is asked for once and stored under
    // the newest row, 20240510; the older row gets nothing.
    SetRows({"20240509", "20240510"});
    RunDayAcquisition(true, true);
    ASSERT_EQ(server_->Requests().size(), 1u);
    EXPECT_TRUE(server_->SawHeader("Authorization: Basic dHJpYWw6cHc3"));  // trial:pw7
    EXPECT_TRUE(fs::exists(fs::path(Chokan()) / "20240510.csv"));
    EXPECT_FALSE(fs::exists(fs::path(Chokan()) / "20240509.csv"));
    // The download pass imports nothing of this source.
    EXPECT_EQ(LastBar("7203").Date.Str(), "231004");
}

TEST_F(DayAcquisitionTest, RefusedRunsDoNothing) {
    SetRows({"20240509"});
    KabukaDataState.SourceNo = 6;
    RunDayAcquisition(true, false);
    EXPECT_EQ(messages_.BeepCount(), 1);
    EXPECT_TRUE(messages_.Texts().empty());
    // The folder setting is still empty, so the run was turned down before it settled where to
    // store files.
    EXPECT_TRUE(Settings.ChokanDir.View().empty());

    // A vendor address that is no https address: said, and nothing is fetched.
    messages_.Clear();
    KabukaDataState.SourceNo = 1;
    // An empty address, plain HTTP, a user name in the address and another protocol are each
    // refused with one message, hence four in all.
    for (const char* host : {"", "http://127.0.0.1:1", "https://user@127.0.0.1:1", "ftp://host"}) {
        Settings.DataDotComAds = host;
        RunDayAcquisition(true, true);
    }
    EXPECT_EQ(messages_.Texts().size(), 4u);

    messages_.Clear();
    // The folder and the setting are put back so that the last check can show that this refused
    // run creates nothing.
    fs::remove_all(Program() / "chokan");
    Settings.ChokanDir = "";
    // While the other download thread is running, the acquisition leaves only a text in the
    // prompt, with no beep.
    MainState.YahooThreadRunning = true;
    RunDayAcquisition(true, false);
    EXPECT_EQ(messages_.BeepCount(), 0);
    EXPECT_FALSE(KabukaDataState.Prompt.empty());
    EXPECT_FALSE(fs::exists(Program() / "chokan"));
}

// ---- corporate actions ----

const char* const kC = "<td class=\"al-c\">";
const char* const kL = "<td class=\"al-l\">";
const char* const kR = "<td class=\"al-r\">";

std::string HeigoRow(const char* year, const char* code, const char* name, const char* ratio,
                     const char* monthDay) {
    // The row has twelve cells, of which five vary. The trade date cell holds only month and day,
    // so its year has to come from elsewhere.
    std::string row = "<tr>";
    const std::string cells[] = {std::string(kC) + year + "/01/01</td>",
                                 std::string(kC) + "-</td>",
                                 std::string(kC) + "-</td>",
                                 std::string(kL) + "東証</td>",
                                 std::string(kR) + "1</td>",
                                 std::string(kC) + code + "</td>",
                                 std::string(kL) + name + "</td>",
                                 std::string(kR) + "2</td>",
                                 std::string(kC) + ratio + "</td>",
                                 std::string(kC) + "-</td>",
                                 std::string(kC) + monthDay + "</td>",
                                 std::string(kC) + "-</td>"};
    for (const std::string& cell : cells) row += cell;
    return row + "</tr>\r\n";
}

std::string BunkatuRow(const char* date, const char* code, const char* name, const char* ratio) {
    std::string row = "<tr>";
    // The first cell is the date that ends up in the record; the fixed second one is there to show
    // that it is not mistaken for it.
    row += std::string(kC) + date + "</td>" + kC + "2024/6/27</td>" + kC + code + "</td>" + kL + name +
           "</td>" + kC + "-</td>" + kC + ratio + "</td>" + kC + "-</td>" + kC + "-</td>";
    return row + "</tr>\r\n";
}

TEST_F(DayAcquisitionTest, BrokerPagesBecomeRightsOffRecords) {
    StartHttps();
    SetIni("brokerads", Host());
    // The record strings are compared whole, so entries already in the list would spoil the
    // result.
    MainState.KenriList.Clear();
    KabukaDataView.GetYear = "2024";
    const std::string head = "<html><table><tr><th class=\"al-c\">お客様の最終決済日</th></tr>\r\n";
    server_->Route("/mst/servlet/ITS/info/CorporateAction?searchYear=2024",
                   head + HeigoRow("2024", "7203", "見本自工", "10:1", "6/27") +
                       HeigoRow("2024", "7203", "見本自工", "5:1", "6/12") +
                       HeigoRow("2024", "99999", "不正", "10:1", "6/27") + std::string(200, ' '));
    EXPECT_EQ(CheckHeigoPage("", false), 1);
    // The last trading day 6/27 becomes the following day, 20240628. A 10:1 consolidation is kind
    // 2 with (10 - 1) * 100 = 900. The 5:1 row and the five-digit code leave no record, so the
    // count is 1.
    EXPECT_EQ(MainState.KenriList.Values("7203"), "20240628:2:900");

    const std::string head2 =
        "<table><tr><th class=\"al-c\">権利付<br />最終売買日</th><th class=\"al-c\">備考</th></tr>\r\n";
    server_->Route("/mst/servlet/ITS/info/StockSplit",
                   head2 + BunkatuRow("2024/7/1", "7203", "見本,自工", "1:2") +
                       BunkatuRow("2024/7/1", "6758", "架空電子", "1:1.5") + std::string(100, ' '));
    EXPECT_EQ(CheckBunkatuPage("", false), 2);
    // A split is kind 1 with (2 - 1) * 100 = 100, and 1:1.5 gives 50. Its date is taken as it
    // stands. The new record is joined with a comma behind the one the first page left for the
    // same code.
    EXPECT_EQ(MainState.KenriList.Values("7203"), "20240628:2:900,20240701:1:100");
    EXPECT_EQ(MainState.KenriList.Values("6758"), "20240701:1:50");
    std::vector<std::string> text10;
    ASSERT_TRUE(ReadTextLines(Settings.TextDir.Str() + "/text10.lst", text10));
    ASSERT_EQ(text10.size(), 2u);
    // The comma in the name on the page is taken out before the name is written.
    EXPECT_EQ(text10[0], "7203:見本自工");
    // kenri.ini holds what the list holds.
    ASSERT_TRUE(LoadKenriIni());
    EXPECT_EQ(MainState.KenriList.Values("7203"), "20240628:2:900,20240701:1:100");
}

TEST_F(DayAcquisitionTest, TodaysListingIsAddedToTheListAndThePack) {
    // The page gives only month and day, so the test fixes today as 5/10. That makes the first row
    // today's listing and the second yesterday's.
    TScopedToday today(2024, 5, 10);
    SetNewListingAdder(AddNewListingsAuto);
    const std::string page =
        "<table><tr><th class=\"td4\">主な上場場所</th></tr>\r\n"
        "<tr><th>5/10</th><td><a href=\"/nkd/company/?scode=1234\">見本新規上場株式会社</a></td>"
        "<td>1</td><td>2</td><td>東証マザーズ</td></tr>\r\n"
        "<tr><th>5/9</th><td><a href=\"/nkd/company/?scode=1235\">昨日上場</a></td>"
        "<td>1</td><td>2</td><td>東証マザーズ</td></tr>\r\n";
    // The page is placed in the temp folder under its expected name, so this test runs without a
    // server.
    ASSERT_TRUE(WriteFileAtomically(SysPath(Settings.TempDir.Str()) / SysPath(IpoPageFileName).filename(),
                                    Cp932ToUtf8(page)));
    // The slot count of the last pack is read before and after, because the new issue has to take
    // exactly one slot there.
    const std::string lastPack = Settings.QpacDir.Str() + "/Q03";
    uint16_t p = 0, q = 0, w = 0;
    int32_t slotsBefore = 0, slotsAfter = 0, days = 0;
    ASSERT_TRUE(ReadQpacHeader(lastPack, p, q, w, slotsBefore, days));
    EXPECT_EQ(CheckIpoPage("", false), 1);
    ASSERT_TRUE(ReadQpacHeader(lastPack, p, q, w, slotsAfter, days));
    EXPECT_EQ(slotsAfter, slotsBefore + 1);
    // The short name is the first five characters of the full one. The same line goes into the
    // list in memory and into both files.
    const std::string line = "1234,20240510,1,4,100,見本新規上,見本新規上場株式会社";
    EXPECT_EQ(KabukaDataState.NewListingList.Lines, std::vector<std::string>{line});
    for (const char* file : {"AutoErr.lst", "QpacError.lst"}) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(Settings.DataDir.Str() + "/" + file, lines)) << file;
        EXPECT_EQ(lines, std::vector<std::string>{line}) << file;
    }
    EXPECT_GT(KabukaDataState.NewListingNumP, 0);
    // The lookup works on the list in memory, so it is loaded again before the new code can be
    // found.
    MeigaraCount = LoadMeigaraList();
    int32_t index = 0;
    EXPECT_TRUE(MeigaraCodeToIndex("1234", index));
    EXPECT_FALSE(MeigaraCodeToIndex("1235", index));
}

// ---- market pages ----

TEST_F(DayAcquisitionTest, MothersIndexRowsGoIntoTheirSeries) {
    StartHttps();
    SetIni("indexdataads", Host());
    KabukaDataView.TextStartDate = "20240208";
    const std::string series = Settings.TextDir.Str() + "/マザーズ指数.csv";
    // An answer without the table must not leave even an empty series file behind.
    server_->Route("/indices/I105", "<html>no table</html>");
    FetchMothersIndex();
    EXPECT_FALSE(fs::exists(SysPath(series)));

    // This replaces the first answer for the path. The rows run from the newest day back and the
    // dates have no leading zeros.
    server_->Route("/indices/I105",
                   "<table id='maintable'>"
                   "<tr><td class='l'>2024-2-9</td><td></td><td>700.5</td><td>710.25</td><td>695</td>"
                   "<td class='b'>705.75</td><td></td></tr>"
                   "<tr><td class='l'>2024-2-8</td><td></td><td>690</td><td>701</td><td>688</td>"
                   "<td class='b'>699</td><td></td></tr>"
                   "<tr><td class='l'>2024-2-7</td><td></td><td>1</td><td>2</td><td>3</td>"
                   "<td class='b'>4</td><td></td></tr></table>");
    FetchMothersIndex();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(series, lines));
    ASSERT_EQ(lines.size(), 4u);  // name, layout, two days: the start date ends the reading
    // The file holds the oldest day first, the reverse of the page, and 2024-2-8 has become
    // 240208.
    EXPECT_EQ(lines[2], "240208,690,701,688,699");
    EXPECT_EQ(lines[3], "240209,700.5,710.25,695,705.75");
}

TEST_F(DayAcquisitionTest, CarriedIndicatorTableFetchesThePageAndWritesNothing) {
    StartHttps();
    SetIni("marketdataads", Host());
    server_->Route("/marketdata/", "<h2>裁定残高</h2>");
    KabukaDataState.TextDateRows[1] = "20240510";
    KabukaDataState.TextDateCount = 1;
    const auto before = fs::directory_iterator(SysPath(Settings.TextDir.Str()));
    std::size_t files = 0;
    // The files are counted before the calls. An equal count afterwards shows that no series was
    // created, although the page was fetched and a text date was set.
    for (const auto& entry : before) files += entry.is_regular_file() ? 1 : 0;
    FetchMarketIndicatorPage();
    WriteIndicatorTextSeries();
    EXPECT_EQ(RequestLines(), std::vector<std::string>{"GET /marketdata/"});
    std::size_t after = 0;
    for (const auto& entry : fs::directory_iterator(SysPath(Settings.TextDir.Str())))
        after += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(after, files);
}

TEST_F(DayAcquisitionTest, NamedIndicatorIsReadAndWritten) {
    // The table is global, so a copy is kept and put back at the end for the other tests.
    const auto saved = IndicatorTable;
    // The array counts from 0 but the parser and the results count from 1, so entry 8 is indicator
    // 9 in the calls below.
    IndicatorTable[8].Name = "裁定残";
    IndicatorTable[8].Digits = "0";
    IndicatorTable[8].Layout = "F:D12";
    KabukaDataState.TextDateRows[1] = "20240510";
    const std::string page =
        "<h2>裁定残高</h2><table><tr><th rowspan=\"2\">5/9</th></tr>"
        "<tr><td>裁定残高合計</td><td align=\"right\">1,234万株</td><td align=\"right\">56万株</td></tr>";
    std::string date;
    std::array<float, 6> values{};
    ASSERT_TRUE(ParseMarketIndicatorPage(9, date, values, page));
    EXPECT_EQ(date, "240509");
    // The values are in thousands of shares: 1,234万株 is 12,340,000 shares and gives 12340, and
    // 56万株 gives 560.
    EXPECT_EQ(values[0], 12340.0f);
    EXPECT_EQ(values[1], 560.0f);
    // The heading alone is not enough: without the table rows the parser reports failure.
    EXPECT_FALSE(ParseMarketIndicatorPage(9, date, values, "<h2>裁定残高</h2>"));

    KabukaDataState.RowResults[1].IndicatorDates[9] = "240509";
    KabukaDataState.RowResults[1].IndicatorValues[9] = {12340, 560, 0, 0, 0, 0};
    WriteIndicatorTextSeries();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(Settings.TextDir.Str() + "/裁定残.csv", lines));
    // The file starts with the name and the layout. Of the six values only the first two are
    // written.
    EXPECT_EQ(lines, (std::vector<std::string>{"裁定残", "F:D12", "240509,12340,560"}));
    IndicatorTable = saved;
}

}  // namespace
