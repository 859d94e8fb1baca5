/*
 * Operates the indicator settings window and checks how its texts travel between the boxes,
 * SisuPeriodTable and Settings. Six numbered rows each hold a kind, its periods and its levels;
 * the rows and their settings count from 1. Choosing a kind or closing reads the boxes into the
 * tables, and a bad period stops the closing. Dialogs and file choosers are answered by runners in
 * scope, and messages are recorded. The period table is global, so the fixture saves and restores
 * it.
 */
#include "controls/sisu_form.h"

#include "controls/dialog_runner.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "data/small_file_fixture.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

class SisuFormTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        // Copied before the reads below replace the period table.
        savedTable_ = SisuPeriodTable;
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        ReadSisuSelect("", 3, 0);
        ReadSisuPeriods("", 3, 0);
        const int32_t kinds[6] = {13, 11, 12, 8, 19, 20};
        // Assigned after the two reads, so the rows start from these kinds whatever the reads have
        // put there.
        for (int p = 1; p <= 6; ++p) Settings.SisuKinds[p] = kinds[p - 1];
        Settings.MaxSisu = 6;
    }
    void TearDown() override {
        SisuPeriodTable = savedTable_;
        SmallFileTest::TearDown();
    }
    TSisuPeriodTable savedTable_{};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(SisuFormTest, OpensWithThePanesPeriodsAndLevelsOfTheBarPeriod) {
    TSisuForm form;
    // The global pointer refers to the window from construction on, before it is shown.
    EXPECT_EQ(SisuForm, &form);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), Q("指数条件の設定"));
    const char* shown[7] = {"", "13:ｶﾙﾏﾝ平滑", "11:MACD", "12:MACDｼｸﾞﾅﾙ", "08:STC(slow)",
                            "19:ｳｲﾘｱﾑ％R", "20:ﾎﾞﾗﾃｲﾘﾃｲ"};
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(form.Sisu[p]->currentText(), Q(shown[p])) << p;
    // Kinds are numbered from 1 without gaps in the list, so item 21 is kind 22.
    EXPECT_EQ(form.Sisu[1]->count(), 29);
    EXPECT_EQ(form.Calc[2]->text(), QStringLiteral("12,24,9"));
    EXPECT_EQ(form.Tenkan[4]->text(), QStringLiteral("20,60"));
    EXPECT_EQ(form.AshiName->text(), Q("株価/日足用"));
    EXPECT_EQ(form.Kind->currentText(), Q("単純移動平均"));
    // The smoothing box is disabled for these six kinds and becomes enabled once a row uses kind
    // 22.
    EXPECT_FALSE(form.IdoRateHeikatu->isEnabled());
    ASSERT_EQ(form.ColorMarks.size(), 29u);
    for (const TColorMark* mark : form.ColorMarks)
        EXPECT_EQ(mark->Color(), GetSettingColor(mark->ColorIndex())) << int(mark->ColorIndex());
    // A picture is saved just when the variable is set; the result of the test does not depend on
    // it.
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sisu_form.png"));
}

TEST_F(SisuFormTest, ChoosingAKindInOneRowKeepsTextsTypedInOthers) {
    TSisuForm form;
    form.show();
    // Row 4 holds kind 8, a stochastic, which accepts a negative period.
    form.Calc[4]->setText(QStringLiteral("-9,3,3"));
    form.Tenkan[4]->setText(QStringLiteral("15"));
    form.Sisu[1]->setCurrentIndex(21);
    // Sent by hand because setCurrentIndex alone does not send activated.
    emit form.Sisu[1]->activated(21);  // kind 22
    EXPECT_EQ(Settings.SisuKinds[1], 22);
    EXPECT_EQ(form.Calc[1]->text(), ToQt(GetSisuPeriodText(SisuPeriodTable, 22)));
    EXPECT_EQ(form.Calc[4]->text(), QStringLiteral("-9,3,3"));
    // The unfinished text has been parsed and shown again: the missing second level reads as 0.
    // The other rows must therefore be taken in before the rows are refreshed.
    EXPECT_EQ(form.Tenkan[4]->text(), QStringLiteral("15,0"));
    EXPECT_TRUE(form.IdoRateHeikatu->isEnabled());
    EXPECT_TRUE(form.IdoRateHeikatuLabel->isEnabled());
    form.KabukaIdo->selectAll();
    QTest::keyClicks(form.KabukaIdo, QStringLiteral("25,13"));
    // The table follows the typing without a button. Fields left out of the text are stored as 0,
    // not kept from before.
    EXPECT_EQ(SisuPeriodTable.KabukaIdoPeriod2, 13);
    EXPECT_EQ(SisuPeriodTable.KabukaIdoPeriod3, 0);
    EXPECT_EQ(SisuPeriodTable.KabukaIdoPeriod6, 0);
}

TEST_F(SisuFormTest, ClosingStoresAndWrites) {
    {
        TSisuForm form;
        form.show();
        // There are six rows, so 9 is cut to 6, both in the box and in the setting.
        form.SisuNum->setText(QStringLiteral("9"));
        form.Tenkan[1]->setText(QStringLiteral("40"));
        // The line width setting has one character for each row; checking row 3 turns the third
        // one into 2.
        form.sisuLW[3]->setChecked(true);
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.SisuNum->text(), QStringLiteral("6"));
    }
    EXPECT_EQ(SisuForm, nullptr);
    EXPECT_EQ(Settings.MaxSisu, 6);
    // A single level fills the first place, Para2, and leaves Para1 at 0.
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[20], 40);  // kind 13's levels
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara1[20], 0);
    EXPECT_EQ(Settings.SisuLineWidth.Str(), "112111");
    EXPECT_TRUE(Exists("Priod.ini"));
    // The close box closes the same way.
    TSisuForm form;
    form.show();
    form.Calc[1]->setText(QStringLiteral("17"));
    // Row 1 still holds kind 13, so its text goes to KalmanPeriod as it would with the OK button.
    form.close();
    EXPECT_EQ(SisuPeriodTable.KalmanPeriod, 17);
}

// Accepting a window that was never shown must not store the contents of its boxes. The table is
// compared byte for byte, so a change to a single period is noticed.
TEST_F(SisuFormTest, ClosingBeforeShowingKeepsTheStoredValues) {
    const TSisuPeriodTable before = SisuPeriodTable;
    {
        TSisuForm form;
        form.accept();
    }
    EXPECT_EQ(0, std::memcmp(&before, &SisuPeriodTable, sizeof before));
    EXPECT_EQ(Settings.SisuKinds[2], 11);
    EXPECT_EQ(Settings.MaxSisu, 6);
}

TEST_F(SisuFormTest, ColourMarksOpenThePickerOnItsOwnColour) {
    TSisuForm form;
    form.show();
    form.ColorDialog1.Color = clNavy;
    TColor opened = -1;
    bool accept = false;
    // Plays the user in the colour picker: raises red to 200, then leaves by OK or Cancel
    // depending on the captured flag. The colour found at opening is noted for the checks below.
    TScopedDialogRunners runners(
        [&](QDialog& d) {
            auto& picker = static_cast<TColorPickerForm&>(d);
            opened = picker.Model.CellColors[OpenedCell];
            EXPECT_EQ(picker.windowTitle(), Q("色の選択"));
            picker.show();
            picker.RedEd->selectAll();
            QTest::keyClicks(picker.RedEd, QStringLiteral("200"));
            QTest::mouseClick(accept ? picker.OKBtn : picker.CancelBtn, Qt::LeftButton);
            return d.result();
        },
        nullptr);
    TColorMark* paneTwoShort = form.ColorMarks[3];
    ASSERT_EQ(paneTwoShort->ColorIndex(), 61);
    const TColor before = GetSettingColor(61);
    QTest::mouseClick(paneTwoShort, Qt::LeftButton);
    EXPECT_EQ(opened, clNavy);  // the picker's own colour, not the mark's
    // Cancelled the first time, so the setting keeps its colour.
    EXPECT_EQ(GetSettingColor(61), before);
    accept = true;
    QTest::mouseClick(paneTwoShort, Qt::LeftButton);
    // Navy is RGB(0, 0, 128). With red at 200 the accepted colour is RGB(200, 0, 128), which goes
    // to the setting, the mark and the picker's next opening.
    EXPECT_EQ(GetSettingColor(61), RGB(200, 0, 128));
    EXPECT_EQ(paneTwoShort->Color(), RGB(200, 0, 128));
    EXPECT_EQ(form.ColorDialog1.Color, RGB(200, 0, 128));
}

TEST_F(SisuFormTest, SetsAreSavedAndLoadedThroughTheChooser) {
    TSisuForm form;
    form.show();
    std::string chosen;
    TFileRequest asked;
    TScopedDialogRunners runners(nullptr, [&](const TFileRequest& r) {
        // The request is copied so that its folder, filter and direction can be checked after the
        // click.
        asked = r;
        return chosen;
    });
    chosen = DirText() + "/abc.SIS";
    // Typed but not yet stored, so saving the set has to read the boxes first.
    form.Calc[3]->setText(QStringLiteral("10,20,5"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(asked.Save);
    EXPECT_EQ(asked.Folder, ToQt(DirText()));
    EXPECT_EQ(asked.Filter, Q("指数設定ﾃｷｽﾄ･ﾌｧｲﾙ(*.sis)"));
    EXPECT_TRUE(Exists("abc.sis"));

    // Both the table and the box are spoiled, so the old values can come back just from the loaded
    // set.
    SisuPeriodTable.MacdPeriods[0] = 1;
    form.Calc[3]->setText(QStringLiteral("1,1,1"));
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(asked.Save);
    EXPECT_EQ(SisuPeriodTable.MacdPeriods[0], 10);
    EXPECT_EQ(form.Calc[3]->text(), QStringLiteral("10,20,5"));
    // Rows 2 and 3 hold MACD and its signal, which share one set of periods, so the text typed in
    // row 3 appears in both.
    EXPECT_EQ(form.Calc[2]->text(), QStringLiteral("10,20,5"));
    EXPECT_TRUE(messages_.Texts().empty());

    chosen.clear();  // cancelled: nothing happens
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(SisuFormTest, UserIndicatorButtonSetsTheMacroKind) {
    TSisuForm form;
    MainState.MacroKind = 0;
    // A value other than 0, so the check shows that the button resets the sub kind.
    MainState.MacroSubKind = 3;
    QTest::mouseClick(form.UserSisuBtn, Qt::LeftButton);
    EXPECT_EQ(MainState.MacroKind, 2);
    EXPECT_EQ(MainState.MacroSubKind, 0);
}

}  // namespace

namespace {

// Periods that are not numbers of 0 or more are refused with a message naming the box and
// the field; the dialog stays open until they are mended, and then closes as usual.
TEST_F(SisuFormTest, PeriodsThatAreNotNumbersKeepTheDialogOpen) {
    TSisuForm form;
    form.show();
    QApplication::processEvents();
    struct {
        // Named is the part of the message that must appear: the box and its first bad field. For
        // "1,-3,abc" that is -3, and abc is not reported separately.
        QLineEdit* Box;
        const char* Bad;
        const char* Named;
    } const cases[] = {
        {form.Calc[1], "-1", "指数　1 の計算周期の「-1」"},
        {form.Calc[2], "12,abc,9", "指数　2 の計算周期の「abc」"},
        // Only the stochastics take a negative period (its line is computed, not drawn).
        {form.Calc[5], "-14", "指数　5 の計算周期の「-14」"},
        {form.KabukaIdo, "1,-3,abc", "株価移動平均線の「-3」"},
        {form.DekidakaIdo, "5,x", "出来高移動平均線の「x」"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bad);
        // The good text is put back at the end of each round, so the next refusal comes from its
        // own box alone.
        const QString good = c.Box->text();
        c.Box->setText(QString::fromLatin1(c.Bad));
        messages_.Events.clear();
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(1u, messages_.Texts().size());
        EXPECT_NE(std::string::npos, messages_.Texts()[0].find(c.Named)) << messages_.Texts()[0];
        c.Box->setText(good);
    }
    // Spaces around a number are accepted, so this text closes the dialog and is stored as 17.
    form.Calc[1]->setText(QStringLiteral(" 17 "));
    messages_.Events.clear();
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(SisuPeriodTable.KalmanPeriod, 17);
}

// The dialog fits a 1024-pixel screen, and the numbers 1..6 of the price averages stand
// over their check boxes and colour marks.
TEST_F(SisuFormTest, FitsA1024WideScreenWithTheAverageNumbersOverTheirBoxes) {
    TSisuForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_LE(form.frameGeometry().width(), 1024);
    if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sisu_form.png"));
    for (int i = 1; i <= 6; ++i) {
        QLabel* number = nullptr;
        // The labels are found by their text, so no other label in the dialog may consist of a
        // bare digit from 1 to 6.
        for (QLabel* label : form.findChildren<QLabel*>())
            if (label->text() == QString::number(i)) number = label;
        ASSERT_NE(number, nullptr) << i;
        // Both centres are mapped to the dialog's coordinates, because positions inside different
        // parents cannot be compared directly. A difference of up to 3 pixels is allowed.
        const int centre = number->mapTo(&form, number->rect().center()).x();
        const int box = form.idoLW[i]->mapTo(&form, form.idoLW[i]->rect().center()).x();
        EXPECT_LE(std::abs(centre - box), 3) << i;
    }
}

}  // namespace
