// The sector ranking and the dialogs "業種選択" and "Reit銘柄の指定".
#include "data/sector_names.h"
#include "lists/gyoshu_rate_rank.h"
#include "lists/list_dialog_fixture.h"
#include "lists/sector_reit_forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Checks the ranking of sectors by price change and the two dialogs that choose sectors and REIT
// codes. Tests write small price series named after the sectors into the text folder, rank them
// over Settings.MaxOtherDataNum lines, and read the results from GyoshuRateRank and
// Settings.SelectGyoshuFlags. The dialogs work on the same global settings, so a test opens a
// form, acts on it, and compares the settings afterwards.
class SectorChoiceTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        Settings.TextDir = PathText(Program());
        Settings.MaxOtherDataNum = 200;
        // Gives the four periods 400, 200, 133 and 100. The second equals MaxOtherDataNum, which
        // the dialog test relies on when it expects "200" in Priod[1].
        for (int32_t k = 1; k <= 4; ++k) Settings.MaxOtherDataNumSet[k] = 400 / k;
    }

    // The series of sector s: `lines` rows, every close `earlier` but the last one's.
    void WriteSector(int32_t s, int32_t lines, float earlier, float last) {
        std::string text;
        for (int32_t i = 1; i <= lines; ++i) {
            char row[64];
            // The day runs from 1 to 28 and then repeats, so dates are not unique in longer
            // series; the ranking goes by line count.
            std::snprintf(row, sizeof row, "2401%02d,1,1,1,%.0f,100\r\n", 1 + i % 28, i == lines ? last : earlier);
            text += row;
        }
        WriteFile((GyoshuNames[s].Str() + ".csv").c_str(), text);
    }

    static std::vector<std::pair<int32_t, float>> Ranking() {
        std::vector<std::pair<int32_t, float>> out;
        // A sector number of 0 marks the end of the filled part of the table.
        for (int32_t p = 1; p <= RankedGyoshuCount && GyoshuRateRank[p].Gyoshu != 0; ++p)
            out.emplace_back(GyoshuRateRank[p].Gyoshu, GyoshuRateRank[p].Rate);
        return out;
    }

    // Sectors 2, 4, 5, 7 rankable; 1 has exactly N lines, 3 no file, 6 a zero close.
    void WriteMixedSectors() {
        // The rate is the last close divided by an earlier one, 110 / 100 = 1.1 for sector 2. A
        // period of 200 needs a 201st line to compare with, so the 200 lines of sector 1 fall one
        // short.
        WriteSector(1, 200, 100, 150);
        WriteSector(2, 201, 100, 110);
        WriteSector(4, 250, 100, 110);
        WriteSector(5, 300, 100, 90);
        WriteSector(6, 250, 0, 90);
        WriteSector(7, 201, 100, 120);
    }

    // Sectors 1..8 rising by their code.
    void WriteRisingSectors() {
        // The rates run from 1.01 for sector 1 to 1.08 for sector 8, without ties, and 210 lines
        // are enough for the period of 200.
        for (int32_t s = 1; s <= 8; ++s) WriteSector(s, 210, 100, 100 + static_cast<float>(s));
    }

    static std::vector<int32_t> ChosenSectors() {
        std::vector<int32_t> out;
        // Goes past the 36 sectors of the dialog, so flags outside it show up too.
        for (int32_t s = 1; s <= 41; ++s)
            if (Settings.SelectGyoshuFlags[s]) out.push_back(s);
        return out;
    }
};

TEST_F(SectorChoiceTest, RankingSkipsShortMissingAndZeroSeriesAndPutsTheHigherCodeFirstOnTies) {
    WriteMixedSectors();
    using R = std::vector<std::pair<int32_t, float>>;
    // Mode 1 puts the highest rate first and mode 2 the lowest. Sectors 2 and 4 tie at 1.1, and 4
    // precedes 2 in both modes, so the second order is not simply the first reversed.
    RankGyoshuByRate(1);
    EXPECT_EQ(Ranking(), (R{{7, 1.2f}, {4, 1.1f}, {2, 1.1f}, {5, 0.9f}}));
    RankGyoshuByRate(2);
    EXPECT_EQ(Ranking(), (R{{5, 0.9f}, {4, 1.1f}, {2, 1.1f}, {7, 1.2f}}));
    // The period counts lines: with N = 199 the 200-line series of sector 1 is ranked too.
    Settings.MaxOtherDataNum = 199;
    RankGyoshuByRate(1);
    EXPECT_EQ(Ranking().front(), (std::pair<int32_t, float>{1, 1.5f}));
}

TEST_F(SectorChoiceTest, TheBestOrWorstSixBecomeTheChoiceAndTheGridShowsTheRanking) {
    WriteRisingSectors();
    // Sector 14 has no series here, so this earlier choice must be gone once the best six are
    // taken.
    Settings.SelectGyoshuFlags[14] = true;
    Settings.SelectGyoshuFlags[40] = true;  // outside the 36 of the dialog: kept
    SelectUpRateGyoshu();
    EXPECT_EQ(ChosenSectors(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 40}));
    SelectDownRateGyoshu();
    EXPECT_EQ(ChosenSectors(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 40}));

    TTextGrid grid(3, GyoshuSortGridRows);
    // A leftover far below the eight ranked rows shows that filling the grid also clears the rows
    // it does not use.
    grid.Cell(1, 30) = "old";
    FillGyoshuSortGrid(grid);
    EXPECT_EQ(grid.At(0, 0), "No.");
    EXPECT_EQ(grid.At(2, 0), "騰落率");
    // The ranking still stands as the worst-first call left it, so sector 1 with 101 / 100 = 1.01
    // comes first.
    EXPECT_EQ(grid.At(0, 1), " 1");
    EXPECT_EQ(grid.At(1, 1), "水産");
    EXPECT_EQ(grid.At(2, 1), "1.01");
    EXPECT_EQ(grid.At(1, 8), "医薬品");
    EXPECT_EQ(grid.At(1, 9), "");
    EXPECT_EQ(grid.At(1, 30), "");
    EXPECT_EQ(GyoshuSortLabelText(), "ランキング(日数=200)");
}

TEST_F(SectorChoiceTest, TheDialogOpensWithTheBestSixAndKeepsElevenChecksWithAWarning) {
    WriteRisingSectors();
    Open<TSelectGyoshuForm>("TSelectGyoshuForm", [&](TSelectGyoshuForm& form) {
        EXPECT_EQ(form.GyoshuListBox->count(), 36);
        // List items count from 0 and sectors from 1, so item 7 is sector 8.
        EXPECT_EQ(form.GyoshuListBox->item(7)->checkState(), Qt::Checked);   // 医薬品, the best
        EXPECT_EQ(form.GyoshuListBox->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(form.SortGyoshuLabel->text(), Q("ランキング(日数=200)"));
        EXPECT_EQ(form.Priod[1]->text(), QStringLiteral("200"));
        form.ClearBtn->click();
        // Items 10 to 20 are sectors 11 to 21. The eleventh check exceeds the limit named in the
        // message, yet it is kept, which is why flag 21 is expected to be set.
        for (int i = 0; i < 11; ++i) form.GyoshuListBox->item(10 + i)->setCheckState(Qt::Checked);
        form.OKBtnClick();
        EXPECT_EQ(form.SelCount, 11);
    });
    EXPECT_EQ(Messages.BeepCount(), 1);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"選択出来る業種数は１０個までです(以後非表示)。"}));
    EXPECT_EQ(ChosenSectors().size(), 11u);
    EXPECT_TRUE(Settings.SelectGyoshuFlags[21]);
}

TEST_F(SectorChoiceTest, PeriodsAreKeptBetweenFiveAndFourHundredAndTheLastLeftIsInForce) {
    WriteRisingSectors();
    Open<TSelectGyoshuForm>("TSelectGyoshuForm", [&](TSelectGyoshuForm& form) {
        form.Priod[0]->setText(QStringLiteral("1000"));
        // PriodExit counts the fields from 1 while the Priod array counts from 0, so this leaves
        // Priod[0]. The value 1000 is cut to 400, and the field just left also sets the period in
        // force.
        form.PriodExit(1);
        EXPECT_EQ(form.Priod[0]->text(), QStringLiteral("400"));
        EXPECT_EQ(Settings.MaxOtherDataNum, 400);
        form.Priod[2]->setText(QStringLiteral("3"));
        form.PriodExit(3);
        EXPECT_EQ(form.Priod[2]->text(), QStringLiteral("5"));
        EXPECT_EQ(Settings.MaxOtherDataNum, 5);
        // The period is now 5, but the closes before the last are all 100, so sector 1 is still
        // the worst at 1.01.
        form.DnRateBtn->click();
        EXPECT_TRUE(form.DnAllwayRate->isChecked());
        EXPECT_FALSE(form.UpAllwayRate->isChecked());
        EXPECT_EQ(form.GyoshuListBox->item(0)->checkState(), Qt::Checked);  // the worst, 水産
    });
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{
                                    "最大表示日数は400です。",
                                    "最小表示日数は5です。\r\nデータによっては表示されなことがあります。"}));
    // Closing stores the four periods and the boxes.
    EXPECT_EQ(Settings.MaxOtherDataNumSet[1], 400);
    EXPECT_EQ(Settings.MaxOtherDataNumSet[3], 5);
    EXPECT_TRUE(Settings.DnAllwayRateFlag);
    EXPECT_FALSE(Settings.UpAllwayRateFlag);
}

TEST_F(SectorChoiceTest, AnUnknownReitCodeIsEmptiedKeepsTheOldCodeAndIsToldOnce) {
    const int16_t codes[6] = {8951, 8952, 8953, 8954, 8955, 8959};
    for (int32_t k = 0; k < 6; ++k) {
        // The settings count the codes from 1 and the edit fields from 0: CodeEdit[2] belongs to
        // ReitCode[3].
        Settings.ReitCode[k + 1] = codes[k];
        AddIssue(k + 1, codes[k], "REIT", "見本リート");
    }
    // Makes 3281 a known issue, so the edit that enters it is accepted.
    AddIssue(7, 3281, "REIT", "新リート");
    std::string shownThird;
    Open<TSelectReitForm>("TSelectReitForm", [&](TSelectReitForm& form) {
        EXPECT_EQ(form.CodeEdit[0]->text(), QStringLiteral("8951"));
        form.CodeEdit[1]->setText(QStringLiteral("3281"));
        // 1234 is numeric but not in the stock list, and "12x" is no number. Both keep their old
        // codes, 8953 and 8959, and together they raise one message.
        form.CodeEdit[2]->setText(QStringLiteral("1234"));
        form.CodeEdit[5]->setText(QStringLiteral("12x"));
        form.OKBtn->click();
        // Copied while the form is still open, as the check comes after Open has returned.
        shownThird = FromQt(form.CodeEdit[2]->text());
    });
    EXPECT_EQ(shownThird, "");
    EXPECT_EQ(Settings.ReitCode[2], 3281);
    EXPECT_EQ(Settings.ReitCode[3], 8953);
    EXPECT_EQ(Settings.ReitCode[6], 8959);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"銘柄コードに間違いがあります。"}));
}

}  // namespace
