/*
 * Tests the short-term signal window, the trade condition window and the user signal window by
 * handing ShowModalForm a lambda that drives the form in place of the modal loop. The lambda types
 * and clicks, its return value ends the dialog, and the test then reads the shared Settings,
 * SisuPeriodTable and MeigaraList to see what was stored. Other tests build a form directly to
 * check buttons, .CHG files and links. Message answers have to be queued before the click that
 * asks for them.
 */
#include "controls/tanki_sign_form.h"
#include "controls/trade_form.h"

#include "controls/dialog_runner.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "data/small_file_fixture.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// Runs each test with one stock record selected and the forms registered without a parent.
// SisuPeriodTable is a global that storing the trade window overwrites, so it is saved and
// restored here.
class TradeFormsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        savedTable_ = SisuPeriodTable;
        Settings.DataKind = 3;
        MeigaraCount = 1;
        // Records are used from 1, so index 1 with a count of 1 selects this record. The trade
        // window later writes its Kizami text here.
        MeigaraList->Rec[1].Code = 1301;
        MainState.MeigaraIndex = 1;
        RegisterTankiSignForm(nullptr);
        RegisterTradeForms(nullptr);
    }
    void TearDown() override {
        // The signal window stays alive after it closes, so it has to be deleted here. In tests
        // that never open it the pointer is null and the delete does nothing.
        delete TankiSignForm;
        MainState.MeigaraIndex = 0;
        SisuPeriodTable = savedTable_;
        SmallFileTest::TearDown();
    }
    TScopedModalForms forms_;
    TSisuPeriodTable savedTable_{};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

}  // namespace

TEST_F(TradeFormsTest, TankiSignWindowStoresOnOkAndDropsOnCancel) {
    // The window's row 0 is settings slot 4, so row n maps to slot n + 4: chk[2] below ends up in
    // SignFlags[6].
    Settings.SignNames[4] = "T1name";
    Settings.SignPara1[4] = 20;
    int opened = 0;
    // The same runner serves both openings, and the counter tells them apart: the first ends with
    // OK, the second with Cancel.
    TScopedDialogRunners runners(
        [&](QDialog& d) {
            auto& form = static_cast<TTankiSignForm&>(d);
            form.show();
            EXPECT_EQ(form.windowTitle(), Q("短期サインの設定"));
            // Every opening shows the settings as they are.
            EXPECT_EQ(form.Edit[0]->text(), opened == 0 ? Q("T1name") : QStringLiteral("again"));
            // The first run types "40,9,7", but only two parameters are kept, so the second
            // opening shows "40,9".
            EXPECT_EQ(form.EditA[0]->text(), opened == 0 ? QStringLiteral("20") : QStringLiteral("40,9"));
            EXPECT_EQ(form.DefaultLabel[18]->text(), QStringLiteral("(28,12)"));
            form.Edit[0]->setText(QStringLiteral("Turtle"));
            form.EditA[0]->setText(QStringLiteral("40,9,7"));
            form.chk[2]->setChecked(true);
            if (++opened == 1) QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            else QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
            return form.result();
        },
        nullptr);
    ASSERT_TRUE(ShowModalForm("TTankiSignForm"));
    EXPECT_EQ("Turtle", Settings.SignNames[4].Str());
    EXPECT_EQ(40, Settings.SignPara1[4]);
    EXPECT_EQ(9, Settings.SignPara2[4]);
    EXPECT_TRUE(Settings.SignFlags[6]);
    // The menu flags count from 1, so the third check box sets entry 3.
    EXPECT_TRUE(MainState.mnTankiSGN[3]);
    EXPECT_EQ("Turtle [T1]", MainState.MenuItemStates.CaptionOf("mnSGNTurtleSoupPlusOne"));
    // The window is kept; Cancel drops the edits.
    TTankiSignForm* kept = TankiSignForm;
    // Changed behind the closed window: the second opening must read the settings again instead of
    // showing the "Turtle" left in its edit, and Cancel must leave this value alone.
    Settings.SignNames[4] = "again";
    ASSERT_TRUE(ShowModalForm("TTankiSignForm"));
    EXPECT_EQ(kept, TankiSignForm);
    EXPECT_EQ("again", Settings.SignNames[4].Str());
    EXPECT_EQ(2, opened);
}

TEST_F(TradeFormsTest, TankiSignResetAndNames) {
    TTankiSignForm form;
    form.show();
    form.Edit[0]->setText(QStringLiteral("mine"));
    // The reset asks for confirmation, so the answer has to be waiting before the click. It
    // restores the parameters but keeps the typed names.
    Messages.Answers.push_back(TMsgAnswer::Ok);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(form.EditA[4]->text(), QStringLiteral("50,10"));
    EXPECT_EQ(form.Edit[0]->text(), QStringLiteral("mine"));
    // Renaming takes a typed reply as well as a confirmation, so one of each is queued.
    Messages.InputAnswers.push_back({"2", false});
    Messages.Answers.push_back(TMsgAnswer::Ok);
    QTest::mouseClick(form.ChangeName, Qt::LeftButton);
    EXPECT_NE(form.Edit[0]->text(), QStringLiteral("mine"));
    EXPECT_FALSE(form.Edit[0]->text().isEmpty());
    // Slot 8 belongs to row 4, which already shows "50,10"; the zero proves that the reset changed
    // only the edits.
    EXPECT_EQ(0, Settings.SignPara1[8]);  // nothing stored before OK
}

TEST_F(TradeFormsTest, TradeWindowOpensOnTheExamplesAndStoresOnClosing) {
    SisuPeriodTable.HlBandPeriods[0] = 20;
    Settings.ChartVolaSignPara2 = 3;
    // Kind 6 makes the window work on the ThreeChargShohin records, so the plain ThreeCharg1 must
    // still be 0 at the end.
    Settings.DataKind = 6;
    TScopedDialogRunners runners(
        [&](QDialog& d) {
            auto& form = static_cast<TTradeForm&>(d);
            form.show();
            EXPECT_EQ(form.windowTitle(), Q("トレード・システム条件設定"));
            EXPECT_EQ(form.PageControl1->count(), 12);
            EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->currentIndex()), Q("画面設定例"));
            EXPECT_EQ(form.PageControl1->currentWidget(), form.Pages[tpScreenExamples]);
            // The tab control counts twelve pages, yet this entry has no page widget, so code that
            // walks Pages has to allow for null.
            EXPECT_EQ(nullptr, form.Pages[tpKingKeltner]);
            EXPECT_FALSE(form.TradeBox->isVisible());
            EXPECT_EQ(form.Datakind->text(), Q("商品専用"));
            EXPECT_EQ(form.Kizami->text(), QStringLiteral("1/650"));
            EXPECT_EQ(form.Buy[0].Sisu->currentText(), QString());
            // The text is split at the comma on closing: 30 goes to HlBandPeriods[0], replacing
            // the 20 set above, and 2 to HlBandPeriods[1].
            form.HLBandW->setText(QStringLiteral("30,2"));
            QTest::mouseClick(form.DefaltBuy1Btn, Qt::LeftButton);
            EXPECT_EQ(form.Buy[0].Sisu->currentText(), Q("ｶｲﾘ率"));
            EXPECT_EQ(form.Buy[0].Level->text(), QStringLiteral("-10"));
            // Deleting a row leaves its combo box with no selection (-1), which is stored as 0 in
            // ThreeChargShohin2.A. The rows on either side keep the preset's 2 and 6.
            QTest::mouseClick(form.Buy[1].Del, Qt::LeftButton);
            EXPECT_EQ(form.Buy[1].Sisu->currentIndex(), -1);
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            return form.result();
        },
        nullptr);
    ASSERT_TRUE(ShowModalForm("TTradeForm"));
    // Unlike the signal window, this one is gone once it has closed.
    EXPECT_EQ(nullptr, TradeForm);
    EXPECT_EQ("1/650", MeigaraList->Rec[1].Kizami.Str());
    EXPECT_EQ(30, SisuPeriodTable.HlBandPeriods[0]);
    EXPECT_EQ(2, SisuPeriodTable.HlBandPeriods[1]);
    EXPECT_EQ(2, Settings.ThreeChargShohin1.A);
    EXPECT_EQ(-10, Settings.ThreeChargShohin1.E);
    EXPECT_EQ(0, Settings.ThreeChargShohin2.A);
    EXPECT_EQ(6, Settings.ThreeChargShohin3.A);
    EXPECT_EQ(0, Settings.ThreeCharg1.A);
    // The test never edits this value, so it has to survive the trip through the window unchanged.
    EXPECT_EQ(3.0f, Settings.ChartVolaSignPara2);
}

TEST_F(TradeFormsTest, ChgSaveAndLoadThroughTheWindow) {
    TTradeForm form;
    form.show();
    QTest::mouseClick(form.DefaltSell2Btn, Qt::LeftButton);
    QTest::mouseClick(form.Sell[2].Del, Qt::LeftButton);
    // The doubled extension is deliberate: whatever its case, it is reduced to one, and the file
    // is written as set.CHG.
    std::string chosen = DirText() + "/set.chg.CHG";
    TFileRequest asked;
    // The picker captures chosen by reference, so assigning it later changes the answer to the
    // next request.
    TScopedDialogRunners runners(nullptr, [&](const TFileRequest& r) {
        asked = r;
        return chosen;
    });
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    EXPECT_TRUE(Exists("set.CHG"));
    EXPECT_TRUE(asked.Save);
    EXPECT_EQ(asked.Folder, ToQt(DirText()));
    const std::string saved = Read("set.CHG");
    // Sell[2] was deleted, so the third line holds 0. The file numbers rows from 1 and ends its
    // lines with CRLF.
    EXPECT_NE(std::string::npos, saved.find("SisuSell1=7\r\nSisuSell2=6\r\nSisuSell3=0\r\n"));

    // Saving over it asks first; Cancel keeps the file.
    QTest::mouseClick(form.Sell[0].Del, Qt::LeftButton);
    // With no extension the name still resolves to set.CHG, which exists, so the overwrite
    // question appears.
    chosen = DirText() + "/set";
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(std::vector<std::string>{"同名のファイルがあります。\r\n上書きしてもいいですか？"}, Messages.Texts());
    EXPECT_EQ(saved, Read("set.CHG"));

    // Sell[0] was deleted in the window after the first save, so its return shows that loading
    // replaces the rows with the file's. The stored 0 comes back as an empty selection.
    QTest::mouseClick(form.LoadBtn, Qt::LeftButton);
    EXPECT_EQ(form.Sell[0].Sisu->currentText(), Q("STC(slow)"));
    EXPECT_EQ(form.Sell[0].Period->text(), QStringLiteral("8,3"));
    EXPECT_EQ(form.Sell[2].Sisu->currentIndex(), -1);
    EXPECT_EQ(form.Sell[2].Sisu->currentText(), QString());
}

TEST_F(TradeFormsTest, SampleLinksOpenOnlyWebAddresses) {
    std::vector<std::string> opened;
    SetWebAddressOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    TTradeForm form;
    form.SampleLinkClick(1);  // no address set: nothing opens
    // Written after the form was built, so the address has to be looked up at the click. Only the
    // https entry reaches the opener; the file: entry is dropped.
    Write("Quelba.ini", "[TradeForm]\r\nSample2Url=https://example.com/sample2.htm\r\nSample3Url=file:///etc/passwd\r\n");
    form.SampleLinkClick(2);
    form.SampleLinkClick(3);
    // The opener refers to the local vector, so it is removed before that goes out of scope.
    SetWebAddressOpener(nullptr);
    EXPECT_EQ(std::vector<std::string>{"https://example.com/sample2.htm"}, opened);
}

TEST_F(TradeFormsTest, UserSgnWindowStoresOnOk) {
    TScopedDialogRunners runners(
        [&](QDialog& d) {
            auto& form = static_cast<TUserSGNForm&>(d);
            EXPECT_EQ(form.windowTitle(), Q("押目買い・戻り売り条件の設定"));
            form.Ido->setText(QStringLiteral("25"));
            // One edit fills two entries, 9 into UserSgn[3] and 3 into UserSgn[4]. UserSgn[2] is
            // not touched here and stays 0.
            form.SisuP->setText(QStringLiteral("9,3"));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            return form.result();
        },
        nullptr);
    ASSERT_TRUE(ShowModalForm("TUserSGNForm"));
    EXPECT_EQ(25, Settings.UserSgn[1]);
    EXPECT_EQ(0, Settings.UserSgn[2]);
    EXPECT_EQ(9, Settings.UserSgn[3]);
    EXPECT_EQ(3, Settings.UserSgn[4]);
}
