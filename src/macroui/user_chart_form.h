#pragma once
// "マクロの編集": the one window in which the user writes the macros of all five kinds
// (user charts, user indicators, simulations, macro search, macro back-test), each in five
// slots A..E. The main window creates it once; each showing starts with FormActivate for
// MainState.MacroKind and ends with FormClose, which writes the shown slot back.
#include "macroui/find_replace_state.h"
#include "macroui/macro_debug_run.h"
#include "platform/canvas.h"
#include "platform/canvas_types.h"

#include <QDialog>
#include <QPoint>

#include <vector>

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
class QTreeWidgetItem;
class QWidget;
class TAFEdit;
class TBaseBiML;
class TVariable;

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
    QMenu* PopupMenu3 = nullptr;  // the editor's popup
    QMenu* PopupMenu1 = nullptr;  // DebugOut's popup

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
    // The editor's commands: the ^Q and ^K prefixes, find and replace, where Find next goes on.
    bool QPrefix = false;
    bool KPrefix = false;
    TFindReplaceState FindState;
    int32_t FindRow = 0;
    int32_t FindCol = 0;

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

    // Check and debug run (the run buttons, the user canvas's re-run).
    void btCheckClick();
    void CheckMacroBtnClick(TEditorRunSender sender);
    void UserCanvasReRunClick();
    void btPauseClick();
    void btClearClick();
    void BreakPoint1Click();
    void BreakPoint3Click();
    void BreakPoint2Click();
    void meBreakChange();
    // The debugger's views.
    void FillVariableTree();
    void FillConditionNodes();
    void AddVariableNode(QTreeWidgetItem* parent, const std::string& name, TVariable& variable);
    void ArrayNumKeyPress();
    void ArrayNumChange();
    void SimJokenMouseDown(int x, int y);
    void Copy1Click();
    void SelectAllClick();
    void mmCopyDebugOutClick();
    // Keys, help, find and replace, templates and the editor page's commands.
    void SimJokenKeyDown(int& key, Qt::KeyboardModifiers mods);
    void ShowKeywordHelp();
    void mmSearchClick();
    void mnFindClick();
    void mnFindNextClick();
    void FindNextInEditor(int32_t& row, int32_t& col);
    void ReplaceInEditor();
    void MarkFoundText(int32_t startCol, int32_t endCol, int32_t row, uint8_t style);
    void Sample1Click(int which);
    void DeleteSimJokenBtnClick();
    void SetSisuBtnClick();
    void ManualBtnClick();
    void SimJokenSelectionChange();
    void SimJokenMouseWheel(int angleDelta);
    void SimJokenExit();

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
    // The commands of the key table; key may be changed for the control.
    void CopyBlock(int& key);
    void MoveBlock(int& key);
    void DeleteAtCaretKey(int& key);
    void DeleteToNextWord(int& key);
    void WordRightKey(int& key);
    void WordLeftKey(int& key);
    void CaretUpKey(int& key);
    void CaretDownKey(int& key);
    void CaretRightKey(int& key);
    void CaretLeftKey(int& key);
    void TopOfTextKey(int& key);
    void EndOfTextKey(int& key);
    void PageUpKey(int& key);
    void PageDownKey(int& key);
    // The row colours of the rows listed in meBreak back to the editor's background.
    void UnmarkBreakRows();
    void ShowRunResult(uint8_t status);
    void SetRunButtons(bool running);
    std::vector<std::string> EditorRowsWithoutBreaks() const;
    std::vector<std::string> BreakMemoLines() const;
    void ShowEditorResult(const TEditorMessage& message);
    bool runActive_ = false;  // a run of the editor is in progress
    bool runWrapped_ = false;
    int32_t runFunctionLine_ = 0;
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
