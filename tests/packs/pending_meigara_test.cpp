/*
 * Checks how pending issues get from text files into the entry table and the edit grid, and back
 * again. Comma-separated lines go through ReadAutoErrLines, while AddHenshuBtnClick reads a
 * fixed-column error list; both fill PendingMeigara from index 1, and the grid shows an entry in
 * the row of its own number. The OK and delete buttons then carry the grid's edits back to the
 * entries. Some functions take the state as an argument and are given st_, while the button for
 * the error list works on the global DpacFileState.
 */
#include "packs/pending_meigara.h"

#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "state/settings_record.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The texts shown, without the beeps that come before warnings.
std::vector<std::string> Texts(const TRecordingMessageHandler& m) {
    std::vector<std::string> t;
    for (const auto& e : m.Events)
        if (!e.IsBeep) t.push_back(e.Request.Text);
    return t;
}

class PendingMeigaraTest : public ::testing::Test {
protected:
    void SetUp() override {
        st_ = TDpacFileState{};
        // Settings outlives the test, so the two values changed below are put back in TearDown.
        savedKind_ = Settings.DataKind;
        savedList_ = Settings.QpacDayFile.Str();
        ASSERT_TRUE(tmp_.isValid());
    }
    void TearDown() override {
        Settings.DataKind = savedKind_;
        Settings.QpacDayFile = savedList_;
        DpacFileState = TDpacFileState{};
    }
    // An error-list line: code, ten-byte name field, two blanks, market in three bytes.
    static std::string ErrLine(int code, const std::string& name, int sijo) {
        // A four-digit code gives 4 + 10 + 2 + 3 = 19 bytes, the market right-aligned in the last
        // three: 10 becomes " 10". A name over ten bytes is cut. The market may have at most three
        // digits, since 3 - s.size() is unsigned and would wrap.
        std::string n = name;
        n.resize(10, ' ');
        std::string s = std::to_string(sijo);
        return std::to_string(code) + n + "  " + std::string(3 - s.size(), ' ') + s;
    }
    // Each call overwrites the same file, so only the list written last can be read.
    std::string WriteList(const std::string& text) {
        const std::filesystem::path p = std::filesystem::path(tmp_.path().toStdString()) / "QPACERR.LST";
        EXPECT_TRUE(WriteFileAtomically(p, text));
        return p.string();
    }

    TDpacFileState st_;
    QTemporaryDir tmp_;
    int savedKind_ = 0;
    std::string savedList_;
};

TEST_F(PendingMeigaraTest, AutoErrLinesGiveEntriesAndSkipDoublesAndStrayFields) {
    // Four lines survive: 4999, 8888, 6001 and 6002. The second 4999 is a double, the empty line
    // has no code, 5001 has letters in the market field, 5002 has market 14 and 12 is too short
    // for a code.
    const int n = ReadAutoErrLines(
        st_,
        "4999,20240510,1,4,100,新興ﾃｸﾉ,新興ﾃｸﾉ,新興テクノロジー株式会社\r\n"
        "4999,20240510,1,6,100,別,別,別\r\n"
        "8888\r\n"
        "\r\n"
        "5001,,1,ABC,,x,stray,comma\r\n"  // market field pushed by a comma in a name
        "5002,,1,14,,,x\r\n"              // market out of range
        "12,,1,4,,,x\n"                   // not a code
        "6001,,1,10,,,日経先物,\n"
        "6002,,1,0,,,ﾃｽﾄ,\n");
    ASSERT_EQ(n, 4);
    const TPendingMeigara& a = st_.PendingMeigara[1];
    EXPECT_EQ(+a.Rec.Code, 4999);
    EXPECT_EQ(a.Rec.Name.Str(), "新興ﾃｸﾉ");
    EXPECT_EQ(a.Rec.FormalName.Str(), "新興テクノロジー株式会社");
    EXPECT_EQ(+a.Info.Sijo, 4);
    // The market read is stored twice. This copy keeps the original market when the user later
    // edits Sijo in the grid.
    EXPECT_EQ(+a.Info.PendingMotoSijo, 4);
    EXPECT_EQ(+a.Info.PendingOp, PendingOpAdd);
    EXPECT_EQ(+a.Info.NikkeiKind, 0);
    EXPECT_EQ(+a.Info.TaishakuKind, 0);
    const TPendingMeigara& b = st_.PendingMeigara[2];
    EXPECT_EQ(+b.Rec.Code, 8888);
    EXPECT_EQ(+b.Info.Sijo, 0);
    EXPECT_EQ(b.Rec.Name.Str(), "");
    EXPECT_EQ(b.Rec.FormalName.Str(), "");
    EXPECT_EQ(+st_.PendingMeigara[3].Info.Sijo, 10);
    // The last field is empty on this line, so the formal name falls back to the short name.
    EXPECT_EQ(st_.PendingMeigara[3].Rec.FormalName.Str(), "日経先物");

    // The futures entry stays pending but gets no row; the next row keeps its place.
    st_.AddMeigaraGrid[3][1] = "old";
    ShowNewMeigaraGrid(st_, n);
    EXPECT_EQ(st_.AddMeigaraGrid[0][6], "追加=1,削除=2,変更=3");
    EXPECT_EQ(st_.AddMeigaraGrid[1][0], "  1");
    EXPECT_EQ(st_.AddMeigaraGrid[1][1], "4999");
    EXPECT_EQ(st_.AddMeigaraGrid[1][3], "4");
    EXPECT_EQ(st_.AddMeigaraGrid[1][7], "新規");
    EXPECT_EQ(st_.AddMeigaraGrid[1][8], "新興テクノロジー株式会社");
    EXPECT_EQ(st_.AddMeigaraGrid[3][1], "old");
    EXPECT_EQ(st_.AddMeigaraGrid[4][1], "6002");
}

TEST_F(PendingMeigaraTest, NamesAreCutAtCharacterBoundaries) {
    struct Case { std::string in; std::size_t limit; std::string out; };
    // The limit counts bytes, not characters: full-width characters take two, so six fit in 12,
    // while twelve half-width kana fit. Where the limit would split a character, the whole
    // character goes and the result is one byte short.
    const Case cases[] = {
        {"ABCDEFGHIJKLMN", 12, "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKあ", 12, "ABCDEFGHIJK"},  // the lead byte would be byte 12
        {"新興テクノロジ", 12, "新興テクノロ"},
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽ", 12, "ｱｲｳｴｵｶｷｸｹｺｻｼ"},
        {"", 12, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutSjisBytes(c.in, c.limit), c.out) << c.in;
    // The reader applies the same cut to the name field, which holds 12 bytes.
    ReadAutoErrLines(st_, "7000,,1,1,,,ABCDEFGHIJKあい,\n");
    EXPECT_EQ(st_.PendingMeigara[1].Rec.Name.Str(), "ABCDEFGHIJK");
}

TEST_F(PendingMeigaraTest, ErrorListReadsUpTo8000AndTakesMarketsTo13) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    // The blank line and "abcd" give no entry. With the first line and the 8000 from the loop,
    // 8001 lines carry a code, one more than can be read.
    std::string text = ErrLine(3000, "ﾃｽﾄ", 10) + "\r\n" + "    \r\n" + "abcd\r\n";
    for (int i = 1; i <= 8000; ++i) text += ErrLine(1000 + i % 9000, "X", 6) + "\r\n";
    DpacFileState.AddInTextFname = WriteList(text);
    Settings.QpacDayFile = "Q01-Q03";
    AddHenshuBtnClick();
    EXPECT_EQ(DpacFileState.PendingCount, 8000);
    EXPECT_EQ(DpacFileState.AddFname, "Q03");
    // Market 10 is accepted, and by itself it doesn't cost an entry its grid row: 3000 stands in
    // row 1 below.
    EXPECT_EQ(+DpacFileState.PendingMeigara[1].Info.Sijo, 10);
    EXPECT_EQ(DpacFileState.PendingMeigara[1].Rec.Name.Str(), "ﾃｽﾄ");
    EXPECT_EQ(+DpacFileState.PendingMeigara[2].Info.Sijo, 6);
    ASSERT_EQ(Texts(messages).size(), 1u);
    EXPECT_EQ(Texts(messages)[0], "読込み銘柄数は最大=8000です。\r\n分割して下さい。");
    EXPECT_TRUE(DpacFileState.AddGridVisible);
    EXPECT_EQ(DpacFileState.AddMeigaraGrid[1][1], "3000");
}

TEST_F(PendingMeigaraTest, ErrorListFaultsStopWithAMessage) {
    struct Case { std::string text; bool hasFile; std::string message; int count; };
    // Market 0 is valid but 14 is not, so reading stops at the second line: 1301 stays in the
    // table and 1303 is never reached. In the next case neither the blank line nor code 0000
    // yields an entry.
    const Case cases[] = {
        {ErrLine(1301, "A", 0) + "\n" + ErrLine(1302, "B", 14) + "\n" + ErrLine(1303, "C", 1),
         true, "読み込みﾌｧｲﾙﾌｫｰﾏｯﾄに誤りがあります。", 1},
        {"\r\n0000 nothing\r\n", true, "追加銘柄がありません。", 0},
        {"", false, "ﾃｷｽﾄﾌｧｲﾙをｵｰﾌﾟﾝ出来ません。", 0},
    };
    for (const Case& c : cases) {
        TRecordingMessageHandler messages;
        TScopedMessageHandler scoped(&messages);
        // Clears the count and grid flags of the case before, which would otherwise pass for
        // results of this one.
        DpacFileState = TDpacFileState{};
        DpacFileState.AddInTextFname =
            c.hasFile ? WriteList(c.text) : tmp_.path().toStdString() + "/missing.lst";
        AddHenshuBtnClick();
        ASSERT_EQ(Texts(messages).size(), 1u) << c.message;
        EXPECT_EQ(Texts(messages)[0], c.message);
        EXPECT_EQ(DpacFileState.PendingCount, c.count) << c.message;
        EXPECT_FALSE(DpacFileState.AddGridVisible);
        EXPECT_TRUE(DpacFileState.AddPrompt.empty());
    }
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    // Without a file name the message depends on the data kind; kind 5 names DPAC.
    DpacFileState.AddInTextFname.clear();
    Settings.DataKind = 5;
    AddHenshuBtnClick();
    ASSERT_EQ(Texts(messages).size(), 1u);
    EXPECT_EQ(Texts(messages)[0], "DPACﾌｧｲﾙの指定がありません。");
}

TEST_F(PendingMeigaraTest, GridEditsGoBackAndDeletedRowsTakeTheirEntries) {
    // The inner call fills the entries first, and its count tells the grid how many rows to show.
    ShowNewMeigaraGrid(st_, ReadAutoErrLines(st_, "1001,,1,1,,,A\n1002,,1,2,,,B\n1003,,1,3,,,C\n"));
    // Must be back at 0 after OK: an edited entry doesn't stay marked.
    st_.PendingMeigara[2].Rec.Haishi = 1;
    // Columns 2 to 7 hold name, market, Nikkei kind, Taishaku kind, operation and original market.
    // The operation follows the header text, so 3 means change.
    st_.AddMeigaraGrid[2][2] = "ABCDEFGHIJKあ";
    st_.AddMeigaraGrid[2][3] = "6";
    st_.AddMeigaraGrid[2][4] = "1";
    st_.AddMeigaraGrid[2][5] = "3";
    st_.AddMeigaraGrid[2][6] = "3";
    st_.AddMeigaraGrid[2][7] = "2";
    // Only the market is edited here, and column 7 still says 新規. The entry therefore gets market
    // 5 but keeps 3 as its original market.
    st_.AddMeigaraGrid[3][3] = "5";
    HenshuOKBtnClick(st_);
    const TPendingMeigara& e = st_.PendingMeigara[2];
    EXPECT_EQ(+e.Rec.Code, 1002);
    EXPECT_EQ(e.Rec.Name.Str(), "ABCDEFGHIJK");
    EXPECT_EQ(+e.Rec.Haishi, 0);
    EXPECT_EQ(+e.Info.Sijo, 6);
    EXPECT_EQ(+e.Info.NikkeiKind, 1);
    EXPECT_EQ(+e.Info.TaishakuKind, 3);
    EXPECT_EQ(+e.Info.PendingOp, PendingOpChange);
    EXPECT_EQ(+e.Info.PendingMotoSijo, 2);
    EXPECT_EQ(+st_.PendingMeigara[3].Info.PendingMotoSijo, 3);  // "新規" keeps the market read

    // The arguments are column, then row. Deletion acts on the selected row, so the selection has
    // to come first.
    AddMeigaraGridSelectCell(st_, 1, 2);
    HenshuDelBtnClick(st_);
    EXPECT_EQ(st_.PendingCount, 2);
    EXPECT_EQ(st_.AddMeigaraGrid[2][1], "1003");
    EXPECT_EQ(+st_.PendingMeigara[2].Rec.Code, 1003);
    // Entry 3 moves up with its edited market 5, not the 3 read from the file, and the place it
    // leaves is zeroed.
    EXPECT_EQ(+st_.PendingMeigara[2].Info.Sijo, 5);
    EXPECT_EQ(+st_.PendingMeigara[3].Rec.Code, 0);
    EXPECT_TRUE(st_.AddMeigaraGrid[100][1].empty());
}

}  // namespace
