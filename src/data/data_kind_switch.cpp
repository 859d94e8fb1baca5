#include "data/data_kind_switch.h"

#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/chart_units.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "data/shohin_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <cstring>
#include <exception>
#include <memory>

namespace {

bool IsListKind(int kind) { return kind == 0 || (kind >= 3 && kind <= 7); }

// The issue list with the counts beside it, kept while a new list loads so that a failed
// load can put the old one back: the list must never belong to another kind than DataKind.
class TListBackup {
public:
    TListBackup()
        : count_(MeigaraCount),
          usaCount_(MainState.UsaListCount),
          textCount_(MainState.TextFileCount) {
        if (MeigaraList) {
            list_ = std::make_unique<TMeigaraListBlock>();
            std::memcpy(list_.get(), MeigaraList, sizeof(TMeigaraListBlock));
        }
        if (MeigaraInfo) {
            info_ = std::make_unique<TMeigaraInfoBlock>();
            std::memcpy(info_.get(), MeigaraInfo, sizeof(TMeigaraInfoBlock));
        }
    }

    void Restore() const {
        if (list_ && MeigaraList) std::memcpy(MeigaraList, list_.get(), sizeof(TMeigaraListBlock));
        if (info_ && MeigaraInfo) std::memcpy(MeigaraInfo, info_.get(), sizeof(TMeigaraInfoBlock));
        MeigaraCount = count_;
        MainState.UsaListCount = usaCount_;
        MainState.TextFileCount = textCount_;
    }

private:
    std::unique_ptr<TMeigaraListBlock> list_;
    std::unique_ptr<TMeigaraInfoBlock> info_;
    int32_t count_;
    int32_t usaCount_;
    int32_t textCount_;
};

// Loads the list of the kind now in Settings.DataKind; on an empty list or a fault the
// old list comes back. Returns the count, 0 when the old list was restored.
int32_t LoadListOrRestore() {
    const TListBackup backup;
    int32_t count = 0;
    try {
        count = LoadMeigaraList();
    } catch (const std::exception&) {
        count = 0;
    }
    if (count <= 0) {
        backup.Restore();
        return 0;
    }
    return count;
}

// The steps after the list: company files or commodity table, shown range, pack list,
// indicator settings.
void ReloadForKind(bool kindChanged, bool periodChanged) {
    const int kind = Settings.DataKind;
    if (kindChanged) {
        if (kind >= 3 && kind <= 5) {
            bool kigyo2 = false, kigyo3 = false;
            MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
            MainState.Kigyo2DataOpen = kigyo2;
            MainState.Kigyo3DataOpen = kigyo3;
        } else if (kind == 6) {
            LoadShohinIni();
        }
    }

    Settings.RangeStartDno = 0;
    Settings.RangeEndDno = 0;
    NowMeigaraNo = 0;
    if (AshiDotTable) {
        std::memset(AshiDotTable->Dot, static_cast<uint8_t>(CandleDotWidth()),
                    sizeof AshiDotTable->Dot);
    }

    if ((kind == 3 || kind == 5) && (kindChanged || periodChanged)) {
        Settings.PackNo = 0;
        LoadPackList();
    }
    if (kindChanged || periodChanged) {
        ReadSisuSelect("", kind, Settings.AshiKind);
        ReadSisuPeriods("", kind, Settings.AshiKind);
    }
}

}  // namespace

bool ChangeDataKind(uint8_t newKind, uint8_t newAshi) {
    MainWindowServices().EndLineEdit();

    const uint8_t oldKind = Settings.DataKind;
    const uint8_t oldAshi = Settings.AshiKind;
    if (newKind == oldKind && newAshi == oldAshi) return true;
    const bool oldKindValid = oldKind == 0 || (oldKind >= 3 && oldKind <= 8);
    if (!IsListKind(newKind) || !oldKindValid || newAshi > 3 || oldAshi > 4) return false;

    const bool kindChanged = newKind != oldKind;
    const bool periodChanged = newAshi != oldAshi;
    Settings.DataKind = newKind;
    Settings.AshiKind = newAshi;

    if (kindChanged) {
        const int32_t count = LoadListOrRestore();
        if (count == 0) {
            Settings.DataKind = oldKind;
            Settings.AshiKind = oldAshi;
            return false;
        }
        MainState.MeigaraIndex = 0;
        KigyoIndex = 0;
        MainState.MeigaraLastIndex = count;
        MainState.HasMeigara = true;
    }

    bool ok = true;
    try {
        ReloadForKind(kindChanged, periodChanged);
    } catch (const std::exception&) {
        ok = false;
    }
    // Even after a fault the menus must show the kind now in effect.
    try {
        MainWindowServices().SyncChartMenus();
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) MainState.ListsChanged = false;
    return ok;
}
