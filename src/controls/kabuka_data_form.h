#pragma once
// "株価データの取得と追加": the window from which every kind of web data is fetched. It is
// thin: it shows KabukaDataView and KabukaDataState, writes edits back, and calls the
// acquisition logic (download/kabuka_data_activation.h, kabuka_data_handlers.h).
#include "download/kabuka_data_services.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TKabukaDataForm : public QDialog, public TKabukaDataServices {
    Q_OBJECT

public:
    explicit TKabukaDataForm(QWidget* parent = nullptr);
    ~TKabukaDataForm() override;

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;  // price tab: data, proxy, vendor
    QTabWidget* PageControl3 = nullptr;  // US tab: daily, history, symbol list
    QTableWidget* AddFnameGrid = nullptr;
    QTableWidget* AddSakimonoGrid = nullptr;
    QComboBox* DataSourceName = nullptr;
    QComboBox* AddKabuSinyoDataSource = nullptr;
    QComboBox* NikkeiDataKind = nullptr;
    QLabel* Prompt = nullptr;
    QLabel* ConectPrompt = nullptr;
    QLabel* QpacFileSize = nullptr;
    QLineEdit* PassWord = nullptr;
    QPushButton* EndBtn = nullptr;

    // The widget of that object name, or null.
    template <typename T>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    // Activation: the state is prepared, shown, and an unattended run started.
    void FormActivate();
    // Copies KabukaDataView and the status lines into the widgets.
    void ShowView() override;

    void RepaintRunStatus() override;
    void RepaintConnectStatus() override;
    void ShowProgress(int64_t, int64_t) override {}
    void PostCloseWindow() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPriceTab(QWidget* tab);
    void BuildTextTab(QWidget* tab);
    void BuildSinyoTab(QWidget* tab);
    void BuildUsaTab(QWidget* tab);
    void BuildOtherTabs();
    void BindEdits();
    void BindTextAndMarginRuns();
    // The portal tab's and the tool tabs' buttons (kabuka_data_tool_tabs.cpp).
    void BuildToolTabs();
    void ReadToolBoxes();
    void ChooseFolder(const char* box, void (*store)(const std::string&));
    std::unique_ptr<TScopedKabukaDataServices> services_;
    bool showing_ = false;
};

// The acquisition window the commands use; nullptr while none exists.
extern TKabukaDataForm* KabukaDataForm;
