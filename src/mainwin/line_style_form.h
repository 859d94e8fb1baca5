#pragma once
// The line style picker "線種の指定": three labels, each with a white sample line beside
// it; a click on a label or its sample chooses the style and closes the picker.
#include <QDialog>

#include <cstdint>

class QLabel;

class TLineStyleForm : public QDialog {
    Q_OBJECT

public:
    // Placed centred under the tool window `toolWindow`, 30 pixels below it.
    explicit TLineStyleForm(QWidget* toolWindow);

    // 1 dash, 2 dot, 3 solid; 0 while nothing was chosen.
    int32_t SelectedStyle() const { return selected_; }

    QLabel* SolidLabel = nullptr;
    QLabel* DashLabel = nullptr;
    QLabel* DotLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int32_t style);
    int32_t selected_ = 0;
};
