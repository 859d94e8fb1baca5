/*
 * Moves one issue's daily bars between DpacFormState.DataGrid, where they are text, KabukaData and
 * a single pack file. Name and code changes lead to LoadCorrectionGrid, which empties the pack
 * table so that just the named file is read. WriteCorrectionGrid checks the rows, reloads the file
 * to refresh the pack table, copies the rows into KabukaData and writes them. Day deletion,
 * insertion and re-dating go through RunDayEdit, which edits the file itself and then refills the
 * grid. Loading overwrites Settings.PackNo and the PackTable names, so RestoreSavedPackRange must
 * follow when the work ends.
 */
#include "packs/price_correction.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/small_math.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/pack_folder.h"
#include "data/pack_format.h"
#include "data/pack_table.h"
#include "data/pack_writer.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "packs/dpac_form_state.h"
#include "packs/keta_files.h"
#include "packs/pack_day_edit.h"
#include "platform/canvas_types.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace {

// The prices stand in columns 2 to 5 as open, high, low, close. Loops from FirstPriceCol to
// CloseCol, the bar copies and the captions all rely on this order.
constexpr int32_t DateCol = 1, FirstPriceCol = 2, CloseCol = 5, VolumeCol = 6;
constexpr int32_t UnknownIssueRows = 20;
constexpr const char* WriteFaultText = "株価の変換でエラーがありました。";
constexpr const char* ScaleFaultText = "株価変換でエラーがありました。";
constexpr const char* SharedDateNote = "日付ﾃﾞｰﾀはこのﾌｧｲﾙの全銘柄で共通です。";

// Raised when a scaled value would not fit in 32 bits. It does not derive from std::exception, so
// a handler for that type would not take it; ScaleCorrectionRows catches it by its own type.
struct TScaleFault {};

TCorrectionGrid& Grid() { return DpacFormState.DataGrid; }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string PackFolderOfKind() {
    std::string folder;
    GetPackFolder(Settings.DataKind, folder);
    return folder;
}

// Built anew on each call from the current data kind and file name, so a changed setting takes
// effect at once. WriteCorrectionGrid also compares this text with the name in the pack table, so
// both must be formed the same way.
std::string CorrectionPackPath() { return JoinPath(PackFolderOfKind(), DpacFormState.DpacFname); }

std::string RowNumber(int32_t row) { return " " + FloatToFixedText(4, 0, row); }

// The issue code of the code box: the last four characters of a five-character text.
std::string CodeOfBox(const std::string& box) { return box.size() == 5 ? box.substr(1) : box; }

// Starts at row 1 because row 0 holds the captions. Whatever the rows held is dropped, and only
// the number column is filled.
void ShowNumberedEmptyRows() {
    TCorrectionGrid& g = Grid();
    for (int32_t r = 1; r < g.RowCount(); ++r) {
        g.Rows[static_cast<std::size_t>(r)] = {};
        g.Rows[static_cast<std::size_t>(r)][0] = RowNumber(r);
    }
}

// The caption table needs at least TCorrectionGrid::ColCount entries, since the loop runs to that
// count; a new column needs a new caption here.
void WriteCaptions() {
    static const char* const captions[] = {" No", "日付", "始値", "高値", "安値", "終値", "出来高", ""};
    for (int32_t c = 0; c < TCorrectionGrid::ColCount; ++c) Grid().Rows[0][static_cast<std::size_t>(c)] = captions[c];
}

// The rows 1.. as the write takes them: false, after a message, when a row without a usable
// date lies before a dated row or the dates do not ascend (the file's date table is written
// from these dates and is shared by every issue), or when a row's prices contradict each
// other (the day would be written empty).
bool CheckGridRows(int32_t& lastRow) {
    const TCorrectionGrid& g = Grid();
    const int32_t last = std::min(g.RowCount() - 1, MaxBarCount);
    lastRow = 0;
    // Searching from the bottom finds the last dated row even when there are gaps above it. Those
    // gaps then fall inside 1..lastRow and are refused by the loop below. With no dated row
    // lastRow stays 0 and the check passes.
    for (int32_t r = last; r >= 1; --r)
        if (!g.Cell(r, DateCol).empty()) {
            lastRow = r;
            break;
        }
    uint8_t previous[3] = {0, 0, 0};
    for (int32_t r = 1; r <= lastRow; ++r) {
        const std::string date = g.Cell(r, DateCol).substr(0, 6);
        uint8_t entry[3];
        if (date.empty() || !PackDateOfBar(date, entry)) {
            ShowMsgBox(NumToText(static_cast<float>(r)) + "行目の日付が正しくありません。\r\n書き込みは中止しました。", "", 1);
            return false;
        }
        // The comparison is strict, so a repeated date is refused like an earlier one. The three
        // bytes are compared from the first on, and row 1 is exempt because it has no predecessor.
        if (r > 1 && !std::lexicographical_compare(previous, previous + 3, entry, entry + 3)) {
            ShowMsgBox(NumToText(static_cast<float>(r)) + "行目の日付が前の行の日付より後になっていません。\r\n書き込みは中止しました。",
                       "", 1);
            return false;
        }
        std::copy(entry, entry + 3, previous);
        // The file keeps no day whose prices contradict each other: it would be written empty.
        float price[4];
        for (int32_t c = 0; c < 4; ++c) price[c] = static_cast<float>(TextToInt(g.Cell(r, FirstPriceCol + c)));
        if (!pack_detail::IsConsistentDay(price[0], price[1], price[2], price[3])) {
            ShowMsgBox(NumToText(static_cast<float>(r)) + "行目の株価が高値と安値の間にありません。\r\n書き込みは中止しました。", "", 1);
            return false;
        }
    }
    return true;
}

// Bars 1.. from the grid rows, up to the row after the last dated one.
void GridToBars(int32_t lastRow) {
    // Emptied first, so that slots behind the last dated row do not keep days from the load that
    // ran just before.
    ClearBlock(*KabukaData);
    const TCorrectionGrid& g = Grid();
    int32_t r = 1;
    for (;; ++r) {
        if (r < g.RowCount() && !g.Cell(r, DateCol).empty()) {
            TKabukaRec& bar = KabukaData->Rec[r];
            bar.Date = g.Cell(r, DateCol).substr(0, 6);
            bar.Open = static_cast<float>(TextToInt(g.Cell(r, 2)));
            bar.High = static_cast<float>(TextToInt(g.Cell(r, 3)));
            bar.Low = static_cast<float>(TextToInt(g.Cell(r, 4)));
            bar.Close = static_cast<float>(TextToInt(g.Cell(r, 5)));
            bar.Dekidaka = static_cast<float>(TextToInt(g.Cell(r, 6)));
        }
        // The limits are tested after the copy, so the loop stops on the row behind the last dated
        // one when the grid has it. With lastRow 3 in a grid of 21 rows, rows 1 to 3 are copied,
        // row 4 is found undated and r stays 4, which becomes KabukaCount. The first two tests
        // keep r inside the grid and inside the bar array.
        if (r >= g.RowCount() - 1 || r >= MaxBarCount || r > lastRow) break;
    }
    KabukaCount = r;
}

// A whole number of a cell scaled by a power of ten; raises on a result outside 32 bits.
std::string ScaledWhole(int32_t value, int32_t factor, bool divide) {
    // Division drops the remainder: 1234 by 100 gives 12. Multiplication is done in 64 bits so
    // that an excess can be seen: 30,000,000 times 100 is 3,000,000,000, above the limit of
    // 2,147,483,647, and raises. Only the upper limit is tested because the caller passes positive
    // values.
    const int64_t v = divide ? value / factor : static_cast<int64_t>(value) * factor;
    if (v > std::numeric_limits<int32_t>::max()) throw TScaleFault();
    return NumToText(static_cast<float>(v));
}

// Common path of deletion, insertion and re-dating. The edit works on the file and not on the
// grid, so the grid is reloaded whatever the result; that also brings LoadedDates back in step
// with the file. A failed read or write or a bad file gets another message style than a refused
// date.
void RunDayEdit(TPackDayEdit edit, const std::string& rowDate, const std::string& newDate) {
    TDpacFormState& f = DpacFormState;
    f.MeigaraName = "ﾌｧｲﾙ書込中...";
    f.MeigaraNameColor = clBlue;
    f.Prompt.clear();
    const TPackDayEditResult result =
        EditPackDayFile(CorrectionPackPath(), GetDayRecSize(Settings.DataKind), edit, rowDate, newDate);
    const std::string message = PackDayEditMessage(result, edit);
    const bool fileFault = result == TPackDayEditResult::ReadFailed || result == TPackDayEditResult::WriteFailed ||
                           result == TPackDayEditResult::BadFile;
    if (!message.empty()) ShowMsgBox(message, "", fileFault ? 3 : 1);
    NowMeigaraNo = 0;
    f.MeigaraName.clear();
    LoadCorrectionGrid(true, f.IssueIndex);
}

// A typed new date that cannot be used, refused before the file is touched.
bool RefuseNewDate(const std::string& text) {
    uint8_t entry[3];
    const TPackDayEditResult parsed = ParseNewPackDate(text, entry);
    if (parsed == TPackDayEditResult::Done) return false;
    ShowMsgBox(PackDayEditMessage(parsed, TPackDayEdit::Insert), "", 1);
    return true;
}

}  // namespace

// Outside the grid the result is a reference to a static empty string, so it stays valid after the
// return and callers can treat a missing cell like an empty one.
const std::string& TCorrectionGrid::Cell(int32_t row, int32_t col) const {
    static const std::string empty;
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount) return empty;
    return Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

bool TCorrectionGrid::SetCell(int32_t row, int32_t col, const std::string& text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount) return false;
    Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
    return true;
}

// Undoes what LoadCorrectionGrid did to the range in use: PackNo, and the name and file count of
// that one range. The bounds test protects the table index; PackNo itself is put back in either
// case.
void RestoreSavedPackRange() {
    const TDpacFormState& f = DpacFormState;
    Settings.PackNo = f.SavedPackNo;
    if (PackTable && f.SavedPackNo >= 0 && f.SavedPackNo <= MaxPackFileCount) {
        PackTable->PackNames[f.SavedPackNo] = f.SavedPackName;
        PackTable->FilesPerRange[f.SavedPackNo] = f.SavedPackFiles;
    }
}

void CorrectionFnameChange(const std::string& text, bool pageShown) {
    TDpacFormState& f = DpacFormState;
    f.DpacFname = Upper(text);
    // The box reports each change while the user types, so shorter or longer texts are stored but
    // go no further. File names have three characters.
    if (f.DpacFname.size() != 3) return;
    // The first letter is tied to the data kind only while the correction page is shown. A refused
    // name returns before the header is read, so the file numbers in the form keep their former
    // values.
    if (pageShown) {
        const char first = f.DpacFname[0];
        if (Settings.DataKind == 3 && first != 'Q') {
            WarningBeep();
            ShowMessage("QPACのデータファイルは、Q**です。");
            return;
        }
        if (Settings.DataKind == 5 && first != 'K') {
            WarningBeep();
            ShowMessage("DPACのデータファイルは、K**です。");
            return;
        }
    }
    uint16_t p = 0, q = 0, w = 0;
    int32_t lastIssue = 0, used = 0;
    const bool read = ReadQpacHeader(CorrectionPackPath(), p, q, w, lastIssue, used);
    f.FileNumP = p;
    f.FileNumQ = q;
    f.FileNumW = static_cast<int16_t>(w);
    f.FileLastIssue = lastIssue;
    f.FileUsedDays = used;
    // An issue already chosen is shown again from the new file. This passes through the question
    // about unsaved data, as a typed code does.
    if (read && (f.meigaraCode.size() == 5 || f.meigaraCode.size() == 4)) CorrectionCodeChange(f.meigaraCode);
}

bool CorrectionCodeChange(const std::string& text) {
    TDpacFormState& f = DpacFormState;
    // The code is stored before the question, so it stays in the form even when the user cancels
    // and the grid keeps the earlier issue.
    f.meigaraCode = text;
    if (!f.GridSaved && !AskOkCancel("現在のﾃﾞｰﾀは保存されていません。\r\n新しいﾃﾞｰﾀを読み込んでもいいですか？"))
        return false;
    if (f.DpacFname.empty() || (text.size() != 5 && text.size() != 4)) return true;
    f.DpacFname = Upper(f.DpacFname);
    const std::string code = CodeOfBox(text);
    int32_t index = 0;
    const bool found = MeigaraCodeToIndex(code, index) && index >= 1 && index <= MaxMeigaraCount;
    // With five characters the first is the market: "16501" gives market 1 and code "6501". With
    // four the market comes from the issue's own record, or is "0" when the code is unknown.
    if (text.size() == 5)
        f.NewSijoCode = NumToText(static_cast<float>(TextToInt(text.substr(0, 1))));
    else
        f.NewSijoCode = found && MeigaraInfo ? NumToText(MeigaraInfo->Rec[index].Sijo) : "0";
    if (found) {
        f.IssueIndex = index;
        LoadCorrectionGrid(true, index);
        f.GridSaved = true;
        return true;
    }
    f.Prompt = "銘柄なし    ";
    f.PromptColor = clBlack;
    TCorrectionGrid& g = Grid();
    // An unknown code still gets numbered rows to look at. LoadedDates is emptied as well, so a
    // date typed here is not taken for a change to a day of the file.
    g.SetRowCount(UnknownIssueRows + 1);
    ++g.Fillings;
    g.LoadedDates.clear();
    ShowNumberedEmptyRows();
    g.CurrentRow = 1;
    return true;
}

// Preconditions are a valid index, or 0 for none, and a PackTable to empty. The index 0 branch
// leaves after the table has been emptied, so the saved range has to be restored in that case too.
void LoadCorrectionGrid(bool reload, int32_t index) {
    TDpacFormState& f = DpacFormState;
    TCorrectionGrid& g = Grid();
    f.Prompt = "ﾌｧｲﾙ読取中...";
    f.PromptColor = clRed;
    const std::string path = CorrectionPackPath();
    ++g.Fillings;
    // The loader then reads only the named file.
    Settings.PackNo = 0;
    for (int32_t k = 0; k <= MaxPackFileCount; ++k) {
        PackTable->PackNames[k] = "";
        PackTable->FilesPerRange[k] = 0;
    }
    for (int32_t r = 1; r < g.RowCount(); ++r) g.Rows[static_cast<std::size_t>(r)] = {};
    g.LoadedDates.clear();
    if (index == 0) {
        ShowNumberedEmptyRows();
        f.MeigaraName.clear();
        f.Prompt.clear();
        g.CurrentRow = g.RowCount() - 1;
        ShowMsgBox("DPACﾌｧｲﾙを読めません。", "", 3);
        return;
    }
    if (reload) {
        bool ok = false;
        KabukaCount = LoadKabukaData(0, path, index, ok);
    }
    WriteCaptions();
    // Entry 0 is a filler for the caption row, so that LoadedDates[r] is the date loaded into grid
    // row r.
    g.LoadedDates.assign(1, std::string());
    int32_t i = 1;
    for (; i < MaxBarCount && !KabukaData->Rec[i].Date.Empty(); ++i) {
        // Keeps one row free behind the day being filled. In a grid of 21 rows, day 20 sits in the
        // last row, so the count becomes 22 and row 21 stays open for a new day. The row reference
        // is taken after this step because the grid may have grown.
        if (i >= g.RowCount() - 1) g.SetRowCount(i + 2);
        const TKabukaRec& bar = KabukaData->Rec[i];
        auto& row = g.Rows[static_cast<std::size_t>(i)];
        row[0] = RowNumber(i);
        row[1] = bar.Date.Str();
        row[2] = NumToText(bar.Open);
        row[3] = NumToText(bar.High);
        row[4] = NumToText(bar.Low);
        row[5] = NumToText(bar.Close);
        row[6] = NumToText(bar.Dekidaka);
        g.LoadedDates.push_back(bar.Date.Str());
    }
    // Puts the cursor on the first row without a day: after three loaded days i is 4.
    g.CurrentRow = std::min(i, g.RowCount() - 1);
    f.Prompt = "ﾃﾞｰﾀ修正可...";
    f.PromptColor = clBlue;
    const std::string name = MeigaraList->Rec[index].Name.Str();
    if (f.meigaraCode.size() == 5)
        f.MeigaraName = GetSijoShortName(TextToInt(f.meigaraCode.substr(0, 1))) + " " + name;
    else
        f.MeigaraName = name;
    f.MeigaraNameColor = clBlack;
}

// Returns true only when the pack write succeeded. Once the question is accepted, every outcome,
// be it an unknown code, refused rows, a failed write or a caught exception, passes the restore
// steps at the end, which undo the pack range set for the single file.
bool WriteCorrectionGrid() {
    TDpacFormState& f = DpacFormState;
    if (!AskOkCancel("この銘柄のﾃﾞｰﾀをﾌｧｲﾙに書き込みます。\r\nいいですか？")) return false;
    bool written = false;
    if (!f.meigaraCode.empty()) {
        try {
            int32_t index = 0;
            const bool found = MeigaraCodeToIndex(CodeOfBox(f.meigaraCode), index) && index >= 1;
            if (found) f.IssueIndex = index;
            int32_t lastRow = 0;
            if (!found) {
                f.GridSaved = true;
            } else if (CheckGridRows(lastRow)) {
                // The pack table must describe the named file as it is now, whatever was
                // loaded since the grid was filled.
                bool ok = false;
                // This load overwrites KabukaData, so it must come before GridToBars, which puts
                // the grid's rows there. Its result is judged by the pack table below: entry 1
                // must name this very file and have a block position.
                LoadKabukaData(0, CorrectionPackPath(), f.IssueIndex, ok);
                if (PackTable->FileNames[1].Str() != CorrectionPackPath() || PackTable->BlockPos[1] == 0) {
                    ShowMsgBox("株価ﾃﾞｰﾀの書き込みが出来ません。", "", 3);
                } else {
                    // Rows the user added behind the loaded days take the free slots.
                    GridToBars(lastRow);
                    // The count is only raised, never lowered: with 250 bars in the file and
                    // KabukaCount 4 it stays 250.
                    PackTable->BarsOfFile[1] = std::max(PackTable->BarsOfFile[1], KabukaCount);
                    written = WritePackKabuka(f.IssueIndex, MeigaraInfo->Rec[f.IssueIndex].Sijo);
                    if (written) f.GridSaved = true;
                }
            }
        } catch (const std::exception&) {
            ShowMessage(WriteFaultText);
        }
    }
    RestoreSavedPackRange();
    Settings.RangeStartDno = 0;
    NowMeigaraNo = 0;
    if (written) MainWindowServices().RepaintMainWindow();
    return written;
}

void CorrectionEnd() {
    RestoreSavedPackRange();
    NowMeigaraNo = 0;
}

void ScaleCorrectionRows(TCorrectionScale scale, int32_t top, int32_t bottom) {
    TCorrectionGrid& g = Grid();
    // Row 0 holds the captions and is kept out of the range; a range that ends up empty scales
    // nothing.
    top = std::max(top, 1);
    bottom = std::min(bottom, g.RowCount() - 1);
    try {
        for (int32_t r = top; r <= bottom; ++r) {
            auto& row = g.Rows[static_cast<std::size_t>(r)];
            switch (scale) {
                case TCorrectionScale::To10:
                case TCorrectionScale::To100:
                case TCorrectionScale::To1_10:
                case TCorrectionScale::To1_100: {
                    const bool divide = scale == TCorrectionScale::To1_10 || scale == TCorrectionScale::To1_100;
                    const int32_t factor =
                        scale == TCorrectionScale::To10 || scale == TCorrectionScale::To1_10 ? 10 : 100;
                    for (int32_t c = FirstPriceCol; c <= CloseCol; ++c) {
                        const int32_t v = TextToInt(row[static_cast<std::size_t>(c)]);
                        // Empty, zero and negative cells are left as they are, so days without a
                        // price do not gain one.
                        if (v > 0) row[static_cast<std::size_t>(c)] = ScaledWhole(v, factor, divide);
                    }
                    break;
                }
                case TCorrectionScale::Deki10:
                case TCorrectionScale::Deki1_10: {
                    std::string& cell = row[VolumeCol];
                    if (TextToInt(cell) <= 0) break;
                    const float v = TextToFloat(cell);
                    if (scale == TCorrectionScale::Deki10) {
                        // Tested in double before the product is stored, so an excess raises
                        // instead of being written to the cell. Rows done before the raise keep
                        // their scaled values, and GridSaved is cleared below in either case.
                        if (static_cast<double>(v) * 10 > std::numeric_limits<int32_t>::max()) throw TScaleFault();
                        cell = NumToText(v * 10);
                    } else {
                        cell = FloatToText1(v / 10);
                    }
                    break;
                }
            }
        }
    } catch (const TScaleFault&) {
        ShowMessage(ScaleFaultText);
    }
    DpacFormState.GridSaved = false;
}

void ToggleCorrectionGridMode() {
    TDpacFormState& f = DpacFormState;
    f.GridEditMode = !f.GridEditMode;
    f.EditMode = f.GridEditMode ? "編集ﾓｰﾄﾞ" : "ﾏﾙﾁ選択ﾓｰﾄﾞ";
}

// Remembers the cell for the later delete and insert. An empty cell resets the choice to row 0,
// which both of them take as nothing chosen.
void CorrectionGridPress(int32_t row, int32_t col) {
    TDpacFormState& f = DpacFormState;
    f.SelRow = row;
    f.SelCol = col;
    if (row != 0 && Grid().Cell(row, col).empty()) {
        f.SelRow = 0;
        f.SelCol = 0;
        WarningBeep();
    }
}

void TakeShownIssue() {
    const int32_t shown = MainState.MeigaraIndex;
    if (shown < 1 || shown > MaxMeigaraCount) return;
    TDpacFormState& f = DpacFormState;
    f.IssueIndex = shown;
    if (!CorrectionCodeChange(NumToText(MeigaraList->Rec[shown].Code))) return;
    // CorrectionCodeChange looks the code up again and may set another IssueIndex, or return true
    // without loading, so the shown issue is set and loaded here once more.
    f.IssueIndex = shown;
    LoadCorrectionGrid(true, shown);
}

void OpenPackFileAnalysis() {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) return;
    MainState.DpacFilePage = 5;
    ShowModalForm("TDpacFileForm");
}

void DeleteCorrectionDay() {
    const TDpacFormState& f = DpacFormState;
    const std::string date = Grid().Cell(f.SelRow, DateCol);
    // Row 0 needs its own test because its date cell holds the caption and is therefore not empty.
    if (f.SelRow == 0 || date.empty() || f.DpacFname.empty()) return;
    if (!AskOkCancel(date + "の株価ﾃﾞｰﾀを削除します。\r\n" + SharedDateNote + "\r\n削除しますか？")) return;
    RunDayEdit(TPackDayEdit::Delete, date, "");
}

void InsertCorrectionDay() {
    const TDpacFormState& f = DpacFormState;
    const std::string date = Grid().Cell(f.SelRow, DateCol);
    if (f.SelRow == 0 || date.empty() || f.DpacFname.empty()) return;
    bool confirmed = false;
    const std::string answer =
        InputBox("挿入する日付の入力", date + "の前に日付ﾃﾞｰﾀを挿入します。(ex. 960926)", "", &confirmed);
    if (!confirmed) return;
    // The typed date is checked before RunDayEdit, so a refused one leaves both file and grid
    // untouched.
    if (RefuseNewDate(answer)) return;
    RunDayEdit(TPackDayEdit::Insert, date, answer);
}

// Re-dates a day of the file only when the row held a loaded date and the text differs from it. A
// date typed in a row behind the loaded days has no entry in LoadedDates; it waits for
// WriteCorrectionGrid. A refused date reloads the grid, which brings the old date back.
void CorrectionDateEdited(int32_t row, const std::string& text) {
    const TDpacFormState& f = DpacFormState;
    const TCorrectionGrid& g = Grid();
    if (row < 1 || text.size() != 6 || f.DpacFname.empty()) return;
    const std::string loaded =
        row < static_cast<int32_t>(g.LoadedDates.size()) ? g.LoadedDates[static_cast<std::size_t>(row)] : std::string();
    if (loaded.empty() || loaded == text) return;
    if (!AskOkCancel(text + "の日付を訂正します。\r\n" + SharedDateNote + "\r\n訂正しますか？")) return;
    if (RefuseNewDate(text)) {
        LoadCorrectionGrid(true, f.IssueIndex);
        return;
    }
    RunDayEdit(TPackDayEdit::Redate, loaded, text);
}

void ReadVendorDayPrices() {
    TDpacFormState& f = DpacFormState;
    if (f.meigaraCode.empty()) return;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(CodeOfBox(f.meigaraCode), index) || index < 1) {
        WarningBeep();
        return;
    }
    if (!AskOkCancel(f.DpacFname + "のﾃﾞｰﾀを日々のﾌｧｲﾙから読み込みます。\r\nいいですか？")) return;
    bool confirmed = false;
    const std::string market = InputBox("市場コード", "市場コードを入力して下さい。(ex. t1, q, m)", "", &confirmed);
    if (!confirmed || market.empty()) return;
    ReadKetaFile(JoinPath(ProgramFolder(), "datadot.ket"));
    const std::string folder = JoinPath(Settings.DataDotComDir.Str(), "temp");
    // Both scales are taken after the keta file was read; keep that order.
    const float priceScale = PowerSmall(MeigaraInfo->Rec[index].KabukaKeta, 10.0f);
    const float volumeScale = PowerSmall(MeigaraInfo->Rec[index].DekidakaKeta, 10.0f);
    TCorrectionGrid& g = Grid();
    std::vector<std::string> lines;
    TFieldTable fields;
    try {
        for (int32_t r = 1; r < g.RowCount(); ++r) {
            const std::string date = g.Cell(r, DateCol);
            if (date.empty()) continue;
            std::string path = JoinPath(folder, ExpandShortDate(date) + ".txt");
            std::error_code ec;
            // Without a file for the day, one for the month is tried: 010405 leads to
            // "200104.txt". If neither opens, the lines of the previous row's file are searched
            // again, and the date test keeps other days from matching.
            if (!std::filesystem::is_regular_file(SysPath(path), ec))
                path = JoinPath(folder, "20" + date.substr(0, 4) + ".txt");
            std::ifstream in(SysPath(path), std::ios::binary);
            if (in) {
                lines.clear();
                for (std::string line; std::getline(in, line);) {
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    lines.push_back(line);
                }
            }
            bool matched = false;
            for (const std::string& line : lines) {
                SplitFields(',', line, fields);
                // Characters 3 to 8 of a line must equal the row's date, as "010405" in
                // "20010405". The length test comes first so that substr has enough text.
                if (line.size() >= 8 && line.substr(2, 6) == date && fields[2] == f.meigaraCode) {
                    matched = true;
                    break;
                }
            }
            auto& row = g.Rows[static_cast<std::size_t>(r)];
            // A day without a line for the issue gets zeros in all prices and the volume, whereas
            // a line found for another market leaves the row as it is.
            if (!matched) {
                for (int32_t c = FirstPriceCol; c <= VolumeCol; ++c) row[static_cast<std::size_t>(c)] = "0";
                continue;
            }
            if (fields[3] != market) continue;
            f.ReadDataBtnCaption = date;
            // Grid columns 2 to 5 take fields 4 to 7, hence c + 2; the volume follows from field
            // 8.
            for (int32_t c = FirstPriceCol; c <= CloseCol; ++c)
                row[static_cast<std::size_t>(c)] =
                    NumToText(static_cast<float>(TextToInt(fields[c + 2])) * priceScale);
            row[VolumeCol] = NumToText(TextToFloat(fields[8]) * volumeScale);
        }
    } catch (const std::exception&) {
    }
    f.ReadDataBtnCaption = "終了";
    WriteCorrectionGrid();
}
