/*
 * Builds the two memo dialogs and connects their buttons to the memo functions. TMemoForm loads
 * the memo of MainState.MeigaraIndex on its first show and hands the text to StoreMemo on OK; font
 * size and colours go to the settings as soon as they are picked, independently of OK.
 * TEditMemoForm fills Grid while it is constructed, lets a table view edit it through model_, and
 * passes it to SaveEditMemoGrid on OK. In both, showEvent uses activated_ to run FormActivate once
 * per dialog object.
 */
#include "lists/memo_forms.h"

#include "chart/chart_colors.h"
#include "controls/dialog_runner.h"
#include "controls/named_widgets.h"
#include "controls/text_grid_model.h"
#include "core/color_table.h"
#include "data/memo_files.h"
#include "lists/memo_edit.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/string_list.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr uint8_t ciMemoBack = 97;  // the memo's background

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }


// Changes one role in a copy of the widget's palette, so colours set earlier for other roles are
// kept.
void SetTextColor(QWidget* widget, QPalette::ColorRole role, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(role, TColorToQColor(color));
    widget->setPalette(palette);
}

}  // namespace

TMemoForm::TMemoForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MemoForm"));
    setWindowTitle(Q("メモ入力"));
    ColorDialog1.Title = "色の選択";
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMinimumSize(380, 160);
    OKBit = NamedButton(this, "OKBit", "OK");
    FontSizeBtn = NamedButton(this, "FontSizeBtn", "参照");
    FontColorBtn = NamedButton(this, "FontColorBtn", "参照");
    bkColorBtn = NamedButton(this, "bkColorBtn", "参照");
    FontColorLabel = new QLabel(Q("フォント色"), this);
    FontColorLabel->setObjectName(QStringLiteral("FontColorLabel"));
    bkLabel = new QLabel(Q("背景色"), this);
    bkLabel->setObjectName(QStringLiteral("bkLabel"));
    bkLabel->setAutoFillBackground(true);
    NoAutoDefault(this);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(Q("フォントサイズ"), this), 0, 0);
    settings->addWidget(FontSizeBtn, 0, 1);
    settings->addWidget(FontColorLabel, 1, 0);
    settings->addWidget(FontColorBtn, 1, 1);
    settings->addWidget(bkLabel, 2, 0);
    settings->addWidget(bkColorBtn, 2, 1);
    settings->addWidget(new QLabel(Q("(このメモ入力画面の背景色です)"), this), 2, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(Q("表示位置はﾏｳｽﾄﾞﾗｯｸﾞで移動可能です。"), this));
    bottom->addStretch(1);
    bottom->addWidget(OKBit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(settings);
    layout->addWidget(new QLabel(Q("フォントの変更は次回起動後有効です。"), this));
    layout->addLayout(bottom);

    connect(OKBit, &QPushButton::clicked, this, [this] { OKBitClick(); });
    // The handler names do not match the buttons: FontColorBtnClick serves the font size, and
    // bkColorBtnClick serves both colour buttons, told apart by the argument.
    connect(FontSizeBtn, &QPushButton::clicked, this, [this] { FontColorBtnClick(); });
    connect(FontColorBtn, &QPushButton::clicked, this, [this] { bkColorBtnClick(FontColorBtn); });
    connect(bkColorBtn, &QPushButton::clicked, this, [this] { bkColorBtnClick(bkColorBtn); });
}

void TMemoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt also sends a show event when a hidden dialog reappears; without the flag that would
    // reload the memo over text being edited.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TMemoForm::ShowColors() {
    const TColor text = GetSettingColor(ciChartMemoStr);
    const TColor back = GetSettingColor(ciMemoBack);
    SetTextColor(Memo, QPalette::Base, back);
    // The text colour is replaced by grey when it equals the background, so the memo stays
    // readable. The setting itself is left alone, and FontColorLabel shows the real colour.
    SetTextColor(Memo, QPalette::Text, MemoTextColorShown(text, back));
    SetTextColor(FontColorLabel, QPalette::WindowText, text);
    SetTextColor(bkLabel, QPalette::WindowText, back);
}

void TMemoForm::FormActivate() {
    QFont font = Memo->font();
    // A size of 0 or less means none was chosen, and the widget's own font size stays.
    if (Settings.MemoFontSize > 0) font.setPointSize(Settings.MemoFontSize);
    Memo->setFont(font);
    ShowColors();
    // Cleared before loading, so an issue without a memo file starts with an empty box.
    Memo->clear();
    Memo->setFocus();
    TStringList lines;
    if (LoadMemoFile(MainState.MeigaraIndex, lines)) {
        QStringList text;
        for (const std::string& line : lines.Lines) text.append(ToQt(line));
        Memo->setPlainText(text.join(QLatin1Char('\n')));
    }
}

void TMemoForm::OKBitClick() {
    std::vector<std::string> lines;
    const QString text = Memo->toPlainText();
    // Splitting an empty string would yield one empty line, so an empty box is passed on as no
    // lines.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(FromQt(line));
    StoreMemo(MainState.MeigaraIndex, lines);
    accept();
}

void TMemoForm::FontColorBtnClick() {
    QFontDialog dialog(Memo->font(), this);
    if (RunModal(dialog) != QDialog::Accepted) return;
    const int size = dialog.currentFont().pointSize();
    // Only the size is taken from the font dialog, and Memo keeps its present font until
    // FormActivate runs in a new dialog. Qt reports a point size of -1 for fonts sized in pixels,
    // which the test keeps out of the settings.
    if (size > 0) Settings.MemoFontSize = size;
}

void TMemoForm::bkColorBtnClick(QPushButton* sender) {
    const bool text = sender == FontColorBtn;
    const uint8_t index = text ? ciChartMemoStr : ciMemoBack;
    ColorDialog1.Color = GetSettingColor(index);
    if (!ColorDialog1.Execute(this)) return;
    // The new colour is stored first because ShowColors reads the colours back from the settings.
    SetSettingColor(index, ColorDialog1.Color);
    ShowColors();
}

// Grid starts with two placeholder rows; FormCreate gives it its real size. Its ten columns
// include the three reference columns, which the model is not told to show.
TEditMemoForm::TEditMemoForm(QWidget* parent) : QDialog(parent), Grid(EditMemoGridCols, 2) {
    setObjectName(QStringLiteral("EditMemoForm"));
    setWindowTitle(Q("メモの全銘柄編集"));
    model_ = new TTextGridModel(Grid, EditMemoShownCols, this, [](int col) {
        // Only the three memo columns, 4..6, can be edited; number, market, code and name are for
        // display.
        return col >= EditMemoFirstLineCol && col < EditMemoFirstLineCol + EditMemoLineCount;
    });
    MemoGrid = new QTableView(this);
    MemoGrid->setObjectName(QStringLiteral("MemoGrid"));
    MemoGrid->setModel(model_);
    MemoGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    MemoGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MemoGrid->verticalHeader()->hide();
    MemoGrid->verticalHeader()->setDefaultSectionSize(18);
    const int widths[EditMemoShownCols] = {52, 52, 52, 120, 200, 200, 200};
    // Widths are set after setModel, since a header without columns has no sections to resize.
    for (int c = 0; c < EditMemoShownCols; ++c) MemoGrid->setColumnWidth(c, widths[c]);
    MemoGrid->setMinimumSize(900, 480);
    Code = new QLineEdit(this);
    Code->setObjectName(QStringLiteral("Code"));
    Code->setMaxLength(4);
    Code->setMaximumWidth(80);
    BitBtn1 = NamedButton(this, "BitBtn1", "OK");
    BitBtn2 = NamedButton(this, "BitBtn2", "ｷｬﾝｾﾙ");
    NoAutoDefault(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Q("コード"), this));
    top->addWidget(Code);
    top->addStretch(1);
    top->addWidget(new QLabel(Q("メモは必ず、1行目から使用のこと。"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MemoGrid, 1);
    layout->addLayout(buttons);

    // textEdited is sent for user input but not for the clear() in FormActivate, so CodeChange
    // does not run then.
    connect(Code, &QLineEdit::textEdited, this, [this] { CodeChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Cancelling writes nothing, because edits stay in Grid until BitBtn1Click saves them.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    FormCreate();
}

void TEditMemoForm::FormCreate() {
    FillEditMemoGrid(Grid);
    // Grid was changed behind the model's back, so the view has to be told to show the new rows.
    model_->Refresh();
}

void TEditMemoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TEditMemoForm::FormActivate() {
    Code->clear();
    Code->setFocus();
}

void TEditMemoForm::CodeChange() {
    const std::string code = FromQt(Code->text());
    // Waits for a complete four-byte code, so the cursor does not jump while the user is still
    // typing.
    if (code.size() != 4) return;
    const int32_t row = FindEditMemoRow(Grid, code);
    if (row == 0) return;
    // The model leaves out the title row, so grid row 12 is model row 11. The cursor lands on the
    // first memo line.
    const QModelIndex index = model_->index(row - 1, EditMemoFirstLineCol);
    MemoGrid->setCurrentIndex(index);
    MemoGrid->scrollTo(index, QAbstractItemView::PositionAtCenter);
    MemoGrid->setFocus();
}

// Text in an open cell editor is not yet in Grid. BitBtn1Click therefore calls this before saving,
// or the last cell typed could be missed.
void TEditMemoForm::CommitEdit() {
    const QModelIndex current = MemoGrid->currentIndex();
    // Moving the cursor commits the open editor.
    MemoGrid->setCurrentIndex(QModelIndex());
    MemoGrid->setCurrentIndex(current);
}

void TEditMemoForm::BitBtn1Click() {
    CommitEdit();
    SaveEditMemoGrid(Grid);
    accept();
}
