#pragma once
// "各種設定条件のエクスポート" and "各種設定条件のインポート": the settings, list and
// column-layout files copied into a folder the user names, or back from it. Both keep the
// folder chosen with "参照" in Settings.TempDir.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TSettingsExchangeForm : public QDialog {
    Q_OBJECT

public:
    QLineEdit* FolderEdit = nullptr;  // ExPortFname / ImPortFname, "フォルダー名"
    QPushButton* Button1 = nullptr;   // "参照"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;  // "ｷｬﾝｾﾙ"

    void Button1Click();
    virtual void OKBtnClick() = 0;

protected:
    TSettingsExchangeForm(QWidget* parent, bool import);
    void showEvent(QShowEvent* event) override;
    // The folder typed or chosen; false, with the message shown, when there is none.
    bool CheckFolder(std::string& folder) const;

private:
    void FormActivate();
};

class TExPortForm : public TSettingsExchangeForm {
    Q_OBJECT

public:
    explicit TExPortForm(QWidget* parent = nullptr);
    void OKBtnClick() override;
};

class TImPortForm : public TSettingsExchangeForm {
    Q_OBJECT

public:
    explicit TImPortForm(QWidget* parent = nullptr);
    void OKBtnClick() override;
};
