#pragma once
// The version window: the splash while the program starts (frameless, no OK button) and
// the version dialog of the menu (with its OK button).
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The program's title: the name with the platform it runs on.
QString ProgramTitle();

class TSplashForm : public QDialog {
    Q_OBJECT

public:
    TSplashForm(QWidget* parent, bool withOkButton);

    QLabel* VerLabel = nullptr;        // "Version " + the version text
    QLabel* Label2 = nullptr;          // the name of the system the program runs on
    QLabel* MakeOSVersion = nullptr;   // "Made by Win10"
    QPushButton* OKBtn = nullptr;
};
