// The editor window's life: creation, activation for a kind, the slot boxes, the message
// line, the run status, ending, closing and abort.
#include "commands/command_handlers.h"
#include "controls/dialog_runner.h"
#include "controls/form_placement.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/macro_slot_files.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "macro/biml.h"
#include "macro/macro_slots.h"
#include "macroui/af_edit.h"
#include "macroui/macro_editor_logic.h"
#include "macroui/user_chart_form.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "screening/kensaku_form_state.h"
#include "state/macro_output.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/tanki_sign_work.h"
#include "state/user_chart_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Carries the macro editor window from creation to close and keeps its text in step with the slot
// files. A menu handler sets MainState.MacroKind and shows the window; FormActivate then sets up
// the pages for that kind and loads one of five slots. CurFile names the file the editor's text
// belongs to, and WriteBackSlot saves to it before another slot is loaded or the window closes;
// while it is empty nothing is written. A failed write keeps the slot or the window open. Settings
// and MainState carry the choices between this window, its runs and the main program.
QString Q(const char* text) { return ToQt(std::string(text)); }
QString Q(const std::string& text) { return ToQt(text); }

// Saving and restoring the placement both use this key and must agree on it.
const char* const kPlacementSection = "UserChartForm";

// SlotPrefix begins the captions of the slot boxes: "Chart" and slot 1 give "ChartA(&A)", where
// the & makes Alt+A the shortcut.
struct TKindCaptions {
    const char* Caption;
    const char* SlotPrefix;
};
// Kinds 1..5 as elements 0..4.
constexpr TKindCaptions kKinds[5] = {
    {"ユーザー定義チャートの編集", "Chart"},  {"ユーザー指数チャートの編集", "Sisu"},
    {"シミュレーションの編集", "Joken"},      {"マクロでの検索", "Search"},
    {"マクロでのバックテスト", "BackTest"},
};

bool FileExists(const std::string& path) {
    // With an error code the test returns false instead of throwing. A directory does not count as
    // a file.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(SysPath(path), ec);
}

void SetLabelColor(QLabel* label, TColor color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, TColorToQColor(color));
    label->setPalette(p);
}

void SetPanel(QLabel* panel, const char* text, const QColor& back) {
    panel->setText(Q(text));
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, back);
    panel->setPalette(p);
}

// The boxes carry each colour as a 64-bit integer in the item's data; SelectBoxColor looks items
// up by the same type.
TColor BoxColor(const QComboBox* box) { return static_cast<TColor>(box->currentData().toLongLong()); }

void SelectBoxColor(QComboBox* box, TColor color) {
    int at = box->findData(QVariant::fromValue<qint64>(color));
    // A stored colour that the list lacks gets an item of its own, so the box can show it. The
    // value 255 is labelled "$0000ff".
    if (at < 0) {
        QPixmap swatch(14, 14);
        swatch.fill(TColorToQColor(color));
        box->addItem(QIcon(swatch), QStringLiteral("$%1").arg(color, 6, 16, QLatin1Char('0')),
                     QVariant::fromValue<qint64>(color));
        at = box->count() - 1;
    }
    const QSignalBlocker block(box);
    box->setCurrentIndex(at);
}

}  // namespace

int32_t TUserChartForm::CurSlot() { return UserChartState.CurSlot; }

TUserChartForm::~TUserChartForm() {
    qApp->removeEventFilter(this);
    // The sinks hold lambdas that capture this window, so they are taken out before it goes.
    for (TMacroOutputTarget t : {TMacroOutputTarget::EditorPrint, TMacroOutputTarget::EditorStatus,
                                 TMacroOutputTarget::EditorDebug})
        SetMacroOutputSink(t, nullptr);
    // The pointer may name another window by now, so it is cleared just when it still names this
    // one.
    if (UserChartForm == this) UserChartForm = nullptr;
}

// One-time wiring of the output sinks, editor callbacks, event filters and option controls. What
// depends on the macro kind is left to FormActivate.
void TUserChartForm::FormCreate() {
    MacroDebugPage->setCurrentWidget(tbVar);
    BiML1StatusChange(0);
    meBreak->clear();
    if (Settings.MacroDir.Str().empty()) Settings.MacroDir = Settings.DataDir.Str();
    // The lines a macro prints go to this window's lists.
    SetMacroOutputSink(TMacroOutputTarget::EditorPrint, [this](const std::string& line) { mePrint->appendPlainText(Q(line)); });
    SetMacroOutputSink(TMacroOutputTarget::EditorStatus, [this](const std::string& line) { meStatus->appendPlainText(Q(line)); });
    SetMacroOutputSink(TMacroOutputTarget::EditorDebug, [this](const std::string& line) { DebugOut->append(Q(line)); });
    SimJoken->OnKeyDown = [this](int& key, Qt::KeyboardModifiers mods) { SimJokenKeyDown(key, mods); };
    SimJoken->OnKeyPress = [this](std::string&) { SimJoken->SetEdited(true); };
    SimJoken->OnStatusChange = [this] { SimJokenSelectionChange(); };
    SimJoken->viewport()->installEventFilter(this);
    SimJoken->installEventFilter(this);
    // Every hint of the program is placed here, for the whole run.
    qApp->installEventFilter(this);
    // valueChanged also fires when the program sets the value, which is why FormActivate blocks it
    // while filling the box.
    connect(FontSize, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int size) {
        Settings.MacroFontSize = size;
        QFont f = SimJoken->font();
        f.setPointSize(size);
        SimJoken->ApplyFont(f, SimJoken->FontColor);
    });
    // activated comes from the user's choice alone, so the selection made by SelectBoxColor does
    // not end up here.
    connect(ColorBox1, QOverload<int>::of(&QComboBox::activated), this, [this] {
        Settings.MacroBackColor = BoxColor(ColorBox1);
        SimJoken->SetColor(Settings.MacroBackColor);
        SimJoken->SetColLeftMgn(Settings.MacroBackColor);
    });
    connect(ColorBox2, QOverload<int>::of(&QComboBox::activated), this, [this] {
        Settings.MacroKeywordColor = BoxColor(ColorBox2);
        SimJoken->SetColKeyWord(Settings.MacroKeywordColor);
    });
    connect(dispCR, &QCheckBox::toggled, this, [this](bool on) {
        Settings.MacroDispCRFlag = on;
        // Switches the one bit and leaves the other view options as they are.
        SimJoken->SetViewOpt(on ? (SimJoken->ViewOpt | voCr) : (SimJoken->ViewOpt & ~voCr));
    });
    connect(DispHint, &QCheckBox::toggled, this, [](bool on) { Settings.MacroDispHintFlag = on; });
}

void TUserChartForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. FormActivate reloads the slot from its file, so running it then would throw away
    // unsaved text.
    if (!event->spontaneous()) FormActivate();
}

// Prepares the window for MainState.MacroKind, which must be set before the window is shown. A
// kind outside 1 to 5 gets the general settings but no captions and no slot.
void TUserChartForm::FormActivate() {
    const int32_t kind = MainState.MacroKind;
    // A prefix left over from the last session would turn the first key into the second half of a
    // command.
    QPrefix = false;
    KPrefix = false;
    LayoutEditorWindow();
    LoadSearchSettings();

    MacroControl->setTabVisible(MacroControl->indexOf(TabSheet7), kind == 4);
    MacroControl->setTabVisible(MacroControl->indexOf(TabSheet4), kind == 5);
    MacroControl->setTabVisible(MacroControl->indexOf(TabSheet5), kind == 4 || kind == 5);
    BackTestControl->setTabVisible(BackTestControl->indexOf(TabSheet6), IsDeveloperRun());
    UseComma->setText(Q("カンマ不使用"));
    UseComma->setPalette(palette());
    UseCommaOn = true;
    Prompt->clear();

    for (int32_t k = 1; k <= 3; ++k) {
        // A remembered slot outside 1 to 5 becomes 0, which matches no slot in SelectInitialSlot.
        int32_t* remembered = MacroRememberedSlot(k);
        if (remembered != nullptr && (*remembered < 1 || *remembered > 5)) *remembered = 0;
    }
    for (QPushButton* b : {btClear, btCheck, btRun, btReRun, btExec, btStep, btPause, btAbort}) b->setEnabled(true);
    RestoreWindowPlacement(this, kPlacementSection, true);
    ArrayNum->setValue(Settings.MacroArrayNum);
    ExecAfterEdit->setChecked(Settings.ExecAfterMacroEditFlag);
    mtStartDno->clear();
    mtEndDno->clear();
    {
        const QSignalBlocker block(FontSize);
        FontSize->setValue(Settings.MacroFontSize);
    }
    // A stored size of 0 or less keeps the editor's present font, since Qt wants a positive point
    // size.
    if (Settings.MacroFontSize > 0) {
        QFont f = SimJoken->font();
        f.setPointSize(Settings.MacroFontSize);
        SimJoken->ApplyFont(f, SimJoken->FontColor);
    }
    SimJoken->SetColor(Settings.MacroBackColor);
    SimJoken->SetColKeyWord(Settings.MacroKeywordColor);
    SimJoken->SetColLeftMgn(clBtnFace);
    SelectBoxColor(ColorBox1, Settings.MacroBackColor);
    SelectBoxColor(ColorBox2, Settings.MacroKeywordColor);
    dispCR->setChecked(Settings.MacroDispCRFlag);
    SimJoken->SetViewOpt(Settings.MacroDispCRFlag ? (SimJoken->ViewOpt | voCr) : (SimJoken->ViewOpt & ~voCr));
    DispHint->setChecked(Settings.MacroDispHintFlag);
    MacroControl->setCurrentWidget(TabSheet1);

    if (kind < 1 || kind > 5) return;
    setWindowTitle(Q(kKinds[kind - 1].Caption));
    for (int slot = 1; slot <= 5; ++slot) {
        const char letter = static_cast<char>('A' + slot - 1);
        chk[slot]->setText(Q(std::string(kKinds[kind - 1].SlotPrefix) + letter + "(&" + letter + ")"));
    }

    const std::string path = SelectInitialSlot();
    // Both are emptied before loading, so no text is tied to a file until the load has succeeded.
    // The boxes already show the slot that SelectInitialSlot chose.
    UserChartState.CurSlot = 0;
    CurFile.clear();
    // A missing file is not created here; chk1Click does that when a slot is chosen.
    if (!FileExists(path)) {
        SimJoken->ClearText();
        return;
    }
    try {
        SimJoken->LoadFromFile(path, 4);
    } catch (...) {
        // Nothing was opened: no slot, so the empty editor is never written over a file.
        SimJoken->ClearText();
        return;
    }
    // Brings back the error noted for this kind; a line of 0 or more also moves the caret there.
    ShowEditorMessage(clRed, MainState.MacroErrorLine[kind], MainState.MacroErrorText);
    UserChartState.CurSlot = FirstCheckedSlot();
    if (UserChartState.CurSlot == 0) SimJoken->ClearText();
    else CurFile = path;
}

// Marks each slot that is remembered or flagged as shown and opens the highest: with slot 2
// remembered and slot 4 shown, last ends as 4. With none marked it is slot 1. The path is returned
// without a test that the file exists.
std::string TUserChartForm::SelectInitialSlot() {
    const int32_t kind = MainState.MacroKind;
    if (kind == 2 && (MainState.UserSisuNo < 1 || MainState.UserSisuNo > 5)) MainState.UserSisuNo = 1;
    const int32_t* remembered = MacroRememberedSlot(kind);
    // Element 0 is unused, so slot numbers index the array directly.
    bool marked[6] = {};
    int32_t last = 0;
    for (int32_t slot = 1; slot <= 5; ++slot) {
        const bool* shown = MacroSlotShownFlag(kind, slot);
        // Either lookup may yield null, which counts as not marked.
        marked[slot] = (remembered != nullptr && *remembered == slot) || (shown != nullptr && *shown);
        if (marked[slot]) last = slot;
    }
    if (last == 0) last = 1;
    // The last marked slot is the one opened; the other boxes go off.
    bool checked[6] = {};
    checked[last] = true;
    SetSlotBoxes(checked);
    return MacroSlotFileName(kind, last);
}

// Sets the boxes and their shared copy in UserChartState together; the blocker keeps the change
// from being taken for a click.
void TUserChartForm::SetSlotBoxes(const bool (&checked)[6]) {
    for (int slot = 1; slot <= 5; ++slot) {
        const QSignalBlocker block(chk[slot]);
        chk[slot]->setChecked(checked[slot]);
        UserChartState.SlotChecked[slot] = checked[slot];
    }
}

// 0 means that no box is on; with several on, the lowest slot wins.
int TUserChartForm::FirstCheckedSlot() const {
    for (int slot = 1; slot <= 5; ++slot)
        if (chk[slot]->isChecked()) return slot;
    return 0;
}

// True also when no file is open, as there is nowhere to write. Callers stop on false, since the
// editor's text is then newer than the file's.
bool TUserChartForm::WriteBackSlot() {
    if (CurFile.empty()) return true;
    if (WriteMacroSlot(CurFile, SimJoken->Text())) return true;
    ShowEditorMessage(clRed, -1, "IOエラーがありました。");
    return false;
}

void TUserChartForm::chk1Click(int slot) {
    // The box has already changed when this runs. The old text is saved first because loading the
    // new slot replaces it; if that fails, the box is turned back.
    const bool nowChecked = chk[slot]->isChecked();
    if (!WriteBackSlot()) {
        // The shown slot stays open with its text.
        const QSignalBlocker block(chk[slot]);
        chk[slot]->setChecked(!nowChecked);
        return;
    }
    std::fill(std::begin(SlotMarked), std::end(SlotMarked), false);
    const int32_t kind = MainState.MacroKind;
    UserChartState.SlotChecked[slot] = nowChecked;
    // Switching a box off ends here: the text stays in the editor and CurFile still names its
    // file, so it is still written back later.
    if (!nowChecked) return;
    if (int32_t* remembered = MacroRememberedSlot(kind)) *remembered = slot;
    bool checked[6] = {};
    checked[slot] = true;
    SetSlotBoxes(checked);
    ClearDebugDisplays();

    const std::string path = MacroSlotFileName(kind, slot);
    if (path.empty()) return;
    // A slot used for the first time gets an empty file, so that the load below has something to
    // open.
    if (!FileExists(path) && !WriteFileAtomically(SysPath(path), std::string_view())) {
        ShowMessage("ﾌｧｲﾙを作成出来ません[" + path + "]。");
        // The editor still shows the former slot's text, which was saved above. With CurFile empty
        // it is not written to any file until a slot loads again.
        CurFile.clear();
        return;
    }
    LoadSlotFile(path);
}

void TUserChartForm::LoadSlotFile(const std::string& path) {
    try {
        SimJoken->LoadFromFile(path, 4);
        // Assigned after the load, which may throw. In that case CurFile is emptied instead, so a
        // half-loaded text is not written over a file.
        CurFile = path;
        UserChartState.CurSlot = FirstCheckedSlot();
        SimJoken->setEnabled(true);
    } catch (...) {
        CurFile.clear();
        UserChartState.CurSlot = 0;
    }
}

void TUserChartForm::ShowEditorMessage(TColor color, int32_t line, const std::string& text) {
    try {
        UserChartError->clear();
        SetLabelColor(UserChartError, color);
        QFont f = UserChartError->font();
        f.setBold(line < 0 && !text.empty());
        UserChartError->setFont(f);
        if (line < 0) {
            SimJoken->SetTopRow(0);
            UserChartError->setText(Q(text));
            return;
        }
        UserChartError->setText(Q(EditorMessageText(line, text)));
        SimJoken->SetTopRow(EditorMessageTopRow(line));
        const int row = std::min(std::max(0, line - 1), std::max(0, SimJoken->RowCount() - 1));
        SimJoken->SetCaretPos(TEditPos{0, row});
        ShowCaretPosition();
        if (line > 0 && SimJoken->RowCount() >= line) {
            std::string rowText = SimJoken->Rows(line - 1);
            // The line end is dropped so that the selection stops at the row's last character.
            if (!rowText.empty() && rowText.back() == '\r') rowText.pop_back();
            const int lastCol = SimJoken->DispColOf(static_cast<int>(rowText.size()), line - 1);
            SimJoken->SelArea.SetAnchor(TEditPos{0, line - 1});
            SimJoken->SelArea.SetCurPos(TEditPos{lastCol, line - 1});
            SimJoken->SetCaretPos(TEditPos{lastCol, line - 1});
            SimJoken->updateGeometry();
            SimJoken->PaintRuler();
            SimJoken->Paint();
        }
    } catch (...) {
    }
}

void TUserChartForm::ShowCaretPosition() {
    // The caret counts from 0, the display from 1.
    ChartLineNo->setText(Q("行= " + std::to_string(SimJoken->CaretPos.Row + 1) + " 列=" +
                           std::to_string(SimJoken->CaretPos.Col + 1)));
}

// Status 0 is idle and 1 is running; any other value is a stop, by error or by pause. Check needs
// the idle state, Abort is open when idle or running, and the run and step buttons open again
// after a stop.
void TUserChartForm::BiML1StatusChange(int status) {
    // While a macro runs the window serves its events: only Pause, Abort and Clear, which
    // ask the interpreter to stop, may be pressed then; no second run starts inside it.
    const bool running = status == 1;
    btCheck->setEnabled(status == 0);
    btAbort->setEnabled(status == 0 || running);
    for (QPushButton* b : {btRun, btStep, btReRun, btExec}) b->setEnabled(!running);
    btPause->setEnabled(true);
    btClear->setEnabled(true);
    MacroDebugPage->setCurrentWidget(tbVar);
    if (status == 0) {
        SetPanel(pnStatus, "Idel", palette().color(QPalette::Button));
    } else if (status == 1) {
        SetPanel(pnStatus, "実行中", TColorToQColor(clLime));
    } else {
        // A stop counts as an error when the interpreter has left an error text; without one it is
        // shown as a pause.
        const bool error = Interpreter != nullptr && !Interpreter->ErrorText.empty();
        SetPanel(pnStatus, error ? "エラー停止" : "中断中...", TColorToQColor(error ? clRed : clYellow));
        meStatus->clear();
        if (Interpreter != nullptr) {
            meStatus->appendPlainText(Q("Line=" + std::to_string(Interpreter->ErrorLine() + 1)));
            meStatus->appendPlainText(Q("Result=" + Interpreter->LastValue.AsString()));
        }
    }
}

void TUserChartForm::btAbortClick() {
    // The flag ends a search scan through its PumpEvents callback; the interpreter is told
    // separately to stop the macro it is running.
    AbortRequested = true;
    if (Interpreter != nullptr) {
        Interpreter->AllowPause = false;
        Interpreter->Abort();
    }
    Prompt->clear();
    Prompt->repaint();
    mePrint->clear();
    UserChartError->clear();
    pnStatus->clear();
    // Comes last because it fills the status panel that was just cleared.
    BiML1StatusChange(2);
}

// Ends the session: stops a run, publishes the slot choice, restores the bar period and closes.
// The steps after close() are skipped when the slot could not be saved.
void TUserChartForm::OKBtnClick() {
    try {
        if (Interpreter != nullptr) {
            Interpreter->Abort();
            Interpreter->AllowPause = false;
        }
        AbortRequested = true;
        // Read before close(), since FormClose sets MacroKind to 0.
        const int32_t kind = MainState.MacroKind;
        const int32_t chosen = FirstCheckedSlot();
        const bool exec = ExecAfterEdit->isChecked();
        // Kinds 1 to 3 change the shown slots just when the run-after-edit box is on; kinds 4 and
        // 5 do so regardless. With no box checked, chosen is 0 and the flags of all five slots go
        // off.
        if ((exec && kind >= 1 && kind <= 3) || kind == 4 || kind == 5) {
            for (int32_t slot = 1; slot <= 5; ++slot) {
                if (bool* shown = MacroSlotShownFlag(kind, slot)) *shown = slot == chosen;
                if (kind == 1) MainState.mnUserChart[slot] = slot == chosen;
                if (kind == 3) MainState.mnSGNUser[slot] = slot == chosen;
            }
        }
        StoreSearchSettings();
        ReadUserChartLeftDataNum();
        // Searches and back tests switch the data to their own bar period; this returns to the one
        // noted when the window opened.
        Settings.AshiKind = SavedAshiKind;
        ChangeDataKind(Settings.DataKind, SavedAshiKind);
        MainWindowServices().SyncChartMenus();
        const bool repaint = kind != 3;
        // done() sets this during close() when the slot cannot be written.
        closeRefused_ = false;
        close();
        if (closeRefused_) return;
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
        if (repaint) MainWindowServices().FormPaint();
    } catch (...) {
    }
}

// Every way of closing (the end button, the close box, Escape) passes here: a slot that
// cannot be written back keeps the window open.
void TUserChartForm::done(int result) {
    closeRefused_ = !FormClose();
    // QDialog::done hides the dialog and ends its modal loop, so leaving it out keeps both going.
    if (!closeRefused_) QDialog::done(result);
}

bool TUserChartForm::FormClose() {
    // Comes first, so a refused close leaves the settings and MacroKind untouched.
    if (!WriteBackSlot()) return false;
    Settings.MacroDebugPanelWidth = DebugPanel->width();
    MainState.MacroKind = 0;
    MainState.MacroDebugOn = false;
    Settings.MacroArrayNum = ArrayNum->value();
    Settings.MacroDebugOutHeight = DebugOut->height();
    Settings.ExecAfterMacroEditFlag = ExecAfterEdit->isChecked();
    StoreRunFields();
    // Replaces a run's offset slot number (11 to 15 or 21 to 25) with the plain one, or 0 when no
    // slot is open.
    MainState.MacroSlot = UserChartState.CurSlot;
    return true;
}

void TUserChartForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The placement is saved when the window loses activation while still visible; a hidden window
    // is passed over.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) FormDeactivate();
}

void TUserChartForm::FormDeactivate() {
    try {
        SaveWindowPlacement(this, kPlacementSection);
    } catch (...) {
    }
}

void TUserChartForm::LoadSearchSettings() {
    // Noted at each opening, before a run can change the period, and restored by OKBtnClick.
    SavedAshiKind = Settings.AshiKind;
    // Periods out of range fall back to 0: 3 and -1 both give 0.
    const int ashi = Settings.SimAshiKind > 2 ? 0 : std::max<int32_t>(0, Settings.SimAshiKind);
    KensakuAshiKind->setCurrentIndex(ashi);
    BkAshiKind->setCurrentIndex(ashi);

    // The screening's market groups and an empty item that passes nothing (stored as
    // item + 1); 0 stands for every market.
    SijoName->clear();
    for (const char* item : KensakuSijoItems) SijoName->addItem(Q(item));
    SijoName->addItem(QString());
    SijoName->setPlaceholderText(Q("全市場"));
    const int32_t sijo = std::max<int32_t>(0, Settings.simsijono);
    // A stored 0 becomes index -1, where the placeholder shows, and 1 becomes the first item. A
    // number past the list also gives -1.
    SijoName->setCurrentIndex(sijo <= SijoName->count() ? sijo - 1 : -1);
    GyoshuBox->clear();
    for (int32_t g = 1; g <= 41; ++g) GyoshuBox->addItem(Q(GyoshuNames[g].Str()));
    GyoshuBox->setPlaceholderText(Q("全業種"));
    const int32_t gyoshu = std::max<int32_t>(0, Settings.simgyoshuno1);
    // The same scheme: 41 selects index 40, the last item, and 42 selects none.
    GyoshuBox->setCurrentIndex(gyoshu <= GyoshuBox->count() ? gyoshu - 1 : -1);
    const std::string kabuka = Settings.simkabuka.Str();
    Kabuka->setText(kabuka == "0" ? QString() : Q(kabuka));

    CalcPriod->setValue(Settings.SimCalcPriod);
    BackTestCalcPriod->setValue(Settings.SimBackTestCalcPriod);
    std::string code;
    // Issues are numbered from 1 to MeigaraCount; with any other index the code stays empty.
    if (MeigaraList != nullptr && MainState.MeigaraIndex > 0 && MainState.MeigaraIndex <= MeigaraCount)
        code = std::to_string(MeigaraList->Rec[MainState.MeigaraIndex].Code);
    {
        const QSignalBlocker block(BackTestCode);
        BackTestCode->setText(Q(code));
    }
    ShowBackTestIssue(code);
    char tesuryo[32];
    std::snprintf(tesuryo, sizeof tesuryo, "%.2f", static_cast<double>(Settings.SimTesuryo));
    Tesuryo->setText(QString::fromLatin1(tesuryo));
    KabuNum->setValue(Settings.SimKabuNum);
    TejimaiAllAtLast->setChecked(Settings.TjimaiAllAtLastFlag);
    const std::string hani = Settings.simcalckijitu.Str();
    // A range that converts to less than 1 is shown as 1, the same floor the search applies.
    KensakuHani->setText(TextToInt(hani) < 1 ? QStringLiteral("1") : Q(hani));
    if (TankiSignWork != nullptr) {
        InChumoku->setText(Q(TankiSignWork->inchumokukind.Str()));
        OutToChumoku->setText(Q(TankiSignWork->outchumokukind.Str()));
        OutToTextFile->setText(Q(TankiSignWork->outtextfilekind.Str()));
    }
}

void TUserChartForm::StoreSearchSettings() {
    // The inverse of LoadSearchSettings: index + 1, so no choice, index -1, is stored as 0.
    Settings.simsijono = SijoName->currentIndex() + 1;
    Settings.simgyoshuno1 = GyoshuBox->currentIndex() + 1;
    Settings.simkabuka = FromQt(Kabuka->text()).substr(0, 20);
    Settings.simcalckijitu = FromQt(KensakuHani->text());
    Settings.SimCalcPriod = CalcPriod->value();
    Settings.SimBackTestCalcPriod = BackTestCalcPriod->value();
    if (TankiSignWork != nullptr) {
        // Trims before cutting, so leading blanks do not use up the three bytes kept: " abcd"
        // gives "ABC".
        auto three = [](const QLineEdit* e) { return Cp932Upper(FromQt(e->text().trimmed())).substr(0, 3); };
        TankiSignWork->inchumokukind = three(InChumoku);
        TankiSignWork->outchumokukind = three(OutToChumoku);
        TankiSignWork->outtextfilekind = three(OutToTextFile);
    }
    StoreRunFields();
}

void TUserChartForm::StoreRunFields() {
    bool ok = false;
    const float tesuryo = Tesuryo->text().toFloat(&ok);
    // Text that is not a number keeps the former value.
    if (ok) Settings.SimTesuryo = tesuryo;
    Settings.SimKabuNum = KabuNum->value();
    // One box is enough, as the click handlers of the two pages' boxes keep them equal.
    Settings.SimAshiKind = KensakuAshiKind->currentIndex();
}

void TUserChartForm::ShowBackTestIssue(const std::string& codeText) {
    try {
        const QString code = Q(codeText).trimmed();
        // A code of another length, such as one half typed, leaves the name and MeigaraIndex as
        // they are.
        if (code.size() != 4) return;
        int32_t index = 0;
        if (!MeigaraCodeToIndex(FromQt(code), index) || MeigaraList == nullptr || index < 1 || index > MeigaraCount) {
            // An unknown code must not leave the earlier issue selected; 0 lies outside the valid
            // indexes.
            MainState.MeigaraIndex = 0;
            MeigaraName->setText(Q("銘柄選択がありません"));
            return;
        }
        MainState.MeigaraIndex = index;
        const TMeigaraRec& rec = MeigaraList->Rec[index];
        const std::string name = rec.FormalName.Str().empty() ? rec.Name.Str() : rec.FormalName.Str();
        MeigaraName->setText(Q(std::to_string(rec.Code) + "  " + name));
    } catch (...) {
        MeigaraName->setText(Q("銘柄選択がありません"));
    }
}

TUserChartForm* CreateUserChartForm(QWidget* mainWindow, TBaseBiML* interpreter) {
    auto* form = new TUserChartForm(mainWindow);
    form->Interpreter = interpreter;
    UserChartForm = form;
    MacroEditorExists = true;
    TCommandHandlers& handlers = CommandHandlers();
    const std::pair<const char*, int32_t> menus[] = {
        {"mnEditUserChartClick", 1}, {"mnEditUserSisuClick", 2}, {"mnSimKensakuClick", 4}, {"mnSimBackTestClick", 5}};
    for (const auto& [name, kind] : menus) {
        // A name already registered is kept. The handlers reach the window through the global
        // pointer and not through `form`, so they also serve a window created later.
        if (handlers.Has(name)) continue;
        // The init-capture copies the number, since C++17 does not let a lambda capture a
        // structured binding by its plain name.
        handlers.Register(name, [kind = kind](const std::string&) {
            const bool scan = kind == 4 || kind == 5;
            // Both refusals come before MacroKind is set, so a refused command leaves the state as
            // it was.
            if (scan && Settings.DispMode == 4) {
                WarningBeep();
                return;
            }
            if (scan && Settings.DataKind != 3) {
                ShowMessage("株価データ専用です。");
                return;
            }
            // FormActivate reads the kind while the window is being shown, so it has to be set
            // first.
            MainState.MacroKind = kind;
            ShowUserChartForm();
            if (scan) {
                NowMeigaraNo = 0;
                Settings.RangeStartDno = 0;
            }
            if (kind == 4) MainWindowServices().RebuildTextListMenus();
            MainWindowServices().FormPaint();
        });
    }
    return form;
}

void ShowUserChartForm() {
    TUserChartForm* form = UserChartForm;
    if (form == nullptr) return;
    // Kind 3 opens beside the main window without blocking it, and a repeated call brings it to
    // the front; the other kinds run modally.
    if (MainState.MacroKind == 3) {
        form->setModal(false);
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    // A window already open is left alone, so no second modal loop starts on it.
    if (form->isVisible()) return;
    form->setModal(true);
    RunModal(*form);
}
