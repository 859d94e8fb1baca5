#pragma once
// "予想ﾃﾞｰﾀ入力によるﾁｬｰﾄ": prices typed for up to sixteen future bars of the shown issue,
// which the chart then draws after the last real bar. Thin: it shows a TYosoGrid and calls
// chart/forecast_bars.h.
#include "chart/forecast_bars.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TYosoForm : public QDialog {
    Q_OBJECT

public:
    explicit TYosoForm(QWidget* parent = nullptr);
    ~TYosoForm() override;

    // Element k is the control of forecast row k + 5 (SpinButton1.., DelBtn5.., CopyBtn5..).
    static constexpr int32_t RowSetCount = YosoLastRow - YosoFirstRow + 1;

    QTableWidget* YosoGrid = nullptr;
    std::array<QToolButton*, RowSetCount> SpinUp{};
    std::array<QToolButton*, RowSetCount> SpinDown{};
    std::array<QPushButton*, RowSetCount> DelBtn{};
    std::array<QPushButton*, RowSetCount> CopyBtn{};
    QLineEdit* UpDnPrice = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "ｷｬﾝｾﾙ"
    QPushButton* Button1 = nullptr;  // "予想削除"

    void FormActivate();
    void OKBtnClick();
    void BitBtn2Click();
    void SpinButtonClick(int32_t row, bool up);
    void DelBtnClick(int32_t row);
    void CopyBtnClick(int32_t row);
    void Button1Click();
    void YosoGridMouseDown(int32_t col);

    // The grid as the controls stand.
    const TYosoGrid& Grid();

    void done(int result) override;  // FormClose

private:
    QWidget* BuildGridPanel();
    void ReadGrid();
    void ShowGrid();
    // Runs one edit of the model on the grid as it stands and shows the result.
    template <class F>
    void Edit(F&& edit);

    TYosoGrid grid_;
};

// The window while it is shown; nullptr otherwise.
extern TYosoForm* YosoForm;

// Registers the opener under "TYosoForm" (ShowModalForm); owner is the parent.
void RegisterYosoForm(QWidget* owner);
