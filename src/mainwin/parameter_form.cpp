/*
 * Builds the settings dialog, fills it when it is first shown and writes it back on OK. TextEdits
 * pairs the line edits with the fields of TParameterFields and serves both directions, so loading
 * and storing cannot drift apart. Colours take another path: a choice is stored for the selected
 * slot or scheme at once, and Cancel does not take it back. The constructor only creates the
 * widgets; FormActivate must have run before the slot list and the texts hold anything.
 * OpenParameterForm runs the dialog and then refreshes the main window.
 */
#include "mainwin/parameter_form.h"

#include "chart/parameter_settings.h"
#include "controls/dialog_runner.h"
#include "core/color_schemes.h"
#include "core/message_box.h"
#include "core/selected_folder.h"
#include "data/data_paths.h"
#include "mainwin/main_form.h"
#include "platform/canvas_types.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

QString Text(const char* cp932) { return ToQt(std::string(cp932)); }

QLabel* Note(const char* text, QWidget* parent) {
    auto* label = new QLabel(Text(text), parent);
    label->setWordWrap(true);
    return label;
}

// A null hint leaves the edit without a tooltip.
QLineEdit* Edit(const char* name, QWidget* parent, const char* hint = nullptr) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(320);
    if (hint != nullptr) edit->setToolTip(Text(hint));
    return edit;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(Text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// name() gives the "#rrggbb" form that style sheets accept.
QString Css(TColor c) { return TColorToQColor(c).name(); }

// The name is shown as it stands in the colour box, and the colour travels with the entry as its
// item data.
struct TListedColor {
    const char* Name;
    TColor Color;
};

// The colour list: the sixteen standard colours and four extended ones.
const TListedColor kColors[] = {
    {"clBlack", clBlack},   {"clMaroon", clMaroon}, {"clGreen", clGreen},       {"clOlive", clOlive},
    {"clNavy", clNavy},     {"clPurple", clPurple}, {"clTeal", clTeal},         {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed},       {"clLime", clLime},         {"clYellow", clYellow},
    {"clBlue", clBlue},     {"clFuchsia", clFuchsia}, {"clAqua", clAqua},       {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream}, {"clMedGray", clMedGray},
};

// A null fill empties the box, which means that no colour is chosen; a black fill would be taken
// for a choice. The colour is used during the call only, so a pointer to a local is enough.
void ShowSwatch(QLabel* box, const QColor* fill) {
    box->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; background: palette(window); }"));
    if (fill == nullptr) {
        box->setPixmap(QPixmap());
        return;
    }
    // A box of 60 by 30 gets a filled area of 50 by 20, centred with 5 pixels free on each side.
    // The lower limit of 1 keeps the pixmap valid for a very small box, since a size of 0 or less
    // gives a null pixmap.
    QPixmap inner(std::max(1, box->width() - 10), std::max(1, box->height() - 10));
    inner.fill(*fill);
    box->setPixmap(inner);
}

}  // namespace

// The order of the addTab calls matters: FormActivate selects the page by its position, from the
// folders at 0 to the colours at 5. A page inserted between them would shift the numbers other
// code puts into MainState.ParameterPage.
TParameterForm::TParameterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ParameterForm"));
    setWindowTitle(Text("基本パラメータの設定"));
    auto* top = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    top->addWidget(Pages);

    // "ﾌｫﾙﾀﾞｰ"
    auto* folders = new QWidget;
    auto* fg = new QGridLayout(folders);
    // Edit is the address of a member pointer, so the loop can create the line edit and store it
    // in the member by which the rest of the class knows it.
    struct TFolderRow {
        QLineEdit** Edit;
        const char* Name;
        const char* Label;
        const char* Hint;
        const char* ButtonName;
    };
    const TFolderRow folderRows[] = {
        {&QpacDrive, "QpacDrive", "株式(Q**) ------------", "Quelba専用ﾃﾞｰﾀのﾃﾞｲﾚｸﾄﾘｰを指定", "QpacBtn"},
        {&SinyoDrive, "SinyoDrive", "信用 -----------------", nullptr, "SinyoBtn"},
        {&ChokanDrive, "ChokanDrive", "日々追加用ﾃﾞｰﾀ -------", "株や商品などの読み込み用ﾃｷｽﾄﾃﾞｰﾀを格納", "ChokanBtn"},
        {&GyosekiDrive, "GyosekiDrive", "企業業績 -------------", "企業業績ﾃﾞｰﾀを格納", "KigyoBtn"},
        {&UsaDrive, "UsaDrive", "ｱﾒﾘｶ株 ---------------", nullptr, "UsaBtn"},
        {&ShohinDrive, "ShohinDrive", "商品 -----------------", "商品用ﾃｷｽﾄﾃﾞｰﾀを格納", "ShohinBtn"},
        {&TextDataDrive, "TextDataDrive", "ﾃｷｽﾄﾌｧｲﾙ -------------", "金利などﾃｷｽﾄ形式のﾃﾞｰﾀを格納", "TextBtn"},
        {&OtherDataDrive, "OtherDataDrive", "その他(投資,Mem,Line)- ", "信用など上記以外の各ﾃﾞｰﾀを格納", "OtherDataBtn"},
    };
    int row = 0;
    for (const TFolderRow& r : folderRows) {
        fg->addWidget(new QLabel(Text(r.Label), folders), row, 0);
        *r.Edit = Edit(r.Name, folders, r.Hint);
        fg->addWidget(*r.Edit, row, 1);
        QPushButton* browse = Button(r.ButtonName, "参照", folders);
        // The button's lambda needs the edit itself: the row table is gone when the constructor
        // returns, long before a click.
        QLineEdit* edit = *r.Edit;
        connect(browse, &QPushButton::clicked, this, [this, edit] { DpacBtnClick(edit); });
        fg->addWidget(browse, row, 2);
        ++row;
    }
    // Empty until DpacBtnClick puts a folder into one of the edits.
    RestartNote = new QLabel(folders);
    RestartNote->setObjectName(QStringLiteral("RestartNote"));
    fg->addWidget(RestartNote, row++, 0, 1, 3);
    fg->addWidget(Note("指定のﾌｫﾙﾀﾞｰがない時は自動作成されます。", folders), row++, 0, 1, 3);
    fg->addWidget(Note("変更可能です。（不要なﾌｫﾙﾀﾞｰは削除してください。）", folders), row++, 0, 1, 3);
    fg->addWidget(Note("フォルダー名に半角スペース、日本語は使用出来ません。", folders), row++, 0, 1, 3);
    Pages->addTab(folders, Text("ﾌｫﾙﾀﾞｰ"));

    // "HPｱﾄﾞﾚｽ"
    auto* addresses = new QWidget;
    auto* ag = new QGridLayout(addresses);
    // The address of the member to set, then the object name and the label.
    const std::pair<QLineEdit**, std::pair<const char*, const char*>> addressRows[] = {
        {&HPAdrs, {"HPAdrs", "QuelbaのHP"}},
        {&ToshoAdrs, {"ToshoAdrs", "東証信用ﾃﾞｰﾀ"}},
        {&DataDotComAdrs, {"DataDotComAdrs", "有料ﾃﾞｰﾀ"}},
        {&MujinzoAdrs, {"MujinzoAdrs", "無尽蔵"}},
        {&KabukaJoho2Adrs, {"KabukaJoho2Adrs", "株価情報"}},
    };
    row = 0;
    for (const auto& [edit, names] : addressRows) {
        ag->addWidget(new QLabel(Text(names.second), addresses), row, 0);
        *edit = Edit(names.first, addresses);
        ag->addWidget(*edit, row++, 1);
    }
    ag->addWidget(Note("各接続先ｱﾄﾞﾚｽを指定します。", addresses), row, 0, 1, 2);
    Pages->addTab(addresses, Text("HPｱﾄﾞﾚｽ"));

    // "株価ﾌｧｲﾙ"
    auto* dayFile = new QWidget;
    auto* dg = new QGridLayout(dayFile);
    dg->addWidget(new QLabel(Text("QPACﾌｧｲﾙ "), dayFile), 0, 0);
    QpacDayFile = Edit("QpacDayFile", dayFile);
    dg->addWidget(QpacDayFile, 0, 1);
    dg->addWidget(Note("ﾀﾞｳﾝﾛｰﾄﾞした株価ﾃﾞｰﾀﾌｧｲﾙを、Q12-Q24のように指定します。", dayFile), 1, 0, 1, 2);
    dg->addWidget(Note("この設定はQuelbaの起動時に自動設定されます。", dayFile), 2, 0, 1, 2);
    dg->addWidget(Note("Q00 は、週足、月足用のため表示されません。", dayFile), 3, 0, 1, 2);
    Pages->addTab(dayFile, Text("株価ﾌｧｲﾙ"));

    // "起動ﾌｧｲﾙ"
    auto* programs = new QWidget;
    auto* pl = new QVBoxLayout(programs);
    // The address of the member to set, then the object name, the group caption and the name of
    // the browse button.
    const std::pair<QLineEdit**, std::pair<const char*, std::pair<const char*, const char*>>> programRows[] = {
        {&EditorName, {"EditorName", {"ワープロ/EDITOR ﾌﾟﾛｸﾞﾗﾑの登録", "EditorButton"}}},
        {&TermName, {"TermName", {"起動ﾌﾟﾛｸﾞﾗﾑの登録1", "KidoP1Btn"}}},
        {&OtherSoftName, {"OtherSoftName", {"起動ﾌﾟﾛｸﾞﾗﾑの登録2", "KidoP2Btn"}}},
    };
    for (const auto& [edit, names] : programRows) {
        auto* group = new QGroupBox(Text(names.second.first), programs);
        auto* gl = new QHBoxLayout(group);
        *edit = Edit(names.first, group);
        gl->addWidget(*edit);
        QPushButton* browse = Button(names.second.second, "参照", group);
        // A plain copy for the lambda, since a structured binding cannot be captured before C++20.
        QLineEdit* target = *edit;
        connect(browse, &QPushButton::clicked, this, [this, target] { EditorButtonClick(target); });
        gl->addWidget(browse);
        pl->addWidget(group);
    }
    pl->addWidget(Note("ここに指定したソフトで各テキストファイルを開きます。", programs));
    Pages->addTab(programs, Text("起動ﾌｧｲﾙ"));

    // "ﾛｰｿｸ足のﾄﾞｯﾄ数"
    auto* widths = new QWidget;
    auto* wl = new QVBoxLayout(widths);
    auto* widthGroup = new QGroupBox(Text("ｽﾋﾟｰﾄﾞﾎﾞﾀﾝのﾛｰｿｸ足のﾄﾞｯﾄ幅設定"), widths);
    auto* wg = new QGridLayout(widthGroup);
    const char* const numerals[] = {"１", "２", "３", "４", "５", "６", "７", "８"};
    for (int i = 0; i < 8; ++i) {
        // Two blocks of four rows: i = 5 gives row 1 and column 2 for the label, with its edit in
        // column 3. The object names count from 1, so that edit is "DotButton6".
        wg->addWidget(new QLabel(Text("ﾄﾞｯﾄﾎﾞﾀﾝ ") + Text(numerals[i]), widthGroup), i % 4, (i / 4) * 2);
        DotButton[i] = new QLineEdit(widthGroup);
        DotButton[i]->setObjectName(QStringLiteral("DotButton%1").arg(i + 1));
        wg->addWidget(DotButton[i], i % 4, (i / 4) * 2 + 1);
    }
    wl->addWidget(widthGroup);
    wl->addWidget(Note("表示ボタンに任意のドット数を指定出来ます。", widths));
    Pages->addTab(widths, Text("ﾛｰｿｸ足のﾄﾞｯﾄ数"));

    // "色・ﾌｫﾝﾄ"
    auto* colors = new QWidget;
    auto* cg = new QGridLayout(colors);
    UpFillAshi = new QCheckBox(Text("ﾛｰｿｸ足内部塗り潰し(Up)"), colors);
    UpFillAshi->setObjectName(QStringLiteral("UpFillAshi"));
    DnFillAshi = new QCheckBox(Text("ﾛｰｿｸ足内部塗り潰し(Down)"), colors);
    DnFillAshi->setObjectName(QStringLiteral("DnFillAshi"));
    cg->addWidget(UpFillAshi, 0, 0);
    cg->addWidget(DnFillAshi, 0, 1);
    SelectColorPos = new QListWidget(colors);
    SelectColorPos->setObjectName(QStringLiteral("SelectColorPos"));
    SelectColorPos->setMinimumHeight(200);
    cg->addWidget(SelectColorPos, 1, 0, 4, 1);
    // The new row is not passed on. SelectColorPosChange asks the list for it, so it can also be
    // called when only the colours have changed.
    connect(SelectColorPos, &QListWidget::currentRowChanged, this, [this] { SelectColorPosChange(); });
    NowColorBox = new QLabel(colors);
    NowColorBox->setObjectName(QStringLiteral("NowColorBox"));
    NewColorBox = new QLabel(colors);
    NewColorBox->setObjectName(QStringLiteral("NewColorBox"));
    for (QLabel* box : {NowColorBox, NewColorBox}) {
        box->setFixedSize(60, 30);
        box->setAlignment(Qt::AlignCenter);
    }
    auto* swatches = new QHBoxLayout;
    swatches->addWidget(NowColorBox);
    swatches->addWidget(NewColorBox);
    cg->addLayout(swatches, 1, 1);
    ColorBox1 = new QComboBox(colors);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    for (const TListedColor& c : kColors) {
        QPixmap icon(16, 16);
        icon.fill(TColorToQColor(c.Color));
        ColorBox1->addItem(QIcon(icon), QString::fromLatin1(c.Name), c.Color);
    }
    // Adding the first entry to an empty box selects it; this takes the selection off, so that no
    // colour seems chosen.
    ColorBox1->setCurrentIndex(-1);
    // activated comes only from the user and also when the same entry is picked again, so one
    // colour can be given to several slots in turn. currentIndexChanged would miss the repeat.
    connect(ColorBox1, qOverload<int>(&QComboBox::activated), this, &TParameterForm::ColorBox1Change);
    cg->addWidget(ColorBox1, 2, 1);
    SetColor = Button("SetColor", "色の選択", colors);
    connect(SetColor, &QPushButton::clicked, this, &TParameterForm::SetColorClick);
    cg->addWidget(SetColor, 3, 1);
    auto* schemes = new QGroupBox(Text("画面背景色の指定(例)"), colors);
    schemes->setObjectName(QStringLiteral("SetDefaltColor"));
    auto* sg = new QGridLayout(schemes);
    // The ids 0 and up are the scheme numbers that SetDefaltColorClick hands to ChooseColorScheme,
    // so the order of the radio buttons must follow the order of the schemes. No button is checked
    // at the start.
    SetDefaltColor = new QButtonGroup(this);
    const char* const schemeCaptions[] = {"背景色を白に指定", "背景色を灰色に指定", "背景色を黒色に指定",
                                          "背景色を薄青系に指定", "背景色をﾌﾙｶﾗｰに指定"};
    const TColor swatchColors[] = {clWhite, clSilver, clBlack, 0xFFFFF0, clBlack};
    // Captions and swatch colours are read by the same index, so both tables need at least
    // ColorSchemeCount entries.
    for (int i = 0; i < ColorSchemeCount; ++i) {
        auto* radio = new QRadioButton(Text(schemeCaptions[i]), schemes);
        SetDefaltColor->addButton(radio, i);
        sg->addWidget(radio, i, 0);
        auto* swatch = new QLabel(schemes);
        swatch->setObjectName(QStringLiteral("bkColor%1").arg(i + 1));
        swatch->setFixedSize(24, 16);
        swatch->setStyleSheet(QStringLiteral("border: 1px solid gray; background: %1;").arg(Css(swatchColors[i])));
        sg->addWidget(swatch, i, 1);
    }
    connect(SetDefaltColor, &QButtonGroup::idClicked, this, &TParameterForm::SetDefaltColorClick);
    cg->addWidget(schemes, 4, 1);
    cg->addWidget(Note("フォントサイズは、表示フラグ・タブで行います。", colors), 5, 0, 1, 2);
    cg->addWidget(Note("[注] 指数の色は指数設定画面で、注目銘柄の色は注目編集画面で設定します。", colors), 6, 0, 1, 2);
    Pages->addTab(colors, Text("色・ﾌｫﾝﾄ"));

    auto* buttons = new QHBoxLayout;
    OKBtn = Button("OKBtn", "OK", this);
    OKBtn->setDefault(true);
    CancelBtn = Button("CancelBtn", "ｷｬﾝｾﾙ", this);
    BitBtn1 = Button("BitBtn1", "ﾍﾙﾌﾟ", this);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BitBtn1);
    top->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &TParameterForm::OKBtnClick);
    // Drops the texts, widths and fill marks; colours and schemes chosen before stay stored.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        CallHtmlHelp(this, GetHelpFileName('f'), HH_HELP_CONTEXT, 74);
    });
}

void TParameterForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt can send a show event again, for example when the window is restored. Filling only once
    // keeps what the user has typed by then.
    if (!filled_) FormActivate();
}

// Sets filled_ first, so a direct call before the dialog is shown is not repeated by showEvent.
void TParameterForm::FormActivate() {
    filled_ = true;
    // Clearing and filling the list can change its current row; without the block
    // SelectColorPosChange would run in the middle of it.
    SelectColorPos->blockSignals(true);
    SelectColorPos->clear();
    // Added in slot order, so that a row number is also the slot number, as ChosenSlot assumes.
    for (int slot = 0; slot < ColorSlotCount; ++slot) SelectColorPos->addItem(ToQt(ColorSlotEntry(slot)));
    // No slot is selected at the start, so a colour picked now brings the message of
    // StoreNewColor.
    SelectColorPos->setCurrentRow(-1);
    SelectColorPos->blockSignals(false);
    const int page = MainState.ParameterPage;
    // A page outside 0 to 5 opens the first one: 6 and -1 both give 0.
    Pages->setCurrentIndex(page >= 0 && page <= 5 ? page : 0);
    // Before ShownParameters, so that the values are read only after the defaults have been filled
    // in.
    FillDefaultFolders();
    TParameterFields f = ShownParameters();
    for (const auto& [edit, text] : TextEdits(f)) edit->setText(ToQt(*text));
    for (int i = 0; i < 8; ++i) DotButton[i]->setText(ToQt(f.DotButtons[i]));
    UpFillAshi->setChecked(f.UpFillAshi);
    DnFillAshi->setChecked(f.DnFillAshi);
    SelectColorPos->setToolTip(Text("位置を選択"));
    ShowSwatch(NowColorBox, nullptr);
    ClearNewColorBox();
}

// The pointers lead into the caller's f, so the result must not outlive it. A new text setting
// needs its pair here to be both shown and stored; the dot widths and the fill marks are copied
// separately in FormActivate and OKBtnClick.
std::vector<std::pair<QLineEdit*, std::string*>> TParameterForm::TextEdits(TParameterFields& f) const {
    return {{QpacDrive, &f.Qpac},          {SinyoDrive, &f.Sinyo},       {ChokanDrive, &f.Chokan},
            {GyosekiDrive, &f.Gyoseki},    {UsaDrive, &f.Usa},           {ShohinDrive, &f.Shohin},
            {TextDataDrive, &f.TextData},  {OtherDataDrive, &f.OtherData}, {HPAdrs, &f.HpAdrs},
            {ToshoAdrs, &f.ToshoAdrs},     {DataDotComAdrs, &f.DataDotComAdrs}, {MujinzoAdrs, &f.MujinzoAdrs},
            {KabukaJoho2Adrs, &f.KabukaJoho2Adrs}, {QpacDayFile, &f.QpacDayFile}, {EditorName, &f.EditorName},
            {TermName, &f.TermName},       {OtherSoftName, &f.OtherSoftName}};
}

// Collects what the edits hold at this moment, in the reverse direction of FormActivate. The texts
// are passed on as typed; nothing is checked here.
void TParameterForm::OKBtnClick() {
    TParameterFields f;
    for (const auto& [edit, text] : TextEdits(f)) *text = FromQt(edit->text());
    for (int i = 0; i < 8; ++i) f.DotButtons[i] = FromQt(DotButton[i]->text());
    f.UpFillAshi = UpFillAshi->isChecked();
    f.DnFillAshi = DnFillAshi->isChecked();
    try {
        StoreParameters(f);
        MainWindowServices().ApplyMainColors();
    } catch (...) {
    }
    accept();
}

// Serves the browse buttons of the folder page; edit tells which row was clicked. Cancelling
// returns an empty name and leaves the edit, SelectedFolder and the note as they were.
void TParameterForm::DpacBtnClick(QLineEdit* edit) {
    const QString folder =
        QFileDialog::getExistingDirectory(this, Text("フォルダーの選択"), ToQt(SelectedFolder));
    if (folder.isEmpty()) return;
    // Kept outside the dialog, so the next browse starts in this folder, whichever row it is for.
    SelectedFolder = FromQt(folder);
    edit->setText(folder);
    RestartNote->setText(Text("この設定は再起動後有効です。"));
}

// Serves the three program rows. The filter holds two choices, parted by ";;" as Qt expects, and
// an empty result means cancelled and keeps the old text.
void TParameterForm::EditorButtonClick(QLineEdit* edit) {
    TFileRequest request;
    request.Filter = Text("プログラムファイル (*.EXE);;全てのﾌｧｲﾙ (*)");
    const std::string file = ChooseFile(request);
    if (!file.empty()) edit->setText(ToQt(file));
}

// Gives -1 while nothing is selected; callers must test for it before they use the value as a
// slot.
int TParameterForm::ChosenSlot() const { return SelectColorPos->currentRow(); }

void TParameterForm::ClearNewColorBox() { ShowSwatch(NewColorBox, nullptr); }

void TParameterForm::SelectColorPosChange() {
    const int slot = ChosenSlot();
    if (slot < 0) return;
    const QColor now = TColorToQColor(ShownSlotColor(slot));
    ShowSwatch(NowColorBox, &now);
    // The new colour belonged to the slot selected before, so it must not stay beside the colour
    // of this one.
    ClearNewColorBox();
}

// The common end of the colour box and the colour picker. Without a slot it only shows a message
// and stores nothing. With one it stores at once and leaves NowColorBox alone, so the old and the
// new colour stand side by side until a slot is selected again.
void TParameterForm::StoreNewColor(TColor color) {
    const int slot = ChosenSlot();
    if (slot < 0) {
        ShowMsgBox("先に色の変更個所を選んで下さい。", "", 3);
        ClearNewColorBox();
        return;
    }
    StoreSlotColor(slot, color);
    const QColor shown = TColorToQColor(color);
    ShowSwatch(NewColorBox, &shown);
}

void TParameterForm::SetColorClick() {
    if (ChosenSlot() < 0) {
        // The 0 is not a colour to store: with no slot StoreNewColor returns before it uses the
        // value, and the call only brings up its message.
        StoreNewColor(0);
        return;
    }
    ColorPickerDialog1.Title = "色の選択";
    // The picker opens on the slot's present colour, so a small change starts from there.
    ColorPickerDialog1.Color = ShownSlotColor(ChosenSlot());
    if (ColorPickerDialog1.Execute(this)) StoreNewColor(ColorPickerDialog1.Color);
}

void TParameterForm::ColorBox1Change(int index) {
    if (index < 0) return;
    // The item data is the colour itself, so the entry's name does not have to be looked up again.
    StoreNewColor(static_cast<TColor>(ColorBox1->itemData(index).toInt()));
}

void TParameterForm::SetDefaltColorClick(int item) {
    // Owner drawing is off while the scheme changes and comes back only for item 4, the last of
    // the five. MainForm may be null, and then just the menu part is left out.
    if (MainForm != nullptr) MainForm->SetMenuOwnerDrawn(false);
    ChooseColorScheme(item);
    if (item == 4 && MainForm != nullptr) MainForm->SetMenuOwnerDrawn(true);
    // The scheme may have changed the selected slot's colour, so its box is read again; with no
    // slot selected this does nothing.
    SelectColorPosChange();
    MainWindowServices().ApplyMainColors();
}

// The result of the dialog is not looked at: the layout and repaint also follow a cancel, because
// colours may have been changed before it.
void OpenParameterForm(QWidget* mainWindow) {
    TParameterForm form(mainWindow);
    RunModal(form);
    MainWindowServices().LayoutMainWindow(true, MainState.MeigaraIndex);
    MainWindowServices().RepaintMainWindow();
}
