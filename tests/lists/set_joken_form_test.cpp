// The display conditions dialog "表示条件設定" opened through ShowModalForm: what it shows
// of the condition record, and what "終り" stores.
#include "lists/set_joken_form.h"

#include "core/main_ini.h"
#include "indicators/sisu_kinds.h"
#include "list_dialog_fixture.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace {

// Each test opens the dialog with Open, acts on it inside the lambda, and after Open returns
// compares the record TankiSignWork with what reached the "kensaku" section of the main ini file.
class SetJokenFormTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        const int32_t kinds[6] = {7, 11, 8, 0, 20, 99};  // 0 and 99 name no indicator
        // SisuKinds is used from index 1 while the array starts at 0, so pane 1 gets 7, pane 4
        // gets 0, pane 5 gets 20 and pane 6 gets 99.
        for (int k = 1; k <= 6; ++k) Settings.SisuKinds[k] = kinds[k - 1];
        // The two pane counts differ so that a test can tell which one the dialog took.
        Settings.MaxSisu = 3;
        Settings.ShuashiMaxSisu = 5;
        // -1 stands for nothing chosen yet and differs from the 0 that the dialog stores for an
        // empty box.
        TankiSignWork->sijono = -1;
        TankiSignWork->gyoshuno = -1;
    }
    std::string Stored(const char* key) const {
        return TIniFile(MainIniFileName()).ReadString("kensaku", key, "<none>");
    }
};

TEST_F(SetJokenFormTest, NothingChosenShowsNoMarketAndAsksForASectorAndStoresZeros) {
    TankiSignWork->kabuka = "500-1000";
    TankiSignWork->sisudn[2] = "-5";
    TankiSignWork->sisuchk[5] = true;
    Open<TSetJokenForm>("TSetJokenForm", [](TSetJokenForm& form) {
        EXPECT_EQ(form.windowTitle(), Q("表示条件設定"));
        EXPECT_EQ(form.SijoBox->count(), 10);
        EXPECT_EQ(form.SijoBox->itemText(3), Q("ＪＱＳ"));
        EXPECT_EQ(form.SijoBox->currentIndex(), -1);
        EXPECT_EQ(form.SijoBox->currentText(), QString());
        EXPECT_EQ(form.GyoshuBox->count(), 41);
        EXPECT_EQ(form.GyoshuBox->currentIndex(), -1);
        EXPECT_EQ(form.GyoshuBox->placeholderText(), Q("業種選択"));
        EXPECT_EQ(form.Kabuka->text(), QStringLiteral("500-1000"));
        EXPECT_EQ(form.SisuDn[2]->text(), QStringLiteral("-5"));
        EXPECT_TRUE(form.SisuChk[5]->isChecked());
        // The picture is saved only when the environment variable is set; no check depends on it.
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/set_joken_form.png"));
        // This button stores the fields as it closes the dialog, while form.close() stores
        // nothing.
        form.CanselBtn->click();
    });
    // The record holds the box index plus 1, so an empty box at index -1 gives 0.
    EXPECT_EQ(TankiSignWork->sijono, 0);
    EXPECT_EQ(TankiSignWork->gyoshuno, 0);
    EXPECT_EQ(Stored("sijono"), "0");
    EXPECT_EQ(Stored("gyoshuno"), "0");
    EXPECT_EQ(Stored("kabuka"), "500-1000");
    // Stored as 0 the sector box opens empty next time, without the prompt.
    Open<TSetJokenForm>("TSetJokenForm", [](TSetJokenForm& form) {
        EXPECT_EQ(form.GyoshuBox->currentIndex(), -1);
        EXPECT_EQ(form.GyoshuBox->placeholderText(), QString());
        form.close();
    });
}

TEST_F(SetJokenFormTest, PaneLabelsGreyBeyondThePaneCountOfTheBarPeriodAndAllBoundsStore) {
    const struct {
        int32_t Ashi;
        int Panes;
    } periods[] = {{0, 3}, {1, 5}, {2, 5}, {3, 5}};
    for (const auto& p : periods) {
        Settings.AshiKind = p.Ashi;
        Open<TSetJokenForm>("TSetJokenForm", [&p](TSetJokenForm& form) {
            // With AshiKind 0 the count is MaxSisu, so labels 1 to 3 are enabled and 4 to 6 grey;
            // kinds 1 to 3 take ShuashiMaxSisu and grey only label 6.
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(form.Sisu[k]->isEnabled(), k <= p.Panes) << p.Ashi << " " << k;
            EXPECT_EQ(form.Sisu[1]->text(), Q(SisuKindKeys[7].Str()));
            EXPECT_EQ(form.Sisu[5]->text(), Q(SisuKindKeys[20].Str()));
            EXPECT_EQ(form.Sisu[4]->text(), Q("－－－"));  // no indicator: the design caption
            EXPECT_EQ(form.Sisu[6]->text(), Q("－－－"));
            form.close();
        });
    }
    // Back to three panes, so the bounds set below for panes 4 and 6 belong to grey labels and
    // must be stored all the same.
    Settings.AshiKind = 0;
    Open<TSetJokenForm>("TSetJokenForm", [](TSetJokenForm& form) {
        form.SijoBox->setCurrentIndex(6);
        form.GyoshuBox->setCurrentIndex(40);
        // 34 characters go in and the record keeps the first 30.
        form.Kabuka->setText(QStringLiteral("1234567890123456789012345678901234"));
        // The blanks are trimmed before the cut to 10 characters; cutting first would leave only
        // "12345678".
        form.SisuUp[6]->setText(QStringLiteral("  123456789012 "));
        form.SisuDn[4]->setText(QStringLiteral("30"));
        form.SisuChk[4]->setChecked(true);
        QTest::keyClick(&form, Qt::Key_Escape);  // the cancel-kind "終り"
    });
    // Index 6 is stored as 7, and index 40, the last of the 41 sectors, as 41.
    EXPECT_EQ(TankiSignWork->sijono, 7);
    EXPECT_EQ(TankiSignWork->gyoshuno, 41);
    EXPECT_EQ(TankiSignWork->kabuka.Str(), "123456789012345678901234567890");
    EXPECT_EQ(TankiSignWork->sisuup[6].Str(), "1234567890");
    EXPECT_EQ(Stored("sisuup6"), "1234567890");
    EXPECT_EQ(Stored("sisudn4"), "30");
    EXPECT_TRUE(TankiSignWork->sisuchk[4]);
    EXPECT_NE(Stored("sisuchk4"), "<none>");
}

TEST_F(SetJokenFormTest, ClosingByTheFrameStoresNothing) {
    TankiSignWork->sijono = 2;
    Open<TSetJokenForm>("TSetJokenForm", [](TSetJokenForm& form) {
        // The way back subtracts 1: the stored market 2 selects index 1.
        EXPECT_EQ(form.SijoBox->currentIndex(), 1);
        form.SijoBox->setCurrentIndex(4);
        form.Kabuka->setText(QStringLiteral("800"));
        form.close();
    });
    EXPECT_EQ(TankiSignWork->sijono, 2);
    EXPECT_EQ(TankiSignWork->kabuka.Str(), "");
    EXPECT_EQ(Stored("sijono"), "<none>");
}

}  // namespace
