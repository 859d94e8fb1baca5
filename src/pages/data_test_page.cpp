/*
 * Runs the developer's test tools on View, Settings and MainState, leaving the widgets to the
 * caller. The split import reads its whole file, merges line by line through ImportSplitLine and
 * saves the list once at the end. The other two tools put lines into View.RichEdit1, from a text
 * file saved just before or from a workbook. Progress goes out through the optional refresh
 * callback, and the button functions turn exceptions into false.
 */
#include "pages/data_test_page.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "lists/kenri_records.h"
#include "platform/atomic_file.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/xls_sheet.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <vector>

namespace DataTestPage {

TView View;

namespace {

void Notify(const TRefresh& refresh) {
    if (refresh) refresh();
}

bool BeginsWithDigit(const std::vector<std::string_view>& fields, size_t k) {
    return k < fields.size() && !fields[k].empty() && fields[k][0] >= '0' && fields[k][0] <= '9';
}

std::string DataFile(std::string_view name) { return JoinPath(Settings.DataDir.View(), name); }

}  // namespace

bool ImportSplitLine(std::string_view line, const TRefresh& refresh) {
    std::vector<std::string_view> all;
    // The fields are views into line and copy nothing, so they hold only while the caller's text
    // does.
    SplitFieldViews(' ', line, all);
    // Runs of blanks leave empty fields; the list's fields are the words.
    std::vector<std::string_view> fields;
    for (const std::string_view f : all)
        if (!f.empty()) fields.push_back(f);
    if (fields.empty()) return false;
    // The first word is dropped when neither of the next two starts with an ASCII digit. "23.06.30
    // 1→3 6758" keeps its date, as the second word starts with 1. A single word is dropped too and
    // fails the size check below.
    if (!BeginsWithDigit(fields, 1) && !BeginsWithDigit(fields, 2)) fields.erase(fields.begin());
    if (fields.size() < 3) return false;

    const std::string date = HeiseiDate(fields[0]);
    int32_t before = 0;
    double rate = 0;
    if (!KenriSplitRatio(fields[1], before, rate)) return false;
    const std::string record = date + ":" + NumToText(static_cast<float>(before)) + ":" +
                               NumToText(static_cast<float>(rate));

    // The list names an issue by its code as the loader reads it back.
    std::string code(fields[2]);
    int32_t index = 0;
    const bool listed = MeigaraCodeToIndex(code, index) && index > 0 && MeigaraList != nullptr;
    if (listed) code = NumToText(static_cast<float>(MeigaraList->Rec[index].Code));

    TStringList& list = MainState.KenriList;
    const int at = list.IndexOfName(code);
    // A new entry is made only for an issue in the issue list; an unlisted code is merged only if
    // the rights-off list already has it.
    if (at < 0 && !listed) return false;
    if (at >= 0) {
        View.testPrompt = std::string(line);
        Notify(refresh);
    }
    // Must be a copy, as the merge can change the line. The comparison below also needs an
    // existing entry to keep its index during the merge.
    const std::string old = at >= 0 ? list.Lines[static_cast<size_t>(at)] : std::string();
    MergeKenriRecord(list, code, date, record);
    return at < 0 || list.Lines[static_cast<size_t>(at)] != old;
}

bool Button2Click(const TRefresh& refresh) {
    try {
        // The whole list is read first, so that a list that cannot be read changes nothing.
        std::vector<std::string> lines;
        if (!ReadTextLines(DataFile("株式分割.txt"), lines)) return false;
        // A skipped line does not stop the import, so its result is not used. An exception here
        // leaves the lines merged so far in memory, but the save is not reached.
        for (const std::string& line : lines) ImportSplitLine(line, refresh);
        return SaveKenriIni();
    } catch (...) {
        return false;
    }
}

bool Button4Click(const TRefresh& refresh) {
    try {
        const std::string path = DataFile("test.txt");
        const bool saved = WriteFileAtomically(SysPath(path), JoinTextLines(View.RichEdit1));
        Notify(refresh);
        if (!saved) return false;
        std::vector<std::string> lines;
        if (!ReadTextLines(path, lines)) return false;
        // The box's lines are replaced only after a complete read; a failed save or load leaves
        // them as they were.
        View.RichEdit1 = std::move(lines);
        Notify(refresh);
        return true;
    } catch (...) {
        return false;
    }
}

bool Button6Click(const TRefresh& refresh) {
    try {
        TFileRequest request;
        request.Caption = ToQt(std::string("決算ワークブックの選択"));
        request.Folder = ToQt(Settings.DataDir.Str());
        request.Filter = QStringLiteral("Excel 97-2003 (*.xls)");
        const std::string path = ChooseFile(request);
        if (path.empty()) return false;
        // The earnings sheet the test was written for, else the workbook's first sheet.
        std::string error;
        std::unique_ptr<TSheetReader> sheet = OpenXlsSheet(path, "G0608決算", &error);
        if (!sheet) sheet = OpenXlsSheet(path, std::string(), &error);
        if (!sheet) {
            ShowMessage("ワークブックを読めません。\r\n" + path + "\r\n" + error);
            return false;
        }
        // Cleared only once a sheet is open, so cancelling or an unreadable workbook keeps the old
        // lines.
        View.RichEdit1.clear();
        for (int row = 2; row <= 10; ++row) {
            std::string line;
            for (int col = 1; col <= 20; ++col) line += "," + sheet->CellText(row, col);
            View.RichEdit1.push_back(std::move(line));
        }
        Notify(refresh);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace DataTestPage
