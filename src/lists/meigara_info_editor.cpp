/*
 * Keeps the edited values of one issue between the global tables and the dialog. Activate has to
 * come first: it fixes Index and loads the fields from the master list, the issue information and
 * the company record. Ok puts them back into those tables and saves the rights-off grid, while the
 * master list file is written only by Close or by the removal of delisted issues. The company
 * record lives in global buffers shared with the rest of the program, so kigyoOwned_ records
 * whether they may be written back for this issue.
 */
#include "lists/meigara_info_editor.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/delisted_purge.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/sector_names.h"
#include "download/yahoo_issue_info.h"
#include "lists/kenri_records.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cstring>

// The table is in display order and the codes are not consecutive: item 1 stores 6 and item 2
// stores 1. Moving a row changes what the box stores.
const TSijoItem SijoItems[SijoItemCount] = {
    {"東証１部", 0}, {"東証２部", 6}, {"大証１部", 1}, {"大証２部", 7},     {"明証１部", 2},
    {"明証２部", 8}, {"ジャスダック", 3}, {"マザーズ", 4}, {"ヘラクレス", 10}, {"外国", 9},
    {"", -1},        {"", -1},          {"", -1},        {"", -1},
};

namespace {

std::string CodeText(int32_t index) { return NumToText(static_cast<float>(MeigaraList->Rec[index].Code)); }

const char* NikkeiKindText(int32_t kind) {
    switch (kind) {
        case 1: return "日経225";
        case 2: return "日経300";
        case 3: return "日経225/300";
        default: return "";
    }
}

}  // namespace

void GyoshuBoxChoice(int32_t code, int32_t& item, std::string& text) {
    if (code >= 1 && code <= MaxGyoshuCode) {
        item = code - 1;
        text = GyoshuNames[code].Str();
    } else {
        item = -1;
        text = "業種選択";
    }
}

void StoreGyoshuItem(int32_t index, int32_t item) {
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount || item < 0 || item >= MaxGyoshuCode) return;
    MeigaraList->Rec[index].GyoshuCode = static_cast<int8_t>(item + 1);
    // Written with the list at its next save.
    MainState.ListsChanged = true;
}

// The extra row is the heading in row 0.
TMeigaraInfoEditor::TMeigaraInfoEditor() : ZosiGrid(KenriGridCols, KenriGridMinRows + 1) {}

bool TMeigaraInfoEditor::Valid() const {
    // Index 0 stands for no issue, and an entry whose code is 0 is an unused place in the list.
    return MeigaraList && MeigaraInfo && Index >= 1 && Index <= MaxMeigaraCount && MeigaraList->Rec[Index].Code != 0;
}

void TMeigaraInfoEditor::Activate() {
    Index = MainState.MeigaraIndex;
    if (!Valid()) {
        // With 0 here, Ok and YahooFetch do nothing for the rest of the dialog.
        Index = 0;
        return;
    }
    // Stays true when no download was made, also when the user declined it. After a download it
    // tells whether a record now exists; if none does, the unit field stays empty.
    bool showUnit = true;
    // A record number of 0 means none.
    if (MainState.mnDispKigyoGraph && MeigaraInfo->Rec[Index].KigyoRecNo < 1 &&
        AskOkCancel("財務データがありません。\r\nダウンロードしますか？")) {
        FetchIssueEarnings(CodeText(Index));
        showUnit = MeigaraInfo->Rec[Index].KigyoRecNo >= 1;
    }
    ShowFields();
    FillKenriGrid(ZosiGrid, Index);
    if (ZosiGrid.Row <= 1)
        for (int32_t r = 1; r < ZosiGrid.RowCount(); ++r) ZosiGrid.Cell(0, r).clear();
    if (ZosiGrid.Row > KenriGridMinRows) ZosiGrid.Row = KenriGridMinRows;
    BaikaiTani.clear();
    // Cleared before the optional load, so that skipping it cannot leave Ok writing buffers that
    // belong to another issue.
    kigyoOwned_ = false;
    if (showUnit) LoadTradingUnit();
    const auto& params = CommandLineParams();
    // The removal button appears only when the program was started with a first argument that is
    // not empty.
    DeleteAllVisible = !params.empty() && !params.front().empty();
    NotDispJojoHaisiMeigara = Settings.NotDispJojoHaishiFlag;
}

void TMeigaraInfoEditor::ShowInfoText() {
    const TMeigaraRec& rec = MeigaraList->Rec[Index];
    InfoText = CodeText(Index) + "  " + rec.FormalName.Str();
    if (rec.Haishi != 0) InfoText += "  上場廃止";
}

void TMeigaraInfoEditor::ShowFields() {
    const TMeigaraRec& rec = MeigaraList->Rec[Index];
    const TMeigaraInfoRec& info = MeigaraInfo->Rec[Index];
    ShowInfoText();
    SijoItem = -1;
    SijoText = GetSijoName(info.Sijo);
    CheckJojoHaisi = rec.Haishi != 0;
    GyoshuBoxChoice(rec.GyoshuCode, GyoshuItem, GyoshuText);
    NikkeiText = NikkeiKindText(info.NikkeiKind);
}

// Tries three sources. A full read into the global buffers gives the unit and the right to write
// it back. If that fails, the record alone is read into a local copy, so the unit is shown but not
// stored. An issue without a record gets zeroed buffers that Ok may write. A record that exists
// but cannot be read shows "0" and is not written.
void TMeigaraInfoEditor::LoadTradingUnit() {
    // OK writes KigyoRec back with its sub-records, so they must all be this issue's.
    kigyoOwned_ = ReadKigyoData(Index, 1);
    if (kigyoOwned_) {
        BaikaiTani = NumToText(KigyoRecTradingUnit(KigyoRec));
        return;
    }
    TKigyoRec shown{};
    if (ReadKigyoRecordInto(Index, shown)) {
        BaikaiTani = NumToText(KigyoRecTradingUnit(shown));
        return;
    }
    if (MeigaraInfo->Rec[Index].KigyoRecNo < 1) {
        // A new record starts from empty buffers, not from another issue's figures.
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
        std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
        KigyoIndex = 0;
        kigyoOwned_ = true;
    }
    BaikaiTani = "0";
}

void TMeigaraInfoEditor::Ok() {
    if (!Valid()) return;
    TMeigaraRec& rec = MeigaraList->Rec[Index];
    Settings.NotDispJojoHaishiFlag = NotDispJojoHaisiMeigara;
    rec.Haishi = CheckJojoHaisi ? 1 : 0;
    // No choice, or one of the empty captions with code -1, keeps the market already stored.
    if (SijoItem >= 0 && SijoItem < SijoItemCount && SijoItems[SijoItem].Code >= 0)
        MeigaraInfo->Rec[Index].Sijo = SijoItems[SijoItem].Code;
    const int32_t unit = TextToInt(BaikaiTani);
    // The "0" shown for an issue without a record lies below the minimum, so no company record is
    // written until the user enters a unit from 1 to 1000.
    if (kigyoOwned_ && unit >= MinBaikaiTani && unit <= MaxBaikaiTani) {
        SetKigyoRecTradingUnit(KigyoRec, static_cast<int16_t>(unit));
        WriteKigyoData(Index);
    }
    if (GyoshuItem >= 0 && GyoshuItem < MaxGyoshuCode) rec.GyoshuCode = static_cast<int8_t>(GyoshuItem + 1);
    MainState.ListsChanged = true;
    SaveKenriGrid(ZosiGrid, Index);
    MainWindowServices().DrawChartTitle();
}

void TMeigaraInfoEditor::Close() { SaveMeigaraList(true); }

void TMeigaraInfoEditor::YahooFetch(const std::function<void()>& fetch) {
    if (!Valid()) return;
    int32_t found = 0;
    // The lookup serves only as a test: without a list entry for the code nothing is fetched. The
    // position found is not used.
    if (!MeigaraCodeToIndex(CodeText(Index), found)) return;
    if (fetch) fetch();
    ShowInfoText();
    const int32_t code = MeigaraList->Rec[Index].GyoshuCode;
    // A code of 0 keeps the sector chosen in the dialog instead of resetting it; the trading unit,
    // in contrast, is always loaded again.
    if (code > 0) GyoshuBoxChoice(code, GyoshuItem, GyoshuText);
    LoadTradingUnit();
    TMeigaraRec& rec = MeigaraList->Rec[Index];
    if (rec.Haishi != 0 || CheckJojoHaisi) {
        // Cleared in the list entry at once and not held back until OK; the info text is rebuilt
        // because it carries the delisting mark.
        rec.Haishi = 0;
        CheckJojoHaisi = false;
        ShowInfoText();
    }
}

void TMeigaraInfoEditor::DeleteAllJojoHaisi() {
    if (!AskOkCancel("上場廃止銘柄を銘柄リスト(KABU.LST)からすべて削除します。\r\nいいですか？")) return;
    if (!MeigaraList || !MeigaraInfo) return;
    // The entries move up, so the edited issue is found again by its code and market.
    const bool valid = Valid();
    const int16_t code = valid ? MeigaraList->Rec[Index].Code : 0;
    const int8_t sijo = valid ? MeigaraInfo->Rec[Index].Sijo : 0;
    RemoveDelistedMeigara();
    SaveMeigaraList(true);
    // Reads back the file just written, so both counters must be taken from the shortened list.
    MeigaraCount = LoadKabuList(ProgramFolder());
    MainState.MeigaraLastIndex = MeigaraCount;
    int32_t kept = 0;
    // Code and market must both match, since the code alone would not tell two markets' entries
    // apart. A code of 0, from an invalid issue, skips the search.
    for (int32_t i = 1; i <= MaxMeigaraCount && code != 0 && kept == 0; ++i)
        if (MeigaraList->Rec[i].Code == code && MeigaraInfo->Rec[i].Sijo == sijo) kept = i;
    // If the edited issue was itself delisted, nothing matches and both indexes become 0. The
    // fields then keep their old texts, and Ok has nothing to store into.
    Index = kept;
    MainState.MeigaraIndex = kept;
    if (Valid()) ShowFields();
}
