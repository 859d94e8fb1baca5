/*
 * Checks the editing of company results between record buffers, grid cells and dialogs.
 * FillKessanGrid turns the period slots into text, TakeKessanGrids parses edited text back, and
 * the row functions shift cells without going through the records. The first group of tests works
 * on the global buffers directly. The form tests add record files on disk and follow an edit from
 * the widget to the written bytes. Filling a grid can change the buffers too, so its order
 * relative to other steps matters.
 */
#include "company/kessan_editor.h"

#include "company/kessan_form.h"
#include "company/kigyo_files.h"
#include "company/kigyo_form.h"
#include "company_fixture.h"
#include "controls/dialog_runner.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <map>

namespace {

// The last 、 and the text after it are dropped, so a trailing comma just disappears; text without
// a comma is returned whole.
TEST(CutFeaturesTextTest, CutBeforeTheLastComma) {
    EXPECT_EQ("特色A、特色B", CutFeaturesText("特色A、特色B、特色C"));
    EXPECT_EQ("特色A", CutFeaturesText("特色A、"));
    EXPECT_EQ("特色A", CutFeaturesText("特色A"));
    EXPECT_EQ("", CutFeaturesText(""));
}

class KessanEditorTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        auto& t = KigyoRec.Tandoku;
        // Slots 5 and 6 share the period 2603 on purpose: forecast 2 must be later than forecast
        // 1, and this pair breaks that rule.
        const char* periods[6] = {"2203", "2303", "2403", "2503", "2603", "2603"};
        for (int32_t k = 1; k <= 6; ++k) {
            t[k].Kessanki = periods[k - 1];
            t[k].Uriage = 1000 * k;
            // Gives slot k its own date, 250511 to 250516, so a mixed-up row would show.
            t[k].HakkoDate = "2505" + std::to_string(10 + k);
            KigyoRec.Renketu[k].Kessanki = periods[k - 1];
            Kigyo2Rec.Slots[k].Kessanki = std::to_string(1603 + 100 * k);
        }
        Kigyo2Rec.Slots[2].Kessanki = "-103";  // read as negative: emptied
    }
    // Empties invalid periods in the global buffers as a side effect, so a second call starts from
    // the corrected records.
    TKessanGridCells Filled() {
        TKessanGridCells cells{};
        FillKessanGrid(cells, Kigyo2Rec.Slots, KigyoRec.Tandoku);
        return cells;
    }
};

// Rows 1 to 6 show the older periods and rows 7 to 12 the slots of Tandoku, so slot 5 is row 11.
// Column 0 is the period, 1 the sales, 7 the status and 8 the date.
TEST_F(KessanEditorTest, FillingTheParentGrid) {
    const TKessanGridCells cells = Filled();
    EXPECT_EQ("  1703  ", cells[1][0]);
    EXPECT_EQ("", Kigyo2Rec.Slots[2].Kessanki.Str()) << "a negative period is emptied in the buffer too";
    EXPECT_EQ("  2203", cells[7][0]);
    EXPECT_EQ("       1,000", cells[7][1]);
    EXPECT_EQ(" 確定", cells[10][7]);
    EXPECT_EQ(" 予想1", cells[11][7]);
    EXPECT_EQ("250515", cells[11][8]);
    EXPECT_EQ("", cells[10][8]) << "the closed periods' dates are not shown";
    EXPECT_EQ("", KigyoRec.Tandoku[6].Kessanki.Str()) << "forecast 2 not above forecast 1 is emptied";
    EXPECT_EQ("", cells[12][1]);
    EXPECT_EQ("", cells[12][7]);
}

TEST_F(KessanEditorTest, WritingBackTypedFiguresKeepsTheClosedDates) {
    TKessanGridCells parent = Filled();
    TKessanGridCells consolidated{};
    FillKessanGrid(consolidated, Kigyo3Rec.Slots, KigyoRec.Renketu);
    parent[7][1] = "1,234,567";
    // A float would store 45095325 as 45095324, because its steps are 4 apart at that size.
    parent[8][1] = "45,095,325";  // beyond single precision
    parent[11][8] = "260101";
    consolidated[9][3] = "  777";
    TakeKessanGrids(parent, consolidated);
    EXPECT_EQ(1234567, +KigyoRec.Tandoku[1].Uriage);
    EXPECT_EQ(45095325, +KigyoRec.Tandoku[2].Uriage);
    EXPECT_EQ("2203", KigyoRec.Tandoku[1].Kessanki.Str());
    // The grid shows no date for a closed period, so its blank cell must not overwrite the stored
    // one.
    EXPECT_EQ("250512", KigyoRec.Tandoku[2].HakkoDate.Str()) << "a closed period keeps its date";
    EXPECT_EQ("260101", KigyoRec.Tandoku[5].HakkoDate.Str());
    EXPECT_EQ(777, +KigyoRec.Renketu[3].Keijo);
    EXPECT_EQ("1703", Kigyo2Rec.Slots[1].Kessanki.Str());
}

// Inserting at row 9 pushes the later rows down, and deleting pulls them up, while the status
// column belongs to the position and does not move. With the flag set, inserting also marks row 3,
// six rows higher, with " ----".
TEST_F(KessanEditorTest, InsertingAndDeletingRows) {
    TKessanGridCells cells = Filled();
    const std::string forecast1 = cells[11][0];
    InsertKessanRow(cells, 9, false);
    EXPECT_EQ(forecast1, cells[12][0]) << "the forecasts move to rows 12 and 13";
    EXPECT_EQ("", cells[9][0]);
    EXPECT_EQ(" 確定", cells[9][7]) << "the status column stays";

    TKessanGridCells consolidated = Filled();
    InsertKessanRow(consolidated, 9, true);
    EXPECT_EQ(" ----", consolidated[3][0]);
    EXPECT_EQ("", consolidated[3][1]);

    cells = Filled();
    const std::string forecast1Figure = cells[11][1];
    cells[12][1] = "F2";
    DeleteKessanRow(cells, 11);
    EXPECT_EQ("F2", cells[11][1]) << "forecast 2 moves into the forecast-1 row";
    EXPECT_NE(forecast1Figure, cells[11][1]);
    EXPECT_EQ("", cells[19][0]);
}

// The ratios follow from the figures set here: 100 of 400 gives 25.0, and 100 on sales of 1000
// gives 10.00. Fields without usable input stay blank instead of showing zero.
TEST_F(KessanEditorTest, CompanyPageTexts) {
    KigyoRec.Kabu = 1000;
    KigyoRec.Sisan = 400;
    KigyoRec.KabunusiSihon = 100;
    KigyoRec.KigyoDate = "251101";
    KigyoRec.Tandoku[5].Haito = 20;
    KigyoRec.Tandoku[5].Keijo = 100;
    KigyoRec.Tandoku[5].Uriage = 1000;
    KigyoRec.Tokushoku = "特色A、特色B";
    std::map<std::string, std::string> texts;
    for (const auto& [name, text] : KigyoPageTexts(KigyoRec, 1000)) texts[name] = text;
    EXPECT_EQ("  25/11/01", texts["fmKigyoDate"]);
    EXPECT_EQ("", texts["fmSihon"]);
    EXPECT_EQ("  2.0", texts["YoteiEkimawari"]);
    EXPECT_EQ(" 25.0", texts["fmJikosihonhiritu"]);
    EXPECT_EQ("10.00", texts["Urikeiriritu"]);
    EXPECT_EQ("特色A", texts["fmTokushoku"]);
    EXPECT_EQ("", texts["HaitoSeiko"]);
    // With 0 as the second argument there is nothing to divide by, so the yield text is blank.
    for (const auto& [name, text] : KigyoPageTexts(KigyoRec, 0)) texts[name] = text;
    EXPECT_EQ("", texts["YoteiEkimawari"]) << "no bars loaded";
}

class KessanFormTest : public KessanEditorTest {
protected:
    void SetUp() override {
        KessanEditorTest::SetUp();
        SetIssue(1, 7203);
        SetIssue(2, 6758);
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        MeigaraInfo->Rec[2].KigyoRecNo = 2;
        TKigyoRec sony = CompanyRecord(6758);
        // Taken from the buffer before ReadKigyoData below overwrites it with the first record.
        sony.Tandoku = KigyoRec.Tandoku;
        // Later than forecast 1, so filling the grid does not empty this period.
        sony.Tandoku[6].Kessanki = "2703";
        TKigyoRec toyota = CompanyRecord(7203);
        toyota.Tandoku[1].Uriage = 99;
        WriteGyoseki("Kigyo.Dat", Bytes<TKigyoRec>({toyota, sony}));
        WriteGyoseki("Kigyo2.Dat", Bytes<TKigyoSubRec>({TKigyoSubRec{}, TKigyoSubRec{}}));
        WriteGyoseki("Kigyo3.Dat", Bytes<TKigyoSubRec>({TKigyoSubRec{}, TKigyoSubRec{}}));
        ReopenKigyoFiles();
        // If the form did not read its own issue on activation, it would show and save this
        // record.
        ASSERT_TRUE(ReadKigyoData(1, 1));  // the buffers hold another issue
        MainState.MeigaraIndex = 2;
    }
};

TEST_F(KessanFormTest, TheShownIssuesRecordsAreReadEditedAndWritten) {
    TKessanForm form;
    form.FormActivate();
    EXPECT_EQ(2, KigyoIndex);
    // Widget rows count from 0, so row 6 here is row 7 of the cells, the first slot of Tandoku.
    EXPECT_EQ(QStringLiteral("  2203"), form.KessanGrid->item(6, 0)->text());
    EXPECT_EQ(QStringLiteral("  2703"), form.KessanGrid->item(11, 0)->text());
    form.KessanGrid->item(6, 1)->setText(QStringLiteral("1,234,567"));
    form.WriteBtnClick();
    EXPECT_EQ(QDialog::Accepted, form.result());
    const std::string kigyo = ReadGyoseki("Kigyo.Dat");
    EXPECT_EQ(99, +RecordAt<TKigyoRec>(kigyo, 1).Tandoku[1].Uriage) << "the other issue's record is untouched";
    const TKigyoRec sony = RecordAt<TKigyoRec>(kigyo, 2);
    EXPECT_EQ(1234567, +sony.Tandoku[1].Uriage);
    EXPECT_EQ("250511", sony.Tandoku[1].HakkoDate.Str());
    EXPECT_EQ("2703", sony.Tandoku[6].Kessanki.Str());
}

TEST_F(KessanFormTest, TheDataWindowShowsThreePagesAndStopsOnAMissingFile) {
    TKigyoForm form;
    MainState.KigyoFormPage = 3;
    form.FormActivate();
    int visible = 0;
    // count() includes hidden tabs, so the visible ones are added up one by one.
    for (int i = 0; i < form.PageControl1->count(); ++i) visible += form.PageControl1->isTabVisible(i) ? 1 : 0;
    EXPECT_EQ(3, visible);
    EXPECT_EQ(form.TabSheet3, form.PageControl1->currentWidget());
    MainState.KigyoFormPage = 0;
    form.FormActivate();
    EXPECT_EQ(form.TabSheet2, form.PageControl1->currentWidget());
    // The proposed name is built from the fixed date of the fixture, 15 November 2025.
    EXPECT_EQ(QStringLiteral("NK251115.DAT"), form.OutFName->text());

    form.DataInOKBtnClick();
    EXPECT_EQ(std::vector<std::string>{"ファイルの指定がありません。"}, recorder.Texts());
    EXPECT_EQ(QDialog::Accepted, form.result()) << "the dialog closes after the message";
}

}  // namespace
