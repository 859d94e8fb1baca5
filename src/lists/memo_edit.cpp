/*
 * Stores memos as one file per issue and keeps the HasMemo flag of the master list in step with
 * them. FillEditMemoGrid loads the first three lines of each memo twice, once into editable cells
 * and once into hidden reference cells. SaveEditMemoGrid compares the two copies and passes
 * changed rows to StoreMemo, which writes or removes the file. Grid rows and master-list indexes
 * are the same numbers, so rows must not be sorted or removed between filling and saving.
 */
#include "lists/memo_edit.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/memo_files.h"
#include "state/main_state.h"
#include "platform/sys_path.h"
#include "state/string_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

const char* const kTitles[EditMemoShownCols] = {" No.", " 市場", " コード", " 銘柄名",
                                                "１ 行 目", "2 行 目", "3 行 目"};

bool HasText(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!line.empty()) return true;
    return false;
}

bool MemoFileExists(int32_t index) {
    std::error_code ec;
    const std::string path = MemoFileName(index);
    return !path.empty() && std::filesystem::exists(SysPath(path), ec);
}

}  // namespace

bool StoreMemo(int32_t index, const std::vector<std::string>& lines) {
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return false;
    TMeigaraRec& rec = MeigaraList->Rec[index];
    MainState.ListsChanged = true;
    TStringList memo;
    // Lines that are all empty leave memo empty, which leads to the removal of an existing file
    // below.
    if (HasText(lines)) memo.Lines = lines;
    // A memo without text leaves no file behind (and writes none where there was none).
    const bool stored = memo.Empty() && !MemoFileExists(index) ? true : SaveMemoFile(index, memo);
    if (!stored) {
        rec.HasMemo = 0;
        ShowMsgBox("MEMOをファイルへ出力出来ません。", "", 1);
        return false;
    }
    rec.HasMemo = memo.Empty() ? 0 : 1;
    return true;
}

TColor MemoTextColorShown(TColor text, TColor background) { return text == background ? clGray : text; }

void FillEditMemoGrid(TTextGrid& grid) {
    grid.SetRowCount(MaxMeigaraCount + 1);
    grid.ClearRows(0);
    for (int32_t c = 0; c < EditMemoShownCols; ++c) grid.Cell(c, 0) = kTitles[c];
    if (!MeigaraList) return;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (rec.Code == 0) continue;
        char number[16];
        std::snprintf(number, sizeof number, "  %4d", static_cast<int>(i));
        grid.Cell(0, i) = number;
        grid.Cell(1, i) = "  " + GetSijoShortName(MeigaraInfo ? MeigaraInfo->Rec[i].Sijo : 0);
        grid.Cell(2, i) = "  " + NumToText(static_cast<float>(rec.Code));
        grid.Cell(3, i) = " " + rec.Name.Str();
        TStringList memo;
        // Without a memo the cells stay blank from ClearRows, in both copies, so the row counts as
        // unchanged.
        if (!LoadMemoFile(i, memo)) continue;
        for (int32_t k = 0; k < EditMemoLineCount && k < memo.Count(); ++k) {
            const std::string& line = memo.Lines[static_cast<size_t>(k)];
            // Columns 4..6 take the edits and columns 7..9 keep the loaded text for the
            // comparison.
            grid.Cell(EditMemoFirstLineCol + k, i) = line;
            grid.Cell(EditMemoShownCols + k, i) = line;
        }
    }
}

int32_t FindEditMemoRow(const TTextGrid& grid, const std::string& code) {
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        if (TrimBlanks(grid.At(2, r)) == code) return r;
    // Row 0 holds the titles, so 0 is free to mean "not found".
    return 0;
}

bool SaveEditMemoGrid(const TTextGrid& grid) {
    if (!MeigaraList) return true;
    const int32_t rows = std::min<int32_t>(grid.RowCount() - 1, MaxMeigaraCount);
    for (int32_t i = 1; i <= rows; ++i) {
        if (MeigaraList->Rec[i].Code == 0) continue;
        bool changed = false;
        for (int32_t k = 0; k < EditMemoLineCount; ++k)
            if (grid.At(EditMemoFirstLineCol + k, i) != grid.At(EditMemoShownCols + k, i)) changed = true;
        if (!changed) continue;
        std::vector<std::string> lines;
        // Blank cells are dropped and later ones move up: "", "b", "c" is stored as lines "b" and
        // "c".
        for (int32_t k = 0; k < EditMemoLineCount; ++k)
            if (!grid.At(EditMemoFirstLineCol + k, i).empty()) lines.push_back(grid.At(EditMemoFirstLineCol + k, i));
        TStringList memo;
        // The grid carries three lines at most, so the rest is read from the file again; otherwise
        // saving an edited row would cut a longer memo.
        if (LoadMemoFile(i, memo))
            for (int32_t k = EditMemoLineCount; k < memo.Count(); ++k) lines.push_back(memo.Lines[static_cast<size_t>(k)]);
        // Rows before i are already written when this stops.
        if (!StoreMemo(i, lines)) return false;
    }
    return true;
}
