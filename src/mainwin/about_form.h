#pragma once
// The About window: the program's name, version, the system it runs on and the maker.
// It is also the splash while the program starts (ShowAsSplash: no OK button).
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The program's title: the name with the platform it runs on.
QString ProgramTitle();

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // The splash of the start: OK hidden, "Made by Win10" shown.
    void ShowAsSplash();

    QLabel* Label1 = nullptr;          // "Quelba"
    QLabel* VerLabel = nullptr;        // "Version " + the version text
    QLabel* Label2 = nullptr;          // the name of the system the program runs on
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;          // the maker
    QLabel* MakeOSVersion = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void ShowVersion();
};
