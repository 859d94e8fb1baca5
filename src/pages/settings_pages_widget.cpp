/*
 * Builds the settings page and the display-flag page from Qt widgets and connects them to the page
 * logic. A left press on a grouped check box or radio item is caught by the page's event filter,
 * which calls the logic and swallows the event, so Qt does not toggle the control itself. Done
 * then copies the resulting checks from SetteiChecks or FlagChecks back into the widgets and runs
 * afterAction. Jump boxes and push buttons use Qt's ordinary clicked signal instead. The Install
 * functions register hooks through which the tab sheet shows, resizes and, for the flag page,
 * leaves a page.
 */
#include "pages/settings_pages_widget.h"

#include "chart/chart_kind_commands.h"
#include "chart/page_handlers.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

// The pages are painted silver, with their own button and text colours rather than the
// chart colours of the window around them.
void Silver(QWidget* w) {
    // The palette is derived from this one button colour, and child widgets inherit it.
    w->setPalette(QPalette(QColor(192, 192, 192)));
    // A child widget does not paint its palette background by default; without this the parent's
    // colour would show through.
    w->setAutoFillBackground(true);
}

// A "P" label that reacts to the click.
QLabel* NewClickLabel(QWidget* parent, const char* name, const char* caption, const char* hint,
                      QObject* filter) {
    auto* label = new QLabel(Q(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    label->setCursor(Qt::PointingHandCursor);
    if (hint != nullptr && *hint != '\0') label->setToolTip(Q(hint));
    // QLabel has no clicked signal, so the filter object has to recognise the label by its pointer
    // and act on the mouse event.
    label->installEventFilter(filter);
    return label;
}

// The press acts, the release and the double click do nothing more: the logic decides
// what the control shows.
enum class TPress { None, Press, Click };
// Sorts mouse events for both event filters. Other buttons give None for press and release, which
// sends the event on to the base class instead of the page's logic.
TPress PressOf(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? TPress::Press : TPress::None;
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? TPress::Click : TPress::None;
        // Qt reports the second press of a quick pair as a double click, so two fast clicks on a
        // box act once. Left alone, the default handler would treat it as a press and show the
        // button held down.
        case QEvent::MouseButtonDblClick: return TPress::Click;  // swallowed
        default: return TPress::None;
    }
}

// The group box's rows: the control in the first column, its labels after it.
QGridLayout* GroupGrid(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    return grid;
}

// For widgets that stand on content_ outside any layout: nothing else gives them a size, so they
// take their preferred one before being moved.
void Place(QWidget* w, const QPoint& at) {
    w->adjustSize();
    w->move(at);
}

}  // namespace

// content_ starts without a parent. The derived constructors fill it and pass it to setWidget as
// their last step, and from then on the scroll area owns it.
TSettingsPageBox::TSettingsPageBox(QWidget* parent, const char* name, std::function<void()> afterAction)
    : QScrollArea(parent), content_(new QWidget), afterAction_(std::move(afterAction)) {
    setObjectName(QString::fromLatin1(name));
    setFrameShape(QFrame::NoFrame);
    Silver(this);
    Silver(content_);
}

// Runs after the logic has changed the checks. It refreshes the controls before calling
// afterAction and does not lay the page out again; a caller whose texts may change size has to
// call Arrange itself, as FontButton does.
void TSettingsPageBox::Done() {
    Refresh();
    if (afterAction_) afterAction_();
}

// The base class updates its scroll bars first; Arrange then reads the viewport and sets the
// content's size.
void TSettingsPageBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Arrange();
}

namespace {

// Puts the page's widget on the tab sheet and registers its handlers.
template <class W, bool ApplyWhenLeft>
W* InstallOnSheet(QWidget* page, TMainPage id, std::function<void()> afterAction) {
    // Without a sheet nothing is built or registered, and the caller gets null.
    if (page == nullptr) return nullptr;
    Silver(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The hooks can outlive the widget. QPointer turns null when the widget is destroyed, so a
    // late hook call does nothing instead of using a dead pointer.
    QPointer<W> widget = new W(page, std::move(afterAction));
    layout->addWidget(widget);
    TPageHooks hooks;
    hooks.Show = [widget] {
        if (widget) widget->ShowPage();
    };
    // Decided at compile time because TSetteiPageWidget has no LeavePage; an ordinary if would not
    // compile for it.
    if constexpr (ApplyWhenLeft)
        hooks.Apply = [widget] {
            if (widget) widget->LeavePage();
        };
    // Copies the Show hook, so Show must be filled by now. A resize through this hook therefore
    // reloads the checks as well as laying out the page.
    hooks.Resize = hooks.Show;
    RegisterPageHooks(id, std::move(hooks));
    return widget;
}

}  // namespace

// ---- settings page ----

TSetteiPageWidget::TSetteiPageWidget(QWidget* parent, std::function<void()> afterAction)
    : TSettingsPageBox(parent, "SetteiScrollBox", std::move(afterAction)) {
    QGridLayout* grids[SetteiGroupCount] = {};
    for (int32_t g = 0; g < SetteiGroupCount; ++g) {
        groups_[g] = new QGroupBox(Q(SetteiGroupCaption(g)), content_);
        grids[g] = GroupGrid(groups_[g]);
    }
    // The next free row of each group. Controls take their rows in enum order, so the order of
    // TSetteiCtl decides what stands above what.
    int rows[SetteiGroupCount] = {};
    for (int32_t i = 0; i < SetteiCtlCount; ++i) {
        const TSetteiCtlRow& row = SetteiCtlRow(static_cast<TSetteiCtl>(i));
        QWidget* owner = row.Group == SetteiNoGroup ? content_ : static_cast<QWidget*>(groups_[row.Group]);
        QAbstractButton* button = nullptr;
        if (row.Radio) {
            auto* radio = new QRadioButton(Q(row.Caption), owner);
            // Refresh sets each item separately from SetteiChecks. With Qt's own exclusion on, the
            // checked item of a group would refuse setChecked(false), and checking one would
            // change its neighbours behind the logic's back.
            radio->setAutoExclusive(false);
            button = radio;
        } else {
            button = new QCheckBox(Q(row.Caption), owner);
        }
        button->setObjectName(QString::fromLatin1(row.Name));
        // The event filter handles mouse events only. With keyboard focus, the space bar would
        // toggle the control without running its handler.
        button->setFocusPolicy(Qt::NoFocus);
        controls_[i] = button;
        if (row.Group == SetteiNoGroup) {
            // The jump option reacts to the click as usual.
            connect(button, &QAbstractButton::clicked, this, [this](bool checked) {
                // Qt toggles this box itself. The clicked signal is not emitted by setChecked, so
                // the Refresh inside Done does not start this handler again.
                DispChartOfClick1Click(checked);
                Done();
            });
            // The lines below index rows and grids by group, and SetteiNoGroup is -1.
            continue;
        }
        button->installEventFilter(this);
        grids[row.Group]->addWidget(button, rows[row.Group]++, 0);
    }
    // Labels come after the controls because each looks up the row its control already has. The
    // control named in Beside must belong to a group, since its group number indexes the grids
    // directly.
    for (int32_t i = 0; i < SetteiLabelCount; ++i) {
        const TSetteiLabelRow& row = SetteiLabelRow(static_cast<TSetteiLabel>(i));
        const TSetteiCtlRow& beside = SetteiCtlRow(row.Beside);
        QGridLayout* grid = grids[beside.Group];
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(controls_[static_cast<int32_t>(row.Beside)]), &r, &c, &rs, &cs);
        // Takes the first free column after the control: with two labels beside one control, the
        // first gets column 1 and the second column 2.
        int column = 1;
        while (grid->itemAtPosition(r, column) != nullptr) ++column;
        labels_[i] = NewClickLabel(groups_[beside.Group], row.Name, row.Caption, nullptr, this);
        grid->addWidget(labels_[i], r, column);
        if (static_cast<TSetteiLabel>(i) == TSetteiLabel::prPandF) {
            auto* note = new QLabel(Q("<--工事中"), groups_[beside.Group]);
            note->setObjectName(QStringLiteral("PandFlabel"));
            grid->addWidget(note, r, column + 1);
        }
    }
    // columnCount() is one past the last column in use, so the stretch goes to an empty extra
    // column that takes the spare width and keeps the controls at the left. With columns 0 to 2 in
    // use, column 3 stretches.
    for (QGridLayout* grid : grids) grid->setColumnStretch(grid->columnCount(), 1);
    setWidget(content_);
}

// The order matters: ShowSetteiPage updates SetteiChecks, Refresh copies them into the controls,
// and Arrange places the result.
void TSetteiPageWidget::ShowPage() {
    ShowSetteiPage();
    Refresh();
    Arrange();
}

// Setting the checks here runs no page handler: the filter reacts to mouse events and the jump
// option to clicked.
void TSetteiPageWidget::Refresh() {
    for (int32_t i = 0; i < SetteiCtlCount; ++i)
        if (controls_[i] != nullptr) controls_[i]->setChecked(SetteiChecks[i]);
}

void TSetteiPageWidget::Arrange() {
    TSetteiLayoutInput in;
    in.ClientWidth = viewport()->width();
    in.WindowHeight = window()->height();
    for (int32_t g = 0; g < SetteiGroupCount; ++g) {
        // The size hint follows from the group's contents, while its current size is just what an
        // earlier Arrange gave it.
        const QSize size = groups_[g]->sizeHint();
        in.GroupWidth[g] = size.width();
        in.GroupHeight[g] = size.height();
    }
    const TSetteiLayout out = SetteiScrollBoxResize(in);
    for (int32_t g = 0; g < SetteiGroupCount; ++g)
        groups_[g]->setGeometry(out.GroupLeft, out.GroupTop[g], in.GroupWidth[g], in.GroupHeight[g]);
    Place(controls_[static_cast<int32_t>(TSetteiCtl::DispChartOfClick1)], QPoint(out.JumpBoxLeft, out.JumpBoxTop));
    // The content is at least as large as the viewport, so the silver fills it, and larger where
    // scrolling is needed. A range of 500 by 900 in a viewport of 800 by 600 gives 800 by 900,
    // which scrolls vertically.
    content_->resize(std::max(out.RangeWidth, in.ClientWidth), std::max(out.RangeHeight, viewport()->height()));
}

// Returning true swallows the event. For a grouped control this covers press, release and double
// click, though only the press runs the logic. Everything else must reach QScrollArea, which uses
// this same filter to follow size changes of its content.
bool TSetteiPageWidget::eventFilter(QObject* watched, QEvent* event) {
    const TPress press = PressOf(event);
    if (press == TPress::None) return QScrollArea::eventFilter(watched, event);
    for (int32_t i = 0; i < SetteiCtlCount; ++i)
        if (watched == controls_[i]) {
            if (press == TPress::Press) {
                SetteiControlMouseDown(static_cast<TSetteiCtl>(i));
                Done();
            }
            return true;
        }
    // Labels act on the release, unlike the boxes. The test of the event type keeps out the double
    // click, which PressOf also reports as Click.
    for (int32_t i = 0; i < SetteiLabelCount; ++i)
        if (watched == labels_[i] && event->type() == QEvent::MouseButtonRelease && press == TPress::Click) {
            prSinneAshiClick(static_cast<TSetteiLabel>(i));
            Done();
            return true;
        }
    return QScrollArea::eventFilter(watched, event);
}

TSetteiPageWidget* InstallSetteiPage(QWidget* page, std::function<void()> afterAction) {
    // No Apply hook here: each press on this page has already acted.
    return InstallOnSheet<TSetteiPageWidget, false>(page, TMainPage::Settei, std::move(afterAction));
}

// ---- display-flag page ----

TFlagPageWidget::TFlagPageWidget(QWidget* parent, std::function<void()> afterAction)
    : TSettingsPageBox(parent, "ChartFlagScrollBox", std::move(afterAction)) {
    // There is one group box more than FlagGroupCount, hence the loops that run up to and
    // including it.
    QGridLayout* grids[FlagGroupCount + 1] = {};
    for (int32_t g = 0; g <= FlagGroupCount; ++g) {
        groups_[g] = new QGroupBox(Q(FlagGroupCaption(g)), content_);
        grids[g] = GroupGrid(groups_[g]);
    }
    int rows[FlagGroupCount + 1] = {};
    for (int32_t i = 0; i < FlagBoxCount; ++i) {
        const TFlagRow& row = FlagRow(static_cast<TFlagBox>(i));
        auto* box = new QCheckBox(Q(row.Caption), groups_[row.Group]);
        box->setObjectName(QString::fromLatin1(row.Name));
        box->setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(this);
        boxes_[i] = box;
        grids[row.Group]->addWidget(box, rows[row.Group]++, 0);
    }
    // The value displays close the chart group.
    QGridLayout* chart = grids[2];
    // Appends a title and its value below the rows already used in group 2. The row counter moves
    // on after the value is placed, so both share one row.
    auto addValue = [&](const char* title, QWidget* value) {
        chart->addWidget(new QLabel(Q(title), groups_[2]), rows[2], 0);
        chart->addWidget(value, rows[2]++, 1);
    };
    chartShare_ = new QLabel(groups_[2]);
    chartShare_->setObjectName(QStringLiteral("ChartShare"));
    addValue("ﾁｬｰﾄ･指数画面比率(%)", chartShare_);
    // The row addValue has just filled, kept for the label placed there later. If ten boxes take
    // rows 0 to 9, the value lands in row 10, the counter becomes 11 and this gives 10.
    const int chartShareRow = rows[2] - 1;
    dataBoxWidth_ = new QLabel(groups_[2]);
    dataBoxWidth_->setObjectName(QStringLiteral("pcWidthOfDataBox"));
    addValue("ﾃﾞｰﾀ･ﾎﾞｯｸｽの幅(ﾄﾞｯﾄ)", dataBoxWidth_);
    const int dataBoxRow = rows[2] - 1;
    kasanari_ = new QLineEdit(groups_[2]);
    kasanari_->setObjectName(QStringLiteral("pcKasanariRate"));
    kasanari_->setMaximumWidth(50);
    addValue("画面移動時重り率(%)", kasanari_);
    // textEdited reports the user's typing but not setText, so Refresh can write the field without
    // calling the handler.
    connect(kasanari_, &QLineEdit::textEdited, this, [](const QString& text) { pcKasanariRateChange(FromQt(text)); });
    for (int32_t i = 0; i < FlagLabelCount; ++i) {
        const TFlagLabelRow& row = FlagLabelRow(static_cast<TFlagLabel>(i));
        const auto label = static_cast<TFlagLabel>(i);
        int32_t group = 2;
        // A label with a negative Beside belongs to a value display: prChartAreaRate to the chart
        // share, any other to the data box width. With Beside at 0 or above, the row and group
        // come from that check box.
        int r = label == TFlagLabel::prChartAreaRate ? chartShareRow : dataBoxRow;
        if (row.Beside >= 0) {
            group = FlagRow(static_cast<TFlagBox>(row.Beside)).Group;
            int c = 0, rs = 0, cs = 0;
            grids[group]->getItemPosition(grids[group]->indexOf(boxes_[row.Beside]), &r, &c, &rs, &cs);
        }
        labels_[i] = NewClickLabel(groups_[group], row.Name, "P", row.Hint, this);
        // Column 1 holds the values, so labels go to column 2. No free column is searched for as
        // on the settings page, so two labels must not share a row.
        grids[group]->addWidget(labels_[i], r, 2);
    }
    // These three arrays run in step, and Refresh lists the fonts in the same order; a change of
    // order has to be made in both places.
    const TFontButton fonts[3] = {TFontButton::Data, TFontButton::ChartMemori, TFontButton::SisuMemori};
    const char* fontNames[3] = {"DataFont", "ChartMemoriFont", "SisuMemoriFont"};
    const char* buttonNames[3] = {"FontSanshoBtn", "ChartMemoriFontSanshoBtn", "SisuMemoriFontSanshoBtn"};
    for (int k = 0; k < 3; ++k) {
        fontCaptions_[k] = new QLabel(groups_[FlagFontGroup]);
        fontCaptions_[k]->setObjectName(QString::fromLatin1(fontNames[k]));
        auto* button = new QPushButton(Q("参照"), groups_[FlagFontGroup]);
        button->setObjectName(QString::fromLatin1(buttonNames[k]));
        const TFontButton which = fonts[k];
        connect(button, &QPushButton::clicked, this, [this, which] { FontButton(which); });
        grids[FlagFontGroup]->addWidget(fontCaptions_[k], k, 0);
        grids[FlagFontGroup]->addWidget(button, k, 1);
    }
    for (QGridLayout* grid : grids) grid->setColumnStretch(grid->columnCount(), 1);
    note_ = new QLabel(Q("画面色の詳細設定は基本ﾊﾟﾗﾒｰﾀの設定で行います。"), content_);
    note_->setObjectName(QStringLiteral("FontLabel2"));
    baseParameter_ = new QPushButton(Q("基本パラメータの設定"), content_);
    baseParameter_->setObjectName(QStringLiteral("BaseParameterBtn"));
    baseParameter_->setToolTip(Q("この画面以外のQuelbaの基本パラメータの設定を行います。"));
    connect(baseParameter_, &QPushButton::clicked, this, [this] {
        BaseParameterBtn1Click();
        Done();
    });
    jumpBox_ = new QCheckBox(Q("クリックで即、チャート表示画面へ移行。"), content_);
    jumpBox_->setObjectName(QStringLiteral("DispChartOfClick2"));
    connect(jumpBox_, &QCheckBox::clicked, this, [this](bool checked) {
        DispChartOfClick2Click(checked);
        Done();
    });
    // A replaceable member, so a caller can supply another way of choosing. The dialog starts from
    // the page's font, with the given size if it is positive, and only the point size of the
    // choice is used.
    ChooseFontSize = [this](int size) -> std::optional<int> {
        QFont start = font();
        if (size > 0) start.setPointSize(size);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, this);
        if (!ok) return std::nullopt;
        return chosen.pointSize();
    };
    setWidget(content_);
}

void TFlagPageWidget::ShowPage() {
    ShowFlagPage();
    Refresh();
    Arrange();
}

// Calls afterAction directly instead of Done, so the controls are not refreshed while the page is
// being left.
void TFlagPageWidget::LeavePage() {
    ApplyFlagPage();
    if (afterAction_) afterAction_();
}

void TFlagPageWidget::Refresh() {
    for (int32_t i = 0; i < FlagBoxCount; ++i) boxes_[i]->setChecked(FlagChecks.Checked[i]);
    boxes_[static_cast<int32_t>(TFlagBox::pcDispSayaInGraph)]->setEnabled(FlagChecks.SayaEnabled);
    jumpBox_->setChecked(FlagChecks.DispChartOfClick2);
    chartShare_->setText(ToQt(FlagChecks.ChartShareText));
    dataBoxWidth_->setText(ToQt(FlagChecks.DataBoxWidthText));
    // Leaves the field alone while the user is typing in it; rewriting the text would disturb the
    // entry and move the cursor.
    if (!kasanari_->hasFocus()) kasanari_->setText(ToQt(FlagChecks.KasanariText));
    const TFontButton fonts[3] = {TFontButton::Data, TFontButton::ChartMemori, TFontButton::SisuMemori};
    for (int k = 0; k < 3; ++k) fontCaptions_[k]->setText(ToQt(FontSizeCaption(fonts[k])));
    // Only the data font's caption also shows the bold, italic and colour settings; the other two
    // captions just show their size.
    QFont dataFont = fontCaptions_[0]->font();
    dataFont.setBold((Settings.FontStyle & fsBold) != 0);
    dataFont.setItalic((Settings.FontStyle & fsItalic) != 0);
    fontCaptions_[0]->setFont(dataFont);
    QPalette pal = fontCaptions_[0]->palette();
    pal.setColor(QPalette::WindowText, TColorToQColor(Settings.FontColor));
    fontCaptions_[0]->setPalette(pal);
}

void TFlagPageWidget::FontButton(TFontButton button) {
    if (!ChooseFontSize) return;
    const std::optional<int> size = ChooseFontSize(FontButtonSize(button));
    // A cancelled dialog gives no value, and Qt gives -1 as the point size of a font measured in
    // pixels; both leave the setting as it is.
    if (!size || *size <= 0) return;
    FontSanshoBtnClick(button, *size);
    Done();
    Arrange();
}

void TFlagPageWidget::Arrange() {
    TFlagLayoutInput in;
    in.ClientWidth = viewport()->width();
    in.WindowHeight = window()->height();
    for (int32_t g = 0; g <= FlagGroupCount; ++g) {
        const QSize size = groups_[g]->sizeHint();
        in.GroupWidth[g] = size.width();
        in.GroupHeight[g] = size.height();
    }
    // The layout needs the note's height, so the note gets its size before the places are worked
    // out.
    note_->adjustSize();
    in.NoteHeight = note_->height();
    const TFlagLayout out = ChartFlagScrollBoxResize(in);
    for (int32_t g = 0; g <= FlagGroupCount; ++g)
        groups_[g]->setGeometry(out.GroupLeft[g], out.GroupTop[g], in.GroupWidth[g], in.GroupHeight[g]);
    Place(note_, QPoint(out.NoteLeft, out.NoteTop));
    Place(baseParameter_, QPoint(out.ButtonLeft, out.ButtonTop));
    Place(jumpBox_, QPoint(out.JumpBoxLeft, out.JumpBoxTop));
    content_->resize(std::max(out.RangeWidth, in.ClientWidth), std::max(out.RangeHeight, viewport()->height()));
    // Each layout brings the view back to the left edge.
    horizontalScrollBar()->setValue(0);
}

bool TFlagPageWidget::eventFilter(QObject* watched, QEvent* event) {
    const TPress press = PressOf(event);
    if (press == TPress::None) return QScrollArea::eventFilter(watched, event);
    for (int32_t i = 0; i < FlagBoxCount; ++i)
        if (watched == boxes_[i]) {
            // An event filter sees mouse events even for a disabled widget, so the enabled state
            // is tested here. The press on a disabled box is still swallowed.
            if (press == TPress::Press && boxes_[i]->isEnabled()) {
                const auto box = static_cast<TFlagBox>(i);
                // Every box goes through this common handler; two of them then run a further step
                // of their own.
                pcDispLogChartMouseDown(box);
                if (box == TFlagBox::pcSpeedBtnflat) pcSpeedBtnflatClick();
                if (box == TFlagBox::pcHeikatuKenri) pcHeikatuKenriClick();
                Done();
            }
            return true;
        }
    for (int32_t i = 0; i < FlagLabelCount; ++i)
        if (watched == labels_[i] && event->type() == QEvent::MouseButtonRelease) {
            FlagLabelClick(static_cast<TFlagLabel>(i));
            Done();
            return true;
        }
    return QScrollArea::eventFilter(watched, event);
}

TFlagPageWidget* InstallFlagPage(QWidget* page, std::function<void()> afterAction) {
    // Registers LeavePage as the Apply hook, which writes the page's state back when the page is
    // left.
    return InstallOnSheet<TFlagPageWidget, true>(page, TMainPage::Flag, std::move(afterAction));
}
