// The easy screening's stored conditions: loading with its corrections, storing, clearing,
// the condition files and the result pages as text.
#include "core/kensaku_ini.h"
#include "data/sector_names.h"
#include "fixtures/registry_fixture.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "screening/easy_search_export.h"
#include "screening/easy_search_sisu.h"
#include "screening/easy_search_store.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Runs each test on the global Settings record, which the code under test reads and writes, so the
// fixture has to isolate it. SetUp builds the base fixture's folder first because File() and the
// ini path lie inside it, copies the record, and only then loads the defaults. TearDown undoes
// this in the opposite order. Tests can therefore rely on default values for whatever they don't
// set, and on messages_ catching the message boxes.
class EasySearchStoreTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Must come before the ini is read: that call overwrites Settings, and a later copy would
        // hand the defaults on to the tests that follow.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        ReadKensakuIni(0, (Program() / "none.ini").string());  // every key at its default
        SetMessageHandler(&messages_);
    }
    void TearDown() override {
        // The handler is a member of this fixture, so the global pointer has to be dropped before
        // the object goes away.
        SetMessageHandler(nullptr);
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    std::string File(const char* name) const { return (Program() / name).string(); }

    TKensaku2Conditions c_;
    TEasySearchFormTexts t_;
    TRecordingMessageHandler messages_;

private:
    std::unique_ptr<TSettingsRec> saved_;
};

// Loading works in both directions: a bad value is corrected in the record as well as on the form,
// so both are checked. Stored numbers count from 1 with 0 for no choice, while the boxes count
// from 0 with -1 for no choice. A stored 5 therefore gives box 4, and a stored 0 gives box -1.
TEST_F(EasySearchStoreTest, LoadCorrectsOutOfRangeValuesAndStillLoadsTheRest) {
    TSettingsRec& s = Settings;
    s.buysellkind = 0;
    // Above the highest condition code, 98, so the selection is dropped to 0 and not clamped to
    // the last code.
    s.sisu3no = 120;
    s.sisu1no = 5;
    s.simkabuka = "0-500";
    s.simcalckijitu = "0";
    s.sisuandor = 7;
    s.outchumoku = "e";
    s.simsijono = 30;      // past the 24 markets
    s.simgyoshuno1 = 45;   // past the 41 sectors
    s.simgyoshuno2 = 3;
    s.simexgyoshuno6 = -2;
    s.tandokurenketu = 5;  // no such choice
    s.chkkabukaido5 = true;
    s.chkrank13 = true;
    s.kigyo1rate = 2.5f;
    s.deki1ido = 25;
    s.AshiKind = 1;
    c_.SijoBox = 7;  // what the window showed before must not survive
    LoadEasySearchForm(c_, t_, s);

    EXPECT_EQ(s.buysellkind, 1);
    EXPECT_EQ(c_.BuySell, EasySearchBuy);
    EXPECT_EQ(s.sisu3no, 0);
    EXPECT_EQ(c_.SisuBox[3], -1);
    EXPECT_EQ(c_.SisuBox[1], 4);
    // Captions are looked up by the stored number, not by the box index: box 4 shows entry 5. The
    // buy-side table applies because the side was corrected to buy.
    EXPECT_EQ(c_.SisuBoxText[1], SisuJokenNames[5]);
    EXPECT_EQ(c_.Kabuka, "");
    EXPECT_EQ(s.simcalckijitu.Str(), "1");
    EXPECT_EQ(c_.CalcKijitu, "1");
    // The fallback differs by control: an impossible AND/OR choice becomes 0, while the impossible
    // tandokurenketu below becomes -1, no choice.
    EXPECT_EQ(c_.SisuANDOR, 0);
    EXPECT_EQ(c_.OutChumoku, "E");
    EXPECT_EQ(s.simsijono, 0);
    EXPECT_EQ(c_.SijoBox, -1);
    EXPECT_EQ(c_.SijoBoxText, "全市場");
    EXPECT_EQ(s.simgyoshuno1, 0);
    EXPECT_EQ(c_.GyoshuBox[1], -1);
    EXPECT_EQ(c_.GyoshuBoxText[1], "");
    EXPECT_EQ(c_.GyoshuBox[2], 2);
    EXPECT_EQ(c_.GyoshuBoxText[2], GyoshuNames[3].Str());
    EXPECT_EQ(s.simexgyoshuno6, 0);
    EXPECT_EQ(c_.tandokurenketu, -1);
    EXPECT_TRUE(c_.ChkKabuIdo[5]);
    EXPECT_TRUE(c_.chkRank[13]);
    EXPECT_EQ(c_.kigyo1Rate, "2.5");
    EXPECT_EQ(c_.Deki1Ido, "25");
    // Neither this value nor the Bollinger one is set above; they are the defaults that SetUp
    // loaded.
    EXPECT_EQ(c_.RatiocatorDate, "100");
    EXPECT_EQ(c_.BollinRate, "13,2");
    EXPECT_EQ(t_.Ashi, "週足");
}

// A price is dropped when its lower bound is the single digit 0, alone or before a dash. "05" also
// starts with 0 and is kept, so looking at the first character alone would not do. The same form
// serves every row, so each load must also replace the price left by the row before.
TEST_F(EasySearchStoreTest, PriceRangesFromZeroAreDroppedOthersKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"0-500", ""}, {"0", ""}, {"200-900", "200-900"}, {"1000", "1000"}, {"05", "05"}};
    for (const auto& [stored, shown] : cases) {
        Settings.simkabuka = stored;
        LoadEasySearchForm(c_, t_, Settings);
        EXPECT_EQ(c_.Kabuka, shown) << stored;
    }
}

// Sends the conditions from form to record to file, resets the record, and comes back through the
// file into a fresh form. The chosen values differ from an empty form, so a field forgotten at one
// of the steps shows up as a mismatch.
TEST_F(EasySearchStoreTest, StoredConditionsComeBackThroughTheFile) {
    c_.BuySell = EasySearchSell;
    c_.SearchAtDataAdd = true;
    c_.ChkSijo = true;
    c_.SijoBox = 3;
    c_.GyoshuBox[4] = 40;
    c_.ExGyoshuBox[2] = 0;
    c_.Jikasogaku = "0-100";
    c_.Kabuka = "200-900";
    c_.CalcKijitu = "3";
    c_.OutChumoku = "C";
    c_.ChkKabuIdo[28] = true;
    c_.kabuIdo7Rate = "12.5";
    c_.KabuIdo7 = "20";
    c_.tandokurenketu = 1;
    c_.SisuBox[5] = 97;
    c_.SisuRate[5] = "30";
    c_.SisuUpDn[5] = 1;
    c_.SisuANDOR = 1;
    c_.RatiocatorUpDnNo = 1;
    c_.chkRank[12] = true;
    c_.Rank4 = "25";
    c_.chkKensho = true;
    t_.TextOut1 = "/tmp/out1.csv";
    StoreEasySearchForm(c_, t_, Settings);
    EXPECT_EQ(Settings.buysellkind, 2);
    // Storing adds 1 to a box index, the reverse of loading: market box 3 becomes 4 here, and
    // condition box 97 becomes code 98 below.
    EXPECT_EQ(Settings.simsijono, 4);
    EXPECT_EQ(Settings.sisu5no, 98);
    EXPECT_FLOAT_EQ(Settings.kabuido7rate, 12.5f);
    const std::string file = File("cond.srh");
    WriteKensakuIni(file);

    // Reading a missing file first puts the keys back to their defaults. Without this the record
    // would still hold the stored values, and the checks below would pass even if the file had
    // lost them.
    ReadKensakuIni(0, File("none.ini"));
    ReadKensakuIni(1, file);
    TKensaku2Conditions back;
    TEasySearchFormTexts texts;
    LoadEasySearchForm(back, texts, Settings);
    EXPECT_EQ(back.BuySell, EasySearchSell);
    EXPECT_FALSE(back.SearchAtDataAdd);  // shown by the window's activation, not by loading
    EXPECT_TRUE(Settings.SearchAtDataAddF);
    EXPECT_TRUE(back.ChkSijo);
    EXPECT_EQ(back.SijoBox, 3);
    EXPECT_EQ(back.SijoBoxText, "東証1部");
    EXPECT_EQ(back.GyoshuBox[4], 40);
    EXPECT_EQ(back.ExGyoshuBox[2], 0);
    // A range starting at zero is kept here; the rule that drops such ranges applies to the share
    // price and not to this field.
    EXPECT_EQ(back.Jikasogaku, "0-100");
    EXPECT_EQ(back.Kabuka, "200-900");
    EXPECT_EQ(back.CalcKijitu, "3");
    EXPECT_EQ(back.OutChumoku, "C");
    EXPECT_TRUE(back.ChkKabuIdo[28]);
    EXPECT_EQ(back.kabuIdo7Rate, "12.5");
    EXPECT_EQ(back.KabuIdo7, "20");
    EXPECT_EQ(back.tandokurenketu, 1);
    EXPECT_EQ(back.SisuBox[5], 97);
    // The sell-side table is used because the side came back as sell, and the index is the box's
    // 97 plus 1.
    EXPECT_EQ(back.SisuBoxText[5], SisuJokenNamesSell[98]);
    EXPECT_EQ(back.SisuRate[5], "30");
    EXPECT_EQ(back.SisuUpDn[5], 1);
    EXPECT_EQ(back.SisuANDOR, 1);
    EXPECT_EQ(back.RatiocatorUpDnNo, 1);
    EXPECT_TRUE(back.chkRank[12]);
    EXPECT_EQ(back.Rank4, "25");
    EXPECT_TRUE(back.chkKensho);  // kept by the program, not by the file
    EXPECT_EQ(texts.TextOut1, "/tmp/out1.csv");
}

// Clearing works on the form and leaves the stored conditions alone, so a user can empty the
// window without losing them. The first group of checks covers controls that keep their value, the
// second those that are emptied or put back to a fixed text.
TEST_F(EasySearchStoreTest, ClearEmptiesAllButTheKeptControls) {
    Settings.buysellkind = 9;
    Settings.sisu1no = 4;
    Settings.chkrank1 = true;
    LoadEasySearchForm(c_, t_, Settings);
    // These values are set after the load and are not stored, so what survives the clearing was
    // kept on the form itself and not fetched again from the record.
    c_.SearchAtDataAdd = true;
    c_.Jikasogaku = "100";
    c_.RatiocatorUpDnNo = 1;
    c_.ipCheck[2] = true;
    c_.chkKensho = true;
    c_.chkNeriAshiUp = true;
    t_.TextOut1 = "x.csv";
    ClearEasySearchForm(c_, t_, Settings);

    EXPECT_TRUE(c_.SearchAtDataAdd);
    EXPECT_EQ(c_.Jikasogaku, "100");
    EXPECT_EQ(c_.RatiocatorUpDnNo, 1);
    EXPECT_TRUE(c_.ipCheck[2]);
    EXPECT_FALSE(c_.chkKensho);
    EXPECT_FALSE(c_.chkNeriAshiUp);
    EXPECT_FALSE(c_.chkRank[1]);
    // The form ends with no side at all, although the record's side is corrected to 1.
    EXPECT_EQ(c_.BuySell, -1);
    EXPECT_EQ(c_.SisuBox[1], -1);
    EXPECT_EQ(c_.SisuBoxText[1], "");
    EXPECT_EQ(c_.tandokurenketu, -1);
    EXPECT_EQ(c_.SisuANDOR, -1);
    EXPECT_EQ(c_.BollinRate, "");
    EXPECT_EQ(c_.CalcKijitu, "");
    // Not every text becomes empty: the market caption returns to "all markets" and the output
    // list below to "E".
    EXPECT_EQ(c_.SijoBoxText, "全市場");
    EXPECT_EQ(c_.OutChumoku, "E");
    EXPECT_EQ(t_.TextOut1, "");
    EXPECT_EQ(t_.KabuIdo, "");
    EXPECT_EQ(t_.Ashi, "日足");
    // The record keeps the conditions, with only the side and the day count corrected.
    EXPECT_EQ(Settings.buysellkind, 1);
    EXPECT_EQ(Settings.sisu1no, 4);
    EXPECT_TRUE(Settings.chkrank1);
}

// One ".srh", in upper or lower case and wherever it stands in the name, is taken out before a
// lower-case ".srh" is appended. "cond.SRH.txt" becomes "cond.txt" and then "cond.txt.srh". Only
// one is removed: "/d/a.srh.srh" loses one and gains one, so it stays as it was.
TEST_F(EasySearchStoreTest, ConditionFileNamesEndInSrh) {
    const std::pair<const char*, const char*> cases[] = {
        {"plan", "plan.srh"}, {"plan.Srh", "plan.srh"}, {"plan.SRH", "plan.srh"},
        {"cond.SRH.txt", "cond.txt.srh"}, {"/d/a.srh.srh", "/d/a.srh.srh"}};
    for (const auto& [chosen, written] : cases) EXPECT_EQ(ConditionFileName(chosen), written) << chosen;
}

// A condition file may also carry the program's own settings, such as folders and the displayed
// issue. Loading one must not change those, so each is given a value here that differs from the
// one in the file.
TEST_F(EasySearchStoreTest, ConditionFileReplacesOnlyTheScreeningKeys) {
    Settings.kindno = 1;
    Settings.NKSDataKind = 2;
    Settings.dataindrive = "/data";
    Settings.usesubfolder = false;
    Settings.sisu1no = 0;
    const std::string file = File("other.srh");
    // "1" and ten double-byte characters: 21 bytes for a field of 20.
    std::string price = "1";
    for (int i = 0; i < 10; ++i) price += "あ";
    // The flag section holds both a program key, usesubfolder, and a screening key, chkrank3. Only
    // the second may take effect, so the choice goes by key and not by section.
    ASSERT_TRUE(WriteFileAtomically(std::filesystem::path(file),
                                    "[dispkabuka]\r\nkindno=7\r\n[nikkei225]\r\nNKSDataKind=5\r\n"
                                    "[directory]\r\ndataindrive=/elsewhere\r\n[flag]\r\nusesubfolder=1\r\n"
                                    "chkrank3=1\r\n[data]\r\nsisu1no=3\r\n[kensaku]\r\nsimkabuka=" +
                                        price + "\r\n"));
    ReadConditionFile(file, Settings);
    EXPECT_EQ(Settings.kindno, 1);
    EXPECT_EQ(Settings.NKSDataKind, 2);
    EXPECT_EQ(Settings.dataindrive.Str(), "/data");
    EXPECT_FALSE(Settings.usesubfolder);
    EXPECT_TRUE(Settings.chkrank3);
    EXPECT_EQ(Settings.sisu1no, 3);
    // The cut falls at 19 bytes although the field takes 20, because byte 20 would be only the
    // first part of the next character.
    EXPECT_EQ(Settings.simkabuka.Str(), price.substr(0, 19));  // no half character
    EXPECT_EQ(Settings.bollinrate.Str(), "13,2");               // missing key: its default
}

// Row 0 is the heading and column 0 the running number. Row 2 has a number but a blank code, and
// row 4 is empty throughout, which gives the two kinds of row without an issue. Some cells are
// padded with spaces to show that the output trims them.
TTextGrid SampleResults() {
    TTextGrid grid(6, 5);
    const char* rows[][6] = {{"", "コード", "市場", "業種", "株価", "銘柄名"},
                             {"   1", " 1301 ", "東1", " 水産 ", "  350 ", "見本水産 "},
                             {"   2", "  ", "", "", "", ""},
                             {"   3", "7203", "東1", "輸送", "1500", "見本自工"},
                             {"", "", "", "", "", ""}};
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 6; ++col) grid.Cell(col, r) = rows[r][col];
    return grid;
}

// All three texts leave out the heading and the running number, and treat a row without a code
// differently. The clipboard skips it, file kind 1 writes an empty line so that row positions are
// kept, and file kind 2 skips it but starts each written line with a comma, an empty first field.
TEST_F(EasySearchStoreTest, ResultPagesAsText) {
    const TTextGrid grid = SampleResults();
    EXPECT_EQ(ResultClipText(grid), "1301,東1,水産,350,見本水産\r\n7203,東1,輸送,1500,見本自工\r\n");
    EXPECT_EQ(ResultFileText(grid, 1), "1301,東1,水産,350,見本水産\r\n\r\n7203,東1,輸送,1500,見本自工\r\n\r\n");
    EXPECT_EQ(ResultFileText(grid, 2), ",1301,東1,水産,350,見本水産\r\n,7203,東1,輸送,1500,見本自工\r\n");
    const TTextGrid empty(6, 101);
    EXPECT_EQ(ResultClipText(empty), "");
    std::string emptyLines;
    // Starts at 1 to pass over the heading: 101 rows give 100 empty lines.
    for (int i = 1; i < empty.RowCount(); ++i) emptyLines += "\r\n";
    EXPECT_EQ(ResultFileText(empty, 1), emptyLines);
    EXPECT_EQ(ResultFileText(empty, 2), "");
}

// Follows the order of the checks: a file name must be given, a missing folder is offered for
// creation, the output is confirmed, and only then is the file written. A refusal or failure at
// any of these returns false.
TEST_F(EasySearchStoreTest, ResultFileChecksThePathAndReportsFailures) {
    const TTextGrid grid = SampleResults();
    namespace fs = std::filesystem;
    // A path naming only a folder.
    EXPECT_FALSE(WriteResultFile(grid, 1, Program().string() + "/", "検索結果"));
    EXPECT_EQ(messages_.Texts().back(), "ファイル名の指定がありません。");

    // A missing folder: refused, then made.
    const fs::path inNew = Program() / "new" / "out.csv";
    // Answers the question about the folder. Refusing it must leave the folder unmade as well as
    // the file.
    messages_.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(WriteResultFile(grid, 2, inNew.string(), "  下　落"));
    EXPECT_FALSE(fs::exists(inNew.parent_path()));
    messages_.Clear();
    // Two answers are needed this time, the first for making the folder and the second for the
    // output itself.
    messages_.Answers = {TMsgAnswer::Ok, TMsgAnswer::Ok};
    EXPECT_TRUE(WriteResultFile(grid, 2, inNew.string(), "  下　落"));
    ASSERT_EQ(messages_.Texts().size(), 2u);
    EXPECT_EQ(messages_.Texts()[0], "指定のフォルダーがありません。\r\n作成しますか？");
    EXPECT_EQ(messages_.Texts()[1], "  下　落の銘柄をテキストファイルへ出力します。\r\nいいですか？");
    std::string written;
    ASSERT_TRUE(ReadWholeFile(inNew, written));
    EXPECT_EQ(written, ResultFileText(grid, 2));

    // The question refused: nothing written.
    const fs::path plain = Program() / "plain.csv";
    messages_.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(WriteResultFile(grid, 1, plain.string(), "検索結果"));
    EXPECT_FALSE(fs::exists(plain));

    // A file that cannot be written is reported and leaves nothing behind.
    ASSERT_TRUE(WriteFileAtomically(Program() / "afile", "x"));
    const fs::path blocked = Program() / "afile" / "out.csv";
    messages_.Clear();
    EXPECT_FALSE(WriteResultFile(grid, 1, blocked.string(), "検索結果"));
    EXPECT_EQ(messages_.Texts().back(), "指定のファイルを作成できませんでした。");
    EXPECT_FALSE(fs::exists(blocked));
}

}  // namespace
