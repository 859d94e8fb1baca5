#include "pages/data_test_page.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/xls_sheet.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace DataTestPage {

TView View;

namespace {

constexpr std::string_view kArrow = "→";

void Notify(const TRefresh& refresh) {
    if (refresh) refresh();
}

bool BeginsWithDigit(const std::vector<std::string_view>& fields, size_t k) {
    return k < fields.size() && !fields[k].empty() && fields[k][0] >= '0' && fields[k][0] <= '9';
}

// Place of the arrow as a whole character (never across a double-byte pair), or npos.
size_t FindArrow(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, kArrow.size(), kArrow) == 0) return i;
        i += SjisByteClass(static_cast<unsigned char>(text[i])) == TSjisByteClass::Lead ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string TwoDigits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// A date in the list is already there when one of the code's records begins with it.
bool HasRecordOfDate(std::string_view value, const std::string& date) {
    std::vector<std::string_view> records;
    SplitFieldViews(',', value, records);
    for (const std::string_view record : records)
        if (record.substr(0, 8) == date) return true;
    return false;
}

std::string DataFile(std::string_view name) { return JoinPath(Settings.DataDir.View(), name); }

}  // namespace

std::string HeiseiDateText(std::string_view field) {
    const std::string year = std::to_string(TextToInt(field.substr(0, 2)) + 1988);
    const std::string s = year + std::string(field.size() > 3 ? field.substr(3) : std::string_view());
    const size_t dot = s.find('.', 4);
    if (dot == std::string::npos) return s;
    const int32_t month = TextToInt(std::string_view(s).substr(4, dot - 4));
    const int32_t day = TextToInt(std::string_view(s).substr(dot + 1));
    return year + TwoDigits(month) + TwoDigits(day);
}

bool SplitRatio(std::string_view field, int& before, int& rate) {
    const size_t arrow = FindArrow(field);
    if (arrow == std::string_view::npos) return false;
    before = TextToInt(field.substr(0, arrow));
    const double after = TextToFloat(field.substr(arrow + kArrow.size()));
    rate = after >= 2 ? static_cast<int>(std::lround(after)) * 100 - 100
                      : static_cast<int>(std::lround((after - 1) * 100));
    return true;
}

bool ImportSplitLine(std::string_view line, const TRefresh& refresh) {
    std::vector<std::string_view> all;
    SplitFieldViews(' ', line, all);
    // Runs of blanks leave empty fields; the list's fields are the words.
    std::vector<std::string_view> fields;
    for (const std::string_view f : all)
        if (!f.empty()) fields.push_back(f);
    if (fields.empty()) return false;
    if (!BeginsWithDigit(fields, 1) && !BeginsWithDigit(fields, 2)) fields.erase(fields.begin());
    if (fields.size() < 3) return false;

    const std::string date = HeiseiDateText(fields[0]);
    int before = 0;
    int rate = 0;
    if (!SplitRatio(fields[1], before, rate)) return false;
    const std::string record = date + ":" + NumToText(static_cast<float>(before)) + ":" +
                               NumToText(static_cast<float>(rate));

    // The list names an issue by its code as the loader reads it back.
    std::string code(fields[2]);
    int32_t index = 0;
    const bool listed = MeigaraCodeToIndex(code, index) && index > 0 && MeigaraList != nullptr;
    if (listed) code = NumToText(static_cast<float>(MeigaraList->Rec[index].Code));

    TStringList& list = MainState.KenriList;
    const int at = list.IndexOfName(code);
    if (at < 0) {
        if (!listed) return false;
        list.Add(code + "=" + record);
        return true;
    }
    View.testPrompt = std::string(line);
    Notify(refresh);
    std::string value = list.ValueFromIndex(at);
    if (HasRecordOfDate(value, date)) return false;
    value = value.empty() ? record : value + "," + record;
    CollapseKenriCommas(value);
    list.Lines[static_cast<size_t>(at)] = code + "=" + value;
    return true;
}

bool Button2Click(const TRefresh& refresh) {
    try {
        // The whole list is read first, so that a list that cannot be read changes nothing.
        std::vector<std::string> lines;
        if (!ReadTextLines(DataFile("株式分割.txt"), lines)) return false;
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
        std::string error;
        const std::unique_ptr<TSheetReader> sheet = OpenXlsSheet(path, std::string(), &error);
        if (!sheet) {
            ShowMessage("ワークブックを読めません。\r\n" + path + "\r\n" + error);
            return false;
        }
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
