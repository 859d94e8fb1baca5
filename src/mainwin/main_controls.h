#pragma once
// The controls of the main window, created in code and placed only by the layout
// (chart/main_layout.h): the speed-button bar, the user toolbar, the data pages, the comment
// line, the page control with the chart page and its image boxes. Each widget carries the
// control's name as its object name.
#include "chart/main_layout.h"

#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;
class TImageBox;

struct TMainControls {
    // Every placed control by its layout id.
    QWidget* Widgets[MainControlCount] = {};
    QWidget* operator[](TMainControl c) const { return Widgets[static_cast<int>(c)]; }
    QToolButton* Button(TMainControl c) const;  // null for a control that is no button

    QTabWidget* DataBook = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* ChartPage = nullptr;
    QLineEdit* sbSearchCode = nullptr;
    QPlainTextEdit* PrintMemo = nullptr;   // the "Prn" page
    QWidget* TabSheet4 = nullptr;          // the "ﾘｽﾄ" page
    QToolButton* SpinUp = nullptr;         // the two halves of SpinButton1
    QToolButton* SpinDown = nullptr;
    QButtonGroup* PeriodGroup = nullptr;   // sbMonth, sbWeek, sbDay, sbYear: one down
    QButtonGroup* DotGroup = nullptr;      // DotBtn1..8: at most one down
    QLabel* LabelX = nullptr;              // the cross cursor's date and price labels
    QLabel* LabelY = nullptr;

    // Creates the controls on client (the window's central widget).
    void Create(QWidget* client);
    // Places and shows the controls as the layout says; the chart page's boxes also follow
    // the visibility the chart redraw decided. True when an image box changed its size.
    bool Apply(const TMainLayout& layout);
    // Shows the cross cursor's labels as MainState.LabelX and LabelY hold them.
    void ShowCursorLabels();
    // The page control's tab row height and the width of "1234567" on the scale font.
    int32_t PageTabHeight() const;
    int32_t DataTabHeight() const;
};
