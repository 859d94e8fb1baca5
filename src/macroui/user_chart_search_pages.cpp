// The editor window's search and back-test pages: their buttons, the transfer of the
// fields to the search and back-test routines and of the result tables to the views.
#include "core/main_ini.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "macro/biml.h"
#include "macroui/macro_back_test.h"
#include "macroui/macro_search.h"
#include "macroui/user_chart_form.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "signals/sim_trades.h"
#include "state/macro_search_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>

namespace {

// Runs macro searches and back tests from the editor window's pages and shows what they yield. A
// run takes the checked slot, switches the data to the chosen bar period, copies the page's fields
// into Settings and the run state, calls MacroSearch or RunBackTest, and fills the views from the
// shared result tables. During a search the routine calls back to show its message and to let
// events through, which is how the abort button reaches it. Settings.DispMode marks the run and
// goes back to 8 however the run ends.
QString Q(const std::string& text) { return ToQt(text); }

// Sets both text roles, so the colour takes effect on widgets that draw with either of them.
void SetTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

// Rows from..last of a text table into a view, view row 0 being table row `from`.
void ShowGrid(QTableWidget* view, const TTextGrid& grid, int32_t from, int32_t last, int32_t cols) {
    // A last row below `from` gives an empty view: from 1 and last 0 make 0 rows.
    view->setRowCount(std::max(0, last - from + 1));
    for (int32_t r = from; r <= last; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            QTableWidgetItem* item = view->item(r - from, c);
            // Cells are made once and reused on later refills; the view owns them after setItem.
            if (item == nullptr) view->setItem(r - from, c, item = new QTableWidgetItem);
            item->setText(ToQt(grid.At(c, r)));
        }
}

// Bar period 0..2 of the two pages into the data switch; false when it cannot be used.
enum class TAshiSwitch { Done, Refused, Failed };
TAshiSwitch SwitchToSimAshi(uint8_t kind) {
    // Tested before the cast, which would turn -1 into 255. The callers return silently on Refused
    // and show a message on Failed.
    if (Settings.SimAshiKind < 0 || Settings.SimAshiKind > 2) return TAshiSwitch::Refused;
    return ChangeDataKind(kind, static_cast<uint8_t>(Settings.SimAshiKind)) ? TAshiSwitch::Done : TAshiSwitch::Failed;
}

}  // namespace

void TUserChartForm::ShowPromptNow(const std::string& text, TColor color) {
    Prompt->setText(Q(text));
    SetTextColor(Prompt, TColorToQColor(color));
    // Paints at once, since a run on this thread may not return to the event loop soon.
    Prompt->repaint();
}

bool TUserChartForm::ChooseRunSlot(int32_t base) {
    const int slot = FirstCheckedSlot();
    if (slot == 0) {
        ShowMessage("マクロが選択されていません。");
        return false;
    }
    // Keeps the two runs' slots apart: base 10 gives 11 to 15 for a search, base 20 gives 21 to 25
    // for a back test.
    MainState.MacroSlot = base + slot;
    return true;
}

void TUserChartForm::ShowSearchResults() {
    // Table row 0 is left out, so the view has as many rows as KensakuOutGrid.Row says, which
    // btKensakuClick relies on to see whether it is up to date.
    ShowGrid(KensakuOutGridView, KensakuOutGrid, 1, KensakuOutGrid.Row, KensakuOutGrid.ColCount());
}

void TUserChartForm::ShowBackTestResults() {
    ShowGrid(ResultSimGridView, ResultSimGrid, 1, ResultSimGrid.Row, ResultSimGrid.ColCount());
    // Fills just column 1, for the rows that both tables have; the view's other columns stay as
    // they are.
    for (int32_t r = 0; r < std::min<int32_t>(AnalysGridView->rowCount(), AnalysGrid.RowCount()); ++r) {
        QTableWidgetItem* item = AnalysGridView->item(r, 1);
        if (item == nullptr) AnalysGridView->setItem(r, 1, item = new QTableWidgetItem);
        item->setText(ToQt(AnalysGrid.At(1, r)));
    }
    SonekiImage->setPixmap(QPixmap::fromImage(SonekiBitmap.Image()));
}

void TUserChartForm::btKensakuClick() {
    ShowPromptNow(std::string(), clBlack);
    if (Interpreter != nullptr) Interpreter->AllowPause = true;
    BiML1StatusChange(0);
    Settings.DispMode = 0;
    // The destructor restores the mode on the early returns below as well as after the run.
    struct TDispModeBack {
        ~TDispModeBack() { Settings.DispMode = 8; }
    } dispModeBack;
    if (!ChooseRunSlot(10)) return;
    // Must come before the switch, which reads the SimAshiKind stored here.
    StoreRunFields();
    const TAshiSwitch ashi = SwitchToSimAshi(Settings.DataKind);
    if (ashi == TAshiSwitch::Refused) return;
    if (ashi == TAshiSwitch::Failed) {
        ShowMessage("データ足の設定が不正です。株式モードにできません。");
        return;
    }
    DebugOut->clear();
    int32_t span = TextToInt(FromQt(KensakuHani->text()));
    // A range that converts to 0 or less becomes 1, in the field too, so that StoreSearchSettings
    // saves the corrected text.
    if (span <= 0) {
        KensakuHani->setText(QStringLiteral("1"));
        span = 1;
    }
    // The screening window reads the same conditions when it opens.
    StoreSearchSettings();
    Settings.SimCalcPriod = MainState.MacroRunState.CalcPriod = CalcPriod->value();

    TMacroSearchPage page;
    page.Kabuka = FromQt(Kabuka->text().trimmed());
    page.InChumoku = FromQt(InChumoku->text().trimmed());
    page.OutToChumoku = FromQt(OutToChumoku->text().trimmed());
    page.OutToTextFile = FromQt(OutToTextFile->text().trimmed());
    page.SijoIndex = SijoName->currentIndex();
    page.GyoshuIndex = GyoshuBox->currentIndex();
    page.ShowPrompt = [this, &page] {
        ShowPromptNow(page.Prompt, page.PromptColor);
        // The view is refilled when the number of result rows has changed, so a new message alone
        // costs no rebuild.
        if (KensakuOutGridView->rowCount() != KensakuOutGrid.Row) ShowSearchResults();
    };
    // Cleared before the scan, since the abort and end buttons leave it set and the first
    // PumpEvents would then report an abort at once.
    AbortRequested = false;
    page.PumpEvents = [this] {
        QApplication::processEvents();
        return AbortRequested;
    };
    // A second click while the scan lets events through would start a scan inside it.
    KensakuBtn->setEnabled(false);
    try {
        // An exception ends here, so the button is enabled again and the rows found so far are
        // still shown.
        MacroSearch(page, 4, span);
    } catch (...) {
    }
    KensakuBtn->setEnabled(true);
    ShowSearchResults();
}

void TUserChartForm::ClearGyoshuBtnClick() {
    // No choice is index -1 in the box and 0 in Settings, in line with the index + 1 that
    // StoreSearchSettings saves.
    GyoshuBox->setCurrentIndex(-1);
    Settings.simgyoshuno1 = 0;
    WriteMainIni("");
}

void TUserChartForm::ClearSijoBtnClick() {
    SijoName->setCurrentIndex(-1);
    Settings.simsijono = 0;
    WriteMainIni("");
}

void TUserChartForm::KensakuAshiKindClick() {
    Settings.SimAshiKind = KensakuAshiKind->currentIndex();
    // Both pages share one bar period. The blocker keeps the mirrored change from signalling in
    // its turn.
    const QSignalBlocker block(BkAshiKind);
    BkAshiKind->setCurrentIndex(KensakuAshiKind->currentIndex());
}

void TUserChartForm::BkAshiKindClick() {
    Settings.SimAshiKind = BkAshiKind->currentIndex();
    const QSignalBlocker block(KensakuAshiKind);
    KensakuAshiKind->setCurrentIndex(BkAshiKind->currentIndex());
}

void TUserChartForm::btBackTestClick() {
    if (Settings.DataKind != 3) {
        ShowMessage("バックテストは株式データのみです。");
        return;
    }
    if (Interpreter != nullptr) Interpreter->AllowPause = true;
    BiML1StatusChange(0);
    Settings.DispMode = 1;
    struct TDispModeBack {
        ~TDispModeBack() { Settings.DispMode = 8; }
    } dispModeBack;
    if (!ChooseRunSlot(20)) return;
    // Taken from this page's own box, and before the switch reads it.
    Settings.SimAshiKind = BkAshiKind->currentIndex();
    const TAshiSwitch ashi = SwitchToSimAshi(3);
    if (ashi == TAshiSwitch::Refused) return;
    if (ashi == TAshiSwitch::Failed) {
        ShowMessage("データ足の設定が不正です");
        return;
    }
    Settings.SimBackTestCalcPriod = MainState.MacroRunState.CalcPriod = BackTestCalcPriod->value();
    Settings.SimTesuryo = TextToFloat(FromQt(Tesuryo->text()));
    Settings.SimKabuNum = KabuNum->value();
    const bool ran = RunBackTest(SonekiBitmap, FromQt(BackTestCode->text()), BackTestCalcPriod->value());
    if (ran) {
        FormatResultSimGrid(UseCommaOn);
        BackTestControl->setCurrentWidget(TabSheet2);
    }
    // Shown whether or not the run succeeded. The formatting has to come first because the view
    // copies the table's text.
    ShowBackTestResults();
    if (!IsDeveloperRun()) return;
    Memo1->clear();
    // n ends as the last row with text in column 0, so the listing below runs through any blank
    // row before it.
    int32_t n = 0;
    for (int32_t r = 1; r < TradeOutGrid.RowCount(); ++r)
        if (!TradeOutGrid.At(0, r).empty()) n = r;
    Memo1->appendPlainText(Q("データ数=" + std::to_string(n)));
    for (int32_t r = 1; r <= n; ++r) {
        std::string line = std::to_string(r) + " : ";
        for (int32_t c = 0; c <= 7; ++c) line += (c > 0 ? " " : "") + TradeOutGrid.At(c, r);
        Memo1->appendPlainText(Q(line));
    }
}

void TUserChartForm::UseCommaClick() {
    UseCommaOn = !UseCommaOn;
    // The caption offers the opposite state: カンマ不使用 while commas are on, カンマ区切り in red while they
    // are off.
    UseComma->setText(Q(UseCommaOn ? "カンマ不使用" : "カンマ区切り"));
    SetTextColor(UseComma, UseCommaOn ? palette().color(QPalette::WindowText) : TColorToQColor(clRed));
    FormatResultSimGrid(UseCommaOn);
    ShowBackTestResults();
}

void TUserChartForm::ToClipBrdBtnClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    clipboard->clear();
    clipboard->setText(ToQt(SimTradeClipboardText(ResultSimGrid)));
}

void TUserChartForm::TejimaiAllAtLastClick() { Settings.TjimaiAllAtLastFlag = TejimaiAllAtLast->isChecked(); }

void TUserChartForm::BackTestCodeEnter() { ShowBackTestIssue(FromQt(BackTestCode->text())); }
