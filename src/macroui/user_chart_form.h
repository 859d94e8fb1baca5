#pragma once
// "マクロの編集": the one window in which the user writes the macros of all five kinds
// (user charts, user indicators, simulations, macro search, macro back-test), each in five
// slots A..E. The main window creates it once; each showing starts with FormActivate for
// MainState.MacroKind and ends with FormClose, which writes the shown slot back.
#include "platform/canvas.h"
#include "platform/canvas_types.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QWidget;
class TAFEdit;
class TBaseBiML;

class TUserChartForm : public QDialog {
    Q_OBJECT

public:
    explicit TUserChartForm(QWidget* parent = nullptr);
    ~TUserChartForm() override;

    // Pages.
    QTabWidget* MacroControl = nullptr;
    QWidget* TabSheet1 = nullptr;  // "マクロの編集"
    QWidget* TabSheet7 = nullptr;  // "銘柄検索"
    QWidget* TabSheet4 = nullptr;  // "バックテスト"
    QWidget* TabSheet5 = nullptr;  // "検索、バックテストマクロの使い方"
    QPlainTextEdit* KensakuMemo = nullptr;

    // Editor page.
    TAFEdit* SimJoken = nullptr;
    QWidget* DebugPanel = nullptr;
    QLabel* pnStatus = nullptr;
    QPlainTextEdit* meStatus = nullptr;
    QTabWidget* MacroDebugPage = nullptr;
    QWidget* tbVar = nullptr;
    QTreeWidget* VarTree = nullptr;
    QSpinBox* ArrayNum = nullptr;
    QWidget* tbPrint = nullptr;
    QPlainTextEdit* mePrint = nullptr;
    QWidget* BreakPointPanel = nullptr;
    QPlainTextEdit* meBreak = nullptr;
    QLineEdit* mtStartDno = nullptr;
    QLineEdit* mtEndDno = nullptr;
    QTextEdit* DebugOut = nullptr;
    QLabel* UserChartError = nullptr;
    QLabel* ChartLineNo = nullptr;
    QCheckBox* chk[6] = {};  // chk[1]..chk[5]: slots A..E
    QSpinBox* FontSize = nullptr;
    QComboBox* ColorBox1 = nullptr;  // background
    QComboBox* ColorBox2 = nullptr;  // keyword colour
    QCheckBox* dispCR = nullptr;
    QCheckBox* DispHint = nullptr;
    QCheckBox* ExecAfterEdit = nullptr;
    QPushButton* DeleteSimJokenBtn = nullptr;
    QPushButton* SetSisuBtn = nullptr;
    QSplitter* EditorSplit = nullptr;
    QSplitter* DebugSplit = nullptr;

    // Tool bar.
    QWidget* Panel1 = nullptr;
    QPushButton* btCheck = nullptr;
    QPushButton* btRun = nullptr;
    QPushButton* btStep = nullptr;
    QPushButton* btPause = nullptr;
    QPushButton* btAbort = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btReRun = nullptr;
    QPushButton* btExec = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* Sample1 = nullptr;
    QPushButton* Sample2 = nullptr;
    QPushButton* ManualBtn = nullptr;
    QMenu* PopupMenu3 = nullptr;

    // Search page.
    QComboBox* KensakuAshiKind = nullptr;
    QComboBox* SijoName = nullptr;
    QComboBox* GyoshuBox = nullptr;
    QPushButton* ClearSijoBtn = nullptr;
    QPushButton* ClearGyoshuBtn = nullptr;
    QLineEdit* Kabuka = nullptr;
    QSpinBox* CalcPriod = nullptr;
    QLineEdit* KensakuHani = nullptr;
    QLineEdit* InChumoku = nullptr;
    QLineEdit* OutToChumoku = nullptr;
    QLineEdit* OutToTextFile = nullptr;
    QPushButton* KensakuBtn = nullptr;
    QLabel* Prompt = nullptr;
    QTableWidget* KensakuOutGridView = nullptr;

    // Back-test page.
    QComboBox* BkAshiKind = nullptr;
    QSpinBox* BackTestCalcPriod = nullptr;
    QLineEdit* BackTestCode = nullptr;
    QLabel* MeigaraName = nullptr;
    QLineEdit* Tesuryo = nullptr;
    QLabel* KabuNumLabel = nullptr;
    QSpinBox* KabuNum = nullptr;
    QCheckBox* TejimaiAllAtLast = nullptr;
    QPushButton* btBackTest = nullptr;
    QPushButton* UseComma = nullptr;
    QPushButton* ToClipBrdBtn = nullptr;
    QTabWidget* BackTestControl = nullptr;
    QWidget* TabSheet2 = nullptr;  // "累積損益図"
    QLabel* SonekiImage = nullptr;  // shows SonekiBitmap
    TBitmap SonekiBitmap;
    QWidget* TabSheet3 = nullptr;
    QTableWidget* ResultSimGridView = nullptr;
    QWidget* TabSheet6 = nullptr;  // developer page
    QPlainTextEdit* Memo1 = nullptr;
    QTableWidget* AnalysGridView = nullptr;

    // Window state.
    std::string CurFile;        // the shown slot's file; empty: none (nothing is written back)
    bool SlotMarked[6] = {};    // slots to check on opening (1..5)
    uint8_t SavedAshiKind = 0;  // bar period when the window was activated
    bool AbortRequested = false;
    int32_t CompletionTopRow = 0;
    std::string CompletionResult;
    QPoint HintAnchor;          // in the editor control's coordinates
    bool EditorHintsOn = true;
    TBaseBiML* Interpreter = nullptr;  // the main window's, for abort and the status display

    // The slot shown (1..5, 0 none): UserChartState.CurSlot.
    static int32_t CurSlot();

    void FormCreate();
    void FormActivate();
    std::string SelectInitialSlot();
    void chk1Click(int slot);
    void ShowEditorMessage(TColor color, int32_t line, const std::string& text);
    void BiML1StatusChange(int status);
    void OKBtnClick();
    // False when the slot could not be written back (the window then stays open).
    bool FormClose();
    void FormDeactivate();
    void btAbortClick();
    void UserChartSaveBtnClick();
    void UserChartLoadBtnClick();
    void LayoutEditorWindow();
    void LoadSearchSettings();
    void ShowBackTestIssue(const std::string& code);

    // The search page.
    void btKensakuClick();
    void ClearGyoshuBtnClick();
    void ClearSijoBtnClick();
    void KensakuAshiKindClick();
    // The back-test page.
    void btBackTestClick();
    void UseCommaClick();
    void ToClipBrdBtnClick();
    void TejimaiAllAtLastClick();
    void BkAshiKindClick();
    void BackTestCodeEnter();
    // KensakuOutGrid, ResultSimGrid, AnalysGrid and SonekiBitmap into their views.
    void ShowSearchResults();
    void ShowBackTestResults();
    // The debugger's displays emptied (status, variables, breakpoints, output).
    void ClearDebugDisplays();
    // Writes the editor back to CurFile; a failure shows "IOエラーがありました。" in red.
    bool WriteBackSlot();

    // Insertions at the caret (^U, ^J and their popup items).
    void InsertCompletion(const std::string& letter, bool fromCaret);
    void mnInsertMacroFunctionClick();
    void mnInsertJikkoJokenClick();
    // The program-wide hint placement: the global point a hint of widget is shown at.
    QPoint HintPosition(QWidget* widget) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildEditorPage();
    void BuildToolBar();
    void BuildSearchPage();
    void BuildBackTestPage();
    void BuildPopupMenu();
    void SetSlotBoxes(const bool (&checked)[6]);
    int FirstCheckedSlot() const;
    void LoadSlotFile(const std::string& path);
    void EditorKeyDown(int& key, Qt::KeyboardModifiers mods);
    void StepBackBeyondRowEnd();
    void ShowCaretPosition();
    void StoreSearchSettings();
    // The commission, share count and bar period of the search and back-test pages.
    void StoreRunFields();
    void ShowPromptNow(const std::string& text, TColor color);
    // MainState.MacroSlot := base + the first checked box; false (with the message) when none.
    bool ChooseRunSlot(int32_t base);
    bool ChooseMacroFolder(const std::string& file);
    bool closeRefused_ = false;
};

// The one editor window (null until the main window makes it).
extern TUserChartForm* UserChartForm;

// The main window's part: makes the editor window and registers the menu handlers
// "mnEditUserChartClick" and "mnEditUserSisuClick" unless registered already.
TUserChartForm* CreateUserChartForm(QWidget* mainWindow, TBaseBiML* interpreter);
// Shows the editor for MainState.MacroKind: modally, except for kind 3.
void ShowUserChartForm();
