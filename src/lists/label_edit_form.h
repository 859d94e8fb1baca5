#pragma once
// The group label editor "注目業種ﾗﾍﾞﾙ編集", opened by the group editor's "業種名編集":
// the 30 group names, renamed, added, removed and moved. Each change reaches the group
// editor's grid at once through `changed`. The logic is chumoku_gyoshu_labels.h.
#include "lists/chumoku_gyoshu_labels.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

class TLabelEditForm : public QDialog {
    Q_OBJECT

public:
    TLabelEditForm(TChumokuGyoshuEditor& editor, std::function<void()> changed, QWidget* parent = nullptr);

    TChumokuGyoshuLabels Labels;

    QTableWidget* LabelGrid = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* Button1 = nullptr;  // "削除"
    QPushButton* ChangeBtn = nullptr;
    QPushButton* OKBtn = nullptr;

    void FormActivate();
    void LabelGridMouseDown(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <class F>
    void Run(F&& command);
    void ShowNames();
    std::function<void()> changed_;
    bool activated_ = false;
};
