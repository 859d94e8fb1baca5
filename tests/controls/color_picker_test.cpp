/*
 * Checks the colour picker in three layers: the conversion between colours and packed HSB values,
 * the model without widgets, and the form and dialog driven by mouse and keys. Hue runs over 768
 * steps, saturation and brightness over 0 to 255. In the model the selected palette cell holds the
 * current colour; picks, typing and clicks change it, and RefreshPicker derives the other values
 * and reports which edits need updating. Dialog changes reach the caller only through OK.
 */
#include "controls/color_picker_dialog.h"
#include "controls/color_picker_model.h"
#include "controls/dialog_runner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Red, green and blue stand 256 hue steps apart, at 0, 256 and 512. A mixture lies between its
// neighbours: equal red and blue is halfway from 512 to 768, at 640.
TEST(ColorPickerConversionTest, KnownColours) {
    struct Case {
        TColor color;
        int hue, sat, bri;
    };
    const Case cases[] = {
        {clBlack, 0, 255, 1},   // brightness at least 1
        {clWhite, 0, 0, 255},
        {0x0080FF, 64, 255, 255},  // orange
        {clRed, 0, 255, 255},
        {clLime, 256, 255, 255},
        {clBlue, 512, 255, 255},
        {clGray, 0, 0, 128},
        {RGB(255, 0, 255), 768 - 128, 255, 255},  // equal red and blue
    };
    for (const auto& c : cases) {
        const uint32_t hsb = ColorToHsb(c.color);
        // The colour is printed in hexadecimal to identify the failing case, since the loop gives
        // every case the same line.
        EXPECT_EQ(HsbHue(hsb), c.hue) << std::hex << c.color;
        EXPECT_EQ(HsbSat(hsb), c.sat) << std::hex << c.color;
        EXPECT_EQ(HsbBri(hsb), c.bri) << std::hex << c.color;
    }
    // Halfway from red to green is hue 128, where rounding leaves red one short of full.
    const TColor yellow = HsbToColor(PackHsb(128, 255, 255));
    EXPECT_EQ(GetRValue(yellow), 254);
    EXPECT_EQ(GetGValue(yellow), 255);
    EXPECT_EQ(GetBValue(yellow), 0);
    // Hue is taken modulo 768; saturation 0 gives grey of the brightness.
    EXPECT_EQ(HsbToColor(PackHsb(768 + 64, 255, 255)), HsbToColor(PackHsb(64, 255, 255)));
    EXPECT_EQ(HsbToColor(PackHsb(300, 0, 100)), RGB(100, 100, 100));
}

TEST(ColorPickerConversionTest, EveryPureHueComesBackWithinOneStep) {
    for (int h = 0; h < HueSteps; ++h) {
        const uint32_t hsb = ColorToHsb(HsbToColor(PackHsb(h, 255, 255)));
        const int d = std::abs(HsbHue(hsb) - h);
        // The hue is a circle, so the shorter way round counts: 767 coming back as 0 differs by
        // 767 one way and by 768 - 767 = 1 the other.
        EXPECT_LE(std::min(d, HueSteps - d), 1) << h;  // hue 767 is next to 0
        EXPECT_EQ(HsbSat(hsb), 255) << h;
        EXPECT_EQ(HsbBri(hsb), 255) << h;
    }
}

// The field at the marker holds the current colour for every switch (hue to the field's
// step of three).
TEST(ColorPickerModelTest, MarkerPointsAtTheCurrentColourUnderEverySwitch) {
    const TColor colors[] = {RGB(10, 200, 90), RGB(255, 128, 0), RGB(33, 33, 200)};
    // The loop walks the enumeration by number and depends on the six switches lying in a row from
    // csHue to csRed.
    for (int sw = csHue; sw <= csRed; ++sw) {
        for (TColor color : colors) {
            TColorPickerModel m;
            m.Switch = static_cast<TColorSwitch>(sw);
            m.CellColors[0] = color;
            m.RefreshPicker(0);
            const TPoint pos = m.MarkerPos();
            if (TColorPickerModel::IsHsbSwitch(m.Switch)) {
                const uint32_t at = m.FieldHsbAt(pos.X, pos.Y);
                EXPECT_EQ(HsbSat(at), m.Sat) << sw << " " << std::hex << color;
                EXPECT_EQ(HsbBri(at), m.Bri) << sw << " " << std::hex << color;
                // Under the hue switch the strip holds the hue, so it is exact. Otherwise it is a
                // field column, and the integer arithmetic, evaluated from left to right, rounds
                // it down: with 256 columns, hue 100 is column 33, which stands for hue 99.
                const int hue = sw == csHue ? m.Hue : FieldSize * m.Hue / HueSteps * HueSteps / FieldSize;
                EXPECT_EQ(HsbHue(at), hue) << sw << " " << std::hex << color;
            } else {
                EXPECT_EQ(m.FieldColorAt(pos.X, pos.Y), color) << sw << " " << std::hex << color;
            }
        }
    }
}

TEST(ColorPickerModelTest, FieldAxesFollowTheSwitch) {
    TColorPickerModel m;
    m.CellColors[0] = RGB(10, 20, 30);
    m.RefreshPicker(0);
    // x to the right, brightness (or the row's component) counted from the bottom.
    m.Switch = csBlue;
    // Blue stays fixed at 30, x is green, and red is 255 - y, so it is 0 in the bottom row.
    EXPECT_EQ(m.FieldColorAt(5, 255), RGB(0, 5, 30));
    EXPECT_EQ(m.FieldColorAt(0, 0), RGB(255, 0, 30));
    m.Switch = csGreen;
    // Green is fixed, x is red and blue is 255 - 250 = 5. Under the red switch below, x is blue
    // and the row gives green.
    EXPECT_EQ(m.FieldColorAt(7, 250), RGB(7, 20, 5));
    m.Switch = csRed;
    EXPECT_EQ(m.FieldColorAt(7, 250), RGB(10, 5, 7));
    m.Switch = csSaturation;
    // Each column is three hue steps, so column 128 is hue 384, and the top row has full
    // brightness. Under the brightness switch the rows give saturation instead.
    EXPECT_EQ(m.FieldHsbAt(128, 0), PackHsb(384, m.Sat, 255));
    m.Switch = csBrightness;
    EXPECT_EQ(m.FieldHsbAt(255, 255), PackHsb(765, 0, m.Bri));
}

TEST(ColorPickerModelTest, OpeningSelectsTheLastCellWithTheColourOrTakesCell27) {
    TColorPickerModel m;
    m.CellColors[3] = clRed;
    m.CellColors[10] = clRed;
    // OpenedCell holds the colour the picker is opened with and is not a palette cell that can be
    // selected. Cells 3 and 10 both match, and the later one wins.
    m.CellColors[OpenedCell] = clRed;
    m.OpenPicker();
    EXPECT_EQ(m.SelectedCell, 10);
    EXPECT_EQ(m.Red, 255);
    // No cell has this colour, so cell 27 is overwritten with it and selected, while the other
    // cells keep theirs.
    m.CellColors[OpenedCell] = RGB(1, 2, 3);
    m.OpenPicker();
    EXPECT_EQ(m.SelectedCell, 27);
    EXPECT_EQ(m.CellColors[27], RGB(1, 2, 3));
    EXPECT_EQ(m.CellColors[10], clRed);
}

TEST(ColorPickerModelTest, PaletteClicks) {
    TColorPickerModel m;
    m.CellColors[0] = clLime;
    m.CellColors[9] = clBlue;
    m.RefreshPicker(0);
    // A right click copies the selected colour without selecting.
    m.ClickCell(2 * PaletteCellStep + 3, 1 * PaletteCellStep + 3, TCellButton::Right);  // cell 9
    EXPECT_EQ(m.CellColors[9], clLime);
    EXPECT_EQ(m.SelectedCell, 0);
    // A left click selects and shows the cell's colour.
    m.CellColors[27] = clBlue;
    // Seven cells make a row, so column 6 of row 3 is 3 * 7 + 6 = 27, the last cell.
    m.ClickCell(6 * PaletteCellStep + 1, 3 * PaletteCellStep + 1, TCellButton::Left);
    EXPECT_EQ(m.SelectedCell, 27);
    EXPECT_EQ(m.Blue, 255);
    EXPECT_EQ(m.Hue, 512);
    // Outside the cells nothing changes.
    m.ClickCell(7 * PaletteCellStep + 1, 0, TCellButton::Left);
    EXPECT_EQ(m.SelectedCell, 27);
}

TEST(ColorPickerModelTest, ChangeCodesKeepTheEditThatCausedTheChange) {
    // The code tells what caused the change. The values the user is editing must not be
    // recomputed: codes 3 and 5 keep red and blue, 6 keeps all three colour parts, 8 and 10 keep
    // the HSB values. Codes 6 and 10 also report the field as unchanged.
    struct Case {
        int code;
        bool rgb[3];
        bool hsb;
        bool field;
    };
    const Case cases[] = {
        {0, {true, true, true}, true, true},   {2, {true, true, true}, true, true},
        {3, {false, true, true}, true, true},  {5, {true, true, false}, true, true},
        {6, {false, false, false}, true, false}, {8, {true, true, true}, false, true},
        {10, {true, true, true}, false, false},
    };
    for (const auto& c : cases) {
        TColorPickerModel m;
        m.CellColors[0] = RGB(200, 100, 50);
        // 7 marks a value that was not recomputed. A refreshed one shows the cell's 200, 100 or
        // 50, and the brightness becomes 200, the largest of the three.
        m.Red = m.Green = m.Blue = 7;
        m.Hue = m.Sat = m.Bri = 7;
        const TPickerRefresh r = m.RefreshPicker(c.code);
        const int rgb[3] = {m.Red, m.Green, m.Blue};
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(r.RgbEdit[ch], c.rgb[ch]) << c.code << " #" << ch;
            EXPECT_EQ(rgb[ch], c.rgb[ch] ? (ch == 0 ? 200 : ch == 1 ? 100 : 50) : 7) << c.code;
        }
        EXPECT_EQ(r.HsbEdits, c.hsb) << c.code;
        EXPECT_EQ(m.Bri, c.hsb ? 200 : 7) << c.code;
        EXPECT_EQ(r.FieldChanged, c.field) << c.code;
    }
}

TEST(ColorPickerModelTest, StripAndFieldPicksAndTyping) {
    TColorPickerModel m;
    m.CellColors[0] = RGB(255, 0, 0);
    m.RefreshPicker(0);
    // Hue strip: the top row is the highest hue; the marker row is the first whose value
    // does not exceed the hue.
    EXPECT_EQ(m.StripValueAt(0), 255 * 767 / 256);
    EXPECT_EQ(m.StripMarkerRow(), 255);
    const TPickerRefresh r = m.PickStrip(-20);  // clamped to the top row
    EXPECT_EQ(m.Hue, 255 * 768 / 256);
    EXPECT_EQ(m.SelectedColor(), HsbToColor(PackHsb(765, 255, 255)));
    EXPECT_TRUE(r.HsbEdits);
    EXPECT_TRUE(r.RgbEdit[0] && r.RgbEdit[1] && r.RgbEdit[2]);
    // Under the red switch the strip sets red and keeps green and blue.
    m.SetSwitch(csRed);
    // The bottom row is value 0 for the switched component, here red.
    m.PickStrip(255);
    EXPECT_EQ(m.SelectedColor(), RGB(0, 0, m.Blue));
    // A field pick under an HSB switch keeps the picked HSB, not the colour's round trip.
    m.SetSwitch(csBrightness);
    // Saturation 0 makes the colour grey, and converting grey back would give hue 0. The hue of
    // 300 from column 100 survives only because the picked HSB values are kept.
    m.PickField(100, 300);  // clamped to the bottom row: saturation 0
    EXPECT_EQ(m.Sat, 0);
    EXPECT_EQ(m.Hue, 100 * 768 / 256);
    // Typed values are bounded.
    m.TypeRgb(0, 300, -5, 20);
    EXPECT_EQ(m.SelectedColor(), RGB(255, 0, 20));
    // Hue is typed in degrees and scaled to the model's steps: 120 * 767 / 360 is 255. Saturation
    // is typed in percent, so 500 is bounded to 100, which is 255.
    m.TypeHsb(0, 120);
    EXPECT_EQ(m.Hue, 120 * 767 / 360);
    m.TypeHsb(1, 500);
    EXPECT_EQ(m.Sat, 255);
    EXPECT_EQ(m.SelectedColor(), HsbToColor(PackHsb(m.Hue, 255, m.Bri)));
}

// The picker as shown: the field's pixels are FieldColorAt's.
TEST(ColorPickerFormTest, FieldPixelsAreTheModelsColours) {
    for (TColorSwitch sw : {csHue, csSaturation, csBrightness, csBlue, csGreen, csRed}) {
        TColorPickerDialog dialog;
        dialog.Color = RGB(40, 160, 220);
        dialog.ColorSwitch = sw;
        TColorPickerForm form;
        dialog.PrepareForm(form);
        form.OpenPicker();
        form.show();
        // Lets the pending show and paint events run before the widget is captured.
        QApplication::processEvents();
        const QImage shot = form.ColorListPaintBox->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
        // The comparison takes image pixels for field coordinates, which holds only if the
        // captured image has exactly the field's size.
        ASSERT_EQ(shot.width(), FieldSize);
        const TPoint marker = form.Model.MarkerPos();
        int compared = 0;
        for (int y = 0; y < FieldSize; y += 5)
            for (int x = 0; x < FieldSize; x += 5) {
                // The marker is drawn over the field, so the pixels around it do not show the
                // field's colour.
                if (std::abs(x - marker.X) <= 6 && std::abs(y - marker.Y) <= 6) continue;
                ASSERT_EQ(QRgbToTColor(shot.pixel(x, y)), form.Model.FieldColorAt(x, y))
                    << sw << " at " << x << "," << y;
                ++compared;
            }
        // Guards against a loop that compares nothing. 52 samples each way make 2704, and the
        // marker's square hides at most 3 * 3 of them.
        EXPECT_GT(compared, 2500);
        // Saves a picture of each switch for viewing when the variable is set; nothing is checked
        // here.
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.grab().save(QString::fromLocal8Bit(dir) +
                             QStringLiteral("/color_picker_%1.png").arg(int(sw)));
    }
}

TEST(ColorPickerFormTest, TypingAndSwitchingDriveTheModel) {
    TColorPickerForm form;
    form.Model.CellColors[OpenedCell] = clBlack;
    form.OpenPicker();
    form.show();
    form.RedEd->selectAll();
    // Every key is taken as it is typed, so the edit passes through 3 and 30 before 300 is bounded
    // and its text replaced by 255.
    QTest::keyClicks(form.RedEd, QStringLiteral("300"));
    EXPECT_EQ(form.Model.SelectedColor(), RGB(255, 0, 0));
    EXPECT_EQ(form.RedEd->text(), QStringLiteral("255"));
    EXPECT_EQ(form.UHEd->text(), QStringLiteral("0"));
    EXPECT_EQ(form.UBEd->text(), QStringLiteral("100"));
    form.UHEd->selectAll();
    QTest::keyClicks(form.UHEd, QStringLiteral("120"));
    EXPECT_EQ(form.Model.SelectedColor(), HsbToColor(PackHsb(120 * 767 / 360, 255, 255)));
    EXPECT_EQ(form.GreenEd->text(), QString::number(GetGValue(form.Model.SelectedColor())));
    // Not a number: nothing is taken.
    const TColor before = form.Model.SelectedColor();
    form.BlueEd->selectAll();
    QTest::keyClicks(form.BlueEd, QStringLiteral("x"));
    EXPECT_EQ(form.Model.SelectedColor(), before);
    form.SetColorSwitch(csGreen);
    EXPECT_EQ(form.GetColorSwitch(), csGreen);
    // A click in the field takes the field's colour there.
    QTest::mouseClick(form.ColorListPaintBox, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(form.Model.SelectedColor(), form.Model.FieldColorAt(30, 40));
    // Under the green switch the rows give blue, counted from the bottom. The click also replaces
    // the x left in the edit.
    EXPECT_EQ(form.BlueEd->text(), QString::number(255 - 40));
}

TEST(ColorPickerDialogTest, OkTakesTheChoiceAndCancelLeavesEverything) {
    TColorPickerDialog dialog;
    dialog.CustomColors[5] = clBtnFace;  // a system colour stays as it is when unchanged
    dialog.Color = RGB(1, 2, 3);
    dialog.ColorSwitch = csSaturation;
    // A copy from before the first run, against which Cancel is checked.
    const auto customs = dialog.CustomColors;

    // The runner plays the user: picks in the field, switches, then answers.
    bool accept = false;
    // The answer is captured by reference, so the same runner cancels the first run and accepts
    // the second.
    TScopedDialogRunners runners(
        [&accept](QDialog& d) {
            auto& form = static_cast<TColorPickerForm&>(d);
            // This holds in the second run too, because the cancelled one did not write the opened
            // colour into the caller's cells.
            EXPECT_EQ(form.Model.SelectedCell, 27);  // the opened colour is in no cell
            form.show();
            QTest::mouseClick(form.ColorListPaintBox, Qt::LeftButton, {}, QPoint(10, 10));
            form.SetColorSwitch(csBlue);
            QTest::mouseClick(accept ? form.OKBtn : form.CancelBtn, Qt::LeftButton);
            return d.result();
        },
        nullptr);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Color, RGB(1, 2, 3));
    EXPECT_EQ(dialog.ColorSwitch, csSaturation);
    EXPECT_EQ(dialog.CustomColors, customs);

    accept = true;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_NE(dialog.Color, RGB(1, 2, 3));
    // The picked colour replaced the opened one in the selected cell 27, and OK hands the palette
    // back together with the colour and the switch.
    EXPECT_EQ(dialog.CustomColors[27], dialog.Color);
    EXPECT_EQ(dialog.ColorSwitch, csBlue);
    EXPECT_EQ(dialog.CustomColors[5], clBtnFace);
    EXPECT_EQ(dialog.CustomColors[0], clBlack);
}

}  // namespace
