/*
 * Runs the data page: it fills the price, margin and index tables, exports prices as CSV and edits
 * margin records. DataPageControlChange fills the table of the page that became active and stores
 * its number for DataPageToShow. The margin editor works on grid text alone until
 * SaveSinyoBtnClick rebuilds the three shared records from it. FillSinyoGrid notes the issue it
 * loaded in SinyoGridMeigara, and saving or deleting is refused unless that issue is still the one
 * shown.
 */
#include "pages/data_page.h"

#include "core/kensaku_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cstring>
#include <filesystem>

TDataPageView DataPageView;
int32_t SinyoEditRow = 0;

namespace {

const char kPickRowToDelete[] = "先に削除するﾃﾞｰﾀをﾏｳｽで指定してください。";
const char kWriteFailed[] = "信用ﾃﾞｰﾀの書き込みに失敗しました。";

// Must hold before MeigaraList->Rec is indexed; it covers both the range and a list that is not
// there.
bool ShownIssue(int32_t index) { return index >= 1 && index <= MaxMeigaraCount && MeigaraList != nullptr; }

int32_t LastSinyoRow() { return SinyoGrid.RowCount() - 1; }

// The editing buttons work only beside the two older margin files.
bool OlderSinyoFilesExist(bool beepFirst) {
    // With the error code, a folder that cannot be examined counts as a missing file and raises no
    // exception.
    std::error_code ec;
    const std::string folder = Settings.SinyoDir.Str();
    if (std::filesystem::is_regular_file(SysPath(JoinPath(folder, "Sinyo1.Dat")), ec) &&
        std::filesystem::is_regular_file(SysPath(JoinPath(folder, "Sinyo2.Dat")), ec))
        return true;
    if (beepFirst) WarningBeep();
    ShowMsgBox("この修正は、sinyo1.dat/sinyo2.datがなければ使用出来ません。", "", 1);
    return false;
}

// The clicked row, or a warning when none is.
bool EditRowChosen(const char* message) {
    // Row 0 is the header and doubles as "no row clicked", so both are refused by the lower bound.
    if (SinyoEditRow >= 1 && SinyoEditRow <= LastSinyoRow()) return true;
    ShowMsgBox(message, "", 1);
    return false;
}

// Starts at column 1 because column 0 holds the row number, which must stay in place when data
// moves.
void CopySinyoRow(int32_t from, int32_t to) {
    for (int c = 1; c < SinyoGridCols; ++c) SinyoGrid.Cell(c, to) = SinyoGrid.At(c, from);
}

void ClearSinyoRow(int32_t row) {
    for (int c = 1; c < SinyoGridCols; ++c) SinyoGrid.Cell(c, row).clear();
}

// An empty text passes too, so the caller tests the length first.
bool Digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Reads two characters unchecked; text must hold digits at both places. For "240105" and at = 2
// the result is 1.
int TwoDigits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// Every row's date cell must be one the margin reader keeps; the first that is not is named.
bool SinyoDatesReadable() {
    // The 300 rows are three records of 100 entries. Blank date cells pass, as the save skips
    // those rows.
    for (int32_t row = 1; row <= 300; ++row) {
        const std::string& cell = SinyoGrid.At(1, row);
        if (TrimBlanks(cell).empty() || !SinyoCellDate(cell).empty()) continue;
        ShowMsgBox(std::to_string(row) + "行目の日付「" + std::string(TrimBlanks(cell)) +
                       "」は使えません。\r\nYY/MM/DD または YYMMDD で入力して下さい。",
                   "", 1);
        return false;
    }
    return true;
}

}  // namespace

std::string SinyoCellDate(const std::string& cell) {
    const std::string_view t = TrimBlanks(cell);
    std::string date;
    // "24/01/05" is put together from positions 0, 3 and 6 to "240105"; a six-character cell is
    // taken as it is.
    if (t.size() == 8 && t[2] == '/' && t[5] == '/')
        date = std::string(t.substr(0, 2)) + std::string(t.substr(3, 2)) + std::string(t.substr(6, 2));
    else if (t.size() == 6)
        date = std::string(t);
    if (date.size() != 6 || !Digits(date)) return std::string();
    // The years the margin reader keeps (1980..2050), and a real month and day.
    const int yy = TwoDigits(date, 0), mm = TwoDigits(date, 2), dd = TwoDigits(date, 4);
    // Years 80 to 99 stand for 1980 to 1999 and 00 to 50 for 2000 to 2050, so 51 to 79 have no
    // meaning.
    if ((yy > 50 && yy < 80) || mm < 1 || mm > 12 || dd < 1 || dd > 31) return std::string();
    return date;
}

TDataSubPage DataPageToShow() {
    switch (Settings.DataPageNo) {
        case 2: return TDataSubPage::Sinyo;
        case 3: return TDataSubPage::Sisu;
        default: return TDataSubPage::Kabuka;
    }
}

void DataPageControlChange(TDataSubPage page) {
    switch (page) {
        case TDataSubPage::Kabuka:
            FillKabukaDataGrid();
            Settings.DataPageNo = 1;
            break;
        case TDataSubPage::Sinyo:
            FillSinyoGrid();
            Settings.DataPageNo = 2;
            break;
        case TDataSubPage::Sisu:
            FillSisuDataGrid();
            Settings.DataPageNo = 3;
            break;
        // Has nothing to fill and is not remembered, so DataPageToShow keeps naming the page
        // stored before.
        case TDataSubPage::Test: break;
    }
}

void FillKabukaDataGrid() {
    TDataPageView& v = DataPageView;
    try {
        // The whole series, not only the pack files the chart's width needs.
        MainState.mnReadDataWithinChart = false;
        v.OutFileName = Settings.dataoutdrive.Str();
        v.MeigaraName = "データ読み込み中...";
        const int32_t index = MainState.MeigaraIndex;
        bool ok = false;
        KabukaCount = LoadKabukaData(0, std::string(), index, ok);
        const int32_t last = FillKabukaRows(DataGrid);
        if (last == 0) return;
        v.DataGridRow = last + 1;
        if (ShownIssue(index)) {
            v.MeigaraName = MeigaraList->Rec[index].Name.Str();
            v.MeigaraCode = NumToText(MeigaraList->Rec[index].Code);
        }
        MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
    } catch (...) {
    }
}

void FillSinyoGrid() {
    TDataPageView& v = DataPageView;
    // Cleared first and set again only after the rows are filled, so a failed read or an exception
    // leaves a table that cannot be saved.
    v.SinyoGridMeigara = 0;
    try {
        const int32_t index = MainState.MeigaraIndex;
        if (!ReadSinyoData(index)) {
            // Rows of another issue must not stay where a save would take them.
            SinyoGrid.ClearRows(1);
            return;
        }
        FillSinyoRows(SinyoGrid);
        v.SinyoGridMeigara = index;
        v.SinyoGridRow = LastSinyoRow();
    } catch (...) {
        SinyoGrid.ClearRows(1);
        ShowMsgBox("信用ﾃﾞｰﾀの読み込みにｴﾗｰがあります。", "", 1);
    }
}

void FillSisuDataGrid() {
    try {
        DataPageView.SisuShape = FillSisuRows(SisuGrid);
        // Stops at the first row without a number, since the grid may be longer than the rows just
        // filled.
        int32_t row = 0;
        while (row + 1 < SisuGrid.RowCount() && !SisuGrid.At(0, row + 1).empty()) ++row;
        DataPageView.SisuGridRow = row;
    } catch (...) {
    }
}

void outCSVFileClick() {
    const std::string folder = DataPageView.OutFileName;
    if (folder.empty()) {
        ShowMsgBox("出力ﾌｧｲﾙ名がありません。", "", 1);
        return;
    }
    const int32_t index = MainState.MeigaraIndex;
    if (!ShownIssue(index)) return;
    const std::string code = NumToText(MeigaraList->Rec[index].Code);
    if (!AskOkCancel("現表示銘柄データを" + JoinPath(folder, code + ".CSV") + "へ出力します。\r\nいいですか？")) return;
    const std::string path = JoinPath(folder, code + ".csv");
    std::error_code ec;
    if (std::filesystem::exists(SysPath(path), ec) && !AskOkCancel("同名のファイルがあります。\r\n上書きしますか？"))
        return;
    if (!WriteKabukaCsvFile(path)) ShowMsgBox("指定のファイルへ出力出来ません。", "", 1);
}

void CSVFileSanshoBtnClick(const std::string& folder) {
    if (folder.empty()) return;
    // Stored at no more than 100 bytes; the view then reads the setting back and so shows the
    // folder really kept.
    Settings.dataoutdrive = ShortText(folder, 100);
    DataPageView.OutFileName = Settings.dataoutdrive.Str();
    // Only this key: the rest of the second settings file belongs to other windows.
    TIniFile(KensakuIniFileName()).WriteString("directory", "dataoutdrive", Settings.dataoutdrive.View());
}

bool SinyoGridSavable() {
    const int32_t index = DataPageView.SinyoGridMeigara;
    // If the table was filled for issue 12 and the chart has moved on to 15, this is false;
    // otherwise the rows of 12 would be written to 15.
    return index != 0 && index == MainState.MeigaraIndex;
}

void SinyoGridClick(int32_t row) { SinyoEditRow = row; }

void SinyoInsertBtnClick() {
    if (!OlderSinyoFilesExist(false) || !EditRowChosen("先に挿入位置をﾏｳｽで指定してください。")) return;
    // Works from the bottom up so that no row is overwritten before it is copied. With last row 10
    // and row 8 clicked, 9 goes to 10, 8 goes to 9, and row 8 is emptied; the old row 10 is
    // dropped.
    for (int32_t row = LastSinyoRow() - 1; row >= SinyoEditRow; --row) CopySinyoRow(row, row + 1);
    ClearSinyoRow(SinyoEditRow);
}

void SinyoDeleteBtnClick() {
    if (!OlderSinyoFilesExist(false) || !EditRowChosen(kPickRowToDelete)) return;
    // Works from the top down, the opposite of inserting, because here each row takes the content
    // of the one below. The last row would then appear twice and is cleared.
    for (int32_t row = SinyoEditRow; row < LastSinyoRow(); ++row) CopySinyoRow(row + 1, row);
    ClearSinyoRow(LastSinyoRow());
}

bool SaveSinyoBtnClick() {
    // All the checks come before the records are cleared, so a refused save leaves them as they
    // were.
    if (!OlderSinyoFilesExist(false) || !SinyoGridSavable() || !SinyoDatesReadable()) return false;
    // Same order as in FillSinyoRows: rows 1 to 100 belong to Sinyo2Rec, 101 to 200 to Sinyo1Rec,
    // 201 to 300 to SinyoRec.
    TSinyoRec* blocks[3] = {&Sinyo2Rec, &Sinyo1Rec, &SinyoRec};
    // Rows without a date are not written back, so without this a deleted entry would survive
    // behind the new ones.
    for (TSinyoRec* rec : blocks) std::memset(rec, 0, sizeof *rec);
    int next[3] = {0, 0, 0};
    for (int32_t row = 1; row <= 300; ++row) {
        const std::string date = SinyoCellDate(SinyoGrid.At(1, row));
        if (date.empty()) continue;
        const int block = (row - 1) / 100;
        // Entries count from 1, hence the increment before use. Gaps close within a block but
        // nothing moves to another: if row 205 is the second dated row after 200, it becomes
        // Entries[2] of SinyoRec.
        TSinyoEntry& e = blocks[block]->Entries[++next[block]];
        e.Date = date;
        e.UriZan = TextToInt(SinyoGrid.At(2, row));
        e.KaiZan = TextToInt(SinyoGrid.At(3, row));
    }
    if (WriteSinyoData(MainState.MeigaraIndex)) return true;
    ShowMsgBox(kWriteFailed, "", 1);
    return false;
}

void SinyoAllDeleteBtnClick() {
    if (!OlderSinyoFilesExist(true) || !SinyoGridSavable()) return;
    const bool rowChosen = SinyoEditRow >= 1 && SinyoEditRow <= LastSinyoRow() &&
                           !SinyoGrid.At(0, SinyoEditRow).empty();
    // Without a usable row the cell stays empty, so the date test below handles a missing click
    // and an unreadable date alike.
    const std::string cell = rowChosen ? SinyoGrid.At(1, SinyoEditRow) : std::string();
    const std::string date = SinyoCellDate(cell);
    if (date.empty()) {
        ShowMsgBox(kPickRowToDelete, "", 1);
        return;
    }
    if (!AskOkCancel(std::string(TrimBlanks(cell)) + "を全銘柄から削除します。\r\nいいですか？")) return;
    if (DeleteSinyoDateFromAll(date) < 0) ShowMsgBox(kWriteFailed, "", 1);
    // Reloads even after a failure, so the table shows what can be read now and not the rows from
    // before the deletion.
    FillSinyoGrid();
}
