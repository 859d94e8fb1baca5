#pragma once
// The widgets of the data page's developer sub-page "test": the tool buttons, the progress
// label testPrompt, the image Image6 and the text box RichEdit1. The logic is in
// data_test_page.h.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TDataTestPageWidget : public QWidget {
public:
    explicit TDataTestPageWidget(QWidget* parent);

    // The label and the box from DataTestPage::View, painted at once.
    void Refresh();

    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QLabel* testPrompt = nullptr;
    QLabel* Image6 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
};
