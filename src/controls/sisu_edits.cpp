/*
 * Copies one indicator set between the widgets and a TSisuFormTexts, in both directions and
 * without checking the values. The two methods are counterparts, so a field added to one normally
 * belongs in the other as well. Both need every widget pointer they use to be set beforehand, rows
 * 1 to 6 included.
 */
#include "controls/sisu_edits.h"

#include "platform/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

namespace {

void SetText(QLineEdit* edit, const std::string& text) {
    const QSignalBlocker block(edit);
    // Setting a text moves the cursor to its end, so an equal text is left alone. This lets a form
    // refresh all its edits while the user is typing in one of them.
    if (edit->text() != ToQt(text)) edit->setText(ToQt(text));
}

}  // namespace

void TSisuEdits::ShowSisuTexts(const TSisuFormTexts& f) const {
    for (int p = 1; p <= 6; ++p) {
        const TSisuRowTexts& row = f.Rows[p];
        {
            // Blocked because setCurrentIndex would otherwise report the change to connected
            // handlers as it fills the row.
            const QSignalBlocker block(Sisu[p]);
            // A kind the lists do not offer shows an empty row.
            Sisu[p]->setCurrentIndex(row.Kind >= 1 && row.Kind <= Sisu[p]->count() ? row.Kind - 1 : -1);
        }
        SetText(Calc[p], row.Calc);
        SetText(Tenkan[p], row.Tenkan);
        sisuLW[p]->setChecked(row.Bold);
    }
    SetText(SisuNum, f.SisuNum);
    SetText(SumSisuNum, f.SumSisuNum);
    SetText(TenkanTotalSign, f.TenkanTotalSign);
    SetText(SumSisuHeikatu, f.SumSisuHeikatu);
    SetText(KabukaIdo, f.KabukaIdo);
    SetText(DekidakaIdo, f.DekidakaIdo);
    SetText(Itime1, f.Itime1);
    SetText(Itime2, f.Itime2);
    SetText(KairiIdoHeikatu, f.KairiIdoHeikatu);
    SetText(IdoRateHeikatu, f.IdoRateHeikatu);
    {
        const QSignalBlocker block(Kind);
        Kind->setCurrentIndex(f.KindIndex);
    }
    AshiName->setText(ToQt(f.AshiName));
    IdoRateHeikatu->setEnabled(f.IdoRateHeikatuEnabled);
    IdoRateHeikatuLabel->setEnabled(f.IdoRateHeikatuEnabled);
    KairiIdoHeikatu->setEnabled(f.KairiIdoHeikatuEnabled);
    KairiIdoHeikatuLabel->setEnabled(f.KairiIdoHeikatuEnabled);
}

// Reads only what the user can edit. The AshiName text and the two enabled flags in f stay as they
// were.
void TSisuEdits::ReadSisuTexts(TSisuFormTexts& f) const {
    for (int p = 1; p <= 6; ++p) {
        TSisuRowTexts& row = f.Rows[p];
        const int index = Sisu[p]->currentIndex();
        // Undoes the shift made when showing: list position 0 is kind 1, and an empty row (-1) is
        // kind 0.
        row.Kind = index < 0 ? 0 : index + 1;
        row.Calc = FromQt(Calc[p]->text());
        row.Tenkan = FromQt(Tenkan[p]->text());
        row.Bold = sisuLW[p]->isChecked();
    }
    f.SisuNum = FromQt(SisuNum->text());
    f.SumSisuNum = FromQt(SumSisuNum->text());
    f.TenkanTotalSign = FromQt(TenkanTotalSign->text());
    f.SumSisuHeikatu = FromQt(SumSisuHeikatu->text());
    f.KabukaIdo = FromQt(KabukaIdo->text());
    f.DekidakaIdo = FromQt(DekidakaIdo->text());
    f.Itime1 = FromQt(Itime1->text());
    f.Itime2 = FromQt(Itime2->text());
    f.KairiIdoHeikatu = FromQt(KairiIdoHeikatu->text());
    f.IdoRateHeikatu = FromQt(IdoRateHeikatu->text());
    // Without a selection the first kind is stored, so KindIndex is never negative here.
    f.KindIndex = std::max(Kind->currentIndex(), 0);
}
