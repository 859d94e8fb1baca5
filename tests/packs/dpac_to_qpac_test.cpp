#include "packs/dpac_to_qpac.h"
#include "packs/make_qpac_actions.h"

#include "data/pack_format.h"
#include "data/price_model.h"
#include "core/text_shape.h"
#include "data/small_file_fixture.h"
#include "fixtures/file_size_limit.h"
#include "fixtures/pack_fixture.h"
#include "platform/faults.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

std::string Text(const TBytes& b) { return std::string(b.begin(), b.end()); }
TBytes Bytes(const std::string& s) { return TBytes(s.begin(), s.end()); }

void Append(TBytes& b, std::initializer_list<int> bytes) {
    for (int x : bytes) b.push_back(static_cast<uint8_t>(x));
}

// A DPAC file written byte by byte: one issue (code 1301, market 1) with a 12-character
// name, two day slots and an empty correction area of 13 bytes.
TBytes HandMadeDpac(const TBytes& day1, const TBytes& day2) {
    TBytes b;
    Append(b, {1, 0, 2, 0, 13, 0});                   // P 1, Q 2, W 13
    Append(b, {50, 4, 1, 50, 4, 2});                  // 2020-04-01, 2020-04-02
    Append(b, {0x15, 0x05, 1});                       // code 1301, market 1
    Append(b, {13, 0});                               // W again
    b.insert(b.end(), 13, 0);                         // correction area
    for (char c : std::string("ABCDEFGHIJKL")) b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);                                   // no corrections
    b.insert(b.end(), day1.begin(), day1.end());
    b.insert(b.end(), day2.begin(), day2.end());
    return b;
}

class DpacToQpacTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        fs::create_directories(Dir() / "DPAC");
        fs::create_directories(Dir() / "QPAC");
        Settings.DpacDir = DirText() + "/DPAC";
        Settings.QpacDir = DirText() + "/QPAC";
    }
    std::string Path(const std::string& rel) const { return DirText() + "/" + rel; }
    bool Convert(const std::string& k, const std::string& q) { return ConvertDpacFileToQpac(Path(k), Path(q)); }
    TBytes ReadBytes(const std::string& rel) const { return Bytes(Read(rel)); }
    std::vector<std::string> FolderNames(const std::string& rel) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir() / rel)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};
};

// The days of a small DPAC series; day `wide` has a spread of 300 code steps above its low.
TPackFixture SmallDpac(int32_t issues, int32_t days, int32_t wideIssue = -1, int32_t wideDay = -1) {
    TPackFixture f;
    f.Kind = 5;
    for (int32_t t = 0; t < days; ++t) f.Dates.push_back({2021, 1 + t / 20, 1 + t % 20});
    for (int32_t i = 0; i < issues; ++i) {
        TPackFixtureIssue issue;
        issue.Code = 1301 + i;
        issue.Market = 1;
        issue.Name = "ISSUE" + std::to_string(i);
        for (int32_t t = 0; t < days; ++t) {
            const float base = 1000.0f + 10.0f * static_cast<float>(i + t);
            issue.Days.push_back({base + 10, base + 30, base, base + 20, 1000.0f * static_cast<float>(t + 1)});
        }
        if (i == wideIssue) issue.Days[static_cast<std::size_t>(wideDay)] = {1100, 4000, 1000, 1200, 5000};
        f.Issues.push_back(issue);
    }
    return f;
}

// The QPAC day of slot t of issue k, decoded.
TPackFixtureDay QpacDay(const TBytes& file, int64_t k, int64_t t) {
    const TPackLayout layout(file[0] | file[1] << 8, file[2] | file[3] << 8, file[4] | file[5] << 8, 14);
    TPackFixtureDay d;
    DecodeDayRecord(false, file.data(), file.size(), static_cast<int32_t>(layout.DayRecPos(k, t) + 1), d.Open,
                    d.High, d.Low, d.Close, d.Volume, 3);
    return d;
}

TEST_F(DpacToQpacTest, RecordsHeaderTablesAndNameHeadAsTheLayoutSays) {
    // Day 2's high offset lies below its close: an inconsistent day, which stays zeros.
    const TBytes source = HandMadeDpac({0x0A, 0x14, 0xF4, 0x01, 0x0F, 0x58, 0x1B, 0x00, 0x00},
                                       {0x0A, 0x05, 0xF4, 0x01, 0x0F, 0x01, 0x00, 0x00, 0x00});
    Write("DPAC/K01", Text(source));
    ASSERT_TRUE(Convert("DPAC/K01", "QPAC/Q01"));
    const TBytes out = ReadBytes("QPAC/Q01");

    TBytes expected(source.begin(), source.begin() + 15);  // header, dates, code table
    expected.insert(expected.end(), 2 + 13, 0);            // length word and area as zeros
    for (char c : std::string("ABCDEFGHIJKL")) expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(0);
    Append(expected, {0x0A, 0x00, 0x14, 0x00, 0x0F, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x58, 0x1B, 0x00, 0x00});
    expected.insert(expected.end(), 14, 0);
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(DpacToQpacTest, DayWithCorrectionRecordConvertsToItsTrueHigh) {
    TPackFixture f = SmallDpac(3, 30, 1, 12);
    ASSERT_TRUE(WritePackFixture(Dir() / "DPAC/K02", f));
    ASSERT_TRUE(Convert("DPAC/K02", "QPAC/Q02"));
    const TBytes out = ReadBytes("QPAC/Q02");
    ASSERT_EQ(static_cast<int64_t>(out.size()), TPackLayout(3, 30, 13, 14).FileSize());
    const TPackFixtureDay wide = QpacDay(out, 2, 13);
    EXPECT_EQ(wide.High, 4000) << "not the 1,440 of the byte-cut offset";
    EXPECT_EQ(wide.Low, 1000);
    EXPECT_EQ(wide.Open, 1100);
    EXPECT_EQ(wide.Close, 1200);
    EXPECT_EQ(wide.Volume, 5000);
    // The other issues and days are the prices written.
    for (int64_t k = 1; k <= 3; ++k)
        for (int64_t t : {1, 13, 30}) {
            if (k == 2 && t == 13) continue;
            const TPackFixtureDay& want = f.Issues[k - 1].Days[t - 1];
            const TPackFixtureDay got = QpacDay(out, k, t);
            EXPECT_EQ(got.High, want.High) << k << "/" << t;
            EXPECT_EQ(got.Low, want.Low) << k << "/" << t;
            EXPECT_EQ(got.Volume, want.Volume) << k << "/" << t;
        }
    // The issue's flag is cleared: the destination carries no correction records.
    const TPackLayout q(3, 30, 13, 14);
    EXPECT_EQ(out[static_cast<std::size_t>(q.BlockPos(2) + PackFixFlagIndex)], 0);
}

TEST_F(DpacToQpacTest, EveryDayGetsTheBytesTheWriterEncodesForItsDecodedPrices) {
    // Spreads inside and beyond the plain 4-digit codes, high prices, large volumes.
    TPackFixture f = SmallDpac(1, 0);
    f.Dates = {{2021, 1, 4}, {2021, 1, 5}, {2021, 1, 6}, {2021, 1, 7}, {2021, 1, 8}};
    f.Issues[0].Days = {{60000, 75000, 55000, 70000, 2.0e9f},
                        {500, 520, 490, 510, 0},
                        {9000, 19990, 9000, 19000, 123456},
                        {3000000, 3500000, 2900000, 3100000, 1000},
                        {}};
    ASSERT_TRUE(WritePackFixture(Dir() / "DPAC/K05", f));
    ASSERT_TRUE(Convert("DPAC/K05", "QPAC/Q05"));
    const TBytes source = ReadBytes("DPAC/K05"), out = ReadBytes("QPAC/Q05");
    const TPackLayout k(1, 5, 13, 9), q(1, 5, 13, 14);
    for (int64_t t = 1; t <= 5; ++t) {
        TPackFixtureDay d;
        DecodeDayRecord(false, source.data(), source.size(), static_cast<int32_t>(k.DayRecPos(1, t) + 1), d.Open,
                        d.High, d.Low, d.Close, d.Volume, 5);
        uint8_t want[14];
        bool fix = false;
        TPackFixCodes codes{};
        EncodeDayRecord(fix, codes, want, sizeof want, 1, d.Open, d.High, d.Low, d.Close, d.Volume, 3);
        const auto at = out.begin() + q.DayRecPos(1, t);
        EXPECT_EQ(TBytes(at, at + 14), TBytes(want, want + 14)) << "day " << t;
    }
    EXPECT_EQ(QpacDay(out, 1, 1).High, 75000);
}

TEST_F(DpacToQpacTest, FilesBeyondTheOldBufferConvert) {
    // 13 + 14 x 5,000 bytes per block: more than the 64,010 bytes the conversion once had.
    TPackFixture f = SmallDpac(2, 0);
    f.NumQ = 5000;
    f.Dates.push_back({2021, 5, 6});
    f.Issues[1].Days.assign(4990, {});
    f.Issues[1].Days.back() = {510, 520, 500, 515, 7000};
    ASSERT_TRUE(WritePackFixture(Dir() / "DPAC/K03", f));
    ASSERT_TRUE(Convert("DPAC/K03", "QPAC/Q03"));
    const TBytes out = ReadBytes("QPAC/Q03");
    ASSERT_EQ(static_cast<int64_t>(out.size()), TPackLayout(2, 5000, 13, 14).FileSize());
    EXPECT_EQ(QpacDay(out, 2, 4990).Close, 515);
}

TEST_F(DpacToQpacTest, HeaderThatDoesNotFitTheFileIsRefusedBeforeAnyRead) {
    const TBytes good = HandMadeDpac(TBytes(9, 0), TBytes(9, 0));
    struct TCase {
        const char* What;
        TBytes Bytes;
    };
    TBytes cut(good.begin(), good.end() - 1);
    TBytes hugeQ = good;
    hugeQ[2] = hugeQ[3] = 0xFF;
    TBytes hugeW = good;
    hugeW[4] = hugeW[5] = 0xFF;
    const TCase cases[] = {{"shorter than a header", {1, 0, 2}},
                           {"last byte cut", cut},
                           {"65,535 day slots", hugeQ},
                           {"65,535 correction bytes", hugeW}};
    for (const TCase& c : cases) {
        messages.Clear();
        Write("DPAC/K09", Text(c.Bytes));
        EXPECT_FALSE(Convert("DPAC/K09", "QPAC/Q09")) << c.What;
        EXPECT_FALSE(Exists("QPAC/Q09")) << c.What;
        ASSERT_EQ(messages.Texts().size(), 1u) << c.What;
        EXPECT_NE(messages.Texts()[0].find("K09"), std::string::npos) << c.What;
    }
    // No issue slots: false without a file or a message.
    messages.Clear();
    TBytes none = good;
    none[0] = 0;
    Write("DPAC/K08", Text(none));
    EXPECT_FALSE(Convert("DPAC/K08", "QPAC/Q08"));
    EXPECT_FALSE(Exists("QPAC/Q08"));
    EXPECT_TRUE(messages.Texts().empty());
    // A missing source is the input/output fault of the command.
    EXPECT_THROW(Convert("DPAC/K07", "QPAC/Q07"), EInOutError);
}

TEST_F(DpacToQpacTest, ExistingDestinationIsReplacedOnlyWhenAskedAndWhole) {
    ASSERT_TRUE(WritePackFixture(Dir() / "DPAC/K02", SmallDpac(40, 60)));
    Write("QPAC/Q02", "old file");

    messages.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(Convert("DPAC/K02", "QPAC/Q02"));
    EXPECT_EQ(Read("QPAC/Q02"), "old file");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Q02"), std::string::npos);

    // A disk that fills up mid-way: the old file stays byte for byte, no temporary file.
    messages.Clear();
    {
        TFileSizeLimit limit(8000);
        EXPECT_FALSE(Convert("DPAC/K02", "QPAC/Q02"));
    }
    EXPECT_EQ(Read("QPAC/Q02"), "old file");
    EXPECT_EQ(FolderNames("QPAC"), std::vector<std::string>{"Q02"});
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[1], "ﾌｧｲﾙ作成にｴﾗｰがありました。(" + Path("QPAC/Q02") + ")");

    messages.Clear();
    EXPECT_TRUE(Convert("DPAC/K02", "QPAC/Q02"));
    EXPECT_EQ(static_cast<int64_t>(ReadBytes("QPAC/Q02").size()), TPackLayout(40, 60, 13, 14).FileSize());
}

TEST_F(DpacToQpacTest, RangeConvertsEachNumberAfterTheQuestion) {
    for (const char* k : {"K01", "K02", "K03"})
        ASSERT_TRUE(WritePackFixture(Dir() / "DPAC" / k, SmallDpac(2, 5)));
    Settings.DpacDayFile = "K01-K03";
    TMakeQpacState s;
    MakeQpacFormCreate(s);
    EXPECT_EQ(s.DpacFolder, "K01-K03");
    EXPECT_EQ(s.QpacFolder, "Q01-Q03");
    EXPECT_TRUE(messages.Texts().empty()) << "the QPAC folder exists";
    NowMeigaraNo = 3;
    std::vector<std::string> prompts;
    EXPECT_EQ(ConvertDpacRange(s, [&] { prompts.push_back(s.Prompt1); }), 3);
    EXPECT_EQ(FolderNames("QPAC"), (std::vector<std::string>{"Q01", "Q02", "Q03"}));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"DPACデータファイルからQPACデータファイルを作成します。\r\nいいですか？"});
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[2], Settings.QpacDir.Str() + "/Q03 ﾌｧｲﾙを作成中...");
    MakeQpacFormDestroy();
    EXPECT_EQ(NowMeigaraNo, 0);

    // A missing file in the range ends the command with the input/output fault.
    messages.Clear();
    fs::remove(Dir() / "DPAC/K02");
    fs::remove_all(Dir() / "QPAC");
    fs::create_directories(Dir() / "QPAC");
    EXPECT_EQ(ConvertDpacRange(s, nullptr), 1);
    EXPECT_EQ(FolderNames("QPAC"), std::vector<std::string>{"Q01"});
    EXPECT_EQ(messages.Texts().back(), FaultText(TFaultClass::InOut));
}

TEST_F(DpacToQpacTest, RangeErrorsConvertNothing) {
    ASSERT_TRUE(WritePackFixture(Dir() / "DPAC/K00", SmallDpac(1, 3)));
    struct TCase {
        const char* Setting;
        std::string Message;
    };
    const TCase cases[] = {
        {"K00", "Kファイルは、K01から指定してください。\r\nK00のDPACファイルは使用していません。"},
        {"", "Kファイルは、K01から指定してください。\r\nK00のDPACファイルは使用していません。"},
    };
    for (const TCase& c : cases) {
        messages.Clear();
        Settings.DpacDayFile = c.Setting;
        TMakeQpacState s;
        MakeQpacFormCreate(s);
        EXPECT_EQ(ConvertDpacRange(s, nullptr), 0) << c.Setting;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.Message}) << c.Setting;
    }
    EXPECT_TRUE(fs::is_empty(Dir() / "QPAC"));

    messages.Clear();
    Settings.DpacDayFile = "K01";
    Settings.DpacDir = DirText() + "/none";
    TMakeQpacState s;
    MakeQpacFormCreate(s);
    EXPECT_EQ(ConvertDpacRange(s, nullptr), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"DPACフォルダー[" + DirText() + "/none]がありません。"});
}

TEST_F(DpacToQpacTest, RangeTextsAndQpacFolderQuestion) {
    struct TCase {
        const char* Setting;
        int32_t First, Last;
        const char* QpacBox;
        bool Parsed;
    };
    const TCase cases[] = {{"K05", 5, 5, "Q05", true},
                           {"K01-K12", 1, 12, "Q01-Q12", true},
                           {"K01-K02-K03", 0, 0, "", false},
                           {"", 0, 0, "", false}};
    for (const TCase& c : cases) {
        TMakeQpacState s;
        EXPECT_EQ(ParseDpacRange(c.Setting, s), c.Parsed) << c.Setting;
        EXPECT_EQ(s.First, c.First) << c.Setting;
        EXPECT_EQ(s.Last, c.Last) << c.Setting;
        EXPECT_EQ(s.QpacFolder, c.QpacBox) << c.Setting;
    }

    // No QPAC folder: Cancel clears the setting, OK creates the program folder's "QPAC".
    Settings.DpacDayFile = "K01-K02-K03";
    Settings.QpacDir = DirText() + "/gone";
    messages.Answers = {TMsgAnswer::Cancel};
    TMakeQpacState s;
    MakeQpacFormCreate(s);
    EXPECT_EQ(s.Prompt1, "Dpac File Error !");
    EXPECT_EQ(Settings.QpacDir.Str(), "");
    fs::remove_all(Dir() / "QPAC");
    messages.Clear();
    MakeQpacFormCreate(s);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "QPAC用フォルダーありません。\r\n作成しますか(" + DirText() + "/QPAC)？");
    EXPECT_EQ(Settings.QpacDir.Str(), DirText() + "/QPAC");
    EXPECT_TRUE(fs::is_directory(Dir() / "QPAC"));
    EXPECT_EQ(s.DpacDir, UpperShortStr(Settings.DpacDir.View()));
}

}  // namespace
