#pragma once
// The version window: the splash while the program starts (frameless, no OK button) and
// the version dialog of the menu (with its OK button).
#include <QDialog>

class QLabel;
class QPushButton;

class TSplashForm : public QDialog {
    Q_OBJECT

public:
    TSplashForm(QWidget* parent, bool withOkButton);

    QLabel* VerLabel = nullptr;        // "Version " + the version text
    QLabel* MakeOSVersion = nullptr;   // "Made by Win10"
    QPushButton* OKBtn = nullptr;
};
