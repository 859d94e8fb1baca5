#pragma once
// The main window. It owns its widgets and handlers only; the state that logic reads and
// writes lives in MainState.
#include "commands/command_handlers.h"
#include "mainwin/main_controls.h"
#include "mainwin/main_menu_bar.h"
#include "state/main_window_services.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QHelpEvent;
class TBiMLp;
class TDataBookView;
class TListMenus;
class TMainPageWiring;
class TUserToolBarView;
struct TMainState;

class TMainForm : public QMainWindow, public TMainWindowServices {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void EndLineEdit() override;
    void EndHigaraEdit() override;
    void SyncChartMenus() override;
    void ApplyMainColors() override;
    void LayoutMainWindow(bool redraw, int32_t issueIndex) override;
    void RepaintMainWindow() override;
    void RepaintCommentPanel() override;
    void UpdateChartImages() override;
    void PostCloseMainWindow() override;
    void RestoreMainWindowPlacement(bool keepSize) override;
    // Issue display and the watch-list menus.
    void LocateMeigaraInChumoku() override;
    void CountChumokuMembers() override;
    void UpdateChumokuCaptions() override;
    void RebuildChumokuMenus() override;
    void BuildListMenus() override;
    void RebuildTextListMenus() override;
    void UpdateChumokuGyoshuMenu() override;
    void ReloadTextSeriesList() override;
    void DrawChartTitle() override;
    // The list tree of the data book's "ﾘｽﾄ" tab.
    void ShowListTree() override;
    TDataBookView* DataBookView = nullptr;
    // The user toolbar and the keys that run commands.
    void LoadUserToolBar() override;
    void UpdateUserToolButtons() override;
    void ReleaseToolButtons(int32_t count) override;
    void MarkUserToolButton(int32_t n) override;
    TRect ToolButtonBounds(int32_t n) override;
    // The price-data acquisition window: the kept one modally; in the unattended run a new
    // one that is released afterwards.
    void OpenKabukaDataForm() override;
    void ShowChartPage() override;

    // The window's life: FormActivate runs on every activation, FormClose when the window
    // closes (it always closes), FormDestroy when it is destroyed.
    void FormActivate();
    void FormClose();
    void FormDestroy();

    // Menu handlers of the start-up: the version window, the price-file management, the
    // end of the program and the US data (nothing yet).
    void AboutClick();
    void KDPAC1Click();
    void EditKabukaDataClick();
    void ChartEndClick();
    void mnEditUsaDataClick();
    void mnMakeQpacFromDpacClick();
    void mnLineDispClick();

    // The sixteen top-level menus and the named items.
    TMainMenuBar MenuBar;

    // Start of a run: loads the issue at the last-shown position (else issue 1) of the
    // master list the window read, for the chart.
    void LoadStartIssue();

    // The one macro interpreter: every part of the program registers its built-ins in it
    // and runs its macros through it.
    std::unique_ptr<TBiMLp> BiMLp1;

    // The two issue history menus (main menu and chart popup).
    QMenu* pmRireki = nullptr;
    QMenu* PopupMenuRireki = nullptr;
    // The 次 button, the chart popup PopUpMenu1 and the watch-list menus.
    TListMenus* ListMenus = nullptr;

    QMenu* mnDataMenu = nullptr;       // "データ"
    QAction* EditTextData = nullptr;   // "データ管理（テキスト）"

    // Opens the text entry dialog modally.
    void EditTextDataClick();

    // Menus (the rest of the menu comes with the window's own handlers).
    QMenu* mnSetteiMenu = nullptr;
    QAction* mnSetSisu = nullptr;  // "指数条件の設定"

    // Opens the indicator settings dialog modally and releases it.
    void mnSetSisuClick();

    // The basic settings and the small chart dialogs: menu items, commands, openers.
    void BuildSettingsDialogMenus();
    void ParameterClick() override;
    void OpenDispPriceSubForm() override;
    void ShowMenuCaptions();
    QAction* mnNValueParameter = nullptr;  // "   〃   ﾊﾟﾗﾒｰﾀｰの設定"

    // Popup menus of the saved rising and falling ranking searches, filled from
    // MainState the first time each is opened. Qt menus have no column break of their
    // own: a separator stands where a new column of 20 starts.
    QMenu* PopupMenuRankUp = nullptr;
    QMenu* PopupMenuRankDn = nullptr;
    // Run the chosen ranking search (the screening's ranking search is not here yet).
    void RankingUpClick(int itemIndex);
    void RankingDnClick(int itemIndex);

    // Numbered commands: the window's handlers by name, and the list menus they pop up.
    TCommandHandlers CommandHandlerRegistry;
    void RegisterCommandHandlers();
    // The items of "インターネット", their command handlers and the windows they open.
    void BuildInternetMenu();
    // The items and the search button that open the dialogs of the issue lists.
    void BuildListDialogMenus();
    // The chart's memo box: the memo dialog of the shown issue.
    void OpenMemoForm() override;
    bool HasMacroEditor() override;
    void ShowMacroEditor() override;
    void ShowUserCanvas() override;
    bool HasListMenu(const std::string& name) override;
    void PopupListMenu(const std::string& name, int32_t x, int32_t y) override;
    bool CanMakeWindowTranslucent() override;
    void ShowChartControls() override;
    void ResetStartPointMode() override;
    // Layout and painting. The controls are placed only by LayoutMainWindow. The paint
    // events of the window and its image boxes only show the images; FormPaint draws the
    // chart when a handler calls it, and once queued after the first show, after a layout
    // that resized the images and after a restore from minimised.
    QWidget* Client = nullptr;
    TMainControls Controls;
    TMainPageWiring* PageWiring = nullptr;  // page handlers, wheel, indicator-pane mouse
    void FormPaint() override;
    void FormResize();
    void ShowMeigaraChart() override;
    void ClearSearchCode() override;
    void ClearPrintMemo() override;
    // A macro's print line at the end of the "Prn" page.
    void AppendPrintLine(const std::string& line);
    void SetSpeedButtonsFlat(bool flat);
    void CaptionMainMenuByWidth();
    // The full-colour scheme draws the top-level menus in the menu colours with captions
    // by width, from its choice in the settings dialog to the next ApplyMainColors.
    void SetMenuOwnerDrawn(bool on);
    void StyleTabs();
    // The tooltip of a control: painting is suppressed, a bar button's hint is placed.
    bool ApplicationShowHint(QWidget* control, QHelpEvent* event);
    static QPoint PositionButtonHint(const QWidget* control);
    // The layout's inputs as the window measures them now.
    TMainLayoutInput MeasureLayoutInput() const;

    // Display commands: the handler of a name ("sbDispLargClick" ...), run with the window
    // brought in line with the state afterwards.
    static std::function<void()> DisplayHandler(const std::string& name);
    void RunDisplayCommand(const std::function<void()>& handler);
    void ShowDisplayState();
    void ApplyMenuItemStates();
    // The overlay and sign commands: their menu items, two speed buttons and their
    // handlers by name; the mouse over the images beside the chart; the check marks and
    // the data book page kept in line with the state.
    void BindOverlayCommands();
    void ShowOverlayState();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMainControls();
    // The issue list page in the tab "銘柄ﾘｽﾄ" and its page hooks.
    void AddListPage();
    // The toolbar's buttons, the chart popup's toolbar items and the flat switch.
    void CreateUserToolBar();
    // The window's key preview: the key rules run before the focused control gets the key.
    void PreviewKey(QEvent* event);
    TUserToolBarView* ToolBarView = nullptr;
    bool keyPreviewOn_ = false;
    void BindDisplayCommands();
    bool FormMouseEvent(QEvent* event);
    std::vector<QAction*> displayActions_;
    std::vector<std::pair<QAction*, bool TMainState::*>> overlayChecks_;
    std::map<std::string, QPointer<QObject>> menuTargets_;
    void WindowStateChanged();
    void SchedulePaint();
    void ShowChartImages();
    void PaintWideSurface();
    // Every image a box shows tells the window when its picture changes, whatever changed
    // it; the window then shows the images again once the current work is done.
    void HookChartImages(bool on);
    void ChartImagesChanged();
    bool imagesPending_ = false;
    bool paintPending_ = false;
    bool resizePending_ = false;
    bool wasMinimized_ = false;
    bool menuOwnerDrawn_ = false;
};

// The one main window of the run; nullptr before it is created and after it is destroyed.
extern TMainForm* MainForm;
