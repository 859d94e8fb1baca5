#pragma once
// The watch-list print dialog "複数銘柄印刷": a watch list chosen and its charts printed.
// The logic is watch_list_print.h.
#include <QDialog>

class QComboBox;
class QPushButton;

class TPrintForm : public QDialog {
    Q_OBJECT

public:
    explicit TPrintForm(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;
    QPushButton* OKBtn = nullptr;      // "実行"
    QPushButton* CancelBtn = nullptr;  // "ｷｬﾝｾﾙ"

    void OKBtnClick();
};
