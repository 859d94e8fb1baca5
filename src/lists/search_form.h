#pragma once
// The issue search dialog "銘柄検索": finds stock issues by a part of their name and leaves
// the chosen one in MainState.MeigaraIndex (0 when none was chosen). The search and the
// remembered words are meigara_search.h.
#include "lists/meigara_search.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TSearchForm : public QDialog {
    Q_OBJECT

public:
    explicit TSearchForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* SearchName = nullptr;  // the search text; its items the remembered words
    QListWidget* SearchBox = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* Button1 = nullptr;  // "検索"
    QPushButton* BitBtn1 = nullptr;  // "ｷｬﾝｾﾙ"
    QCheckBox* InputHira = nullptr;
    QCheckBox* InputKata = nullptr;

    // The input mode the dialog keeps for the input method (Qt cannot switch it).
    TImeMode ImeMode = TImeMode::Hiragana;
    // The remembered words, most recent first, as SearchName lists them.
    std::vector<std::string> Words;

    void FormCreate();
    void FormActivate();
    void Button1Click();
    void SearchNameSelect(int item);
    void SearchBoxDblClick();
    void OKBtnClick();
    void BitBtn1Click();
    void InputHiraClick();
    void InputKataClick();
    void FormClose();

    // Every way of closing ends in FormClose; Escape and the frame cancel.
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowWords();
    bool activated_ = false;
    bool closed_ = false;
};
