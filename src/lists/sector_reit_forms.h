#pragma once
// The dialogs "業種選択" (the sectors drawn by the sector-index view, their ranking and the
// four display periods) and "Reit銘柄の指定" (the six codes of the REIT view). The logic is
// gyoshu_rate_rank.h and sector_reit_choice.h.
#include "state/sim_grids.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class TTextGridModel;

class TSelectGyoshuForm : public QDialog {
    Q_OBJECT

public:
    explicit TSelectGyoshuForm(QWidget* parent = nullptr);

    TTextGrid SortGrid;     // GyoshuSortGrid's cells, row 0 the titles
    int32_t SelCount = 0;

    QListWidget* GyoshuListBox = nullptr;
    QTableView* GyoshuSortGrid = nullptr;
    QLabel* SortGyoshuLabel = nullptr;
    std::array<QLineEdit*, 4> Priod{};
    QCheckBox* UpAllwayRate = nullptr;   // "常時上位６業種"
    QCheckBox* DnAllwayRate = nullptr;   // "常時下位６業種"
    QPushButton* ClearBtn = nullptr;
    QPushButton* UpRateBtn = nullptr;    // "上位６業種"
    QPushButton* DnRateBtn = nullptr;    // "下位６業種"
    QPushButton* OKBtn = nullptr;

    void FormActivate();
    void OKBtnClick();
    void ClearBtnClick();
    // up: "上位６業種", else "下位６業種".
    void UpRateBtnClick(bool up);
    void UpAllwayRateClick();
    void DnAllwayRateClick();
    void GyoshuListBoxClick();
    // k = 1..4.
    void PriodExit(int32_t k);
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The check list from Settings.SelectGyoshuFlags.
    void ShowGyoshuChecks();
    void ShowSortGrid();
    TTextGridModel* model_ = nullptr;
    bool activated_ = false;
    bool closed_ = false;
};

class TSelectReitForm : public QDialog {
    Q_OBJECT

public:
    explicit TSelectReitForm(QWidget* parent = nullptr);

    std::array<QLineEdit*, 6> CodeEdit{};
    QPushButton* OKBtn = nullptr;

    void FormCreate();
    void FormClose();

    void done(int result) override;

private:
    bool closed_ = false;
};
