#pragma once
// Connects the main window's page control, wheel and indicator pane to the page handlers:
// a page chosen by the user runs the handler of the page left and then of the page shown;
// a switch the program makes itself (the chart page on activation or after a refusal)
// runs neither. The focus leaving the page control for another control of the window
// runs the handler of the page shown, as leaving it would.
#include <QObject>

class QTabWidget;
class QWidget;
struct TMainControls;

class TMainPageWiring : public QObject {
    Q_OBJECT

public:
    TMainPageWiring(QWidget* form, TMainControls& controls);
    // Shows the chart page without running the page handlers.
    void ShowChartPageQuietly();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PageChanged(int index);
    void FocusChanged(QWidget* old, QWidget* now);
    void Wheel(QEvent* event);
    QWidget* form_;
    TMainControls& controls_;
    int shownIndex_ = 0;
    bool quiet_ = false;
    int wheelDelta_ = 0;  // eighths of a degree not yet making a notch
    bool windowHooked_ = false;
};
