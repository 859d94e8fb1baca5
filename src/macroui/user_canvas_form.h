#pragma once
// "ユーザーキャンバス": the window on which a macro that asks for the user canvas draws
// (UserCanvasBox, sized to the client area), with "終り", "再実行" and the equation box that
// Reg3DEquat fills. Choosing an equation runs the editor's macro again, and Plot3D then
// plots the chosen equation. Closing hides the window; a click on it stops the macro.
#include <QWidget>

class QComboBox;
class QPushButton;
class TBaseBiML;

class TFPerspec : public QWidget {
public:
    TFPerspec(TBaseBiML* interpreter, QWidget* parent = nullptr);
    ~TFPerspec() override;

    QPushButton* btExit = nullptr;   // "終り"
    QPushButton* btReRun = nullptr;  // "再実行"
    QComboBox* Equation = nullptr;   // hidden until Reg3DEquat fills it

    void btExitClick();
    void btReRunClick();
    void EquationChange();
    // Restores the placement and lays the top row out.
    void FormActivate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayoutTopRow();
    void StopMacro();
    void UncheckUserCharts();
    // Forgets the window: the next run that asks for the user canvas makes a new one.
    void Forget();
    // The editor's run again, on this canvas.
    void ReRun();

    TBaseBiML* interpreter_;
};

// The one user canvas window (null until a run asks for it, and after it is forgotten).
extern TFPerspec* FPerspec;

// Makes the window when there is none, hides its equation box and shows it.
void ShowUserCanvasForm(QWidget* mainWindow, TBaseBiML* interpreter);
