#pragma once
// Radio groups as the windows use them: a titled box of buttons numbered 0.. in order, and
// a choice that can also be "none".
#include <cstdint>
#include <initializer_list>

class QButtonGroup;
class QLayout;
class QWidget;

// A box titled title holding one radio button per item (CP932 texts), added to layout; the
// group lives in the box.
QButtonGroup* AddRadioGroup(QWidget* parent, QLayout* layout, const char* title,
                            std::initializer_list<const char*> items, bool vertical = false);
// Checks button index; an index the group does not have leaves no button checked.
void SetRadioIndex(QButtonGroup* group, int32_t index);
