// The forecast window offscreen: opened through the window services, typed rows become
// forecast bars on OK, the row buttons edit the grid, Cancel drops the bars, and the rows come
// back from yoso.tmp at the next opening.
#include "controls/yoso_form.h"

#include "controls/dialog_runner.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

class YosoFormTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        InitMainState();
        ClearBlock(*KabukaData);
        for (int32_t i = 1; i <= 100; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            char date[8];
            std::snprintf(date, sizeof date, "21%02d%02d", 1 + (i - 1) / 28, 1 + (i - 1) % 28);
            r.Date = date;
            r.Open = r.High = r.Low = r.Close = static_cast<float>(1000 + i);
            r.Dekidaka = 100.0f;
        }
        KabukaCount = 100;
        MainState.YosoDays = 0;
        RegisterYosoForm(nullptr);
    }
    void TearDown() override {
        FreeMainState();
        RegistryFolderTest::TearDown();
    }

    // Opens the window through the services and runs `drive` on it instead of the modal loop.
    static bool Open(const std::function<void(TYosoForm&)>& drive) {
        const TScopedDialogRunners runners(
            [&](QDialog& dialog) {
                auto& form = static_cast<TYosoForm&>(dialog);
                EXPECT_EQ(YosoForm, &form);
                drive(form);
                return dialog.result();
            },
            nullptr);
        return ShowModalForm("TYosoForm");
    }

    static std::string Cell(TYosoForm& form, int row, int col) { return FromQt(form.YosoGrid->item(row, col)->text()); }
    static void Type(TYosoForm& form, int row, int col, const char* text) {
        form.YosoGrid->item(row, col)->setText(ToQt(std::string(text)));
    }
    static QPoint CellCentre(TYosoForm& form, int row, int col) {
        return form.YosoGrid->visualRect(form.YosoGrid->model()->index(row, col)).center();
    }

private:
    TScopedModalForms forms_;
};

TEST_F(YosoFormTest, TypedRowsBecomeForecastBarsAndComeBackNextTime) {
    ASSERT_TRUE(Open([](TYosoForm& form) {
        EXPECT_EQ("予想ﾃﾞｰﾀ入力によるﾁｬｰﾄ", FromQt(form.windowTitle()));
        EXPECT_EQ(7, form.YosoGrid->columnCount());
        EXPECT_EQ(21, form.YosoGrid->rowCount());
        EXPECT_EQ("始値", Cell(form, 0, 2));
        EXPECT_EQ(" 210413", Cell(form, 1, 0));  // bar 97
        EXPECT_EQ("1100", Cell(form, 4, 5));
        EXPECT_EQ("  +  1日", Cell(form, 5, 0));
        EXPECT_EQ("50", FromQt(form.UpDnPrice->text()));
        // The date and weekday columns are fixed; the prices are typed.
        EXPECT_FALSE(form.YosoGrid->item(5, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(form.YosoGrid->item(5, 2)->flags() & Qt::ItemIsEditable);

        Type(form, 5, 5, "1200");
        Type(form, 7, 2, "1250");
        Type(form, 7, 3, "1260");
        Type(form, 7, 4, "1240");
        Type(form, 7, 5, "1255");
        Type(form, 7, 6, "5000");
        // The high column pressed, then row 7's up button: only the high moves, by the step.
        QTest::mousePress(form.YosoGrid->viewport(), Qt::LeftButton, {}, CellCentre(form, 7, 3));
        QTest::mouseRelease(form.YosoGrid->viewport(), Qt::LeftButton, {}, CellCentre(form, 7, 3));
        form.UpDnPrice->setText(QStringLiteral("10"));
        QTest::mouseClick(form.SpinUp[2], Qt::LeftButton);
        EXPECT_EQ("1270", Cell(form, 7, 3));
        EXPECT_EQ("1250", Cell(form, 7, 2));
        // "消" on row 20 clears only it.
        Type(form, 20, 5, "999");
        QTest::mouseClick(form.DelBtn[15], Qt::LeftButton);
        EXPECT_EQ("", Cell(form, 20, 5));
        EXPECT_EQ("1255", Cell(form, 7, 5));
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(nullptr, YosoForm);
    EXPECT_EQ(103, KabukaCount);
    EXPECT_EQ(3, MainState.YosoDays);
    EXPECT_EQ(1200.0f, KabukaData->Rec[101].Low);
    EXPECT_EQ(1270.0f, KabukaData->Rec[103].High);
    std::ifstream in(Program() / "yoso.tmp", std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(0u, saved.str().find(",,,1200,\r\n,,,,\r\n1250,1270,1240,1255,5000\r\n"));

    // The next opening shows the forecast bars after the real ones, with the saved rows;
    // Cancel drops the bars.
    ASSERT_TRUE(Open([](TYosoForm& form) {
        EXPECT_EQ("1100", Cell(form, 4, 5));
        EXPECT_EQ("1200", Cell(form, 5, 5));
        EXPECT_EQ("", Cell(form, 5, 2));  // the saved row goes over the bar's filled-in open
        EXPECT_EQ("1270", Cell(form, 7, 3));
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    }));
    EXPECT_EQ(100, KabukaCount);
    EXPECT_EQ(0, MainState.YosoDays);
}

TEST_F(YosoFormTest, EachForecastRowHasItsButtonsBesideIt) {
    ASSERT_TRUE(Open([](TYosoForm& form) {
        form.resize(form.sizeHint());
        const QImage shot = form.grab().toImage();
        for (int k : {0, 15}) {
            const int row = YosoFirstRow + k;
            const QRect cell = form.YosoGrid->visualRect(form.YosoGrid->model()->index(row, 2));
            const QPoint cellTop = form.YosoGrid->viewport()->mapTo(&form, cell.topLeft());
            const QPoint buttonTop = form.DelBtn[k]->mapTo(&form, QPoint(0, 0));
            EXPECT_NEAR(cellTop.y(), buttonTop.y(), 2) << row;
        }
        // A fixed cell and a typed cell look different.
        const QRect fixed = form.YosoGrid->visualRect(form.YosoGrid->model()->index(10, 1));
        const QRect typed = form.YosoGrid->visualRect(form.YosoGrid->model()->index(10, 3));
        const QPoint a = form.YosoGrid->viewport()->mapTo(&form, fixed.center());
        const QPoint b = form.YosoGrid->viewport()->mapTo(&form, typed.center());
        EXPECT_NE(shot.pixel(a), shot.pixel(b));
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    }));
}

}  // namespace
