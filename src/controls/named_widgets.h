#pragma once
// Small builders of the forms' widgets: a button or a label with its CP932 caption and the
// object name the form and its tests look it up by.
class QLabel;
class QDialog;
class QPushButton;
class QWidget;

QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption);
// name may be nullptr for a label nobody looks up.
QLabel* NamedLabel(QWidget* parent, const char* text, const char* name = nullptr);
// Enter in a field clicks no button of the dialog unless one is made the default.
void NoAutoDefault(QDialog* dialog);
