/*
 * Loads the issue table of one pack file into a grid, takes corrections there and writes them
 * back. ChangeFnameChange fills PackCorrectionPage from the file; deleting and searching rows
 * change only that page state. SaveChangedPackFile rewrites the file from the grid, while
 * WriteGridSijoToPack writes the markets alone. Both also put grid values into the shared
 * MeigaraList and MeigaraInfo, so ReloadList has to follow before other code uses the ordinary
 * list again.
 */
#include "packs/pack_correction.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_folder.h"
#include "data/pack_format.h"
#include "data/price_model.h"
#include "packs/make_pack_file.h"
#include "packs/pack_rewrite.h"
#include "packs/pending_meigara.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>

TPackCorrectionPage PackCorrectionPage;

namespace {

constexpr int32_t MaxSearchRows = 10;

bool Blank(const std::string& s) { return TrimBlanks(s).empty(); }

// Loads the issue list again and sets the flag from the new count, so that the two agree.
void ReloadList() {
    MeigaraCount = LoadMeigaraList();
    MainState.HasMeigara = MeigaraCount > 0;
}

}  // namespace

// The list is reloaded before the length test, so a half-typed name also ends with the ordinary
// list in memory. The grid keeps its old rows until the name has three characters.
void ChangeFnameChange() {
    TPackCorrectionPage& pg = PackCorrectionPage;
    ReloadList();
    if (pg.ChangeFname.size() != 3) return;
    pg.ChangeFname = UpperShortStr(pg.ChangeFname);
    pg.Prompt = "ﾌｧｲﾙ読取中...";
    const uint8_t kind = CurrentPackKind();
    const std::string path = CurrentPackFilePath(pg.ChangeFname);
    uint16_t p = 0, q = 0, w = 0;
    int32_t lastIssue = 0, usedDays = 0;
    int32_t lastIndex = 0;
    bool ok = false;
    // The table is read only after the header was read. A data kind other than 3 or 5 leaves ok
    // false and ends in the message below.
    if (Settings.DataKind == 3 || Settings.DataKind == 5)
        ok = ReadQpacHeader(path, p, q, w, lastIssue, usedDays) && ReadPackMeigaraTable(SysPath(path), kind, lastIndex);
    MainState.MeigaraLastIndex = lastIndex;
    if (!ok) ShowMsgBox(kind == 5 ? "DPACﾌｧｲﾙを読めません。" : "QPACﾌｧｲﾙを読めません。", "", 3);
    DpacFileState.SetFileHeader(p, q, w, lastIssue, usedDays);
    pg.TxtNewNumP = std::to_string(p);
    pg.TxtNewNumQ = std::to_string(q);
    pg.TxtNewNumW = std::to_string(w);
    pg.Rows.clear();
    pg.SelectedRow = pg.CurrentRow = 0;
    int32_t n = 1;
    // Looks from the end for the last used entry, so gaps before it stay as rows and the row
    // number remains the slot number: codes in slots 1 and 5 give five rows. An empty list still
    // gives one row.
    if (MeigaraList)
        for (int32_t i = MaxMeigaraCount - 1; i >= 1; --i)
            if (MeigaraList->Rec[i].Code != 0) {
                n = std::max(n, i);
                break;
            }
    for (int32_t r = 1; r <= n && MeigaraList && MeigaraInfo; ++r) {
        const TMeigaraRec& rec = MeigaraList->Rec[r];
        const int32_t sijo = MeigaraInfo->Rec[r].Sijo;
        // Code and market are kept twice: as text to edit, and as numbers that the page's handlers
        // leave alone. The numbers tell RewritePackFile what the slot held before the correction.
        pg.Rows.push_back({FloatToFixedText(4, 0, static_cast<float>(r)), std::to_string(rec.Code), rec.Name.Str(),
                           std::to_string(sijo), GetSijoName(sijo), rec.Code, sijo});
    }
    pg.Prompt.clear();
}

bool SaveChangedPackFile() {
    TPackCorrectionPage& pg = PackCorrectionPage;
    const std::string name = UpperShortStr(pg.ChangeFname);
    const bool dpac = CurrentPackKind() == 5;
    bool written = false;
    if (!name.empty() && name[0] == 'S')
        ShowMsgBox("S**ﾌｧｲﾙの各ｻｲｽﾞはK**ﾌｧｲﾙと一致している必要があります。\r\n"
                   "「注」ｻｲｽﾞを変更する時はK**も同じにする必要があります。",
                   "", 3);
    // Only a single file can be rewritten, so lists and ranges such as "Q01-Q05" are refused here.
    // The name is already in upper case.
    if (name.empty() || name.find_first_of(",-") != std::string::npos ||
        (name[0] != 'Q' && name[0] != 'K' && name[0] != 'S')) {
        ShowMsgBox("指定ﾌｧｲﾙに間違いがあります。(" + name + ")" + "\r\n" + "名前または個数 ? ", "", 3);
        return false;
    }
    const std::string path = CurrentPackFilePath(name);
    uint16_t oldP = 0, oldQ = 0, oldW = 0;
    int32_t lastIssue = 0, usedDays = 0;
    if (!ReadQpacHeader(path, oldP, oldQ, oldW, lastIssue, usedDays)) return false;
    const int32_t newP = TextToInt(pg.TxtNewNumP);
    const int32_t newQ = TextToInt(pg.TxtNewNumQ);
    const int32_t newW = TextToInt(pg.TxtNewNumW);
    if (newP == 0 || newQ == 0 || newW == 0) {
        ShowMsgBox("ゼロの入力データがあります。", "", 3);
        return false;
    }
    const int32_t r = GetDayRecSize(dpac ? 5 : 3);
    // Estimated bytes for the new file: with newP 100, newQ 1000 and 20-byte records the blocks
    // take 100 * (20 * 1000 + 13) = 2,001,300. The old tables, the old correction area and 10,000
    // spare bytes are added. The casts make the products 64 bits wide, since large sizes could
    // overflow int32_t.
    const std::uintmax_t need = static_cast<std::uintmax_t>(std::max(newP, 0)) *
                                    (static_cast<std::uintmax_t>(r) * static_cast<std::uintmax_t>(std::max(newQ, 0)) + 13) +
                                3u * oldQ + 3u * oldP + oldW + 10000u;
    // The rewrite's temporary file lies beside the pack: check that file system.
    std::string folder;
    GetPackFolder(dpac ? 5 : 3, folder);
    if (FreeSpaceOf(folder) < need) {
        ShowMsgBox("HDの作業用空きが不足しています。", "", 3);
        return false;
    }
    if (AskOkCancel("指定のﾌｧｲﾙ[" + name + "]を更新します。" + "\r\n" + "いいですか？")) {
        pg.Prompt = "新ﾃﾞｰﾀ書き込み中...";
        // One entry per new slot, empty at first, so slots beyond the last grid row are written
        // without an issue.
        std::vector<TPackSlotEntry> entries(static_cast<std::size_t>(std::max(newP, 0)));
        const int32_t rows = static_cast<int32_t>(pg.Rows.size());
        for (int32_t k = 1; k <= std::min(rows, MaxMeigaraCount); ++k) {
            TPackGridRow& row = pg.Rows[static_cast<std::size_t>(k - 1)];
            // Up to row 100 a blank code is a gap and the loop goes on, giving that slot code 0.
            // From row 101 the first blank code ends the list.
            if (k > 100 && Blank(row.Code)) break;
            row.No = FloatToFixedText(4, 0, static_cast<float>(k));
            const int32_t code = TextToInt(row.Code);
            const std::string rowName = CutSjisBytes(row.Name, 12);
            const int32_t sijo = TextToInt(row.Sijo);
            if (MeigaraList && MeigaraInfo) {
                MeigaraList->Rec[k].Code = static_cast<int16_t>(code);
                MeigaraList->Rec[k].Name = rowName;
                MeigaraInfo->Rec[k].Sijo = static_cast<int8_t>(sijo);
            }
            // Rows beyond the new slot count do not reach the file: with newP 50, row 51 goes only
            // into the list in memory.
            if (k <= newP) entries[static_cast<std::size_t>(k - 1)] = {code, sijo, rowName, row.FileCode, row.FileSijo};
        }
        written = RewritePackFile(SysPath(path), r, entries, newQ, newW);
        pg.Prompt.clear();
    }
    ShowMsgBox("銘柄の訂正を終了しました。", "", 1);
    // Replaces the grid values put into MeigaraList above by the ordinary list, also after a
    // cancelled question.
    ReloadList();
    return written;
}

// Builds one market value per grid row, in slot order, and hands them to WriteMarketsToPack. The
// in-memory list is changed alongside and is not reloaded here; ChangeCancelBtnClick does that
// afterwards.
bool WriteGridSijoToPack() {
    TPackCorrectionPage& pg = PackCorrectionPage;
    DpacFileState.Saved = true;
    pg.ChangeFname = UpperShortStr(pg.ChangeFname);
    std::vector<int32_t> markets;
    for (std::size_t k = 0; k < pg.Rows.size(); ++k) {
        const TPackGridRow& row = pg.Rows[k];
        const bool blank = Blank(row.Code);
        // -1 marks a blank row. The mask keeps a typed number from becoming that mark: "-1" gives
        // 65535.
        const int32_t sijo = blank ? -1 : TextToInt(row.Sijo) & 0xFFFF;
        markets.push_back(sijo);
        const std::size_t i = k + 1;
        // The market is already pushed at this point, so a row without a place in the list still
        // reaches the file.
        if (!MeigaraList || !MeigaraInfo || i > static_cast<std::size_t>(MaxMeigaraCount)) continue;
        if (blank) {
            MeigaraList->Rec[i].Code = 0;
            MeigaraList->Rec[i].Name = "";
            MeigaraInfo->Rec[i].Sijo = 0;
        } else {
            MeigaraInfo->Rec[i].Sijo = static_cast<int8_t>(sijo);
        }
    }
    return WriteMarketsToPack(SysPath(CurrentPackFilePath(pg.ChangeFname)), markets);
}

// Empties the row's texts but leaves the row in the grid, because removing it would shift the
// later rows to other slots. The file changes only with a save. Search results are dropped in any
// case, as they may show the deleted row.
void DeleteSelectedPackRow() {
    TPackCorrectionPage& pg = PackCorrectionPage;
    const int32_t sel = pg.SelectedRow;
    if (sel < 1 || sel > static_cast<int32_t>(pg.Rows.size())) {
        WarningBeep();
    } else {
        TPackGridRow& row = pg.Rows[static_cast<std::size_t>(sel - 1)];
        if (AskOkCancel(row.Code + "を削除します。" + "\r\n" + "いいですか？")) {
            row.No.clear();
            row.Code.clear();
            row.Name.clear();
            row.Sijo.clear();
            row.SijoName.clear();
        }
    }
    pg.CheckCode.clear();
    pg.SearchRows.clear();
}

void CheckCodeChange() {
    TPackCorrectionPage& pg = PackCorrectionPage;
    pg.SearchRows.clear();
    if (pg.CheckCode.size() != 4) return;
    for (std::size_t k = 0; k < pg.Rows.size() && k < static_cast<std::size_t>(MaxMeigaraCount); ++k) {
        const TPackGridRow& row = pg.Rows[k];
        if (row.No.empty()) break;
        if (row.Code != pg.CheckCode) continue;
        // The first column is the 1-based grid row, which SearchGridSelect reads back from the
        // text.
        pg.SearchRows.push_back({FloatToFixedText(4, 0, static_cast<float>(k + 1)), row.Sijo, row.SijoName});
        if (static_cast<int32_t>(pg.SearchRows.size()) >= MaxSearchRows) break;
    }
}

// Turns the clicked result back into a grid row; the text may be padded to four places, hence the
// trim. The row is checked again because the grid may have been reloaded with fewer rows since the
// search.
void SearchGridSelect(int32_t resultRow) {
    TPackCorrectionPage& pg = PackCorrectionPage;
    if (resultRow < 0 || resultRow >= static_cast<int32_t>(pg.SearchRows.size())) return;
    const int32_t row = TextToInt(TrimBlanks(pg.SearchRows[static_cast<std::size_t>(resultRow)][0]));
    if (row >= 1 && row <= static_cast<int32_t>(pg.Rows.size())) pg.CurrentRow = row;
}

void ChangeCancelBtnClick() {
    TPackCorrectionPage& pg = PackCorrectionPage;
    MainWindowServices().RepaintMainWindow();
    Settings.RangeStartDno = 0;
    NowMeigaraNo = 0;
    // The question stands last in the chain, so it appears only for a loaded, unsaved file outside
    // an automatic run.
    if (!pg.ChangeFname.empty() && !pg.TxtNewNumP.empty() && !pg.TxtNewNumQ.empty() && !pg.TxtNewNumW.empty() &&
        !DpacFileState.Saved && !DpacFileState.AutoRun &&
        AskOkCancel("ファイルが保存されていません。\r\n保存しますか？")) {
        // The markets are written only after a completed rewrite, since SaveChangedPackFile asks
        // again and can be cancelled or fail.
        if (SaveChangedPackFile()) WriteGridSijoToPack();
    }
    ReloadList();
}
