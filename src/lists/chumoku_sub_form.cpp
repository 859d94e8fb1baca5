/*
 * Lets the user paste or load a code list and add it to one of ten watch lists or ten text files.
 * MainState.ChumokuEditMode decides which of the two radio groups is shown and which one
 * ChosenList reads. The memo holds the working text: loading and correcting fill it, and adding
 * reads it back as lines. CodeLines is updated along with these steps, and a successful add closes
 * the dialog.
 */
#include "lists/chumoku_sub_form.h"

#include "lists/chumoku_code_lists.h"
#include "platform/file_chooser.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// Builds a box of radio buttons, five to a row, with the item index as button id: index 7 lands in
// row 1, column 2. The button group is returned through the reference and belongs to the box.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const char* caption, const QStringList& items,
                      QButtonGroup*& group) {
    auto* box = new QGroupBox(Q(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio, i / 5, i % 5);
    }
    return box;
}

}  // namespace

TChumokuSubForm::TChumokuSubForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChumokuSubForm"));
    setWindowTitle(Q("注目銘柄・テキストファイルリストへ新規銘柄リストを追加"));
    setFixedWidth(633);
    auto* layout = new QVBoxLayout(this);
    for (const char* help : {"１．下記へ直接貼り付けるか、下記参照ボタンでファイルを指定してください。",
                             "２．追加リストの条件は、横列のどこかに銘柄コードがあること(カンマ、空白区切り)",
                             "３．先頭の４桁がコードであることを確認し、実行ボタンを押してください。"})
        layout->addWidget(new QLabel(Q(help), this));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(Q("読み込むファイルを指定"), this));
    fileRow->addWidget(new QLabel(Q("--->"), this));
    FileSanshoBtn = new QPushButton(Q("参照"), this);
    FileSanshoBtn->setObjectName(QStringLiteral("FileSanshoBtn"));
    fileRow->addWidget(FileSanshoBtn);
    fileRow->addStretch();
    layout->addLayout(fileRow);

    QStringList letters;
    QStringList numbers;
    // Both groups get ten items in the same order, so an id means the same position in either: id
    // 2 is "C" or "3".
    for (int i = 0; i < 10; ++i) {
        letters << QString(QChar('A' + i));
        numbers << QString::number(i + 1);
    }
    auto* groups = new QHBoxLayout;
    outToChumoku = RadioGroup(this, "outToChumoku", "出力する注目区分", letters, chumokuItems_);
    OutToTextFile = RadioGroup(this, "OutToTextFile", "出力するテキストファイル", numbers, textItems_);
    groups->addWidget(outToChumoku);
    groups->addWidget(OutToTextFile);
    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        if (hint != nullptr) b->setToolTip(Q(hint));
        buttons->addWidget(b);
        return b;
    };
    ListHoseiBtn = button("ListHoseiBtn", "リスト補正", "先頭の４けたが銘柄コードでないリストを補正します。");
    DelAndAddBtn = button("DelAndAddBtn", "新規追加", "既存のリストを削除して、新たに追加します。");
    AddBtn = button("AddBtn", "最後に追加", "既存のリストはそのままに、リストの最後に追加します。");
    EndBtn = button("EndBtn", "終わり", nullptr);
    groups->addLayout(buttons);
    layout->addLayout(groups);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #c0dcc0; }"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumHeight(240);
    layout->addWidget(Memo1, 1);

    connect(FileSanshoBtn, &QPushButton::clicked, this, [this] { FileSanshoBtnClick(); });
    connect(ListHoseiBtn, &QPushButton::clicked, this, [this] { ListHoseiBtnClick(); });
    // Both add buttons share one method; true replaces the existing list and false appends to it.
    connect(DelAndAddBtn, &QPushButton::clicked, this, [this] { DelAndAddBtnClick(true); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { DelAndAddBtnClick(false); });
    connect(EndBtn, &QPushButton::clicked, this, [this] { EndBtnClick(); });
}

// Runs on each showing, because the edit mode and the grid column may have changed since the
// dialog was last open.
void TChumokuSubForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TChumokuSubForm::FormActivate() {
    // Set as soon as the dialog is shown, whether or not a list is added afterwards.
    MainState.ListsChanged = true;
    // Mode 2 selects the text files; other values select the watch lists.
    const bool watchLists = MainState.ChumokuEditMode != 2;
    outToChumoku->setVisible(watchLists);
    OutToTextFile->setVisible(!watchLists);
    outToChumoku->setEnabled(watchLists);
    OutToTextFile->setEnabled(!watchLists);
    const int col = MainPageState.ChumokuGridCol;
    // Preselects the list of the current grid column, so column 3 checks id 2. A column outside 1
    // to 10 keeps the earlier choice.
    if (col >= 1 && col <= 10)
        if (QAbstractButton* item = (watchLists ? chumokuItems_ : textItems_)->button(col - 1)) item->setChecked(true);
}

// Returns 1 to 10, or 0 when nothing is checked, because checkedId is -1 in that case.
int TChumokuSubForm::ChosenList() const {
    const QButtonGroup* group = MainState.ChumokuEditMode != 2 ? chumokuItems_ : textItems_;
    return group->checkedId() + 1;
}

// Empty lines at the end are dropped, so a final line break adds no entry; empty lines between
// others are kept. An empty memo gives an empty vector.
std::vector<std::string> TChumokuSubForm::MemoLines() const {
    std::vector<std::string> lines;
    for (const QString& line : Memo1->toPlainText().split(QLatin1Char('\n'))) lines.push_back(FromQt(line));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void TChumokuSubForm::SetMemoLines(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << ToQt(line);
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
}

void TChumokuSubForm::FileSanshoBtnClick() {
    const std::string dir = Settings.ChumokuSubDir.Str();
    std::error_code ec;
    TFileRequest request;
    // Starts in the remembered folder if it still exists, else in the program folder. With the
    // error code overload, a failed check counts as a missing folder and does not throw.
    request.Folder = ToQt(!dir.empty() && std::filesystem::exists(SysPath(dir), ec) ? dir : ProgramFolder());
    request.Filter = Q("Textファイル (*.csv *.txt *.lst)");
    const std::string path = ChooseFile(request);
    // An empty path means no file was chosen. This exit and a failed read both leave the memo and
    // CodeLines as they were.
    if (path.empty()) return;
    std::vector<std::string> lines;
    if (!ReadCodeListFile(path, lines)) return;
    CodeLines = lines;
    SetMemoLines(lines);
}

void TChumokuSubForm::ListHoseiBtnClick() {
    CodeLines = ParseCodeLines(MemoLines());
    // When no code line is found the memo keeps its text, so the input is not lost, although
    // CodeLines is then empty.
    if (!CodeLines.empty()) SetMemoLines(CodeLines);
}

void TChumokuSubForm::DelAndAddBtnClick(bool replace) {
    // A local copy is passed because the add routine may rewrite the lines; the result is kept in
    // CodeLines.
    std::vector<std::string> lines = MemoLines();
    const bool done = AddCodeListToChumoku(ChosenList(), replace, lines);
    CodeLines = lines;
    // The memo is refilled only on a difference, since setting its text resets the cursor and the
    // undo history.
    if (lines != MemoLines()) SetMemoLines(lines);
    // Without success the dialog stays open with the text in place for another try.
    if (done) accept();
}

void TChumokuSubForm::EndBtnClick() { accept(); }
