#pragma once
// The main window. It owns its widgets and handlers only; the state that logic reads and
// writes lives in MainState.
#include "state/main_window_services.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class TBiMLp;
class TChartView;

class TMainForm : public QMainWindow, public TMainWindowServices {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void EndLineEdit() override;
    void SyncChartMenus() override;
    void SetGrayColorScheme() override;
    void ApplyMainColors() override;
    void LayoutMainWindow(bool redraw, int32_t issueIndex) override;
    void RepaintMainWindow() override;
    void RepaintCommentPanel() override;
    void UpdateChartImages() override;

    // Start of a run: reads the main settings file and the master list of the data kind,
    // and loads the issue at the last-shown position (else issue 1) for the chart.
    void LoadStartIssue();

    // The one macro interpreter: every part of the program registers its built-ins in it
    // and runs its macros through it.
    std::unique_ptr<TBiMLp> BiMLp1;

    // The chart page and the two issue history menus (main menu and chart popup).
    TChartView* ChartView = nullptr;
    QMenu* pmRireki = nullptr;
    QMenu* PopupMenuRireki = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RebuildRirekiMenus();
    std::vector<std::string> shownRireki_;
};

// The one main window of the run; nullptr before it is created and after it is destroyed.
extern TMainForm* MainForm;
