/*
 * Carries out the printing and screen-copy commands of the file menu. Two of them mainly open the
 * print window, one after switching off chart settings and putting most of them back afterwards.
 * The hard copy works in a fixed order: printer choice, optional light colours, redraw, capture,
 * colours restored, then drawing on the page. Settings and MainState are shared with the normal
 * display, so what is changed for a print has to be undone before the next redraw.
 */
#include "pages/print_commands.h"

#include "chart/chart_printing.h"
#include "chart/screen_capture.h"
#include "core/color_table.h"
#include "platform/message_handler.h"

#include <QPainter>

#include <cstring>
#include <memory>

using namespace command_steps;
using namespace page_steps;

namespace {

// The backgrounds a hard copy may print light instead of black.
const char* const kBackgroundKeys[] = {"bkform",    "bkdata",    "bkchart",    "bksisu",
                                       "bkcomment", "bkspeedbtn", "bktoolbar", "bkdatabox2",
                                       "bktreeview", "bkmemori",  "bktab"};
constexpr TColor kLightBackground = 0xEDEDED;

// Gives -1 for an unknown key. Entries without a key are skipped because strcmp cannot take a null
// pointer.
int ColorIndexOfKey(const char* key) {
    for (int i = 0; i < ColorIndexCount; ++i)
        if (ColorKeys[i].Key != nullptr && std::strcmp(ColorKeys[i].Key, key) == 0) return i;
    return -1;
}

// A black form background turns the black backgrounds light when the user agrees.
void OfferLightBackgrounds() {
    if (GetSettingColor(static_cast<uint8_t>(ColorIndexOfKey("bkform"))) != 0) return;
    if (!AskOkCancel("チャート画面の背景色が黒になっています。\r\nこれらの背景色を淡系の背景色に変更して印刷しますか？"))
        return;
    for (const char* key : kBackgroundKeys) {
        const int index = ColorIndexOfKey(key);
        // Only backgrounds that are exactly black are replaced; a colour the user chose stays as
        // it is.
        if (index >= 0 && GetSettingColor(static_cast<uint8_t>(index)) == 0)
            SetSettingColor(static_cast<uint8_t>(index), kLightBackground);
    }
}

}  // namespace

void MonoPrinterClick() { PrintMeigaraChart(MainState.MeigaraIndex, ' ', true); }

void FukusuPrinterYokoClick() { ShowModalForm("TPrintForm"); }

void WidthPrinterTateClick() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    bool userChart = false;
    for (int k = 1; k <= 5; ++k) userChart = userChart || m.mnUserChart[k];
    // The first refusal that applies is shown and ends the command, before any setting has been
    // touched.
    const std::pair<bool, const char*> refusals[] = {
        {s.DispMode == 4, "複数銘柄の印刷には対応していません。"},
        {userChart, "マクロチャート時の印刷は出来ません。"},
        {!IsPrintableChartKind(s.ChartKind), "このチャートの印刷には対応していません。"},
        {s.SinoharaFlag, "篠原レシオの印刷には対応していません。"},
    };
    for (const auto& [refused, message] : refusals)
        if (refused) {
            WarningBeep();
            ShowMessage(message);
            return;
        }
    // The log scale stays off afterwards.
    s.DispLogChartFlag = false;
    m.mnDispLogChart = false;
    m.sbDispData = m.mnDispData = false;
    // These four are saved because the print window runs with them off; they are put back once it
    // closes.
    const bool moved = m.OneCandleMoved, movedLeft = m.OneCandleMovedLeft;
    const bool graph = s.GraphFlag, saya = s.SayaGraphFlag;
    m.OneCandleMoved = m.OneCandleMovedLeft = false;
    s.GraphFlag = s.SayaGraphFlag = false;
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    ShowModalForm("TPrintForm");
    // The data display marks are rebuilt from the settings flag, which was left alone above, so
    // they need no saved copy.
    m.sbDispData = m.mnDispData = s.DispDataFlag;
    m.OneCandleMoved = moved;
    m.OneCandleMovedLeft = movedLeft;
    s.GraphFlag = graph;
    s.SayaGraphFlag = saya;
    NowMeigaraNo = 0;
    s.RangeStartDno = 0;
    Repaint();
}

TRect HardCopyTargetRect(int32_t pageWidth, int32_t pictureWidth, int32_t pictureHeight) {
    TRect r{150, 50, pageWidth - 200, 50};
    // The product is taken in 64 bits because width times height can pass 32. A page of 3350 and a
    // picture of 1500 by 900 give a width of 3000, a height of 1800 and a bottom of 1850. Without
    // a usable width the height stays 0.
    if (pictureWidth > 0 && r.Right > r.Left)
        r.Bottom = 50 + static_cast<int32_t>(static_cast<int64_t>(r.Right - 150) * pictureHeight / pictureWidth);
    return r;
}

void PrintHardCopy() {
    QPrinter& printer = ProgramPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    const TPrintDialogs& dialogs = PrintDialogs();
    // A missing or cancelled printer dialog ends the command here, before the colours change.
    if (!dialogs.PrinterSetup || !dialogs.PrinterSetup(printer)) return;
    // The colour table comes back whole after the picture was taken.
    const auto colors = std::make_unique<decltype(Settings.ColorSettings)>(Settings.ColorSettings);
    QImage picture;
    try {
        OfferLightBackgrounds();
        // The window must be redrawn with the changed colours, and its messages handled, before
        // the capture; otherwise the picture could still show the black backgrounds.
        Window().ShowMeigaraChart();
        PumpMessages(100);
        picture = CaptureMainWindow();
    } catch (...) {
    }
    // This comes before the test for an empty picture, so a failed capture cannot leave the light
    // colours behind.
    Settings.ColorSettings = *colors;
    if (picture.isNull()) return;
    const int32_t pageWidth = printer.paperRect(QPrinter::DevicePixel).toRect().width();
    const TRect target = HardCopyTargetRect(pageWidth, picture.width(), picture.height());
    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), picture);
    painter.end();
}

void HardCopyClick() {
    Window().EndLineEdit();
    PrintHardCopy();
    // The screen may still show the light colours of the capture; this redraw brings back the
    // restored ones.
    Window().ShowMeigaraChart();
}

void WindowsToClipboardClick() {
    Window().EndLineEdit();
    PutPictureOnClipboard(CaptureScreenOrWindow());
}

const std::vector<TSenderCommand>& PrintCommands() {
    static const std::vector<TSenderCommand> rows = {
        Command("mnMonoPrinterUClick", MonoPrinterClick),
        Command("mnFukusuPrinterYokoClick", FukusuPrinterYokoClick),
        Command("mnWidthPrinterTateClick", WidthPrinterTateClick),
        Command("mnHardCopyClick", HardCopyClick),
        Command("mnWindowstoClipClick", WindowsToClipboardClick),
    };
    return rows;
}
