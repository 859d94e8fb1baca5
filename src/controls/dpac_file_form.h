#pragma once
// "株価ファイル管理": six pages of pack-file maintenance (creating, correcting, new issues,
// sorting the list, clearing old codes, file analysis). The window is thin: its fields live
// in DpacFileState and the pages' states, the work in src/packs.
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

class TDpacFileForm : public QDialog {
    Q_OBJECT

public:
    explicit TDpacFileForm(QWidget* parent = nullptr);
    ~TDpacFileForm() override;

    QTabWidget* DpacFileBook = nullptr;
    QTableWidget* DataGrid = nullptr;
    QTableWidget* SearchGrid = nullptr;
    QTableWidget* AddMeigaraGrid = nullptr;
    QTableWidget* FileDataGrid = nullptr;

    template <typename T>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    // Activation: prepares the pages and, after a data add, runs the unattended add.
    void FormActivate();
    // Copies the states into the widgets.
    void ShowState();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TEditBinding {
        QLineEdit* Edit;
        std::string* Field;
    };
    QLineEdit* BindEdit(QWidget* page, const char* name, std::string* field);
    void BuildMakePage(QWidget* page);
    void BuildChangePage(QWidget* page);
    void BuildAddPage(QWidget* page);
    void BuildSortPage(QWidget* page);
    void BuildDeletePage(QWidget* page);
    void BuildAnalysisPage(QWidget* page);
    void OkClicked();
    void ChangeCancelClicked();
    void ShowDataGrid();
    void ShowAddGrid();
    std::vector<TEditBinding> edits_;
    bool activated_ = false;
    bool filling_ = false;
};

// The window while it is shown; nullptr otherwise.
extern TDpacFileForm* DpacFileForm;
