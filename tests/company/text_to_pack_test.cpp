/*
 * Imports daily price histories from text files into a binary pack file and checks the result byte
 * by byte, along with the conversion of US quote files. The fixture builds a small pack Q05 and a
 * folder of histories; ImportTextToPack then fills the days, and the static helpers decode issue
 * codes, dates and prices straight from the file's bytes. Issue and day slots are counted from 1.
 * Refused or failed imports must leave the pack unchanged, so those tests compare its whole
 * contents before and after.
 */
#include "company/text_to_pack.h"

#include "data/pack_format.h"
#include "data/pack_install.h"
#include "price_tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TDay {
    float Open, High, Low, Close, Volume;
    // The comparison is exact, without a tolerance, so a day matches only if all five decoded
    // values are equal.
    bool operator==(const TDay& o) const {
        return Open == o.Open && High == o.High && Low == o.Low && Close == o.Close && Volume == o.Volume;
    }
};

class TextImportTest : public PriceToolTest {
protected:
    void SetUp() override {
        PriceToolTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        // Q05: three issue slots (6758 registered), three day slots (the last one free).
        TPackFixture pack;
        pack.NumP = 3;
        pack.Dates = {{1999, 12, 30}, {1999, 12, 31}, {0, 0, 0}};
        TPackFixtureIssue sony;
        sony.Code = 6758;
        sony.Name = "ｿﾆｰ";
        pack.Issues = {sony};
        ASSERT_TRUE(WritePackFixture(PackPath(), pack));
        fs::create_directories(PanData());
        options.InFolder = Text(PanData());
        options.ChangeFname = "Q05";
        // 6701 is the reference history for the date table. Its 100 bytes keep it far below the
        // size at which a history is imported, so it never takes an issue slot itself.
        WriteHistory(6701, "870903,1,1,1,1,1\r\n870904,1,1,1,1,1\r\n870905,1,1,1,1,1\r\n", 100);
    }
    void TearDown() override {
        // The hook is global; if it stayed set, the installs of later tests would go through it.
        SetPackInstallHook(nullptr);
        PriceToolTest::TearDown();
    }
    fs::path PanData() const { return Program() / "PanData"; }
    fs::path PackPath() const { return Program() / "QPAC" / "Q05"; }
    // A history file of exactly `size` bytes: the lines, then a filler line without separators.
    void WriteHistory(int32_t code, const std::string& lines, std::size_t size) {
        std::string text = lines;
        // The text is padded but never cut, so lines longer than the size would give a larger
        // file.
        if (text.size() < size) text += std::string(size - text.size(), 'x');
        ASSERT_TRUE(WriteFileAtomically(PanData() / (std::to_string(code) + "T.txt"), text));
    }
    static TPackLayout Layout(const std::string& bytes) {
        // The header is copied out of the string rather than read in place, because the bytes need
        // not be aligned for the struct. The layout must come from the same bytes that are then
        // decoded.
        TPackHeader h{};
        std::memcpy(&h, bytes.data(), sizeof h);
        return TPackLayout(h, GetDayRecSize(3));
    }
    static int32_t CodeAt(const std::string& bytes, int32_t k) {
        const auto* e = reinterpret_cast<const uint8_t*>(bytes.data()) + Layout(bytes).CodeEntryPos(k);
        // The code is stored low byte first: 6758 is 102 + 26 * 256.
        return e[0] | (e[1] << 8);
    }
    static TDay DayAt(const std::string& bytes, int32_t k, int32_t t) {
        TDay d{};
        const auto* r = reinterpret_cast<const uint8_t*>(bytes.data()) + Layout(bytes).DayRecPos(k, t);
        DecodeWholeDayRecord(r, d.Open, d.High, d.Low, d.Close, d.Volume, 3);
        return d;
    }
    static std::string DateAt(const std::string& bytes, int32_t t) {
        const auto* e = reinterpret_cast<const uint8_t*>(bytes.data()) + Layout(bytes).DateEntryPos(t);
        // The year is stored as an offset from 1970, so 1987 is the byte 17 and a free slot of
        // zeros reads as 1970-0-0.
        return std::to_string(e[0] + 1970) + "-" + std::to_string(e[1]) + "-" + std::to_string(e[2]);
    }

    TTextImportOptions options;
};

TEST_F(TextImportTest, BigEnoughHistoryFilesFillTheirIssuesDays) {
    WriteHistory(6758, "991231,100,110,95,105,12.5\r\n", 102400);
    // Only an open price; a date the pack does not hold; a line without separators.
    WriteHistory(1301, "991230,100\r\n020105,1,2,3,4,5\r\n991231 200 210 190 200 1\r\n", 102400);
    // One byte less than the 102400 of the other two files, which is just enough to have this
    // history ignored.
    WriteHistory(7203, "991231,300,310,290,305,1\r\n", 102399);
    std::vector<std::string> prompts;
    ASSERT_TRUE(ImportTextToPack(options, [&](const std::string& t) { prompts.push_back(t); }));

    const std::string bytes = Read(PackPath());
    EXPECT_EQ(CodeAt(bytes, 1), 6758);
    // Day slot 2 is 1999-12-31. The text gives the volume in thousands, so 12.5 becomes 12500.
    EXPECT_EQ(DayAt(bytes, 1, 2), (TDay{100, 110, 95, 105, 12500}));
    EXPECT_EQ(CodeAt(bytes, 2), 1301);
    EXPECT_EQ(static_cast<uint8_t>(bytes[Layout(bytes).CodeEntryPos(2) + 2]), 1) << "its market byte";
    // The line has an open price alone: it stands in for high, low and close, and the volume is 0.
    EXPECT_EQ(DayAt(bytes, 2, 1), (TDay{100, 100, 100, 100, 0}));
    EXPECT_EQ(DayAt(bytes, 2, 2), (TDay{}));
    EXPECT_EQ(DayAt(bytes, 2, 3), (TDay{}));
    EXPECT_EQ(DateAt(bytes, 3), "1970-0-0") << "the free day slot stays free";
    EXPECT_EQ(CodeAt(bytes, 3), 0) << "the short file of 7203 is passed over";
    // Files are taken in ascending order of code, although 6758 already had slot 1 and 1301 came
    // new into slot 2. The last, empty prompt clears the display.
    EXPECT_EQ(prompts, (std::vector<std::string>{"Q05 1301", "Q05 6758", ""}));
    EXPECT_EQ(recorder.Texts(),
              std::vector<std::string>{"C:PanDataのﾃｷｽﾄﾃﾞｰﾀからQ05株ﾃﾞｰﾀを作成します。\r\nいいですか？"});
}

TEST_F(TextImportTest, OneCodeAndTheDateTableFromTheReferenceFile) {
    WriteHistory(6758, "870903,100,110,95,105,1\r\n870904,200,210,195,205,2\r\n", 102400);
    // This file is large enough to be imported, so it is the code option alone that keeps 1301
    // out.
    WriteHistory(1301, "870903,100,110,95,105,1\r\n", 102400);
    options.NewDate = "1";
    options.ToKabukaMeigaraCode = "6758";
    ASSERT_TRUE(ImportTextToPack(options, {}));
    const std::string bytes = Read(PackPath());
    // The dates of 1999 are gone: the table now holds those of the reference file 6701. The lines
    // of 6758 are matched against the new dates, so its second line lands in day 2.
    EXPECT_EQ(DateAt(bytes, 1), "1987-9-3");
    EXPECT_EQ(DateAt(bytes, 2), "1987-9-4");
    EXPECT_EQ(DateAt(bytes, 3), "1970-0-0") << "days after 1987-09-04 are not written";
    EXPECT_EQ(DayAt(bytes, 1, 2), (TDay{200, 210, 195, 205, 2000}));
    EXPECT_EQ(CodeAt(bytes, 2), 0) << "only the code asked for";
}

TEST_F(TextImportTest, RefusalsAndFailuresLeaveThePackAsItWas) {
    WriteHistory(6758, "991231,100,110,95,105,12.5\r\n", 102400);
    const std::string before = Read(PackPath());
    // A hook that returns false makes the installation of the finished file fail, the last moment
    // at which the old pack could be damaged.
    SetPackInstallHook([](const std::string&, const std::string&) { return false; });
    EXPECT_FALSE(ImportTextToPack(options, {}));
    EXPECT_EQ(Read(PackPath()), before);
    EXPECT_EQ(recorder.Texts().back(), "ファイル入出力エラー");
    // Without the hook, each failure below comes from the case's own input.
    SetPackInstallHook(nullptr);

    // The wrong data kind and the empty name are refused outright. Cancel answers the
    // confirmation, whereas the missing pack Q99 and the missing reference file fail only after it
    // was accepted, which is why the last recorded message is compared.
    struct Case {
        int DataKind;
        const char* Fname;
        TMsgAnswer Answer;
        bool Reference;
        const char* Message;
    } cases[] = {
        {6, "Q05", TMsgAnswer::Ok, true, "株式(QPAC)専用です。"},
        {3, "", TMsgAnswer::Ok, true, "Q**ファイル名がありません。"},
        {3, "Q05", TMsgAnswer::Cancel, true, "C:PanDataのﾃｷｽﾄﾃﾞｰﾀからQ05株ﾃﾞｰﾀを作成します。\r\nいいですか？"},
        {3, "Q99", TMsgAnswer::Ok, true, "ファイル入出力エラー"},
        {3, "Q05", TMsgAnswer::Ok, false, "ファイル入出力エラー"},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        recorder.Answers = {c.Answer};
        Settings.DataKind = static_cast<uint8_t>(c.DataKind);
        options.ChangeFname = c.Fname;
        // The file is not written again, so the case without a reference has to stay last. NewDate
        // is not set here: the reference is needed even when the dates are not renewed.
        if (!c.Reference) fs::remove(PanData() / "6701T.txt");
        EXPECT_FALSE(ImportTextToPack(options, {})) << c.Message;
        EXPECT_EQ(recorder.Texts().back(), c.Message);
        EXPECT_EQ(Read(PackPath()), before) << c.Message;
    }
}

TEST_F(TextImportTest, DayRecordsOfAFullCodeTableAndOfMissingPrices) {
    TTextPackFile pack;
    pack.Contents = Read(PackPath());
    pack.Layout = Layout(pack.Contents);
    // Fill the two free issue slots, then a fourth issue finds no slot.
    EXPECT_TRUE(WriteTextDayRecord(pack, 1301, 2, {"991230", "10", "12", "9", "11", "1"}, 1));
    EXPECT_TRUE(WriteTextDayRecord(pack, 7203, 3, {"991230", "10", "0", "9", "11", "1"}, 1));
    // Taken after both free slots are filled, so the comparison covers every issue and day in the
    // pack.
    const std::string full = pack.Contents;
    EXPECT_FALSE(WriteTextDayRecord(pack, 9984, 4, {"991230", "10", "12", "9", "11", "1"}, 1));
    EXPECT_EQ(pack.Contents, full) << "no issue is written over";
    EXPECT_EQ(DayAt(pack.Contents, 2, 1), (TDay{10, 12, 9, 11, 1000}));
    EXPECT_EQ(DayAt(pack.Contents, 3, 1), (TDay{})) << "a zero high gives a zero record";
    // The pack has three day slots. The fourth is refused even for 6758, which does have an issue
    // slot.
    EXPECT_FALSE(WriteTextDayRecord(pack, 6758, 1, {"991230", "10"}, 4)) << "no such day slot";
}

TEST_F(TextImportTest, HistoryPathsWithAndWithoutSubFolders) {
    options.InFolder = "/in";
    // With no history there, the name ends in O. The next check finds an existing 6701T.txt and
    // takes that instead.
    EXPECT_EQ(GetPanDataPath(options, 6758), "/in/6758O.txt");
    options.InFolder = Text(PanData());
    EXPECT_EQ(GetPanDataPath(options, 6701), Text(PanData() / "6701T.txt"));
    options.UseSubFolder = true;
    // The subfolder is the code rounded down to a thousand: 1301 goes to 1000.
    EXPECT_EQ(GetPanDataPath(options, 1301), Text(PanData() / "1000" / "1301O.txt"));
}

TEST_F(TextImportTest, UsQuoteLinesAndFiles) {
    // With a month name in the date the volume is divided by 100, 123400 giving 1234, and 50 gives
    // 1 rather than 0. Lines that already have a numeric date keep their volume and any further
    // field.
    struct Case {
        const char* Line;
        const char* Converted;
    } cases[] = {
        {"2-Jan-03 8.60 8.90 8.50 8.80 123400", "030102,8.60,8.90,8.50,8.80,1234"},
        {"15-Dec-99 10 11 9 10.5 50", "991215,10,11,9,10.5,1"},
        {"2003/01/02 8.60 8.90 8.50 8.80 123400 7", "030102,8.60,8.90,8.50,8.80,123400,7"},
    };
    for (const Case& c : cases) {
        int32_t month = 0;
        std::string out;
        EXPECT_TRUE(ConvertUsaLine(c.Line, month, out)) << c.Line;
        EXPECT_EQ(out, c.Converted);
    }
    // The month is passed in and out: an unknown month name falls back on the last one known. At 0
    // there is none and the line fails; with 3 the same date becomes 030302.
    int32_t month = 0;
    std::string out;
    EXPECT_FALSE(ConvertUsaLine("2-Foo-03 1 1 1 1 1", month, out)) << "no month yet";
    month = 3;
    EXPECT_TRUE(ConvertUsaLine("2-Foo-03 1 1 1 1 100", month, out));
    EXPECT_EQ(out, "030302,1,1,1,1,1");
    // Only the file name is put in lower case, the folder keeps its spelling. Another extension
    // than TXT gives an empty path.
    EXPECT_EQ(UsaQuotesOutputPath("/d/Quotes/IBM.TXT"), "/d/Quotes/ibm.csv");
    EXPECT_EQ(UsaQuotesOutputPath("/d/IBM.dat"), "");

    const fs::path in = Program() / "IBM.TXT";
    std::string text;
    // 4999 lines are the most that fit. The last has i = 4998, and 4998 % 28 + 1 = 15, hence the
    // 030115 expected at the top of the reversed output.
    for (int i = 0; i < 4999; ++i) text += std::to_string(i % 28 + 1) + "-Jan-03 1 2 0.5 1.5 100\r\n";
    ASSERT_TRUE(WriteFileAtomically(in, text));
    EXPECT_TRUE(ConvertUsaQuotes(Text(in)));
    const std::string csv = Read(Program() / "ibm.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4999);
    EXPECT_EQ(csv.substr(0, 22), "030115,1,2,0.5,1.5,1\r\n") << "the last input line first";
    // Removed so that the check after the next conversion proves that no file was written.
    fs::remove(Program() / "ibm.csv");

    // The 5000th line is one too many, and the whole file is refused instead of being cut short.
    ASSERT_TRUE(WriteFileAtomically(in, text + "1-Feb-03 1 2 0.5 1.5 100\r\n"));
    EXPECT_FALSE(ConvertUsaQuotes(Text(in)));
    EXPECT_EQ(recorder.Texts().back(), "データ数が一杯になりました。");
    EXPECT_EQ(recorder.BeepCount(), 1);
    EXPECT_FALSE(fs::exists(Program() / "ibm.csv"));
    EXPECT_FALSE(ConvertUsaQuotes(""));
    EXPECT_EQ(recorder.Texts().back(), "ファイルの指定がありません。");
}

}  // namespace
