#pragma once
// "注目銘柄・テキストファイルリストへ新規銘柄リストを追加": a pasted or loaded list of issues,
// brought to lines that begin with the code, replaces or extends one watch list (page mode
// 1) or one text list (mode 2) of the watch-list editor. The logic is chumoku_code_lists.h.
#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TChumokuSubForm : public QDialog {
    Q_OBJECT

public:
    explicit TChumokuSubForm(QWidget* parent = nullptr);

    // The normalized lines, from creation to close.
    std::vector<std::string> CodeLines;

    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* outToChumoku = nullptr;  // "出力する注目区分", A..J
    QGroupBox* OutToTextFile = nullptr; // "出力するテキストファイル", 1..10
    QPushButton* FileSanshoBtn = nullptr;  // "参照"
    QPushButton* ListHoseiBtn = nullptr;   // "リスト補正"
    QPushButton* DelAndAddBtn = nullptr;   // "新規追加"
    QPushButton* AddBtn = nullptr;         // "最後に追加"
    QPushButton* EndBtn = nullptr;         // "終わり"

    void FormActivate();
    void FileSanshoBtnClick();
    void ListHoseiBtnClick();
    void DelAndAddBtnClick(bool replace);
    void EndBtnClick();
    // The chosen list 1..10 of the shown group, 0 for none.
    int ChosenList() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::string> MemoLines() const;
    void SetMemoLines(const std::vector<std::string>& lines);
    QButtonGroup* chumokuItems_ = nullptr;
    QButtonGroup* textItems_ = nullptr;
};
