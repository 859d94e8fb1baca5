#pragma once
// "マクロコード補完": lists macro keywords with their usage and a one-line description, by
// category or all together, and hands the double-clicked keyword back to the editor
// window. F2 opens the keyword's help topic.
#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TUserChartCodeForm : public QDialog {
    Q_OBJECT

public:
    // topRow: the grid row scrolled to the top first (held at 1 or more); result: the
    // chosen keyword, empty when none was chosen. Both belong to the editor window.
    TUserChartCodeForm(int32_t& topRow, std::string& result, QWidget* parent = nullptr);
    ~TUserChartCodeForm() override;

    QComboBox* ComboBox1 = nullptr;
    QTableWidget* ComboGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* CanselBtn = nullptr;
    int32_t SelectedRow = 0;  // grid row of the last press or click (0 the header)

    void FormActivate();
    void ComboBox1Change();
    // A double click on the grid: the keyword of SelectedRow is the result.
    void ChooseSelectedRow();
    void CanselBtnClick();
    // F2: the help topic of SelectedRow's keyword.
    int32_t SelectedRowTopic() const;
    void FormResize();
    // The grid's rows below the header that hold a keyword.
    int FilledRows() const;
    QString CellText(int row, int column) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearRows();
    void SetRow(int row, const std::string& keyword, const std::string& syntax, const std::string& description);
    int32_t& topRow_;
    std::string& result_;
};
