/*
 * Builds a titled box of radio buttons whose ids in the button group are their positions in the
 * item list, and later moves the check by that same id.
 */
#include "controls/radio_groups.h"

#include "platform/text_codec.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

QButtonGroup* AddRadioGroup(QWidget* parent, QLayout* layout, const char* title,
                            std::initializer_list<const char*> items, bool vertical) {
    auto* box = new QGroupBox(ToQt(std::string(title)), parent);
    QBoxLayout* inner = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                 : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    auto* group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(ToQt(std::string(item)), box);
        inner->addWidget(button);
        group->addButton(button, id++);
    }
    layout->addWidget(box);
    return group;
}

void SetRadioIndex(QButtonGroup* group, int32_t index) {
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for one call and restored at once. With three items, index -1 or 3 finds no
        // button and comes here.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}
