/*
 * Builds the main window's widgets in one pass and afterwards just moves, shows and hides them.
 * Create fills a table indexed by control id, and it has to run before Apply and the tab height
 * queries, which use its pointers without a null test. The images and label states stay in the
 * shared MainState: the image boxes are made on its bitmaps, and Apply joins the computed layout
 * with the visibility flags held there. The widgets hang below the client widget, so Qt deletes
 * them together with the window.
 */
#include "mainwin/main_controls.h"

#include "chart/page_handlers.h"
#include "mainwin/chart_view.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <string>

namespace {

using C = TMainControl;

// One row of the table that Create turns into buttons. The pointers refer to string literals, so a
// row owns nothing. An empty hint leaves the button without a tooltip, and Checkable makes it stay
// down after a click.
struct TButtonRow {
    TMainControl Control;
    const char* Caption;
    const char* Hint;
    bool Checkable;
};

// Captions and hints of the bar's buttons.
const TButtonRow kButtons[] = {
    {C::sbLeftAllowButton, "←", "1ﾍﾟｰｼﾞ左移動", false},
    {C::sbRightAllowButton, "→", "１ﾍﾟｰｼﾞ右移動", false},
    {C::sbYosoSimBtn, "予", "予想ﾃﾞｰﾀ入力によるﾁｬｰﾄ作図", false},
    {C::sbTimer, "時", "スライド・ショー", true},
    {C::sbTatiaiRateBtn, "立", "立会い率", true},
    {C::sbWide, "複", "複数銘柄表示", true},
    {C::sbBackBtn, "戻", "履歴リストの一つ前の表示銘柄へ戻る", false},
    {C::sbBeforeBtn, "前", "銘柄リストの一つ前の表示銘柄へ戻る", false},
    {C::sbNextBtn, "次", "次の銘柄", false},
    {C::sbMouseSpreadBtn, "範", "マウスで範囲指定", true},
    {C::sbStartThisPoint, "位", "作図開始位置の指定（再ボタンで解除）", false},
    {C::sbNewDataBtn, "再", "最新データ", false},
    {C::sbDispStandard, "標", "標準画面", true},
    {C::sbDispLarg, "拡", "ローソク足全画面", true},
    {C::sbDispSisu, "指", "指数全画面", true},
    {C::sbDispData, "数", "データ表示", true},
    {C::sbInstantP, "i", "インパルス・システム", false},
    {C::sbChangeParameter, "C", "チャートの表示条件を保存または選択します。", false},
    {C::sbEditLine, "L", "ライン編集モード", false},
    {C::sbMonth, "月", "月足", true},
    {C::sbWeek, "週", "週足", true},
    {C::sbDay, "日", "日足", true},
    {C::sbRosokuAshi, "ロ", "ローソク足", false},
    {C::sbIdoheikin, "移", "移動平均", false},
    {C::sbItimoku, "一", "一目均衡表", false},
    {C::sbSinyo, "信", "信用残", false},
    {C::sbGraph, "企", "決算データのグラフ表示", false},
    {C::sbTandoku, "単", "決算データの単独、連結切替", false},
    {C::sbSearchName, "名", "銘柄名で検索", false},
    {C::sbBuyBtn, "買", "仮想ﾄﾚｰﾄﾞの買(買戻)", false},
    {C::sbSellBtn, "売", "仮想ﾄﾚｰﾄﾞの売(転売)", false},
    {C::sbDotenBtn, "ド", "ドテン売買", false},
    {C::sbRealChart, "R", "", false},
    {C::sbRealBoard, "板", "", false},
    {C::sbEditHigara, "柄", "日柄編集モード", false},
    {C::sbYear, "年", "年足", true},
};

QToolButton* NewButton(QWidget* bar, TMainControl c, const std::string& caption, const std::string& hint,
                       bool checkable) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(MainControlName(c)));
    button->setText(ToQt(caption));
    if (!hint.empty()) button->setToolTip(ToQt(hint));
    button->setCheckable(checkable);
    // A click leaves the keyboard focus where it was, for example in the search code field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void Name(QWidget* w, TMainControl c) { w->setObjectName(QString::fromLatin1(MainControlName(c))); }

}  // namespace

// The result is null in two cases: the slot was never filled, or it holds a widget of another
// class, such as the line edit under sbSearchCode.
QToolButton* TMainControls::Button(TMainControl c) const { return qobject_cast<QToolButton*>((*this)[c]); }

void TMainControls::Create(QWidget* client) {
    // Names a widget and files it under its id. An id that never passes through here keeps a null
    // slot, which Apply skips.
    auto set = [this](TMainControl c, QWidget* w) {
        Name(w, c);
        Widgets[static_cast<int>(c)] = w;
    };
    MainState.DataBox1.SetSize(1, 1);

    auto* bar = new QFrame(client);
    bar->setAutoFillBackground(true);
    set(C::SpeedNotebook, bar);
    for (const TButtonRow& row : kButtons)
        set(row.Control, NewButton(bar, row.Control, row.Caption, row.Hint, row.Checkable));
    // The ids are computed, so the ten values from sbWideA on must follow each other without a
    // gap: i = 2 gives sbWideA + 2 and the caption "C".
    for (int i = 0; i < 10; ++i) {
        const C c = static_cast<C>(static_cast<int>(C::sbWideA) + i);
        set(c, NewButton(bar, c, std::string(1, static_cast<char>('A' + i)), "複数銘柄表示 " + std::string(1, static_cast<char>('A' + i)), false));
    }
    // DotBtn1 and the seven ids after it must be consecutive as well. The caption is one higher
    // than the offset, so i = 0 makes button "1".
    for (int i = 0; i < 8; ++i) {
        const C c = static_cast<C>(static_cast<int>(C::DotBtn1) + i);
        set(c, NewButton(bar, c, std::to_string(i + 1), "ローソク足幅指定(商品の全限月表示は*2)", true));
    }
    sbSearchCode = new QLineEdit(bar);
    set(C::sbSearchCode, sbSearchCode);
    // The group keeps QButtonGroup's default exclusive mode: pressing sbWeek releases sbDay, and
    // clicking the button that is down does not release it.
    PeriodGroup = new QButtonGroup(bar);
    // Button reads the Widgets table, so the groups can be filled only after the loops above have
    // stored the buttons.
    for (C c : {C::sbMonth, C::sbWeek, C::sbDay, C::sbYear}) PeriodGroup->addButton(Button(c));
    DotGroup = new QButtonGroup(bar);
    // Without exclusive mode a second click can release the pressed button and leave none down. In
    // return the group itself does not release the other buttons.
    DotGroup->setExclusive(false);
    // The group id equals the number in the caption, so the button made for i = 2 reports id 3.
    for (int i = 0; i < 8; ++i) DotGroup->addButton(Button(static_cast<C>(static_cast<int>(C::DotBtn1) + i)), i + 1);

    auto* toolPanel = new QFrame(client);
    toolPanel->setAutoFillBackground(true);
    set(C::ToolBarPanel, toolPanel);
    auto* toolBar = new QWidget(toolPanel);
    toolBar->setAutoFillBackground(true);
    set(C::ToolBar1, toolBar);

    DataBook = new QTabWidget(client);
    DataBook->setDocumentMode(true);
    DataBook->tabBar()->setAutoFillBackground(true);
    set(C::DataBook, DataBook);
    // The page has no parent yet. addTab hands it to DataBook, which from then on owns it along
    // with the image box on it.
    auto* dataPage = new QWidget;
    set(C::DataBox1, new TImageBox(MainState.DataBox1, dataPage));
    DataBook->addTab(dataPage, ToQt(std::string("株式")));
    // The order of the addTab calls fixes the page indexes: the first page is 0, these two are 1
    // and 2, TabSheet4 is 3 and PrintMemo is 4.
    DataBook->addTab(new QWidget, ToQt(std::string("単独")));
    DataBook->addTab(new QWidget, ToQt(std::string("連結")));
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    DataBook->addTab(TabSheet4, ToQt(std::string("ﾘｽﾄ")));
    PrintMemo = new QPlainTextEdit;
    PrintMemo->setObjectName(QStringLiteral("PrintMemo"));
    PrintMemo->setReadOnly(true);
    DataBook->addTab(PrintMemo, ToQt(std::string("Prn")));

    auto* spin = new QWidget(client);
    set(C::SpinButton1, spin);
    // The two halves have no layout id of their own, so Apply places them by hand inside
    // SpinButton1.
    SpinUp = new QToolButton(spin);
    SpinUp->setArrowType(Qt::UpArrow);
    SpinDown = new QToolButton(spin);
    SpinDown->setArrowType(Qt::DownArrow);

    set(C::CommentPanel, new TCommentLine(client));

    // Created after the comment line, so that it covers the line when no comment is shown.
    PageControl1 = new QTabWidget(client);
    PageControl1->setDocumentMode(true);
    PageControl1->tabBar()->setAutoFillBackground(true);
    set(C::PageControl1, PageControl1);
    ChartPage = new QWidget;
    ChartPage->setObjectName(QStringLiteral("ChartPage"));
    ChartPage->setAutoFillBackground(true);
    // Pages are added in enum order to an empty tab widget, so a tab index equals the TMainPage
    // value. The chart page is the widget made above, not a new one.
    for (int32_t i = 0; i < MainPageCount; ++i) {
        const TMainPage p = static_cast<TMainPage>(i);
        QWidget* page = p == TMainPage::Chart ? ChartPage : new QWidget;
        page->setObjectName(QString::fromLatin1(MainPageName(p)));
        PageControl1->addTab(page, ToQt(std::string(MainPageCaption(p))));
    }
    TMainState& m = MainState;
    const std::pair<C, TBitmap*> boxes[] = {
        {C::ChartBox, &m.ChartBox},       {C::ChartMemoriBox, &m.ChartMemoriBox},
        {C::YYMMDateBox, &m.YYMMDateBox}, {C::SisuBox, &m.SisuBox},
        {C::SisuMemoriBox, &m.SisuMemoriBox}, {C::GraphBox, &m.GraphBox},
        {C::GraphLeftMemoriBox, &m.GraphLeftMemoriBox},
        {C::GraphRightMemoriBox, &m.GraphRightMemoriBox}};
    for (const auto& [c, image] : boxes) set(c, new TImageBox(*image, ChartPage));
    // The cast relies on the loop above, which has just stored a TImageBox under ChartBox.
    static_cast<TImageBox*>(Widgets[static_cast<int>(C::ChartBox)])->TakeChartMouse();
    // The loop runs over the addresses of the two members, so each new label lands in LabelX or
    // LabelY and the address tells which name it gets. Mouse events pass through the labels, so
    // the chart below keeps receiving them.
    for (QLabel** label : {&LabelX, &LabelY}) {
        *label = new QLabel(ChartPage);
        (*label)->setObjectName(label == &LabelX ? QStringLiteral("LabelX") : QStringLiteral("LabelY"));
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setAutoFillBackground(true);
        (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*label)->hide();
    }
}

namespace {

// Carries one label state over to its widget. A hidden state returns early and leaves the old text
// and position alone. The size depends on font and caption, so adjustSize follows both; Left and
// Top are relative to ChartPage, the label's parent.
void ShowCursorLabel(QLabel* label, const TCursorLabel& state) {
    if (label == nullptr) return;
    if (!state.Visible) {
        if (label->isVisible()) label->hide();
        return;
    }
    QFont font = label->font();
    // QFont does not accept a point size of 0 or less, so such a FontSize keeps the current font.
    if (font.pointSize() != state.FontSize && state.FontSize > 0) {
        font.setPointSize(state.FontSize);
        label->setFont(font);
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, TColorToQColor(state.Color));
    palette.setColor(QPalette::WindowText, TColorToQColor(state.FontColor));
    label->setPalette(palette);
    const QString text = ToQt(state.Caption);
    if (label->text() != text) label->setText(text);
    label->adjustSize();
    label->move(state.Left, state.Top);
    // The image boxes are siblings on the same page; raise puts the label above them.
    label->raise();
    if (!label->isVisible()) label->show();
}

}  // namespace

void TMainControls::ShowCursorLabels() {
    ShowCursorLabel(LabelX, MainState.LabelX);
    ShowCursorLabel(LabelY, MainState.LabelY);
}

// The size hint comes from the tab bar's font and captions, so it is usable before the bar has
// been given its real size.
int32_t TMainControls::PageTabHeight() const { return PageControl1->tabBar()->sizeHint().height(); }
int32_t TMainControls::DataTabHeight() const { return DataBook->tabBar()->sizeHint().height(); }

// Widgets, layout.Places and MainControlAt share one index order. The chart's flags can only hide
// a control that the layout shows, never bring back one that the layout hides.
bool TMainControls::Apply(const TMainLayout& layout) {
    const TChartControls& ctl = MainState.Controls;
    bool resized = false;
    for (int i = 0; i < MainControlCount; ++i) {
        QWidget* w = Widgets[i];
        if (w == nullptr) continue;
        const C c = MainControlAt(i);
        const TControlPlace& at = layout.Places[i];
        // An entry without area counts as hidden: Visible with a width of 0 gives false.
        bool visible = at.Visible && at.Width > 0 && at.Height > 0;
        switch (c) {
            case C::ChartMemoriBox: visible = visible && ctl.ChartMemoriBoxVisible; break;
            case C::YYMMDateBox: visible = visible && ctl.YYMMDateBoxVisible; break;
            case C::SisuBox: visible = visible && ctl.SisuBoxVisible; break;
            case C::SisuMemoriBox: visible = visible && ctl.SisuMemoriBoxVisible; break;
            case C::GraphBox: visible = visible && ctl.GraphBoxVisible; break;
            case C::GraphLeftMemoriBox: visible = visible && ctl.GraphLeftMemoriBoxVisible; break;
            case C::GraphRightMemoriBox: visible = visible && ctl.GraphRightMemoriBoxVisible; break;
            case C::DataBook: visible = visible && ctl.DataBookVisible; break;
            case C::ChartBox: visible = visible && ctl.ChartBoxVisible; break;
            case C::CommentPanel: visible = visible && ctl.CommentPanelVisible; break;
            case C::SpinButton1: visible = visible && ctl.SpinButton1Visible; break;
            // The multi-issue display draws on the window's own surface below the pages.
            case C::PageControl1:
                visible = visible && MainState.PageControlVisible && Settings.DispMode != 4;
                break;
            default: break;
        }
        // A negative size is cut to 0, so Width -5 gives a rectangle of width 0; the test above
        // has already made that control invisible.
        const QRect place(at.Left, at.Top, std::max(0, at.Width), std::max(0, at.Height));
        if (w->geometry() != place) {
            // A mere move does not count. An image box shifted by 10 pixels at the same size
            // leaves resized false.
            if (qobject_cast<TImageBox*>(w) != nullptr && w->size() != place.size()) resized = true;
            w->setGeometry(place);
        }
        // isVisibleTo tells whether the widget would show if its parent did. isVisible would
        // report false for a child of a hidden page, and the comparison would then go wrong.
        if (w->isVisibleTo(w->parentWidget()) != visible) w->setVisible(visible);
    }
    const TControlPlace& spin = layout[C::SpinButton1];
    SpinUp->setGeometry(0, 0, spin.Width, spin.Height / 2);
    // The lower half takes the remainder, so an odd height loses no pixel: 25 gives 12 above and
    // 13 below.
    SpinDown->setGeometry(0, spin.Height / 2, spin.Width, spin.Height - spin.Height / 2);
    return resized;
}
