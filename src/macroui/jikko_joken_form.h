#pragma once
// "実行条件の選択と挿入": the user ticks the execution conditions to write into the macro.
// OK records the ticked boxes in UserChartState.InsertFlags, Cancel clears them; closing
// by the frame leaves them as the previous use left them.
#include "macroui/jikko_joken.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

class TUserChartJikkojokenForm : public QDialog {
    Q_OBJECT

public:
    explicit TUserChartJikkojokenForm(QWidget* parent = nullptr);

    QCheckBox* Boxes[JikkoJokenCount + 1] = {};  // 1..25
    QPushButton* OKBtn = nullptr;
    QPushButton* EndBtn = nullptr;  // "ｷｬﾝｾﾙ"

    void OKBtnClick();
    void EndBtnClick();
};
