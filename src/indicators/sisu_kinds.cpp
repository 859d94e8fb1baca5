#include "indicators/sisu_kinds.h"

namespace {

// Stands in for the entries of the kinds whose indicators are not in the program yet.
int32_t EntryNotBuilt(const TSisuPaneArgs&) { return 0; }

struct TKindRow {
    const char* Name;
    const char* Label;
    const char* Key;
    TSisuEntry Entry;
};

// Kinds 1..31 in order.
const TKindRow KindRows[SisuKindCount] = {
    {"P/V･ﾚｼｵ", "PV", "PvRatio", EntryNotBuilt},
    {"ｶｲﾘ率", "ｶｲ", "Kairi", EntryNotBuilt},
    {"ﾎﾞﾘｭｰﾑ･ﾚｼｵ", "VR", "VR", EntryNotBuilt},
    {"ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵ", "WVR", "WVR", EntryNotBuilt},
    {"ｻｲｺﾛｼﾞｶﾙ", "ｻｲｺﾛ", "ｻｲｺﾛ", EntryNotBuilt},
    {"ﾓﾒﾝﾀﾑ", "ﾓﾒﾝ", "MomentumSaishu/MomentumHojo", EntryNotBuilt},
    {"RSI", "RSI", "RSI", EntryNotBuilt},
    {"STC(slow)", "STC", "STC", EntryNotBuilt},
    {"短/中期移動平均間ｶｲﾘ", "2IDO", "Kabu2IdoKairi", EntryNotBuilt},
    {"RCI", "RCI", "RCI", EntryNotBuilt},
    {"MACD", "MACD", "MACD", EntryNotBuilt},
    {"MACDｼｸﾞﾅﾙ", "MACDSig", "MACDSig", EntryNotBuilt},
    {"ｶﾙﾏﾝ平滑", "ｶﾙﾏﾝ", "Kalman", EntryNotBuilt},
    {"相対移動平均", "RIDO", "KabuSotaiIdo", EntryNotBuilt},
    {"天底ﾚｼｵ", "天底", "Tenzoko", EntryNotBuilt},
    {"究極ｵｼﾚｰﾀｰ", "究極", "U-OSC", EntryNotBuilt},
    {"DMI1(+DI/-DI/ADX)", "ADX", "DMI_PDI/DMI_MDI/DMI_Adx", EntryNotBuilt},
    {"DMI2(DX,ADX,ADXR)", "ADXR", "DMI2", EntryNotBuilt},
    {"ｳｲﾘｱﾑ％R", "Wi%R", "WilliamsR", EntryNotBuilt},
    {"ﾎﾞﾗﾃｲﾘﾃｲ", "ﾎﾞﾗﾃ", "Vola", EntryNotBuilt},
    {"各移動平均のﾓﾒﾝﾀﾑ(n日前比)", "ﾓﾒﾝ2", "Momentum2", EntryNotBuilt},
    {"株価移動平均変化率", "IdoR", "IdoRate", EntryNotBuilt},
    {"ユーザー定義指数１", "UserA", "UserSisuA", nullptr},
    {"ユーザー定義指数２", "UserB", "UserSisuB", nullptr},
    {"ユーザー定義指数３", "UserC", "UserSisuC", nullptr},
    {"ユーザー定義指数４", "UserD", "UserSisuD", nullptr},
    {"ユーザー定義指数５", "UserE", "UserSisuE", nullptr},
    {"E-ROC", "E-ROC", "E-ROC", EntryNotBuilt},
    {"MACDﾋｽﾄｸﾞﾗﾑ", "Macdﾋｽﾄ", "Macdﾋｽﾄ", EntryNotBuilt},
    {"正弦波ｲﾝｼﾞｹｰﾀｰ", "正弦波", "正弦波", EntryNotBuilt},
    {"ﾋﾙﾍﾞﾙﾄ･ｵｼﾚｰﾀｰ", "ﾋﾙﾍﾞﾙﾄ", "ﾋﾙﾍﾞﾙﾄ", EntryNotBuilt},
};

using TKindTexts = TRangeArray<ShortString<30>, 1, 31>;

TKindTexts MakeTexts(const char* TKindRow::*field) {
    TKindTexts texts{};
    for (int32_t k = 1; k <= SisuKindCount; ++k) texts[k] = KindRows[k - 1].*field;
    return texts;
}

TUserSisuPaneHook UserSisuPaneHook = nullptr;

}  // namespace

const TKindTexts SisuKindNames = MakeTexts(&TKindRow::Name);
const TKindTexts SisuKindLabels = MakeTexts(&TKindRow::Label);
const TKindTexts SisuKindKeys = MakeTexts(&TKindRow::Key);

TSisuEntry SisuKindEntry(int32_t kind) {
    if (kind < 1 || kind > SisuKindCount) return nullptr;
    return KindRows[kind - 1].Entry;
}

int32_t CallSisuEntry(int32_t kind, const TSisuPaneArgs& args) {
    if (kind < 1 || kind > SisuKindCount) return 0;
    if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind)
        return DispUserSisuPane(kind - FirstUserSisuKind + 1, args);
    const TSisuEntry entry = KindRows[kind - 1].Entry;
    if (entry == nullptr) return 0;
    if (kind == 11 || kind == 12 || kind == 17 || kind == 18) {
        TSisuPaneArgs shared = args;
        shared.Kind = kind <= 12 ? kind : kind - 16;
        return entry(shared);
    }
    return entry(args);
}

void SetUserSisuPaneHook(TUserSisuPaneHook hook) { UserSisuPaneHook = hook; }

int32_t DispUserSisuPane(int32_t slot, const TSisuPaneArgs& args) {
    if (slot < 1 || slot > 5 || UserSisuPaneHook == nullptr) return 0;
    try {
        return UserSisuPaneHook(slot, args);
    } catch (...) {
        return 0;  // the user indicator ends where it failed; the redraw goes on
    }
}
