/*
 * Moves dated records of stocks between MainState.KenriList, an edit grid and kenri.ini. A list
 * line reads "code=date:kind:rate,date:kind:rate"; FillKenriGrid splits it into rows, the row
 * functions shift them, and SaveKenriGrid checks and joins them again. ImportKenriSplitList
 * instead parses a text of splits line by line and merges each record into the list. Both ways
 * write the whole list to the file, so KenriList must be loaded beforehand or the other issues'
 * lines would be lost.
 */
#include "lists/kenri_records.h"

#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "macro/builtins_text.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kTitles[KenriGridCols] = {"　　No", "     日付", "　 種別", "  割合(％)",
                                             "    払込額"};
// A record fills columns 1 to 3. Column 0 is the row number and column 4 has just its title;
// neither is moved, cleared or saved with a record.
constexpr int32_t kDateCol = 1;
constexpr int32_t kLastRecordCol = 3;

// Asked before each write of kenri.ini; a false answer counts as a failed write and leaves the
// file untouched. When empty, writes go ahead.
std::function<bool()> writeHook;

// The pieces of text between separators, trimmed; unlike SplitFields it keeps every
// piece, so an issue with more than a hundred records loses none.
std::vector<std::string> SplitAll(std::string_view text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The "<=" yields the empty piece after a closing separator: "a,b," gives "a", "b" and "", and
    // an empty text gives one empty piece. At the last piece min turns npos into the text's end,
    // and start then passes it.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(sep, start), text.size());
        parts.emplace_back(TrimBlanks(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// The code text of issue index when it is a stock code that kenri.ini can hold.
bool KenriCodeOf(int32_t index, std::string& code) {
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return false;
    const int32_t value = MeigaraList->Rec[index].Code;
    // Issues with other codes get an empty grid, and SaveKenriGrid refuses them with a beep.
    if (value < 1001 || value > 9999) return false;
    code = NumToText(static_cast<float>(value));
    return true;
}

// Runs again after the grid has grown, since the added row has no number yet.
void NumberRows(TTextGrid& grid) {
    for (int32_t c = 0; c < KenriGridCols; ++c) grid.Cell(c, 0) = kTitles[c];
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        grid.Cell(0, r) = FloatToFixedText(5, 0, static_cast<double>(r));
}

// Copies without clearing the source; the callers clear the row that is left over.
void MoveRecord(TTextGrid& grid, int32_t from, int32_t to) {
    for (int32_t c = kDateCol; c <= kLastRecordCol; ++c) grid.Cell(c, to) = grid.At(c, from);
}

void ClearRecord(TTextGrid& grid, int32_t row) {
    for (int32_t c = kDateCol; c <= kLastRecordCol; ++c) grid.Cell(c, row).clear();
}

// True for an empty text, so the caller tests the length first.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WriteKenriFile(const std::vector<std::string>& lines) {
    if (writeHook && !writeHook()) return false;
    return WriteFileAtomically(SysPath(KenriIniFileName()), JoinTextLines(lines));
}

}  // namespace

std::string HeiseiDate(std::string_view field) {
    // Year 1 of the era is 1989, hence 14 + 1988 = 2002.
    const int32_t year = TextToInt(field.substr(0, 2)) + 1988;
    const std::string yyyy = NumToText(static_cast<float>(year));
    // The year and its separator are cut off: "14.3.26" becomes "20023.26". The month then lies
    // between position 4 and the dot, the day behind it, which gives "20020326". Without a second
    // dot, as in "14.0326", the joined text is already the result.
    std::string s = yyyy + std::string(field.size() > 3 ? field.substr(3) : std::string_view());
    const size_t dot = s.find('.');
    if (dot == std::string::npos) return s;
    const std::string_view view(s);
    const int32_t month = TextToInt(dot > 4 ? view.substr(4, dot - 4) : std::string_view());
    const int32_t day = TextToInt(view.substr(dot + 1));
    return yyyy + FloatToZeroFixedText(2, 0, static_cast<float>(month)) +
           FloatToZeroFixedText(2, 0, static_cast<float>(day));
}

std::string KenriIniFileName() { return JoinPath(ProgramFolder(), "kenri.ini"); }

std::string KabuSplitPageAddress() {
    // An exception while the settings file is read turns into an empty address for the caller.
    try {
        return TIniFile(MainIniFileName()).ReadString("data", "kabusplitpageads", "");
    } catch (...) {
        return std::string();
    }
}

void SetKenriWriteHook(std::function<bool()> hook) { writeHook = std::move(hook); }

void FillKenriGrid(TTextGrid& grid, int32_t index) {
    std::vector<std::vector<std::string>> records;
    std::string code;
    if (KenriCodeOf(index, code)) {
        const std::string value = MainState.KenriList.Values(code);
        if (!value.empty())
            for (const std::string& record : SplitAll(value, ','))
                if (!record.empty()) records.push_back(SplitAll(record, ':'));
    }
    const int32_t n = static_cast<int32_t>(records.size());
    // Room for the titles, n records and at least one blank row, where the next record can be
    // typed.
    grid = TTextGrid(KenriGridCols, std::max(n + 1, KenriGridMinRows) + 1);
    NumberRows(grid);
    for (int32_t r = 1; r <= n; ++r) {
        const std::vector<std::string>& fields = records[static_cast<size_t>(r - 1)];
        // A record with fewer fields leaves its remaining cells blank.
        for (int32_t c = kDateCol; c <= kLastRecordCol && c <= static_cast<int32_t>(fields.size()); ++c)
            grid.Cell(c, r) = fields[static_cast<size_t>(c - 1)];
        std::string& rate = grid.Cell(3, r);
        // "100.00" is shown as "100", while "2.50" stays.
        const size_t cents = rate.find(".00");
        if (cents != std::string::npos) rate.erase(cents, 3);
    }
    grid.Row = n + 1;
}

void InsertKenriRow(TTextGrid& grid, int32_t row) {
    if (row < 1 || row >= grid.RowCount()) {
        ShowMsgBox("先に挿入個所をｸﾘｯｸしてください。", "", 1);
        return;
    }
    const int32_t last = grid.RowCount() - 1;
    // A record in the last row would be pushed out by the shift, so the grid grows by one row
    // first; a blank last row absorbs the shift.
    if (!TrimBlanks(grid.At(kDateCol, last)).empty()) {
        grid.SetRowCount(grid.RowCount() + 1);
        NumberRows(grid);
    }
    // Runs from the bottom up so that each record is copied before its row is overwritten; the
    // other way round would spread one record over all rows below.
    for (int32_t r = grid.RowCount() - 2; r >= row; --r) MoveRecord(grid, r, r + 1);
    ClearRecord(grid, row);
}

void DeleteKenriRow(TTextGrid& grid, int32_t row) {
    if (row < 1 || row >= grid.RowCount()) {
        ShowMsgBox("先に削除個所をｸﾘｯｸしてください。", "", 1);
        return;
    }
    // Runs downwards for the same reason: each row is overwritten after its record has moved up.
    // The last row receives nothing and is cleared.
    for (int32_t r = row; r < grid.RowCount() - 1; ++r) MoveRecord(grid, r + 1, r);
    ClearRecord(grid, grid.RowCount() - 1);
}

bool SaveKenriGrid(const TTextGrid& grid, int32_t index) {
    std::string code;
    if (!KenriCodeOf(index, code)) {
        WarningBeep();
        return false;
    }
    std::string records;
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        const std::string_view date = TrimBlanks(grid.At(kDateCol, r));
        // The first row without a date ends the list; rows below it are not read.
        if (date.empty()) break;
        if (date.size() == 6) {
            ShowMsgBox("日付は８桁で入力(ex. 20020326)。", "", 1);
            return false;
        }
        if (date.size() != 8 || !AllDigits(date)) {
            ShowMsgBox("日付の指定に誤りがあります(ex. 20020326)。", "", 1);
            return false;
        }
        records += "," + std::string(date) + ":" + grid.At(2, r) + ":" + grid.At(3, r);
    }
    TStringList& list = MainState.KenriList;
    // The list is changed before the file is written, so this copy is what restores memory when
    // the write fails.
    const TStringList kept = list;
    const int at = list.IndexOfName(code);
    if (!records.empty()) {
        // Each record was added with a leading comma, so ",20020326:1:50" loses its first
        // character here.
        const std::string line = code + "=" + records.substr(1);
        if (at >= 0)
            list.Lines[static_cast<size_t>(at)] = line;
        else
            list.Add(line);
    } else if (at >= 0) {
        // A grid without records removes the issue's line altogether.
        list.Delete(at);
    }
    if (!WriteKenriFile(list.Lines)) {
        list = kept;
        ShowMsgBox("[" + KenriIniFileName() + "]ファイルを作成できません。", "", 1);
        return false;
    }
    LoadKenriIni();
    return true;
}

void MergeKenriRecord(TStringList& list, const std::string& code, std::string_view date,
                      const std::string& record) {
    const int at = list.IndexOfName(code);
    if (at < 0) {
        list.Add(code + "=" + record);
        return;
    }
    std::string value = list.ValueFromIndex(at);
    if (TrimBlanks(value).empty()) return;
    // The first eight characters of a stored record are its date. On a match the stored record
    // stays, even if its rate differs, so repeating an import does not double it or undo a hand
    // edit.
    for (const std::string& old : SplitAll(value, ','))
        if (std::string_view(old).substr(0, 8) == date) return;
    value += "," + record;
    CollapseKenriCommas(value);
    list.Lines[static_cast<size_t>(at)] = code + "=" + value;
}

bool KenriSplitRatio(std::string_view ratio, int32_t& kind, double& rate) {
    const int64_t arrow = FindSjisText(std::string(ratio), "→", 0);
    if (arrow < 0) return false;
    kind = TextToInt(ratio.substr(0, static_cast<size_t>(arrow)));
    const std::string_view after = ratio.substr(static_cast<size_t>(arrow) + std::string_view("→").size());
    const float x = TextToFloat(after);
    // The rate is the increase in percent: "1→3" gives (3 - 1) * 100 = 200 and "1→1.5" gives 50.
    rate = x >= 2 ? (static_cast<double>(TextToInt(after)) - 1) * 100 : TextToInt(NumToText((x - 1) * 100));
    // Refuses a rate above the largest 32-bit integer.
    return rate <= 2147483647.0;
}

bool ParseKenriSplitLine(std::string_view line, std::string& code, std::string& record) {
    auto fields = std::make_unique<TFieldTable>();
    const int32_t count = SplitFields(' ', line, *fields);
    if (count == 0) return false;
    auto startsWithDigit = [](std::string_view f) { return !f.empty() && f[0] >= '0' && f[0] <= '9'; };
    // A name of two words pushes the date and the ratio one field on.
    const int shift = !startsWithDigit((*fields)[2]) && !startsWithDigit((*fields)[3]) ? 1 : 0;
    // Fields count from 1: code, name, date, one that is not read, ratio. With a name of two words
    // the date is field 4 and the ratio field 6.
    const std::string_view dateField = (*fields)[3 + shift];
    const std::string_view ratio = (*fields)[5 + shift];
    int32_t kind = 0;
    double rate = 0;
    // Titles and other lines without a split drop out here. Both outputs are meaningful only when
    // the function returns true.
    if (dateField.size() < 2 || !KenriSplitRatio(ratio, kind, rate)) return false;
    int32_t index = 0;
    if (!MeigaraCodeToIndex((*fields)[1], index) || !KenriCodeOf(index, code)) return false;
    const std::string date = HeiseiDate(dateField);
    // Date "14.3.26" with ratio "1→1.5" gives "20020326:1:50".
    record = date + ":" + NumToText(static_cast<float>(kind)) + ":" + NumToText(static_cast<float>(rate));
    return true;
}

bool ImportKenriSplitList(const std::function<void(const std::string&)>& progress) {
    const std::string input = JoinPath(Settings.DataDir.View(), "株式分割.txt");
    std::vector<std::string> lines;
    if (!ReadTextLines(input, lines)) {
        ShowMsgBox("ファイル入出力エラー(" + input + ")", "", 1);
        return false;
    }
    TStringList& list = MainState.KenriList;
    for (const std::string& line : lines) {
        std::string code, record;
        if (!ParseKenriSplitLine(line, code, record)) continue;
        // Reports lines whose issue already has records, before the merge decides whether anything
        // is added.
        if (list.IndexOfName(code) >= 0 && progress) progress(line);
        MergeKenriRecord(list, code, std::string_view(record).substr(0, record.find(':')), record);
    }
    // Merging changed memory alone; the file is written once, after all lines.
    if (!WriteKenriFile(list.Lines)) {
        ShowMsgBox("[" + KenriIniFileName() + "]ファイルを作成できません。", "", 1);
        return false;
    }
    return true;
}
