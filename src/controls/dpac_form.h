#pragma once
// "株価・信用データ管理 （追加、訂正、リンク）": adding days from day files, adding margin
// balances and linking the issue list with the margin file. The window is thin: its fields
// live in DpacFormState, the work in src/packs.
#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QTableView;
class TCorrectionGridModel;

class TDpacForm : public QDialog {
    Q_OBJECT

public:
    explicit TDpacForm(QWidget* parent = nullptr);
    ~TDpacForm() override;

    QTabWidget* PageControl1 = nullptr;
    QComboBox* KabukaDataFrom = nullptr;
    QComboBox* SinyoDataSource = nullptr;
    QComboBox* SinyoFileNo = nullptr;  // developer group of the link page
    QTableView* DataGrid = nullptr;  // the correction grid

    template <typename T>
    T* Control(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    void FormActivate();
    // Copies DpacFormState into the widgets with their signals blocked.
    void ShowState();
    // Only the progress and result labels, as the work changes them.
    void ShowPrompts();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TEditBinding {
        QLineEdit* Edit;
        std::string* Field;
    };
    QLineEdit* BindEdit(QWidget* page, const char* name, std::string* field, int textCase, bool readOnly = false);
    void BuildAddPage(QWidget* page);
    void BuildSinyoPage(QWidget* page);
    void BuildLinkPage(QWidget* page);
    void BuildTestPage(QWidget* page);
    // The developer group "Sinyo?.DATを新規に作成(作者用)" below the link page's buttons.
    void BuildMakeSinyoGroup(QWidget* page, QVBoxLayout* layout);
    // The developer pages "米株ﾃﾞｰﾀの追加", "米株ﾘｽﾄの作成" and "NewCodeの作成".
    void BuildUsaAddPage(QWidget* page);
    void BuildUsaListPage(QWidget* page);
    void BuildNewCodePage(QWidget* page);
    void BuildCorrectPage(QWidget* page);
    // The correction page's labels, grid and grid mode from DpacFormState.
    void ShowCorrection();
    // First and last grid rows of the grid's selection (the current row without one).
    std::pair<int, int> SelectedGridRows() const;
    void Execute(int tab);
    // Runs the work with the progress labels refreshed whenever it pumps messages.
    void RunShowingProgress(const std::function<void()>& work);
    void ChooseDayFile(int box);
    void ChooseSinyoFile(int box);
    void ChooseLinkFile();
    void OpenPage(int page);
    std::vector<TEditBinding> edits_;
    TCorrectionGridModel* gridModel_ = nullptr;
    bool activated_ = false;
    int lastTab_ = 0;
};

// The window while it is shown; nullptr otherwise.
extern TDpacForm* DpacForm;

// Opens the address when it is an http or https URL; false otherwise.
bool OpenWebPage(const std::string& url);
