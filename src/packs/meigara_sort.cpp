/*
 * Orders the issue list by market and then by code, and stores the result. The market order comes
 * as text, is parsed into a list of codes, and each issue's market is turned into its position in
 * that list for comparing. The sort runs on the shared tables in memory, which are then saved and
 * loaded again.
 */
#include "packs/meigara_sort.h"

#include "core/message_box.h"
#include "core/text_parse.h"
#include "data/meigara_list_files.h"
#include "packs/pending_meigara.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <numeric>

// A text ending in a comma gives one more entry of 0, and an empty text gives a single 0.
std::vector<int32_t> ParseSijoOrder(std::string_view text) {
    std::vector<int32_t> order;
    std::size_t start = 0;
    while (order.size() < 20) {
        const std::size_t comma = text.find(',', start);
        order.push_back(TextToInt(text.substr(start, comma == std::string_view::npos ? text.npos
                                                                                      : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return order;
}

int32_t SijoRank(const std::vector<int32_t>& order, int32_t sijo) {
    const auto it = std::find(order.begin(), order.end(), sijo);
    // With the order "5,0,6" market 5 ranks 1 and market 0 ranks 2, while an unlisted market 7
    // gets 20 and goes behind them.
    return it == order.end() ? 20 : static_cast<int32_t>(it - order.begin()) + 1;
}

void SortMeigaraEntries(TMeigaraRec* recs, TMeigaraInfoRec* infos, int32_t last,
                        const std::vector<int32_t>& order) {
    if (last < 2) return;
    std::vector<int32_t> idx(last);
    std::iota(idx.begin(), idx.end(), 1);
    // Entry numbers are sorted instead of records, so one order serves both tables. Entries equal
    // in rank and code keep their sequence.
    std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
        const int32_t ra = SijoRank(order, infos[a].Sijo), rb = SijoRank(order, infos[b].Sijo);
        return ra != rb ? ra < rb : recs[a].Code < recs[b].Code;
    });
    // The copies are needed because writing in place would destroy entries still to be read. With
    // idx {2, 1}, entry 1 receives old entry 2 and entry 2 old entry 1. Entry 0 is not touched.
    const std::vector<TMeigaraRec> r(recs + 1, recs + last + 1);
    const std::vector<TMeigaraInfoRec> f(infos + 1, infos + last + 1);
    for (int32_t i = 0; i < last; ++i) {
        recs[i + 1] = r[idx[i] - 1];
        infos[i + 1] = f[idx[i] - 1];
    }
}

bool SortPacMeigara(bool interactive) {
    const uint8_t kind = Settings.DataKind;
    int32_t last = 0;
    // Searches downwards for the highest entry with a code, so an empty entry lower down does not
    // shorten the list.
    if (MeigaraList)
        for (int32_t i = MaxMeigaraCount; i >= 1 && last == 0; --i)
            if (MeigaraList->Rec[i].Code != 0) last = i;
    MainState.MeigaraLastIndex = last;
    if (interactive) DpacFileState.SortPrompt = "ソート中...";
    if (!MeigaraList || !MeigaraInfo || (interactive && last == 0)) {
        ShowMsgBox("銘柄ﾘｽﾄに誤りがあります。", "", 3);
        DpacFileState.SortPrompt.clear();
        return false;
    }
    SortMeigaraEntries(MeigaraList->Rec, MeigaraInfo->Rec, last, ParseSijoOrder(DpacFileState.Sijojun));
    SaveMeigaraList(true);
    MeigaraCount = LoadMeigaraList();
    // Puts back the kind noted at the start, whatever saving and reloading did to it.
    Settings.DataKind = kind;
    DpacFileState.SortPrompt.clear();
    return true;
}
