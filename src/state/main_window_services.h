#pragma once
// What logic asks of the main window: the window-bound routines it calls. The window
// implements this interface; without a window (tests, batch runs) a no-op default serves.
// Message boxes and beeps go through the message handler instead.
#include "platform/canvas_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class TMainWindowServices {
public:
    virtual ~TMainWindowServices() = default;
    // Ends drawn-line editing: unchecks mnLineEdit, clears the line undo store and closes
    // the line tool window.
    virtual void EndLineEdit() = 0;
    // Brings menus, buttons and captions in line with the shown issue and the data kind.
    virtual void SyncChartMenus() = 0;
    // Applies the colour table to the window: form, tool bar and its panel, speed buttons.
    virtual void ApplyMainColors() = 0;
    // Lays the window out for issue issueIndex of the current data kind.
    virtual void LayoutMainWindow(bool redraw, int32_t issueIndex) = 0;
    // Schedules a repaint of the main window.
    virtual void RepaintMainWindow() = 0;
    // Repaints the comment panel at once, so a message shows during long loops.
    virtual void RepaintCommentPanel() = 0;
    // Shows the chart page and images as the state holds them now (without redrawing the
    // chart), so that the old chart vanishes before a long redraw.
    virtual void UpdateChartImages() {}

    // Start-up and shutdown. Each is a window or list routine that comes with its own
    // feature; until then the default does nothing.
    // Opens the price-data acquisition window modally (unattended while AutoDataGetMode
    // is set) and releases it.
    virtual void OpenKabukaDataForm() {}
    // Asks the main window to close once the current event is done.
    virtual void PostCloseMainWindow() {}
    virtual void ReloadTextSeriesList() {}
    // Restores the main window's placement; keepSize tells that the settings file existed.
    virtual void RestoreMainWindowPlacement(bool) {}
    // Watch-list and list menus: the position of the shown issue in the current watch
    // list, the member counts, the captions and the menus built from the lists.
    virtual void LocateMeigaraInChumoku() {}
    virtual void CountChumokuMembers() {}
    virtual void UpdateChumokuCaptions() {}
    virtual void BuildListMenus() {}
    virtual void RebuildChumokuMenus() {}
    virtual void RebuildTextListMenus() {}
    // Shows the list tree of the data book afresh from MainState.TreeView1.
    virtual void ShowListTree() {}
    virtual void UpdateChumokuGyoshuMenu() {}
    virtual void LoadUserToolBar() {}
    // Draws the chart title on ChartBox again.
    virtual void DrawChartTitle() {}

    // What the numbered commands reach of the window. Each does nothing until the piece
    // that owns it lands.
    // Lets the chart's context menu pop up automatically again.
    virtual void EnableContextMenuAutoPopup() {}
    // Ends a pending start or end position choice: releases sbStartThisPoint and
    // unchecks the position menu items.
    virtual void ResetStartPointMode() {}
    // User toolbar: releases buttons 1..count; MarkUserToolButton clears SuppressPaint,
    // releases every button and presses button n (n > 0); the bounds of button n in the
    // window's client coordinates.
    virtual void ReleaseToolButtons(int32_t) {}
    virtual void MarkUserToolButton(int32_t) {}
    virtual TRect ToolButtonBounds(int32_t) { return TRect(); }
    // Brings the toolbar's buttons in line with UserToolButtons and the flat setting.
    virtual void UpdateUserToolButtons() {}
    // The list popup menu of that name: whether the window has it, and popping it up at
    // a point of the window's client area.
    virtual bool HasListMenu(const std::string&) { return false; }
    virtual void PopupListMenu(const std::string&, int32_t, int32_t) {}
    // The macro editor: whether it exists, and showing it without waiting on the macro
    // kind of MainState.MacroKind.
    virtual bool HasMacroEditor() { return false; }
    virtual void ShowMacroEditor() {}
    // Shows the user canvas window (made when it does not exist yet) without its
    // equation choice.
    virtual void ShowUserCanvas() {}
    // Whether the window system can make the main window translucent.
    virtual bool CanMakeWindowTranslucent() { return false; }

    // Chart paint entry and what it reaches of the window and of later features.
    // The paint entry of the main window (TMainForm.FormPaint).
    virtual void FormPaint() {}
    // Loads (when not loaded) and draws the shown issue afresh.
    virtual void ShowMeigaraChart() {}
    // Opens the settings dialog on MainState.ParameterPage.
    virtual void ParameterClick() {}
    // Empties the code search box and repaints it.
    virtual void ClearSearchCode() {}
    // Clears the macro print output of the "Prn" data page.
    virtual void ClearPrintMemo() {}

    // Display commands and what they reach of later features.
    virtual void EndHigaraEdit() {}
    // Shows the chart controls that the multi-issue display hid; the display mode becomes 8.
    virtual void ShowChartControls() {}
    // Virtual trading: the trades recorded, one bar's scroll (false: it failed), the next
    // virtual bar and the trade panel on DataBox1.
    virtual int32_t KasoTradeCount() { return 0; }
    virtual bool ScrollChartOneBar() { return false; }
    virtual void StepKasoData() {}
    virtual void DrawKasoTradePanel() {}
    virtual void OpenMemoForm() {}
    virtual void OpenDispPriceSubForm() {}
    // Brings the chart page to the front.
    virtual void ShowChartPage() {}
};

// Does nothing: serves while no window is installed.
class TNullMainWindowServices : public TMainWindowServices {
public:
    void EndLineEdit() override {}
    void SyncChartMenus() override {}
    void ApplyMainColors() override {}
    void LayoutMainWindow(bool, int32_t) override {}
    void RepaintMainWindow() override {}
    void RepaintCommentPanel() override {}
};

TMainWindowServices& MainWindowServices();
// Installs the services (not owned); nullptr restores the no-op default.
void SetMainWindowServices(TMainWindowServices* services);

// Installs services for a scope (a test) and restores the previous ones.
class TScopedMainWindowServices {
public:
    explicit TScopedMainWindowServices(TMainWindowServices* services);
    ~TScopedMainWindowServices();
    TScopedMainWindowServices(const TScopedMainWindowServices&) = delete;
    TScopedMainWindowServices& operator=(const TScopedMainWindowServices&) = delete;

private:
    TMainWindowServices* previous_;
};

// Windows of other subsystems, opened by their class name ("TKabukaDataSubForm") after the
// caller has set the page fields in MainState. Each window's feature registers an opener
// that creates the window, shows it modally and releases it. ShowModalForm answers false
// for a name without an opener (a window that is not built yet).
using TModalFormOpener = std::function<void()>;
using TModalFormTable = std::map<std::string, TModalFormOpener, std::less<>>;
void RegisterModalForm(const std::string& formClass, TModalFormOpener opener);
bool ShowModalForm(const std::string& formClass);

// Puts a table of its own in place of the registered openers for a scope (a test) and
// restores the previous table.
class TScopedModalForms {
public:
    explicit TScopedModalForms(TModalFormTable table = TModalFormTable());
    ~TScopedModalForms();
    TScopedModalForms(const TScopedModalForms&) = delete;
    TScopedModalForms& operator=(const TScopedModalForms&) = delete;

private:
    TModalFormTable previous_;
};
