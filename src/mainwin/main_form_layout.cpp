// The main window's layout, paint cycle, colours, flat look, menu captions and hints.
#include "mainwin/main_form.h"

#include "chart/main_layout.h"
#include "chart/page_handlers.h"
#include "core/color_table.h"
#include "chart/chart_title.h"
#include "chart/paint_entry.h"
#include "chart/show_meigara_chart.h"
#include "state/settings_record.h"
#include "mainwin/chart_view.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form_pages.h"
#include "mainwin/menu_width_captions.h"
#include "mainwin/user_toolbar_view.h"
#include "lists/list_page_widget.h"
#include "lists/chumoku_page_widget.h"
#include "lists/ranking_page_widget.h"
#include "pages/data_page_widget.h"
#include "pages/settings_pages_widget.h"
#include "pages/sisu_page_widget.h"
#include "pages/toshi_kanri_widget.h"
#include "pages/kessan_page_widget.h"
#include "pages/sihyo_page_widget.h"
#include "commands/user_toolbar.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

using C = TMainControl;

// Design height of sbLeftAllowButton: the size of every bar button.
constexpr int32_t DesignButtonSize = 24;

// Turns the window's size, fonts and colours into a layout and brings the chart images to the
// screen. LayoutMainWindow sets fonts and colours, measures, has MainLayout computed and applies
// it; a needed redraw is queued by SchedulePaint, so several requests end in one drawing.
// FormPaint and ShowMeigaraChart draw into images, and ShowChartImages then updates the widgets
// that show them. The pending flags tie these steps together, and MainState.SuppressPaint can hold
// back a resize. eventFilter feeds in painting, keys, mouse events and tooltips.
void SetColors(QWidget* w, const TColor* back, const TColor* text) {
    QPalette pal = w->palette();
    if (back != nullptr) {
        pal.setColor(QPalette::Window, TColorToQColor(*back));
        pal.setColor(QPalette::Button, TColorToQColor(*back));
    }
    if (text != nullptr) {
        pal.setColor(QPalette::WindowText, TColorToQColor(*text));
        pal.setColor(QPalette::ButtonText, TColorToQColor(*text));
    }
    w->setPalette(pal);
}

// QColor::name gives the form "#rrggbb", which style sheets accept; white becomes "#ffffff".
QString CssColor(TColor c) { return TColorToQColor(c).name(); }

// Tabs in bktab with the chart text colour at the font size; width 0 leaves it to the text.
// A scheme may give the text the tab colour itself: keep the captions readable.
QString TabStyleSheet(int width) {
    const TColor back = GetSettingColor(90);
    TColor text = GetSettingColor(10);
    // With equal colours, a tab colour darker than half of the 0 to 255 lightness range gets white
    // text and any other gets black.
    if (ColorToRGB(text) == ColorToRGB(back)) text = TColorToQColor(back).lightness() < 128 ? clWhite : clBlack;
    QString css = QStringLiteral("QTabBar::tab { background: %1; color: %2; padding: 3px 6px; ")
                      .arg(CssColor(back), CssColor(text));
    // The tab rule is still open here, so the optional parts must be added before the closing
    // brace further down. A font size of 0 leaves the font alone.
    if (Settings.FontSize > 0) css += QStringLiteral("font-size: %1pt; ").arg(Settings.FontSize);
    // A width of 80 gives "width: 78px". The second padding replaces the first, because side
    // padding would come on top of the fixed width. Widths of 12 or less, including 0, leave the
    // tab to fit its text.
    if (width > 12) css += QStringLiteral("width: %1px; padding: 3px 0px; ").arg(width - 2);
    css += QStringLiteral("} QTabBar::tab:selected { font-weight: bold; }");
    return css;
}

}  // namespace

// The tabs of both page controls in the tab colour; the main tabs share the page width.
void TMainForm::StyleTabs() {
    // Reads MainLayout, so the width is current only after ComputeMainLayout; that is why
    // LayoutMainWindow calls this method again after ApplyMainColors has already done so.
    const int pageTabWidth = MainLayout[C::PageControl1].Width / MainPageCount - 1;
    const QString pageCss = TabStyleSheet(pageTabWidth);
    // Setting a style sheet makes Qt restyle the widget even if the text is the same, so an
    // unchanged sheet is not set again.
    if (Controls.PageControl1->tabBar()->styleSheet() != pageCss) Controls.PageControl1->tabBar()->setStyleSheet(pageCss);
    const QString dataCss = TabStyleSheet(0);
    if (Controls.DataBook->tabBar()->styleSheet() != dataCss) Controls.DataBook->tabBar()->setStyleSheet(dataCss);
}

void TMainForm::SetMenuOwnerDrawn(bool on) {
    // Switching off twice does nothing, but switching on again goes through, so that new colours
    // or a new window width take effect.
    if (on == menuOwnerDrawn_ && !on) return;
    menuOwnerDrawn_ = on;
    QMenuBar* bar = menuBar();
    // Only colour scheme 5 gets the drawn look. For other schemes the flag stays on while the bar
    // looks normal, and the next call with false resets sheet and captions once more.
    if (!on || Settings.FormColorNo != 5) {
        bar->setStyleSheet(QString());
        CaptionMainMenuByWidth();
        return;
    }
    bar->setStyleSheet(QStringLiteral("QMenuBar { background: %1; } QMenuBar::item { background: %1; color: %2; }")
                           .arg(CssColor(GetSettingColor(79)), CssColor(GetSettingColor(84))));
    const int32_t width = frameGeometry().width();
    for (QMenu* menu : MenuBar.Menus) {
        const std::string caption =
            OwnerDrawnMenuCaption(FromQt(menu->objectName()), FromQt(menu->title()), width);
        // An empty caption means that there is none for this menu, and its title stays.
        if (!caption.empty()) menu->setTitle(ToQt(caption));
    }
}

// Builds the client area from the inside out: the controls first, then the page flags, then the
// page contents, and the image hooks last, when the boxes exist. The order matters because each
// step looks up what an earlier one created.
void TMainForm::CreateMainControls() {
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setAutoFillBackground(true);
    setCentralWidget(Client);
    Controls.Create(Client);
    QWidget* chart = Controls[C::ChartBox];
    // With this policy Qt emits customContextMenuRequested instead of handling the right click
    // itself; the position is in chart coordinates and is mapped to the screen for the popup.
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart, &QWidget::customContextMenuRequested, this, [this, chart](const QPoint& at) {
        // ListMenus is nullptr until the list menus are created, and the controls already exist
        // before that.
        if (MainState.PopupAutoOn && ListMenus)
            ListMenus->PopUpMenu1->popup(chart->mapToGlobal(at));
    });
    connect(Controls.PageControl1, &QTabWidget::currentChanged, this, [this] {
        // FormResize reads this flag to decide whether suppressed painting also holds back the
        // layout.
        MainState.ChartPageActive = Controls.PageControl1->currentWidget() == Controls.ChartPage;
        const QWidget* page = Controls.PageControl1->currentWidget();
        MainState.SihyoPageActive = page != nullptr && page->objectName() == QStringLiteral("SihyoPage");
    });
    // After the page flags above, which the handlers read.
    PageWiring = new TMainPageWiring(this, Controls);
    AddListPage();
    // Finds a page by its object name; the result is nullptr if the tab widget holds no page of
    // that name.
    auto pageSheet = [this](TMainPage p) {
        return Controls.PageControl1->findChild<QWidget*>(QString::fromLatin1(MainPageName(p)));
    };
    InstallRankingPage(pageSheet(TMainPage::Ranking));
    InstallSetteiPage(pageSheet(TMainPage::Settei), [this] { ShowDisplayState(); });
    InstallFlagPage(pageSheet(TMainPage::Flag), [this] {
        ShowDisplayState();
        // SetSpeedButtonsFlat resets SuppressPaint to 0 as a side effect, so the value is saved
        // and put back around the call.
        const uint8_t suppress = MainState.SuppressPaint;  // the chart stays hidden behind the page
        SetSpeedButtonsFlat(Settings.SpeedBtnFlatFlag);
        MainState.SuppressPaint = suppress;
        UpdateUserToolButtons();
    });
    InstallChumokuPage(pageSheet(TMainPage::Chumoku));
    InstallSisuPage(pageSheet(TMainPage::Sisu));
    InstallDataPage(pageSheet(TMainPage::Data));
    InstallToshiKanriPage(pageSheet(TMainPage::ToshiKanri));
    InstallKessanPage(pageSheet(TMainPage::Kessan));
    InstallSihyoPage(pageSheet(TMainPage::Sihyo));
    // Only the speed buttons get the filter, because their tooltips are placed by
    // ApplicationShowHint; other controls keep Qt's own placing.
    for (int i = 0; i < MainControlCount; ++i)
        if (IsSpeedButton(MainControlAt(i)) && Controls.Widgets[i] != nullptr)
            Controls.Widgets[i]->installEventFilter(this);
    HookChartImages(true);
}

void TMainForm::AddListPage() {
    QWidget* page = Controls.PageControl1->findChild<QWidget*>(QString::fromLatin1(MainPageName(TMainPage::List)));
    if (page == nullptr) return;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The hooks are registered outside this window and may be called after the page is gone.
    // QPointer is then null, so each hook tests it first.
    QPointer<TListPageWidget> list = new TListPageWidget(page);
    layout->addWidget(list);
    TPageHooks hooks;
    hooks.Show = [list] {
        if (list) list->ShowPage();
    };
    hooks.Apply = [list] {
        if (list) list->LeavePage();
    };
    // A resize runs the same ShowPage as opening the page does.
    hooks.Resize = [list] {
        if (list) list->ShowPage();
    };
    RegisterPageHooks(TMainPage::List, std::move(hooks));
}

// The hook captures this window, so it has to be switched off before the window goes away if the
// images can still change; false replaces it with an empty function.
void TMainForm::HookChartImages(bool on) {
    for (QWidget* w : Controls.Widgets)
        if (auto* box = qobject_cast<TImageBox*>(w))
            box->Image().SetChangeHook(on ? std::function<void()>([this] { ChartImagesChanged(); })
                                          : std::function<void()>());
}

// Queued, so that a redraw in progress finishes before its images are shown; the images
// are shown in the same turn of the event loop that changed them, unless a handler has
// shown them meanwhile.
void TMainForm::ChartImagesChanged() {
    // Many changes in one redraw lead to a single showing: the first sets the flag and queues the
    // call, the rest return here.
    if (imagesPending_) return;
    imagesPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // ShowChartImages clears the flag, so if a handler has shown the images in the
            // meantime, the queued call does nothing.
            if (imagesPending_) ShowChartImages();
        },
        Qt::QueuedConnection);
}

// Needs the fonts and tab styles already set, since tab heights and text widths come from them;
// LayoutMainWindow therefore calls it after both.
TMainLayoutInput TMainForm::MeasureLayoutInput() const {
    TMainLayoutInput in;
    in.ClientWidth = Client->width();
    in.ClientHeight = Client->height();
    in.OuterWidth = frameGeometry().width();
    in.ButtonSize = DesignButtonSize;
    in.PageTabHeight = Controls.PageTabHeight();
    in.PageFrameWidth = 0;  // document-mode tab widgets have no frame
    in.PageFrameHeight = 0;
    in.DataTabHeight = Controls.DataTabHeight();
    QFont scaleFont = font();
    // The scale is one point smaller than the set size but not below 6: a size of 9 gives 8, and 5
    // gives 6 rather than 4.
    scaleFont.setPointSize(std::max(6, Settings.FontSize - 1));
    in.ScaleTextWidth = QFontMetrics(scaleFont).horizontalAdvance(QStringLiteral("1234567"));
    in.SearchCodeWidth = 60;
    in.SearchNameWidth = DesignButtonSize;
    in.ToolButtonHeight = TUserToolBarView::ButtonHeight;
    // Loading the toolbar for its rows can change the captions: measure them again then.
    for (int pass = 0; ToolBarView != nullptr && pass < 2; ++pass) {
        // The caption width decides the button width and so the number of rows, while counting the
        // rows can change the captions. If the width has changed afterwards, one more pass
        // measures again; two passes are the limit, so the loop cannot go on for ever.
        in.ToolCaptionWidth = ToolBarView->CaptionWidth();
        int32_t perRow = 0;
        in.ToolBarRows = CalcUserToolBarRows(perRow, 0, in.ClientWidth,
                                             ToolBarButtonWidth(in.OuterWidth, in.ToolCaptionWidth));
        in.ToolBarPerRow = perRow;
        if (ToolBarView->CaptionWidth() == in.ToolCaptionWidth) break;
    }
    return in;
}

// Fonts and colours come first because the measuring depends on them, and Arrange comes last
// because it needs the computed button width. Before CreateMainControls there is no Client, and
// the call does nothing.
void TMainForm::LayoutMainWindow(bool redraw, int32_t issueIndex) {
    if (Client == nullptr) return;
    if (Settings.FontSize > 0) {
        QFont f = Controls[C::SpeedNotebook]->font();
        f.setPointSize(Settings.FontSize);
        Controls[C::SpeedNotebook]->setFont(f);
        QFont toolFont = Controls[C::ToolBar1]->font();  // keeps the toolbar's gothic face
        toolFont.setPointSize(Settings.FontSize);
        Controls[C::ToolBar1]->setFont(toolFont);
    }
    // Also sets SuppressPaint to 0, so after a layout a resize is no longer held back.
    SetSpeedButtonsFlat(Settings.SpeedBtnFlatFlag);
    ApplyMainColors();
    ComputeMainLayout(MeasureLayoutInput(), issueIndex, MainLayout);
    StyleTabs();
    const bool resized = Controls.Apply(MainLayout);
    if (ToolBarView != nullptr) ToolBarView->Arrange(MainLayout.ToolBarButtonWidth);
    // Without a forced redraw the chart is drawn again only if applying the layout changed a size;
    // the images still fit otherwise.
    if (resized || redraw) SchedulePaint();
}

// A null colour leaves that role of the palette as it is, so Client gets only a background and the
// single buttons only a text colour.
void TMainForm::ApplyMainColors() {
    if (Client == nullptr) return;
    const TMainColors c = GetMainColors();
    SetColors(Client, &c.Form, nullptr);
    SetColors(Controls[C::ToolBar1], &c.ToolBar, &c.ToolBarText);
    SetColors(Controls[C::ToolBarPanel], &c.ToolBar, nullptr);
    SetColors(Controls[C::SpeedNotebook], &c.SpeedBar, &c.SpeedBarText);
    StyleTabs();
    // Ends the drawn look of the menus, so a caller that wants it has to switch it on after this
    // method.
    SetMenuOwnerDrawn(false);
    SetColors(Controls.ChartPage, &MainState.Controls.PageColor, nullptr);
    for (int i = 0; i < MainControlCount; ++i)
        if (TakesSpeedBarTextColor(MainControlAt(i)) && Controls.Widgets[i] != nullptr)
            SetColors(Controls.Widgets[i], nullptr, &c.SpeedBarText);
}

void TMainForm::SetSpeedButtonsFlat(bool flat) {
    // Lifts any suppression of painting, also the one a tooltip has set. A caller that must keep
    // it has to save the value first, as the flag page does.
    MainState.SuppressPaint = 0;
    for (int i = 0; i < MainControlCount; ++i)
        if (FollowsFlatLook(MainControlAt(i)))
            if (QToolButton* b = Controls.Button(MainControlAt(i))) b->setAutoRaise(flat);
}

void TMainForm::CaptionMainMenuByWidth() {
    const int32_t width = frameGeometry().width();
    for (QMenu* menu : MenuBar.Menus) {
        const std::string caption = MenuCaptionForWidth(FromQt(menu->objectName()), width);
        if (!caption.empty()) menu->setTitle(ToQt(caption));
    }
}

// Runs for each step of a dragged edge: the layout follows at once, while the chart is drawn later
// from the event loop. It does nothing while the window is being destroyed, or while the chart
// page is active and painting is suppressed.
void TMainForm::FormResize() {
    TMainState& m = MainState;
    if (m.FormDestroying) return;
    // The other pages lay themselves out when their features come.
    if (m.ChartPageActive && m.SuppressPaint) return;
    Settings.RangeStartDno = 0;
    CaptionMainMenuByWidth();
    LayoutMainWindow(true, m.MeigaraIndex);
    // The redraw waits for the event loop, so that the steps of a dragged window edge and
    // the first show draw once.
    resizePending_ = true;
    // LayoutMainWindow has normally queued the paint already, and this call then changes nothing.
    // The flag set above makes that queued paint go through ShowMeigaraChart.
    SchedulePaint();
}

void TMainForm::FormPaint() {
    // A call that only consumes the one-shot skip leaves a queued paint to draw.
    if (!MainState.ChildFormsClosing) paintPending_ = resizePending_ = false;
    // Draws into the images in memory; the call after it brings them to the screen.
    RunFormPaint();
    ShowChartImages();
}

void TMainForm::ShowMeigaraChart() {
    // Cleared before the drawing, so a paint still waiting in the event loop finds nothing to do,
    // while a request made during the drawing queues a new one.
    paintPending_ = resizePending_ = false;
    ::ShowMeigaraChart();
    ShowChartImages();
}

// The images as the last redraw left them, with the controls' visibility it decided.
void TMainForm::ShowChartImages() {
    // Cleared first, so that a queued showing from ChartImagesChanged is dropped, while a change
    // made from here on queues a new one.
    imagesPending_ = false;
    // The drawing may have changed visibility in MainLayout, so it is applied again although the
    // sizes may be the same.
    Controls.Apply(MainLayout);
    for (QMenu* menu : MenuBar.Menus) menu->setEnabled(!MainState.Controls.MenusDisabled);
    if (QToolButton* timer = Controls.Button(C::sbTimer)) timer->setChecked(MainState.SlideShowOn);
    ShowDisplayState();
    Controls.ShowCursorLabels();
    ShowOverlayState();
    // update only marks the widgets and lets Qt paint them together later; UpdateChartImages uses
    // repaint where the picture must appear at once.
    Client->update();
    for (QWidget* w : Controls.Widgets)
        if (w != nullptr && qobject_cast<TImageBox*>(w) != nullptr) w->update();
    Controls[C::CommentPanel]->update();
}

void TMainForm::DrawChartTitle() {
    ::DrawChartTitle(&MainState.ChartBox.Canvas(), MainState.MeigaraIndex);
    ShowChartImages();
}

void TMainForm::RepaintCommentPanel() { Controls[C::CommentPanel]->repaint(); }

// The multi-issue display draws on the window's own surface, under its controls.
void TMainForm::PaintWideSurface() {
    // Called during Client's paint event, the time when Qt allows a painter on a widget. The
    // background is filled before the event and the child controls are painted after it, so the
    // image lies between them.
    if (Settings.DispMode != 4) return;
    QPainter p(Client);
    p.drawImage(0, 0, MainState.MainFormImage.Image());
}

// Paints before it returns, so a handler that does not go back to the event loop still shows its
// progress. Hidden boxes are left out.
void TMainForm::UpdateChartImages() {
    if (Settings.DispMode == 4) Client->repaint();
    Controls.ShowCursorLabels();
    for (QWidget* w : Controls.Widgets)
        if (w != nullptr && qobject_cast<TImageBox*>(w) != nullptr && w->isVisible()) w->repaint();
    Controls[C::CommentPanel]->repaint();
}

void TMainForm::ClearSearchCode() {
    Controls.sbSearchCode->clear();
    // Shows the empty field at once, even if the calling handler keeps the event loop waiting.
    Controls.sbSearchCode->repaint();
}

void TMainForm::ClearPrintMemo() {
    Controls.PrintMemo->clear();
    Controls.PrintMemo->repaint();
}

void TMainForm::AppendPrintLine(const std::string& line) {
    QPlainTextEdit* memo = Controls.PrintMemo;
    if (memo == nullptr) return;
    // A colour scheme may give the page text the colour of its background: keep it readable.
    QPalette palette = memo->palette();
    const QColor text = palette.color(QPalette::Text);
    // White text on white becomes black; any other text equal to its background becomes gray. The
    // changed palette stays, so the next line normally passes this test unchanged.
    if (text == palette.color(QPalette::Base)) {
        palette.setColor(QPalette::Text, text == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::gray));
        memo->setPalette(palette);
    }
    memo->appendPlainText(ToQt(line));
}

void TMainForm::SchedulePaint() {
    if (paintPending_) return;
    paintPending_ = true;
    // A delay of 0 runs the paint once the current events are done. Tying it to this window means
    // that Qt drops it if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // FormPaint or ShowMeigaraChart may have been called directly in the meantime and cleared
        // the flag; the chart is then not drawn a second time.
        if (!paintPending_) return;
        const bool resized = resizePending_;
        resizePending_ = false;
        // Only a real resize of the single-issue display builds the chart anew through
        // ShowMeigaraChart; display mode 4 draws through FormPaint even after a resize.
        if (resized && Settings.DispMode != 4)
            ShowMeigaraChart();
        else
            FormPaint();
    });
}

void TMainForm::WindowStateChanged() {
    const bool minimized = isMinimized();
    // Only the step from minimised to not minimised queues a paint; other changes of the window
    // state do not.
    if (wasMinimized_ && !minimized) SchedulePaint();
    wasMinimized_ = minimized;
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window previews every key before the focused control gets it.
    if (windowHandle() != nullptr && !keyPreviewOn_) {
        // The native window does not exist before the window is first shown, so the filter cannot
        // be installed in the constructor; the flag keeps it to one installation.
        windowHandle()->installEventFilter(this);
        keyPreviewOn_ = true;
    }
    // Spontaneous show events come from the window system, for example on a restore; only a show
    // by the program needs the full layout.
    if (!event->spontaneous()) {
        LayoutMainWindow(true, MainState.MeigaraIndex);
        SchedulePaint();
    }
}

QPoint TMainForm::PositionButtonHint(const QWidget* control) {
    // The hint starts at the middle of the button, 50 pixels above its lower edge: for a button 24
    // high, that is 26 pixels above its top. If the button's top is at y = 10 on a screen starting
    // at 0, this gives -16, and the hint opens at the lower edge instead.
    const QPoint above = control->mapToGlobal(QPoint(control->width() / 2, control->height() - 50));
    // A hint that would start above the screen (window at the top) opens below the button.
    const QScreen* screen = control->screen();
    if (screen != nullptr && above.y() < screen->availableGeometry().top())
        return control->mapToGlobal(QPoint(control->width() / 2, control->height()));
    return above;
}

bool TMainForm::ApplicationShowHint(QWidget* control, QHelpEvent*) {
    // Set even if the control has no tooltip; it lasts until SetSpeedButtonsFlat or another writer
    // changes it.
    MainState.SuppressPaint = 1;
    const QString tip = control->toolTip();
    if (tip.isEmpty()) return false;
    QToolTip::showText(PositionButtonHint(control), tip, control);
    // True tells Qt that the event is handled, so it does not show the tooltip again at its own
    // place.
    return true;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys arrive at the native window before Qt passes them to the focused widget, which is what
    // makes the preview possible. The event is then handed on to the base class like any other.
    if (watched == windowHandle()) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            PreviewKey(event);
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == Client) {
        switch (event->type()) {
            case QEvent::Paint:
                PaintWideSurface();
                // The base class lets the event continue, so Client's normal painting still takes
                // place after the image is drawn.
                return QMainWindow::eventFilter(watched, event);
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
                return FormMouseEvent(event);
            default:
                return QMainWindow::eventFilter(watched, event);
        }
    }
    // Reached for the speed buttons, on which CreateMainControls installed this filter.
    if (event->type() == QEvent::ToolTip) {
        if (auto* w = qobject_cast<QWidget*>(watched))
            return ApplicationShowHint(w, static_cast<QHelpEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}
