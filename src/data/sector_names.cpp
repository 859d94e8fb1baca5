/*
 * Looks up an issue's sector number and name in the loaded master list, with both public functions
 * going through SectorOfEntry so that they reject the same entries.
 */
#include "data/sector_names.h"

#include "data/issue_lookup.h"
#include "data/meigara_list.h"

// The position is the sector code, so 銀行 is 23; inserting or reordering names would relabel the
// issues that carry those codes.
const TRangeArray<ShortString<10>, 0, MaxGyoshuCode> GyoshuNames = {{
    "全業種", "水産",     "鉱業",     "建設",     "食品",   "繊維",   "パルプ紙",
    "化学",   "医薬品",   "石油",     "ゴム",     "窯業",   "鉄鋼",   "非鉄金属",
    "機械",   "電気機器", "造船",     "自動車",   "輸送機器", "精密機器", "他製造",
    "商社",   "小売業",   "銀行",     "他金融",   "証券",   "保険",   "不動産",
    "鉄道バス", "陸運",   "海運",     "空運",     "倉庫",   "通信",   "電力",
    "ガス",   "サービス", "REIT",     "ETF",      "外国",   "225",    "ETN",
}};

namespace {

constexpr int8_t kIndexSijo = 5;

// Sector of entry index when it is a real sector of a share; 0 otherwise.
int32_t SectorOfEntry(int32_t index) {
    // Both lists are needed: the market comes from MeigaraInfo, the sector from MeigaraList, under
    // the same index.
    if (!MeigaraList || !MeigaraInfo || index < 1 || index > MaxMeigaraCount) return 0;
    if (MeigaraInfo->Rec[index].Sijo == kIndexSijo) return 0;
    const int32_t sector = MeigaraList->Rec[index].GyoshuCode;
    return sector >= 1 && sector <= MaxGyoshuCode ? sector : 0;
}

}  // namespace

int32_t GetGyoshuCode(int32_t code) {
    if (code == 0) return 0;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(std::to_string(code), index)) return 0;
    return SectorOfEntry(index);
}

void GetGyoshuName(int32_t index, std::string& name) {
    const int32_t sector = SectorOfEntry(index);
    name = sector != 0 ? GyoshuNames[sector].Str() : std::string();
}
