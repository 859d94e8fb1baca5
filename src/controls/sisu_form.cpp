/*
 * Builds the indicator settings dialog and carries its contents between the widgets, the member
 * Texts and the functions of the settings logic. Handlers that change Texts follow one order: read
 * the widgets into Texts, let the logic work on Texts, then show Texts again. Skipping the read
 * would make the final show overwrite whatever the user had typed since the last one. Colours take
 * a separate path: a clicked mark writes its entry of the colour table at once. Closing goes
 * through done, which checks the numbers and stores the texts.
 */
#include "controls/sisu_form.h"

#include "controls/dialog_runner.h"
#include "core/color_table.h"
#include "core/message_box.h"
#include "state/settings_record.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TSisuForm* SisuForm = nullptr;

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }
QString Q(const std::string& cp932) { return ToQt(cp932); }

QLabel* Label(const char* text, QWidget* parent, const char* hint = nullptr) {
    auto* label = new QLabel(Q(text), parent);
    if (hint) label->setToolTip(Q(hint));
    return label;
}

QLineEdit* Edit(QWidget* parent, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(width);
    return edit;
}

// Handlers end quietly on a fault, keeping what was done so far.
template <typename F>
void Quietly(F&& work) {
    // The handlers that pass Texts to the work call ShowTexts afterwards, so the widgets show
    // whatever state an interrupted change left behind.
    try {
        work();
    } catch (...) {
    }
}

// Colour-table entries of the marks: pane lines short, medium, long of panes 1..6, the six
// price moving-average lines, the five Ichimoku lines.
constexpr uint8_t kPaneLineColor1 = 58;
// These entries form two separate runs and have to be listed. The pane lines (58 to 75) and the
// Ichimoku lines (22 to 26) are counted up from their first entry instead.
constexpr uint8_t kIdoLineColors[6] = {16, 17, 18, 40, 41, 42};
constexpr uint8_t kIchimokuColor1 = 22;
const char* const kPaneLineHints[3] = {"クリックで変更可(短)", "クリックで変更可(中)",
                                       "クリックで変更可(長)"};
const char* const kIchimokuHints[5] = {"クリックで変更可（転換）", "クリックで変更可（基準）",
                                       "クリックで変更可（先行ＵＰ）", "クリックで変更可（先行ＤＮ）",
                                       "クリックで変更可（遅行）"};

}  // namespace

// The swatch knows only its table index and stays black until SetColor is called; FormActivate
// gives it the real colour.
TColorMark::TColorMark(uint8_t colorIndex, const char* hint, QWidget* parent)
    : QWidget(parent), colorIndex_(colorIndex) {
    setFixedSize(16, 16);
    setToolTip(Q(hint));
    setCursor(Qt::PointingHandCursor);
}

void TColorMark::SetColor(TColor color) {
    color_ = color;
    update();
}

void TColorMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(TColorToQColor(color_));
    // The outline is drawn one pixel beyond the rectangle's width and height, hence -2 on the
    // right and bottom. In the 16 pixel square it covers pixels 1 to 14, leaving an even margin of
    // one pixel.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

// The click counts on release and only inside the swatch, so dragging off it before letting go
// cancels the click.
void TColorMark::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Creates the widgets, including those inherited from TSisuEdits, and connects the handlers. No
// settings are loaded here; the widgets stay unfilled until FormActivate runs.
TSisuForm::TSisuForm(QWidget* parent) : QDialog(parent) {
    SisuForm = this;
    setWindowTitle(Q("指数条件の設定"));
    ColorDialog1.Title = "色の選択";
    // Each mark is also entered in ColorMarks, because FormActivate colours only the marks in that
    // list. The calls below add 18 for the panes, 6 for the averages and 5 for Ichimoku, 29 in
    // all.
    auto addMark = [this](uint8_t index, const char* hint, QWidget* parent) {
        auto* mark = new TColorMark(index, hint, parent);
        connect(mark, &TColorMark::clicked, this, [this, mark] { Color1sClick(mark); });
        ColorMarks.push_back(mark);
        return mark;
    };

    // Pane rows.
    auto* panes = new QGroupBox(this);
    auto* grid = new QGridLayout(panes);
    grid->setHorizontalSpacing(6);
    grid->addWidget(Label("計算周期", panes), 0, 2);
    grid->addWidget(Label("転換ﾚﾍﾞﾙ", panes, "指数の陽(陰)転を下記ﾚﾍﾞﾙ以下(以上)で表示。"), 0, 3);
    grid->addWidget(Label("太線", panes, "ﾁｪｯｸで指数ﾗｲﾝの線幅が２ドットに。"), 0, 4);
    grid->addWidget(Label("ﾗｲﾝ色", panes), 0, 5, 1, 3);
    // The handlers take list position plus one as the kind, so these entries have to stay in the
    // order of the kinds.
    const std::vector<std::string> entries = SisuKindListEntries();
    static const char* const rowLabels[7] = {"",           "指数　１ ----", "指数　２ ----",
                                             "指数　３ ----", "指数　４ ----", "指数　５ ----",
                                             "指数　６ ----"};
    for (int p = 1; p <= 6; ++p) {
        grid->addWidget(Label(rowLabels[p], panes), p, 0);
        Sisu[p] = new QComboBox(panes);
        for (const std::string& e : entries) Sisu[p]->addItem(Q(e));
        // Sized for the usual names, not the longest, so the dialog fits a 1024-wide screen;
        // the open list shows every name whole.
        Sisu[p]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Sisu[p]->setMinimumContentsLength(14);
        Sisu[p]->view()->setMinimumWidth(Sisu[p]->view()->sizeHintForColumn(0));
        Calc[p] = Edit(panes, 85);
        Tenkan[p] = Edit(panes, 70);
        sisuLW[p] = new QCheckBox(panes);
        grid->addWidget(Sisu[p], p, 1);
        grid->addWidget(Calc[p], p, 2);
        grid->addWidget(Tenkan[p], p, 3);
        grid->addWidget(sisuLW[p], p, 4, Qt::AlignCenter);
        // Three entries per pane follow each other: pane 2, middle line (j = 1) gives 58 + 3 + 1 =
        // 62, and pane 6 ends at 75.
        for (int j = 0; j < 3; ++j)
            grid->addWidget(addMark(static_cast<uint8_t>(kPaneLineColor1 + 3 * (p - 1) + j),
                                    kPaneLineHints[j], panes),
                            p, 5 + j);
        // The activated signal comes only from a choice by the user, so filling the list in
        // ShowTexts does not start Sisu1Change again.
        connect(Sisu[p], qOverload<int>(&QComboBox::activated), this, [this, p] { Sisu1Change(p); });
    }
    grid->addWidget(Label("指数ﾁｬｰﾄ上の色変化で区分", panes), 7, 2, 1, 2);
    grid->addWidget(Label("色ﾏｰｸのｸﾘｯｸで修正可", panes), 7, 4, 1, 4);

    // Pane count and composite sign.
    auto* counts = new QGridLayout;
    SisuNum = Edit(this, 40);
    SumSisuNum = Edit(this, 40);
    TenkanTotalSign = Edit(this, 80);
    SumSisuHeikatu = Edit(this, 40);
    counts->addWidget(Label("表示指数の数(MAX=6)", this), 0, 0);
    counts->addWidget(SisuNum, 0, 1);
    counts->addWidget(Label("同総合ｻｲﾝ用(MAX=6)", this), 0, 2);
    counts->addWidget(SumSisuNum, 0, 3);
    counts->addWidget(Label("(下記指数の上から設定数を総合指数ｻｲﾝに使用)", this), 1, 0, 1, 4);
    counts->addWidget(Label("総合ｻｲﾝ用", this), 2, 0);
    counts->addWidget(TenkanTotalSign, 2, 1);
    counts->addWidget(Label("総合ｻｲﾝ用平滑", this), 2, 2);
    counts->addWidget(SumSisuHeikatu, 2, 3);
    counts->addWidget(Label("(ゼロで平滑なし)", this), 2, 4);

    // Moving averages, Ichimoku, smoothing.
    auto* averages = new QGroupBox(this);
    auto* ag = new QGridLayout(averages);
    KabukaIdo = Edit(averages, 150);
    DekidakaIdo = Edit(averages, 150);
    Kind = new QComboBox(averages);
    // The position in this list is stored unshifted as KindIndex, unlike the pane lists, whose
    // kinds start at 1.
    for (const char* e : IdoKindEntries) Kind->addItem(Q(e));
    Itime1 = Edit(averages, 80);
    Itime2 = Edit(averages, 80);
    KairiIdoHeikatu = Edit(averages, 80);
    IdoRateHeikatu = Edit(averages, 80);
    ag->addWidget(Label("株価移動平均線", averages), 0, 0);
    ag->addWidget(KabukaIdo, 0, 1);
    // The six averages' check boxes, numbers and colour marks stand in common columns.
    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(4);
    lines->addWidget(Label("線を太くする", averages), 0, 0);
    lines->addWidget(Label("汎用色指定", averages), 2, 0);
    for (int i = 1; i <= 6; ++i) {
        idoLW[i] = new QCheckBox(averages);
        lines->addWidget(idoLW[i], 0, i, Qt::AlignCenter);
        lines->addWidget(Label(std::to_string(i).c_str(), averages), 1, i, Qt::AlignCenter);
        lines->addWidget(addMark(kIdoLineColors[i - 1], "クリックで変更可", averages), 2, i,
                         Qt::AlignCenter);
    }
    // The empty column 7 takes all spare width, which keeps the six columns close together at the
    // left.
    lines->setColumnStretch(7, 1);
    // The block spans rows 1 to 3 of the outer grid, so the next entry starts at row 4.
    ag->addLayout(lines, 1, 1, 3, 1);
    ag->addWidget(Label("出来高移動平均線", averages), 4, 0);
    ag->addWidget(DekidakaIdo, 4, 1);
    ag->addWidget(Label("移動平均種別", averages), 5, 0);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(Kind);
    kindRow->addWidget(Label("(株移動と共通)", averages));
    ag->addLayout(kindRow, 5, 1);
    ag->addWidget(Label("一目均衡(転換,基準)", averages), 6, 0);
    auto* iti1 = new QHBoxLayout;
    iti1->addWidget(Itime1);
    iti1->addWidget(Label("(推奨 9,26)", averages));
    ag->addLayout(iti1, 6, 1);
    ag->addWidget(Label("一目均衡(先行,遅行)", averages), 7, 0);
    auto* iti2 = new QHBoxLayout;
    iti2->addWidget(Itime2);
    iti2->addWidget(Label("(推奨 52,26)", averages));
    ag->addLayout(iti2, 7, 1);
    auto* itiColors = new QHBoxLayout;
    for (int i = 0; i < 5; ++i)
        itiColors->addWidget(addMark(static_cast<uint8_t>(kIchimokuColor1 + i), kIchimokuHints[i], averages));
    itiColors->addStretch();
    ag->addLayout(itiColors, 8, 1);
    // This label and IdoRateHeikatuLabel are kept as members because ShowSisuTexts enables or
    // greys them together with their edits.
    KairiIdoHeikatuLabel = Label("ｶｲﾘ線の移動平均平滑", averages);
    ag->addWidget(KairiIdoHeikatuLabel, 9, 0);
    auto* kairi = new QHBoxLayout;
    kairi->addWidget(KairiIdoHeikatu);
    kairi->addWidget(Label("(ex 3,3,3 ゼロで平滑なし)", averages));
    ag->addLayout(kairi, 9, 1);
    IdoRateHeikatuLabel = Label("株価移動平均変化率平滑", averages);
    ag->addWidget(IdoRateHeikatuLabel, 10, 0);
    auto* rate = new QHBoxLayout;
    rate->addWidget(IdoRateHeikatu);
    rate->addWidget(Label("(ex. 8,8,8など、0,0,0で平滑なし)", averages));
    ag->addLayout(rate, 10, 1);

    // Notes and buttons.
    AshiName = new QLabel(this);
    BitBtn1 = new QPushButton(Q("保存"), this);
    BitBtn1->setToolTip(Q("指数条件に名前を付けて保存します。"));
    BitBtn2 = new QPushButton(Q("読込"), this);
    BitBtn2->setToolTip(Q("指数条件ﾌｧｲﾙを読み込みます。"));
    UserSisuBtn = new QPushButton(Q("ﾕｰｻﾞｰ定義指数"), this);
    BitBtn3 = new QPushButton(Q("ﾍﾙﾌﾟ"), this);
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setDefault(true);
    auto* notes = new QVBoxLayout;
    notes->addWidget(Label("[注] 1.ﾁｬｰﾄと指数画面の比率は変更可能（ﾒﾆｭｰの設定）", this));
    notes->addWidget(Label("2. この設定条件は日、週(月)足別です。", this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AshiName);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2, UserSisuBtn, BitBtn3, OKBtn}) buttons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(panes);
    left->addLayout(counts);
    left->addLayout(notes);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(averages, 0, Qt::AlignTop);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it and it follows
    // changes in its contents.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited reports typing but not setText, so the ShowTexts at the end does not call this
    // handler again. The other widgets are read first because KabukaIdoChange works on Texts and
    // everything is shown afterwards. If the typed text comes back unchanged, the edit is not
    // touched and the cursor stays in place.
    connect(KabukaIdo, &QLineEdit::textEdited, this, [this](const QString& text) {
        ReadTexts();
        Quietly([&] { KabukaIdoChange(Texts, FromQt(text)); });
        ShowTexts();
    });
    // Only the typed text is passed on. Texts is neither read nor shown here, so it picks up this
    // edit at the next ReadTexts.
    connect(DekidakaIdo, &QLineEdit::textEdited, this, [](const QString& text) {
        Quietly([&] { DekidakaIdoChange(FromQt(text)); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TSisuForm::SaveToDefaltSisuClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TSisuForm::LoadFromDefaltSisuClick);
    connect(UserSisuBtn, &QPushButton::clicked, this, &TSisuForm::UserSisuBtnClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TSisuForm::BitBtn3Click);
    // accept ends in done, so this button passes the same check and storing as the other ways of
    // closing.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TSisuForm::~TSisuForm() {
    // A newer form may have taken over the global pointer, and destroying this one must not clear
    // it.
    if (SisuForm == this) SisuForm = nullptr;
}

void TSisuForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) FormActivate();  // once per opening: a return from the colour picker keeps the texts
}

// Also called by done for a form that was never shown. The flag is set first and is not cleared
// again in this class, so one form object loads its settings once. Texts is handed to
// ActivateSisuForm before ShowTexts copies it to the widgets.
void TSisuForm::FormActivate() {
    activated_ = true;
    for (TColorMark* mark : ColorMarks) mark->SetColor(GetSettingColor(mark->ColorIndex()));
    ActivateSisuForm(Texts);
    ShowTexts();
}

// Adds the six check boxes for thick average lines, which belong to this dialog and are not part
// of the shared TSisuEdits.
void TSisuForm::ShowTexts() {
    ShowSisuTexts(Texts);
    for (int p = 1; p <= 6; ++p) idoLW[p]->setChecked(Texts.IdoLW[p]);
}

void TSisuForm::ReadTexts() {
    ReadSisuTexts(Texts);
    for (int p = 1; p <= 6; ++p) Texts.IdoLW[p] = idoLW[p]->isChecked();
}

// The list already holds the new choice when this runs. Its position is passed on as a kind, so
// the third entry (index 2) becomes kind 3; the refresh then shows whatever ChooseSisuKind changed
// in Texts.
void TSisuForm::Sisu1Change(int row) {
    const int index = Sisu[row]->currentIndex();
    if (index < 0) return;
    ReadTexts();
    Quietly([&] { ChooseSisuKind(Texts, row, index + 1); });
    ShowTexts();
}

void TSisuForm::SaveToDefaltSisuClick() {
    TFileRequest request;
    request.Save = true;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q(SisuSetFilter);
    const std::string chosen = ChooseFile(request);
    // Read after the file dialog and right before saving, so the set is written from what the
    // widgets hold.
    ReadTexts();
    Quietly([&] { SaveSisuSet(Texts, chosen); });
    ShowTexts();
}

void TSisuForm::LoadFromDefaltSisuClick() {
    TFileRequest request;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q(SisuSetFilter);
    const std::string chosen = ChooseFile(request);
    // The current contents are read first, so anything LoadSisuSet leaves alone in Texts comes
    // back to the widgets as the user had it.
    ReadTexts();
    Quietly([&] { LoadSisuSet(Texts, chosen); });
    ShowTexts();
}

// Cancelling the picker changes nothing. A chosen colour goes into the table immediately and does
// not wait for the dialog to close. The swatch is repainted last, so if setting the table entry
// throws, it keeps its old colour.
void TSisuForm::Color1sClick(TColorMark* mark) {
    Quietly([&] {
        if (!ColorDialog1.Execute(this)) return;
        SetSettingColor(mark->ColorIndex(), ColorDialog1.Color);
        mark->SetColor(ColorDialog1.Color);
    });
}

void TSisuForm::UserSisuBtnClick() {
    MainState.MacroKind = 2;  // user indicators
    MainState.MacroSubKind = 0;
    // The macro editor opens here once it is part of the program.
}

void TSisuForm::BitBtn3Click() {
    // Help topic 126 opens here once the help forwarding is part of the program.
}

// accept and reject both end here, so Escape and the window's close button store the settings too.
// Number checking can hold back only a visible dialog, where the user can correct the entry; a
// hidden form goes on to storing and closing.
void TSisuForm::done(int result) {
    if (!activated_) FormActivate();  // a form closed before it was shown stores what it holds
    ReadTexts();
    // A period list that is not numbers would reach the panes as an error: the dialog
    // stays open until it is mended.
    if (const std::string bad = CheckSisuFormNumbers(Texts); !bad.empty() && isVisible()) {
        ShowMsgBox(bad, "", 1);
        // Returning without calling QDialog::done is what keeps the dialog open, with the typed
        // texts untouched.
        return;
    }
    // A fault while storing does not stop the closing: the base call below runs in either case.
    Quietly([&] { StoreSisuForm(Texts); });
    ShowTexts();
    QDialog::done(result);
}
