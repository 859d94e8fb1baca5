/*
 * Stores what the chart dialogs edit and builds the menu captions that quote it. The fixed scale
 * texts live in Settings for all issues and in the MeigaraList record for one issue. Reading them
 * is not passive: empty texts are replaced by L and H in storage too.
 */
#include "chart/chart_dialog_settings.h"

#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {

bool IssueShown(int32_t issueIndex) {
    return MeigaraList != nullptr && issueIndex > 0 && issueIndex <= MeigaraCount;
}

}  // namespace

void StoreNValuePeriod(const std::string& entry) {
    int32_t n = TextToInt(entry);
    if (n <= 0) n = 20;
    SisuPeriodTable.NValuePeriod = n;
    MainState.MenuItemStates.Caption("mnNValueParameter") = "   〃   ﾊﾟﾗﾒｰﾀｰの設定 (" + std::to_string(n) + ")";
    Settings.RangeStartDno = 0;
}

std::string SisuParameterKindLabel() {
    const int32_t ashi = Settings.AshiKind;
    // The last text of each row also serves every higher period, so for kind 3 any AshiKind other
    // than 0 and 1 reads as monthly.
    switch (Settings.DataKind) {
        case 3: return ashi == 0 ? "株価/日足用" : ashi == 1 ? "株価/週足用" : "株価/月足用";
        case 6: return ashi == 0 ? "商品/日足用" : "商品/週/月足用";
        case 7: return ashi == 0 ? "ﾃｷｽﾄ/日足用" : "ﾃｷｽﾄ/週/月足用";
        case 0: return ashi == 0 ? "USA/日足用" : "USA/週/月足用";
        default: return std::string();
    }
}

std::string EachMemoriText(int32_t issueIndex) {
    if (!IssueShown(issueIndex)) return std::string();
    TMeigaraRec& r = MeigaraList->Rec[issueIndex];
    // One empty part resets both, so a half-filled pair is never returned.
    if (r.MemoriLow.Str().empty() || r.MemoriHigh.Str().empty()) {
        r.MemoriLow = "L";
        r.MemoriHigh = "H";
    }
    return r.MemoriLow.Str() + "," + r.MemoriHigh.Str();
}

std::string AllMemoriText() {
    if (Settings.FixMemoriAll.Str().empty()) Settings.FixMemoriAll = "L,H";
    return Settings.FixMemoriAll;
}

void StoreMemoriTexts(const std::string& all, const std::string& each, int32_t issueIndex) {
    Settings.FixMemoriAll = ShortText(all, 10);
    if (IssueShown(issueIndex)) {
        TMeigaraRec& r = MeigaraList->Rec[issueIndex];
        if (each.empty()) {
            r.MemoriLow = "L";
            r.MemoriHigh = "H";
        } else {
            const std::size_t comma = FindSjisChar(each, ',');
            // "900, 1200" gives "900" and "1200". Without a comma, substr takes the whole entry as
            // the first part.
            const std::string first(TrimBlanks(std::string_view(each).substr(0, comma)));
            const std::string second =
                comma == std::string::npos ? std::string() : std::string(TrimBlanks(std::string_view(each).substr(comma + 1)));
            r.MemoriLow = ShortText(first, 10);
            r.MemoriHigh = ShortText(second, 10);
        }
        MainState.ListsChanged = true;
    }
    // The default must be in place before the captions are built, because they quote the stored
    // texts and not the dialog entries.
    if (Settings.FixMemoriAll.Str().empty()) Settings.FixMemoriAll = "L,H";
    if (IssueShown(issueIndex)) {
        const TMeigaraRec& r = MeigaraList->Rec[issueIndex];
        MainState.MenuItemStates.Caption("mnFixMemori") =
            "チャート固定目盛(個別銘柄毎" + r.MemoriLow.Str() + "," + r.MemoriHigh.Str() + ") ";
        MainState.MenuItemStates.Caption("mnFixMemoriAll") = "チャート固定目盛(全銘柄" + Settings.FixMemoriAll.Str() + ") ";
    }
}
