#pragma once
// The edits that show one indicator set: the settings dialog and the indicator page
// beside the chart share them, and move the texts between them and the form texts.
#include "indicators/sisu_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

struct TSisuEdits {
    // Indexed by row 1..6 (element 0 unused).
    QComboBox* Sisu[7] = {};
    QLineEdit* Calc[7] = {};
    QLineEdit* Tenkan[7] = {};
    QCheckBox* sisuLW[7] = {};
    QLineEdit* SisuNum = nullptr;
    QLineEdit* SumSisuNum = nullptr;
    QLineEdit* TenkanTotalSign = nullptr;
    QLineEdit* SumSisuHeikatu = nullptr;
    QLineEdit* KabukaIdo = nullptr;
    QLineEdit* DekidakaIdo = nullptr;
    QComboBox* Kind = nullptr;  // the kind of the price averages
    QLineEdit* Itime1 = nullptr;
    QLineEdit* Itime2 = nullptr;
    QLineEdit* KairiIdoHeikatu = nullptr;
    QLineEdit* IdoRateHeikatu = nullptr;
    QLabel* KairiIdoHeikatuLabel = nullptr;
    QLabel* IdoRateHeikatuLabel = nullptr;
    QLabel* AshiName = nullptr;

    // The edits from the texts, without running their change handlers.
    void ShowSisuTexts(const TSisuFormTexts& f) const;
    // The texts from the edits.
    void ReadSisuTexts(TSisuFormTexts& f) const;
};
