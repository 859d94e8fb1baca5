#include "screening/kensaku_scan.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <vector>

namespace {

const TKensakuScanTraits ScanTraits[] = {
    // indicator search
    {"買検索数 : ", "売検索数 : ", "検索数 : ", true, true, "", true, true, true, true},
    // own weekly sign
    {"買検索数 : ", "売検索数 : ", "売買検索数 : ", false, true, ",", true, false, false},
    // short-term signals
    {"検索数 : ", "検索数 : ", "検索数 : ", false, true, "", true, false, false},
    // simulation macro
    {"買検索数 : ", "売検索数 : ", "売買検索数 : ", false, false, "", false, true, false},
};

std::string IssueCodeText(int32_t index) { return NumToText(MeigaraList->Rec[index].Code); }

void AddGridRow(TTextGrid& grid, int32_t row, int32_t index) {
    if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
    grid.Cell(0, row) = IssueCodeText(index);
    grid.Cell(1, row) = GetSijoShortName(MeigaraInfo->Rec[index].Sijo);
    grid.Cell(2, row) = std::string(MeigaraList->Rec[index].FormalName.View());
}

std::string CounterText(const TKensakuScanTraits& traits, int32_t buySellKind,
                        const TKensakuScanCounts& c) {
    const char* prefix = buySellKind == 0 ? traits.BuyPrefix
                         : buySellKind == 1 ? traits.SellPrefix
                                            : traits.BothPrefix;
    const int32_t count = buySellKind == 0 ? c.Buy : buySellKind == 1 ? c.Sell : c.Buy + c.Sell;
    return prefix + std::to_string(count) + "/" + std::to_string(c.Examined);
}

bool Admits(int32_t buySellKind, int32_t result) {
    return (result == 1 && buySellKind != 1) || (result == 2 && buySellKind != 0);
}

}  // namespace

const TKensakuScanTraits& KensakuScanTraits(TKensakuScanKind kind) {
    return ScanTraits[static_cast<int>(kind)];
}

TKensakuPriceRange ParseKensakuPrice(const std::string& text) {
    TKensakuPriceRange range;
    if (text.empty()) return range;
    if (text.find('-') == std::string::npos) {
        range.Low = 1;
        range.High = TextToFloat(text);
    } else {
        std::vector<std::string_view> fields;
        SplitFieldViews('-', text, fields);
        range.Low = fields.size() > 0 ? TextToFloat(fields[0]) : 0;
        range.High = fields.size() > 1 ? TextToFloat(fields[1]) : 0;
        if (range.Low == 0 && range.High == 0) {
            range.Valid = false;
            return range;
        }
        if (range.Low == 0 && range.High > 0) range.Low = 1;
    }
    range.Tested = range.Low != 0 && range.High != 0;
    return range;
}

bool PassesKensakuPrice(const TKensakuPriceRange& range, float close) {
    return !range.Tested || (range.Low <= close && close <= range.High);
}

bool PassesKensakuSijo(int32_t item, int32_t sijo, uint16_t chumokuFlags) {
    switch (item) {
    case 1: return chumokuFlags != 0;
    case 2: return sijo == 0 || sijo == 5 || sijo == 6;
    case 3: return sijo == 0 || sijo == 5;
    case 4: return sijo == 6;
    case 5: return sijo == 1 || sijo == 7;
    case 6: return sijo == 2 || sijo == 8;
    case 7: return sijo == 3;
    case 8: return sijo == 4;
    case 9: return sijo == 10;
    case 10: return sijo == 3 || sijo == 4 || sijo == 10;
    default: return true;  // none, "全銘柄" and unknown items
    }
}

int32_t KensakuListOfText(const std::string& text) {
    if (text.empty()) return 0;
    char c = text[0];
    if (c >= 'a' && c <= 'j') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'J' ? c - 'A' + 1 : 0;
}

TKensakuScanCounts RunKensakuScan(TKensakuFormState& form, TKensakuScanKind kind,
                                  const TKensakuDecide& decide) {
    const TKensakuScanTraits& traits = KensakuScanTraits(kind);
    TKensakuScanCounts counts;
    const TKensakuPriceRange price = ParseKensakuPrice(form.Kabuka);
    if (!price.Valid) {
        ShowMessage("株価の指定範囲が不正です。(ex 100-500, 0-1000など)");
        counts.Stopped = true;
        return counts;
    }
    ResetKensakuGrids(form);
    form.AbortFlag = false;
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return counts;

    const int32_t inList = KensakuListOfText(form.InChumoku);
    const bool inListGiven = !form.InChumoku.empty();
    const int32_t outList = KensakuListOfText(form.OutToChumoku);
    TKensakuDecision decision;
    int32_t unadmitted = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (!IsMeigaraUsable(i)) continue;
        if (form.Pump) form.Pump();
        if (form.AbortFlag) {
            counts.Aborted = true;
            return counts;
        }
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (!PassesKensakuSijo(form.SijoIndex, MeigaraInfo->Rec[i].Sijo, rec.ChumokuFlags)) continue;
        if (form.GyoshuIndex >= 0 && GetGyoshuCode(rec.Code) != form.GyoshuIndex + 1) continue;
        if (inListGiven && (inList == 0 || !IsChumokuMeigara(i, inList))) continue;
        if (traits.CountsAfterFilters && kind == TKensakuScanKind::Sisu) ++counts.Examined;

        bool ok = false;
        LoadKabukaData(1, "", i, ok);
        if (KabukaCount <= 0 || KabukaData == nullptr) continue;
        if (!PassesKensakuPrice(price, KabukaData->Rec[std::min(KabukaCount, MaxBarCount)].Close)) continue;
        if (traits.CountsAfterFilters && kind != TKensakuScanKind::Sisu) ++counts.Examined;

        const std::string code = IssueCodeText(i);
        const std::string name(rec.Name.View());
        if (kind == TKensakuScanKind::Sisu)
            form.Prompt = code + name + "    ";
        else
            form.Prompt = GetSijoShortName(MeigaraInfo->Rec[i].Sijo) + " - " + code + " - " + name;

        decision = TKensakuDecision{};
        decide(i, decision);
        if (!traits.CountsAfterFilters && decision.Examined) ++counts.Examined;
        for (int32_t result : decision.Results) {
            if (!Admits(form.BuySellKind, result)) {
                if (!traits.ShowsUnadmitted) continue;
                ++unadmitted;
                form.ResultNumVisible = true;
                form.ResultNum1 = code + " " + name;
                form.ResultNum2 = CounterText(traits, form.BuySellKind, counts);
                continue;
            }
            const bool buy = result == 1;
            const int32_t row = buy ? ++counts.Buy : ++counts.Sell;
            if (traits.UsesGrids) AddGridRow(buy ? form.BuyGrid : form.SellGrid, row, i);
            if (traits.PromptOnHit) form.Prompt = code + name + (buy ? " 買 " : " 売 ");
            if (traits.WritesFileLine && form.OutFileOpen) {
                form.OutFile << code << traits.FileSeparator << name << (buy ? " 買" : " 売") << "\r\n";
                if (!form.OutFile) throw EInOutError();
            }
            if (outList > 0) {
                SetChumokuFlag(i, outList);
                AddChumokuMenuItem(i, outList);
            }
            form.ResultNumVisible = true;
            form.ResultNum1 = code + " " + name;
            form.ResultNum2 = CounterText(traits, form.BuySellKind, counts);
        }
    }
    const int32_t hits = form.BuySellKind == 0   ? counts.Buy
                         : form.BuySellKind == 1 ? counts.Sell
                                                 : counts.Buy + counts.Sell;
    if (traits.NoHitPrompt) form.Prompt = hits + unadmitted > 0 ? "" : "該当銘柄なし";
    if (outList > 0) MainState.ChumokuCount[outList] = hits;
    return counts;
}
