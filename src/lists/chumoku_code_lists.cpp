/*
 * Brings loosely formatted lines that hold an issue code into one column of the watch-list editor.
 * ReadCodeListFile fills the memo lines, and AddCodeListToChumoku runs them through
 * ParseCodeLines, asks for consent and writes the grid. Outside edit mode 2 the watch-list flags
 * of the issues are changed along with the cells, so that grid and flags stay in step.
 */
#include "lists/chumoku_code_lists.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "lists/chumoku_edit_page.h"
#include "lists/text_list_editor.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>

namespace {

void EraseFirstTab(std::string& field) {
    const std::size_t tab = field.find('\t');
    if (tab != std::string::npos) field.erase(tab, 1);
}

// Copies the views into strings, because FindCodeField edits the fields in place.
std::vector<std::string> Split(char sep, const std::string& line) {
    std::vector<std::string_view> views;
    SplitFieldViews(sep, line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

// The short name, or the first eight bytes of the formal name when it has none.
std::string EntryText(int32_t issue) {
    const TMeigaraRec& rec = MeigaraList->Rec[issue];
    const std::string name =
        rec.Name.Empty() ? std::string(CutAtCharBoundary(rec.FormalName.View(), 8)) : rec.Name.Str();
    return NumToText(static_cast<float>(rec.Code)) + ":" + name;
}

}  // namespace

// The tabs are removed from the caller's fields even when no code is found. For "ABC" and a tab
// followed by "1234" the result is 2.
int32_t FindCodeField(std::vector<std::string>& fields) {
    for (std::string& field : fields) EraseFirstTab(field);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (f.size() != 4 || f[0] < '1' || f[0] > '9') continue;
        const int32_t value = TextToInt(f);
        // 1000 itself is refused; the smallest code accepted is 1001.
        if (value > 1000 && value < 10000) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

std::vector<std::string> ParseCodeLines(const std::vector<std::string>& memoLines) {
    std::vector<std::string> out;
    for (const std::string& line : memoLines) {
        std::vector<std::string> fields;
        int32_t b = 0;
        // The first separator that yields a code wins. "ABC,1234,x" has no blank, so it stays one
        // long field and fails; the comma then gives the code in field 2.
        for (const char sep : {' ', ',', '\t'}) {
            fields = Split(sep, line);
            b = FindCodeField(fields);
            if (b != 0) break;
        }
        if (b == 0) continue;
        // b counts from 1, so the code is at b - 1, the field before it at b - 2 and the rest
        // begins at b. "a,b,1234,c" becomes "1234,b,c": fields further ahead than the direct
        // neighbour are dropped.
        std::string joined = fields[static_cast<std::size_t>(b - 1)];
        if (b > 1) joined += "," + fields[static_cast<std::size_t>(b - 2)];
        for (std::size_t i = static_cast<std::size_t>(b); i < fields.size(); ++i) joined += "," + fields[i];
        if (TextListEntryIssue(joined) != 0) out.push_back(joined);
    }
    return out;
}

bool ReadCodeListFile(const std::string& path, std::vector<std::string>& memoLines) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) {
        ShowMessage("指定のファイルがありません。");
        return false;
    }
    Settings.ChumokuSubDir = ShortText(PathText(SysPath(path).parent_path()), 100);
    // Cleared after the read has succeeded, so a file that cannot be read leaves the earlier lines
    // in place.
    memoLines.clear();
    for (const std::string& line : lines)
        if (!TrimBlanks(line).empty()) memoLines.push_back(line);
    return true;
}

bool AddCodeListToChumoku(int32_t list, bool replace, std::vector<std::string>& memoLines) {
    // Mode 2 edits text files instead of watch lists: the messages differ and no issue flags are
    // touched.
    const bool watchLists = MainState.ChumokuEditMode != 2;
    if (list < 1 || list > ChumokuListCount) {
        ShowMessage(watchLists ? "出力先の注目銘柄区分指定がありません。" : "出力先のテキストファイル区分指定がありません。");
        return false;
    }
    std::vector<std::string> lines = ParseCodeLines(memoLines);
    if (lines.empty()) {
        ShowMessage("追加する銘柄リストがありません。");
        return false;
    }
    // Replaced before the question is asked, so the caller holds the normalized lines even after a
    // cancel.
    memoLines = lines;
    if (memoLines.front().size() < 4) {
        ShowMessage("追加するリストがありません。");
        return false;
    }
    const std::string target = watchLists
        ? ChumokuDefaultTitle(list) + "の"
        : "テキストファイル・リスト(List" + std::to_string(list) + ".csv)+の";
    const std::string action = replace ? "既存銘柄を削除し、新規に追加します。" : "既存リストの最後に追加します。";
    if (!AskOkCancel(target + action + "\r\nいいですか？")) return false;

    TTextGrid& grid = ChumokuPageState.Grid;
    int32_t row = 1;
    if (replace) {
        if (watchLists)
            for (int32_t i = 1; i <= MaxMeigaraCount; ++i) ClearChumokuFlag(i, list);
        // Starts at row 1, leaving row 0 of the column as it is. The row counter stays at 1, so
        // the new entries fill the column from the top.
        for (int32_t r = 1; r < grid.RowCount(); ++r) grid.Cell(list, r).clear();
    } else {
        while (row < grid.RowCount() && !grid.At(list, row).empty()) ++row;
    }
    // Five lines appended at row 10 fill rows 10..14, and max(7, 15) gives 15 rows. Five lines
    // from row 1 give max(7, 6) = 7, which leaves a blank row after them. The grid is enlarged
    // when needed, never reduced.
    const int32_t needed = std::max(static_cast<int32_t>(memoLines.size()) + 2, row + static_cast<int32_t>(memoLines.size()));
    if (needed > grid.RowCount()) SetChumokuGridRows(needed);
    for (const std::string& line : memoLines) {
        const int32_t issue = TextListEntryIssue(line);
        if (issue == 0) continue;
        // The row advances with each cell written, so a skipped line leaves no gap.
        grid.Cell(list, row++) = EntryText(issue);
        if (watchLists) SetChumokuFlag(issue, list);
    }
    MainState.ListsChanged = true;
    return true;
}
