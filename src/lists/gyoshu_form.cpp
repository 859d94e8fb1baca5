/*
 * Lets the user pick the sector of the shown issue from a combo box. The first show fills the box
 * and selects the issue's present sector; OK passes the chosen item to StoreGyoshuItem and closes.
 * Both steps read MainState.MeigaraIndex, so it must name the same issue from opening to OK.
 */
#include "lists/gyoshu_form.h"

#include "controls/named_widgets.h"
#include "data/meigara_list.h"
#include "data/sector_names.h"
#include "lists/meigara_info_editor.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

TGyoshuForm::TGyoshuForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GyoshuForm"));
    setWindowTitle(ToQt(std::string("業種の指定")));
    GyoshuBox = new QComboBox(this);
    GyoshuBox->setObjectName(QStringLiteral("GyoshuBox"));
    GyoshuBox->setMaxVisibleItems(20);
    BitBtn1 = NamedButton(this, "BitBtn1", "OK");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GyoshuBox);
    layout->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TGyoshuForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A later show must not refill the box, or a choice already made would be lost.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TGyoshuForm::FormActivate() {
    GyoshuBox->clear();
    // Sector g becomes item g - 1.
    for (int32_t g = 1; g <= MaxGyoshuCode; ++g) GyoshuBox->addItem(ToQt(GyoshuNames[g].Str()));
    const int32_t index = MainState.MeigaraIndex;
    const int32_t code =
        MeigaraList && index >= 1 && index <= MaxMeigaraCount ? MeigaraList->Rec[index].GyoshuCode : 0;
    int32_t item = -1;
    std::string text;
    GyoshuBoxChoice(code, item, text);
    GyoshuBox->setPlaceholderText(ToQt(text));
    // Set after the filling, because adding to an empty box can select its first item; with -1 the
    // placeholder shows.
    GyoshuBox->setCurrentIndex(item);
}

void TGyoshuForm::BitBtn1Click() {
    StoreGyoshuItem(MainState.MeigaraIndex, GyoshuBox->currentIndex());
    accept();
}
