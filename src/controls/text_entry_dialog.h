#pragma once
// "テキスト・ファイル管理": one dated row typed into each of up to 30 text price series at
// once. The grid's column 0 lists the series of the text list, its top cell of column 1
// holds the date; the rows go into their files through EnterTextRows.
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TTextForm : public QDialog {
    Q_OBJECT

public:
    explicit TTextForm(QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;
    QTableWidget* TextDataGrid = nullptr;
    QLabel* NoteLabel = nullptr;
    QPushButton* TextInOKBtn = nullptr;      // "実行"
    QPushButton* TextInCancelBtn = nullptr;  // "終り"

    void TextInOKBtnClick();
    void TextInCancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void SetNote(const char* text, Qt::GlobalColor color);
    void ClearEntries();
};
