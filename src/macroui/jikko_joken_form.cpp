/*
 * Makes a check box for each entry of the condition table and hands the ticks on through
 * UserChartState.InsertFlags. Boxes, flags and JikkoJoken share one numbering from 1, so element 0
 * of Boxes stays null.
 */
#include "macroui/jikko_joken_form.h"

#include "platform/text_codec.h"
#include "state/user_chart_state.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

}  // namespace

TUserChartJikkojokenForm::TUserChartJikkojokenForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UserChartJikkojokenForm"));
    setWindowTitle(Q("実行条件の選択と挿入"));
    // Takes the "?" button out of the title bar and keeps the other window flags.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q("カーソル位置に実行条件マクロを挿入します。")));
    auto* grid = new QGridLayout;
    constexpr int kRowsPerColumn = 13;
    for (int flag = 1; flag <= JikkoJokenCount; ++flag) {
        const TJikkoJoken& c = JikkoJoken(flag);
        auto* box = new QCheckBox(Q(c.Caption));
        box->setObjectName(QStringLiteral("CheckBox%1").arg(flag));
        if (*c.Hint != '\0') box->setToolTip(Q(c.Hint));
        // Columns fill downwards: flag 13 lands in row 12 of column 0, flag 14 in row 0 of column
        // 1, and flag 25 in row 11 of column 1.
        grid->addWidget(box, (flag - 1) % kRowsPerColumn, (flag - 1) / kRowsPerColumn);
        Boxes[flag] = box;
    }
    // Until here the boxes have no parent; joining the dialog's layout makes them its children,
    // and it deletes them with itself.
    layout->addLayout(grid);
    layout->addWidget(new QLabel(Q("「注」 {$DefInit}  {$DefResult} 以外は、マクロの頭初部(Var宣言の前)に記載します。")));
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    EndBtn = new QPushButton(Q("ｷｬﾝｾﾙ"));
    EndBtn->setObjectName(QStringLiteral("EndBtn"));
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(EndBtn);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(EndBtn, &QPushButton::clicked, this, [this] { EndBtnClick(); });
}

void TUserChartJikkojokenForm::OKBtnClick() {
    // Unticked boxes are written as well, so that no flag of an earlier use stays set.
    for (int flag = 1; flag <= JikkoJokenCount; ++flag) UserChartState.InsertFlags[flag] = Boxes[flag]->isChecked();
    accept();
}

void TUserChartJikkojokenForm::EndBtnClick() {
    for (bool& f : UserChartState.InsertFlags) f = false;
    reject();
}
