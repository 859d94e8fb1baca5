/*
 * Builds the indicator page in Qt and carries the views' results to the screen. ShowSihyoPage lays
 * out the controls, sizes the shared bitmap, refreshes the page's view and copies the table model
 * into the grid; button clicks run their handler and then the same copy step, ShowViewResult. The
 * image widget paints the shared bitmap and handles the cross cursor inside it, while the page
 * handles mouse moves outside it. Layout has to come before drawing, because views draw at the
 * bitmap's current size and divide the grid's client width among columns.
 */
#include "pages/sihyo_page_widget.h"

#include "chart/cross_cursor.h"
#include "chart/page_handlers.h"
#include "data/data_paths.h"
#include "pages/before_cmp_file.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_minna.h"
#include "pages/sihyo_page.h"
#include "pages/sihyo_page_state.h"
#include "pages/sihyo_toraku.h"
#include "platform/file_chooser.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// The chart image: shows MainState.OtherDataImage and hands the mouse to the cross cursor.
class TSihyoImageView : public QWidget {
public:
    explicit TSihyoImageView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("OtherDataImage"));
        // Without tracking Qt reports moves only while a mouse button is held, and the cursor
        // could not follow the pointer.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The bitmap is drawn unscaled from the corner. ArrangeControls gives widget and bitmap
        // the same size, so mouse positions are also bitmap positions.
        p.drawImage(0, 0, MainState.OtherDataImage.Image());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        // Passes the last cursor position along with the new one; 0, 0 stands for no cursor on the
        // image.
        MoveOtherDataCursor(MainState.SihyoMouseX, MainState.SihyoMouseY, at.x(), at.y(),
                            Settings.OtherDataPageNo, SihyoSeries[1], SihyoSeries[2]);
        update();
    }
};

namespace {

// Grouped buttons are checkable and exclude each other, so one of them stays pressed; the others
// act as plain push buttons.
struct TButtonRow {
    const char* Name;
    const char* Caption;
    bool Enabled;
    bool Grouped;
};
// The view buttons in the panel's order; the disabled ones select no view.
constexpr TButtonRow kViewButtons[] = {
    {"SijoZanBtn", "3市場残", false, true},       {"TorakusuBtn", "騰落数", false, true},
    {"TakayasuBtn", "新高安", false, true},       {"TorakuRatioBtn", "騰落ﾚｼｵ", true, true},
    {"KibobetuBtn", "規模別", false, true},       {"KawaseBtn", "為替", true, true},
    {"ShanhaiBtn", "上海50", false, true},        {"Gyoshubtn", "業種別", true, true},
    {"SelectGyoshuBtn", "参", true, false},       {"kabukaSisuBtn", "各指数", true, true},
    {"MeigaraHikakuBtn", "買売のまとめ", true, false}, {"SinyoZanBtn", "信用残", true, true},
    {"ReitBtn", "REIT", true, true},              {"SelectReitBtn", "参", true, false},
    {"MinnaBuyBtn", "買", true, false},           {"MinnaSellBtn", "売", true, false},
    {"MinnaHistricalBtn", "履歴", true, false},   {"MinNewMinnaBtn", "新", true, false},
    {"MinnaURLBtn", "HP1", true, true},           {"KabuTechURLBtn", "HP2", true, true},
};

// The recommended-list buttons: their own handlers, captions in blue.
struct TListButton {
    const char* Name;
    const char* Hint;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // convert to one.
    void (*Click)();
};
const TListButton kListButtons[] = {
    {"MeigaraHikakuBtn", "買い、売り銘柄のまとめ比較", &MeigaraHikakuBtnClick},
    {"MinnaBuyBtn", "買い銘柄の個別表示", &MinnaBuyBtnClick},
    {"MinnaSellBtn", "売り銘柄の個別表示", &MinnaSellBtnClick},
    {"MinnaHistricalBtn", "作成済みの銘柄リストを編集あるいはリストの新規作成", &MinnaHistricalBtnClick},
    {"MinNewMinnaBtn", "売買推奨HPから銘柄リストを取得", &MinNewMinnaBtnClick},
    {"MinnaURLBtn", nullptr, [] { MinnaURLBtnClick("MinnaURLBtn"); }},
    {"KabuTechURLBtn", nullptr, [] { MinnaURLBtnClick("KabuTechURLBtn"); }},
};

// Null tells BuildButtons to connect one of the general handlers instead. The result points into a
// static table, so a click handler may keep it.
const TListButton* ListButton(const std::string& name) {
    for (const TListButton& b : kListButtons)
        if (name == b.Name) return &b;
    return nullptr;
}

// Buttons whose caption colour the page resets to black.
constexpr const char* kCaptionButtons[] = {"TorakuRatioBtn", "KawaseBtn", "SinyoZanBtn", "Gyoshubtn",
                                           "ReitBtn", "SijoZanBtn", "kabukaSisuBtn"};

constexpr QRgb kSilver = 0xC0C0C0;
constexpr int kImageTop = 180;
constexpr int kImageLeft = 50;
constexpr int kGridTop = 40;
constexpr int kGridWidth = 640;
constexpr int kGridHeight = 130;
constexpr int kPeriodTops[4] = {40, 70, 100, 130};

void SetCaptionColor(QWidget* w, bool red) {
    // Callers pass the result of a lookup by name, which is null when the panel has no such
    // button.
    if (w == nullptr) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::ButtonText, red ? Qt::red : Qt::black);
    w->setPalette(pal);
}

}  // namespace

TSihyoPageWidget::TSihyoPageWidget(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("SihyoScrollBox"));
    // ArrangeControls sizes the content itself, so that it can be wider than the viewport and
    // scroll.
    setWidgetResizable(false);
    content_ = new QWidget(this);
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(kSilver));
    // The buttons keep the face colour whatever the window's own colours are, so the
    // black and red captions stay readable.
    pal.setColor(QPalette::Button, QColor(0xC8D0D4));
    pal.setColor(QPalette::ButtonText, Qt::black);
    content_->setPalette(pal);
    // Tracking together with the event filter lets the page notice the pointer on the bare area
    // around the image, where the cursor has to go.
    content_->setMouseTracking(true);
    content_->installEventFilter(this);
    setWidget(content_);

    // Needs content_ as the parent and creates panel_, on which ArrangeControls and ShowViewResult
    // rely.
    BuildButtons();
    grid_ = new QTableWidget(content_);
    grid_->setObjectName(QStringLiteral("OtherDataGrid"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setGeometry(0, kGridTop, kGridWidth, kGridHeight);

    for (int b = 0; b < 4; ++b) {
        periodButtons_[b] = new QPushButton(content_);
        periodButtons_[b]->setObjectName(QStringLiteral("OtherDataDot%1Btn").arg(b + 1));
        periodButtons_[b]->setToolTip(ToQt(std::string("データの表示期間を指定")));
        periodButtons_[b]->setGeometry(0, kPeriodTops[b], 60, 24);
        connect(periodButtons_[b], &QPushButton::clicked, this, [this, b] {
            // Periods are numbered from 1, the button array from 0.
            OtherDataDotBtnClick(b + 1);
            ShowViewResult();
        });
    }
    helpBtn_ = new QPushButton(ToQt(std::string("ヘルプ")), content_);
    helpBtn_->setObjectName(QStringLiteral("HelpBtn"));
    connect(helpBtn_, &QPushButton::clicked, this,
            [this] { CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, 75); });

    image_ = new TSihyoImageView(content_);
    dataBtn_ = new QPushButton(ToQt(std::string("ﾃﾞｰﾀ参照")), content_);
    dataBtn_->setObjectName(QStringLiteral("OtherDataBtn"));
    connect(dataBtn_, &QPushButton::clicked, this, [this] { OtherDataBtnClick(); });
    dataLabel_ = new QLabel(ToQt(std::string("←ここでデータを追加してください(ｵﾌﾟｼｮﾝが使える時は自動)。")), content_);
    dataLabel_->setObjectName(QStringLiteral("OtherDataLabel"));
    comment_ = new QLabel(content_);
    comment_->setObjectName(QStringLiteral("SihyoCommentLabel"));
}

void TSihyoPageWidget::BuildButtons() {
    panel_ = new QWidget(content_);
    panel_->setObjectName(QStringLiteral("OtherDataPanel"));
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    auto* group = new QButtonGroup(panel_);
    // Pressing one member releases the previous one. Only checkable buttons are added, so the
    // plain ones do not disturb the pressed state.
    group->setExclusive(true);
    for (const TButtonRow& b : kViewButtons) {
        auto* button = new QPushButton(ToQt(std::string(b.Caption)), panel_);
        button->setObjectName(QString::fromLatin1(b.Name));
        // As wide as the caption needs: the style's minimum would push the row past the page.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 12);
        button->setEnabled(b.Enabled);
        row->addWidget(button);
        if (b.Grouped) {
            button->setCheckable(true);
            group->addButton(button);
        }
        const std::string name = b.Name;
        if (const TListButton* list = ListButton(name)) {
            if (list->Hint != nullptr) button->setToolTip(ToQt(std::string(list->Hint)));
            QPalette blue = button->palette();
            blue.setColor(QPalette::ButtonText, Qt::blue);
            button->setPalette(blue);
            // The list handlers draw and fill the model only; ShowViewResult brings both to the
            // screen.
            connect(button, &QPushButton::clicked, this, [this, list] {
                list->Click();
                ShowViewResult();
            });
            continue;
        }
        // Both open a selection through their own handler and do not go through SijoZanBtnClick,
        // although one of them has a view number.
        if (name == "SelectGyoshuBtn" || name == "SelectReitBtn") {
            connect(button, &QPushButton::clicked, this, [this, name] {
                if (name == "SelectGyoshuBtn")
                    SelectGyoshuBtnClick();
                else
                    SelectReitBtnClick();
                ShowViewResult();
            });
            continue;
        }
        connect(button, &QPushButton::clicked, this, [this, name] {
            bool bold = false;
            // The note is chosen by the view number of the button; a button without one gets
            // number 0 and with it the general note in normal weight.
            comment_->setText(ToQt(SihyoCommentText(SihyoViewOfButton(name), bold)));
            QFont font = comment_->font();
            font.setBold(bold);
            comment_->setFont(font);
            SijoZanBtnClick(name);
            ShowViewResult();
        });
    }
    // Fixes the panel's width, which ArrangeControls needs for centring and for the width of the
    // content.
    panel_->adjustSize();
}

// Places the controls from the viewport size. For 900 x 600 the grid starts at x = 130, the period
// buttons at 780, and the image is 800 x 370 at (50, 180) with the data button at y = 555.
void TSihyoPageWidget::ArrangeControls() {
    // The lower limits keep the layout usable in a tiny window; the image can still shrink to a
    // height of 1, but not to 0 or less.
    const int w = std::max(viewport()->width(), 200);
    const int h = std::max(viewport()->height(), 200);
    // A row wider than the page widens the page, which then scrolls, so no button is cut off.
    content_->resize(std::max(w, panel_->width() + 4), h);
    panel_->move(std::max(2, w / 2 - panel_->width() / 2), 5);
    grid_->move(w / 2 - grid_->width() / 2, kGridTop);
    const int imageWidth = std::max(w - 100, 1);
    const int imageHeight = std::max(h - kImageTop - 50, 1);
    // The bitmap changes size here, so the view has to be drawn again afterwards.
    MainState.OtherDataImage.SetSize(imageWidth, imageHeight);
    image_->setGeometry(kImageLeft, kImageTop, imageWidth, imageHeight);
    dataBtn_->adjustSize();
    dataBtn_->move(kImageLeft, kImageTop + imageHeight + 5);
    dataLabel_->adjustSize();
    dataLabel_->move(dataBtn_->x() + dataBtn_->width() + 13, dataBtn_->y() + 3);
    comment_->move(dataLabel_->x(), dataLabel_->y() + dataLabel_->height() + 5);
    for (int b = 0; b < 4; ++b) periodButtons_[b]->move(grid_->x() + grid_->width() + 10, kPeriodTops[b]);
    helpBtn_->adjustSize();
    helpBtn_->move(periodButtons_[3]->x() + periodButtons_[3]->width() + 40, kPeriodTops[3] - 5);
}

void TSihyoPageWidget::ShowComment(int view) {
    bool bold = false;
    comment_->setText(ToQt(SihyoCommentText(view, bold)));
    QFont font = comment_->font();
    font.setBold(bold);
    comment_->setFont(font);
    comment_->adjustSize();
}

void TSihyoPageWidget::ShowSihyoPage() {
    // Resizing the content can show or hide scroll bars, which resizes the viewport and leads
    // through resizeEvent back here; showing_ stops that inner call.
    if (Settings.DataKind != 3 || showing_) return;
    showing_ = true;
    try {
        QFont font = grid_->font();
        if (Settings.FontSize > 0) font.setPointSize(Settings.FontSize);
        grid_->setFont(font);
        grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 2);
        // The image is about to be redrawn, so no cursor is left on it.
        MainState.SihyoMouseX = MainState.SihyoMouseY = 0;
        ArrangeControls();
        MainState.OtherDataImage.Canvas().FillRect(0, 0, MainState.OtherDataImage.Width(),
                                                   MainState.OtherDataImage.Height());
        SihyoPageState.RedViewButton.clear();
        // Must be set before the refresh, since views compute their column widths from it.
        SihyoPageState.GridClientWidth = grid_->viewport()->width();
        if (Settings.OtherDataPageNo == 0) Settings.OtherDataPageNo = 1;
        ShowComment(Settings.OtherDataPageNo);
        RefreshSihyoPage();
    } catch (...) {
    }
    ShowViewResult();
    showing_ = false;
}

// Copies the state left by the last view into the widgets and can be called repeatedly: setItem
// replaces the former item and deletes it.
void TSihyoPageWidget::ShowViewResult() {
    const TSihyoGridModel& g = SihyoPageState.Grid;
    grid_->setColumnCount(g.ColCount);
    grid_->setRowCount(g.RowCount);
    for (int col = 0; col < g.ColCount; ++col) grid_->setColumnWidth(col, g.ColWidths[static_cast<std::size_t>(col)]);
    for (int row = 0; row < g.RowCount; ++row)
        for (int col = 0; col < g.ColCount; ++col) {
            auto* item = new QTableWidgetItem(ToQt(g.Cell(col, row)));
            // The first column doubles as the chart's legend: rows 1 to 10 take the colour of the
            // series with the same number, the heads and later rows are black.
            if (col == 0) item->setForeground(TColorToQColor(row >= 1 && row <= 10 ? SihyoSeriesColor(row) : clBlack));
            item->setBackground(row == 0 ? QColor(0xD3D3D3) : row % 2 == 0 ? QColor(0xEDEDED) : QColor(Qt::white));
            grid_->setItem(row, col, item);
        }
    for (const char* name : kCaptionButtons)
        SetCaptionColor(panel_->findChild<QWidget*>(QString::fromLatin1(name)), SihyoPageState.RedViewButton == name);
    for (int b = 0; b < 4; ++b) {
        periodButtons_[b]->setText(ToQt(std::to_string(Settings.MaxOtherDataNumSet[b + 1]) + "日"));
        SetCaptionColor(periodButtons_[b], MainPageState.OtherDataRedButton == b + 1);
    }
    // The button named in the state is pressed as well, so a view started without a click on it
    // still shows the right one; buttons that cannot be checked are left alone.
    if (auto* pressed = panel_->findChild<QPushButton*>(QString::fromLatin1(SihyoPageState.RedViewButton.c_str())))
        if (pressed->isCheckable()) pressed->setChecked(true);
    if (SihyoPageState.DataControlsHidden)
        for (QWidget* w : {static_cast<QWidget*>(dataBtn_), static_cast<QWidget*>(dataLabel_),
                           static_cast<QWidget*>(comment_)})
            w->hide();
    image_->update();
}

// A fixed file opens at once, a filter alone asks the user, and neither does nothing. A cancelled
// dialog returns an empty path and ends here too.
void TSihyoPageWidget::OtherDataBtnClick() {
    std::string filter;
    std::string path = SihyoDataFile(Settings.OtherDataPageNo, filter);
    if (path.empty() && !filter.empty()) {
        TFileRequest request;
        request.Folder = ToQt(Settings.TextDir.Str());
        request.Filter = ToQt(filter);
        path = ChooseFile(request);
        if (path.empty()) return;
    }
    if (path.empty()) return;
    OpenSihyoDataFile(path);
}

void TSihyoPageWidget::SihyoScrollBoxMouseMove() {
    TMainState& m = MainState;
    // 0, 0 means that there is no cursor, so further moves outside the image cost nothing.
    if (m.SihyoMouseX == 0 && m.SihyoMouseY == 0) return;
    // Uses the stored position, which therefore may be reset only after this call.
    DrawSeriesCursor(m.SihyoMouseX, m.SihyoMouseY, Settings.OtherDataPageNo, Settings.PlusCursorPenWidth,
                     SihyoSeries[1], SihyoSeries[2]);
    m.SihyoMouseX = m.SihyoMouseY = 0;
    image_->update();
}

void TSihyoPageWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A new size needs a new bitmap and so a full redraw, done only while the page is in view. The
    // base class runs first so that the viewport is up to date.
    if (isVisible() && MainState.SihyoPageActive) ShowSihyoPage();
}

bool TSihyoPageWidget::eventFilter(QObject* watched, QEvent* event) {
    // The image widget takes its own moves, so a move arriving at the content means that the
    // pointer is off the image. The event is only observed and passed on.
    if (watched == content_ && event->type() == QEvent::MouseMove) SihyoScrollBoxMouseMove();
    return QScrollArea::eventFilter(watched, event);
}

void InstallSihyoPage(QWidget* sheet) {
    if (sheet == nullptr) return;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The sheet owns the page. The hook registered below may outlive it, and the QPointer turns
    // null when the page is deleted, so the hook then does nothing.
    QPointer<TSihyoPageWidget> page = new TSihyoPageWidget(sheet);
    layout->addWidget(page);
    RegisterSihyoPageViews();
    TPageHooks hooks;
    hooks.Show = [page] {
        if (page) page->ShowSihyoPage();
    };
    RegisterPageHooks(TMainPage::Sihyo, std::move(hooks));
}
