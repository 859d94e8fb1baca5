/*
 * Shows the shared bitmap UserCanvasBox in a window and ties that window to running macros through
 * callbacks. The constructor installs hooks in the canvas, the window link and the expression
 * parser; they capture this or go through FPerspec, and the destructor takes them out. FPerspec
 * and UserCanvasExists tell other code whether there is a window to draw on. A close either keeps
 * the object for reuse or, when MainState.MacroKind is not 0, drops it through Forget.
 */
#include "macroui/user_canvas_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include <string>
#include <vector>

#include "chart/redraw_chart.h"
#include "controls/form_placement.h"
#include "macro/biml.h"
#include "macro/plot3d/maths_parser.h"
#include "macro/plot3d/plot3d_plot.h"
#include "macroui/user_chart_form.h"
#include "platform/canvas.h"
#include "platform/faults.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/user_chart_outputs.h"

TFPerspec* FPerspec = nullptr;

namespace {

constexpr int DesignWidth = 547;
constexpr int DesignHeight = 257;
const char* const PlacementSection = "UserCanvasForm";

void FillUserCanvas() {
    TCanvas& c = UserCanvasBox.Canvas();
    c.Brush.Color = MainState.MacroRunState.UserCanvasBkColor;
    c.Brush.Style = bsSolid;
    c.FillRect(0, 0, UserCanvasBox.Width(), UserCanvasBox.Height());
}

void LayMainWindowOut() {
    MainWindowServices().LayoutMainWindow(true, MainState.MeigaraIndex);
}

}  // namespace

TFPerspec::TFPerspec(TBaseBiML* interpreter, QWidget* parent) : QWidget(parent, Qt::Window), interpreter_(interpreter) {
    setObjectName(QStringLiteral("FPerspec"));
    setWindowTitle(ToQt(std::string("ユーザーキャンバス")));
    resize(DesignWidth, DesignHeight);
    btExit = new QPushButton(ToQt(std::string("終り")), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    btReRun = new QPushButton(ToQt(std::string("再実行")), this);
    btReRun->setObjectName(QStringLiteral("btReRun"));
    Equation = new QComboBox(this);
    Equation->setObjectName(QStringLiteral("Equation"));
    Equation->setEditable(true);
    Equation->setInsertPolicy(QComboBox::NoInsert);
    Equation->setToolTip(ToQt(std::string("方程式を選んでください。")));
    Equation->hide();
    connect(btExit, &QPushButton::clicked, this, [this] { btExitClick(); });
    connect(btReRun, &QPushButton::clicked, this, [this] { btReRunClick(); });
    connect(Equation, &QComboBox::activated, this, [this] { EquationChange(); });

    UserCanvasBox.SetSize(width(), height());
    FillUserCanvas();
    // Drawing goes to the bitmap only; each change asks for a repaint, and Qt merges requests that
    // come close together.
    UserCanvasBox.SetChangeHook([this] { update(); });
    UserCanvasExists = true;

    TUserCanvasWindowLink& link = UserCanvasWindowLink();
    // False, with text untouched, means that nothing is chosen.
    link.SelectedEquation = [this](std::string& text) {
        if (Equation->currentIndex() < 0) return false;
        text = FromQt(Equation->itemText(Equation->currentIndex()));
        return true;
    };
    link.ShowEquation = [this](const std::string& text) {
        Equation->setEditText(ToQt(text));
        // Painted at once, as a queued update would wait for the event loop while a macro is still
        // running.
        repaint();
    };
    link.AddEquations = [this](const std::vector<std::string>& texts) {
        // Once an entry is chosen the list stays as it is, so the run started by that choice does
        // not add its equations a second time.
        if (Equation->currentIndex() >= 0) return;
        for (const std::string& text : texts) Equation->addItem(ToQt(text));
        // Adding must not choose an entry: the choice is the user's.
        Equation->setCurrentIndex(-1);
        Equation->show();
    };
    link.Close = [this] { close(); };
    // Captures nothing and looks the window up through FPerspec, so it does nothing once that
    // pointer is null.
    TMathsParser::OnInvalidCharacter = [] {
        if (FPerspec != nullptr && FPerspec->isVisible()) FPerspec->close();
    };
}

TFPerspec::~TFPerspec() {
    UserCanvasBox.SetChangeHook({});
    UserCanvasWindowLink() = TUserCanvasWindowLink{};
    TMathsParser::OnInvalidCharacter = nullptr;
    UserCanvasExists = false;
    if (FPerspec == this) FPerspec = nullptr;
}

void TFPerspec::LayoutTopRow() {
    btExit->move(0, 0);
    btReRun->move(btExit->width(), 0);
    Equation->move(btReRun->x() + btReRun->width() + 1, 0);
    // In a window narrower than the two buttons the width would turn negative; it is held at 0.
    Equation->resize(std::max(0, width() - btExit->width() - btReRun->width() - 1), btReRun->height());
}

void TFPerspec::FormActivate() {
    Guarded([this] { RestoreWindowPlacement(this, PlacementSection, true); });
    LayoutTopRow();
}

void TFPerspec::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example after minimising. They must
    // not move the window back to its stored placement.
    if (!event->spontaneous()) FormActivate();
}

void TFPerspec::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The bitmap has the size of the client area, so it is drawn unscaled from the corner.
    painter.drawImage(0, 0, UserCanvasBox.Image());
}

void TFPerspec::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size clears the drawing.
    UserCanvasBox.SetSize(width(), height());
    FillUserCanvas();
    LayoutTopRow();
    update();
}

void TFPerspec::mousePressEvent(QMouseEvent*) { StopMacro(); }

void TFPerspec::StopMacro() {
    if (interpreter_ != nullptr) interpreter_->Abort();
}

void TFPerspec::UncheckUserCharts() {
    // The flags are indexed from 1 to 5.
    for (int i = 1; i <= 5; ++i) MainState.mnUserChart[i] = false;
}

// Called from the window's own event and click handlers, so the object has to live until they
// return; deleteLater leaves the deletion to the event loop.
void TFPerspec::Forget() {
    if (FPerspec == this) FPerspec = nullptr;
    UserCanvasExists = false;
    deleteLater();
}

// The placement is saved while the window still has its geometry. SuppressPaint goes back to 0
// before the main window is laid out, so that painting is no longer held back by then.
void TFPerspec::closeEvent(QCloseEvent* event) {
    Guarded([this] { SaveWindowPlacement(this, PlacementSection); });
    StopMacro();
    MainState.SuppressPaint = 0;
    UncheckUserCharts();
    if (MainState.MacroKind != 0) Forget();
    LayMainWindowOut();
    event->accept();
}

void TFPerspec::btExitClick() {
    StopMacro();
    if (MainState.MacroKind != 0) {
        UncheckUserCharts();
        MainState.SuppressPaint = 0;
        LayMainWindowOut();
    }
    // Leads on to closeEvent, which saves the placement and decides whether the window is
    // forgotten.
    close();
}

void TFPerspec::ReRun() {
    if (UserChartForm != nullptr) {
        UserChartForm->UserCanvasReRunClick();
        return;
    }
    // Without the editor the chart runs its user charts again.
    int32_t index = MainState.MeigaraIndex;
    Guarded([&index] { RedrawChart(true, index); });
}

void TFPerspec::btReRunClick() {
    const TMainState& m = MainState;
    // In these two cases the new run can draw on this same window. Otherwise the window is given
    // up first and the chart is redrawn without it.
    if (m.MacroKind == 0 || m.MacroRunState.UseUserCanvas != 0) {
        ReRun();
        return;
    }
    Forget();
    MainState.SuppressPaint = 0;
    int32_t index = MainState.MeigaraIndex;
    Guarded([&index] { RedrawChart(true, index); });
}

void TFPerspec::EquationChange() { ReRun(); }

void ShowUserCanvasForm(QWidget* mainWindow, TBaseBiML* interpreter) {
    // The interpreter is taken over only when a window is made; an existing one keeps the
    // interpreter it was built with.
    if (FPerspec == nullptr) FPerspec = new TFPerspec(interpreter, mainWindow);
    // A reused window may still show the box from an earlier run. AddEquations shows it again when
    // a run supplies equations.
    FPerspec->Equation->hide();
    FPerspec->show();
}
