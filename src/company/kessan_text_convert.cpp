/*
 * Turns three kinds of input into earnings text lines: code, period "YYMM", kind, five or six
 * figures and the issue date, in the column order of KessanTextHeader. Each conversion collects
 * its lines in memory and writes the output in one go at the end. ConvertSiteEarningsCsv offers
 * every data line to SiteLine twice, for forecasts and for results, and appends to its two files;
 * ConvertGyosekiCsv and WriteForecastCsv replace theirs.
 */
#include "company/kessan_text_convert.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Fields 1.. of a line split at every comma (slot 0 empty); a missing field reads empty.
class TCommaFields {
public:
    explicit TCommaFields(std::string_view line) {
        // The dummy at index 0 makes the numbers match the column count: "a,,b" gives fields 1
        // "a", 2 empty and 3 "b". An empty line has one empty field.
        fields_.emplace_back();
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            fields_.emplace_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    const std::string& operator[](std::size_t k) const { return k < fields_.size() ? fields_[k] : empty_; }
    // Grows the list for a missing field. Growing may move the stored strings, so a reference
    // obtained earlier must not be kept across a call with a higher index.
    std::string& operator[](std::size_t k) {
        if (k >= fields_.size()) fields_.resize(k + 1);
        return fields_[k];
    }

private:
    std::vector<std::string> fields_;
    std::string empty_;
};

// Positions count bytes from 1; a start past the end gives an empty text.
std::string Part(std::string_view text, std::size_t from1, std::size_t count) {
    const std::size_t at = from1 - 1;
    return at < text.size() ? std::string(text.substr(at, count)) : std::string();
}

std::string JoinFields(std::initializer_list<std::string> fields) {
    std::string line;
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) line += ',';
        line += f;
        first = false;
    }
    return line;
}

// Every "記" of the text taken out, never across a double-byte pair.
std::string WithoutKi(std::string_view text) {
    // Compared byte by byte, so it matches only while the input has the same encoding as this
    // literal.
    static const std::string ki = "記";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Stepping over whole pairs keeps a trail byte from being taken for the start of a
        // character. A lead byte at the very end is copied alone.
        const std::size_t w = SjisByteClass(static_cast<unsigned char>(text[i])) == TSjisByteClass::Lead ? 2 : 1;
        const std::string_view ch = text.substr(i, w);
        if (ch != ki) out += ch;
        i += w;
    }
    return out;
}

bool HasDigitStart(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

// "YYYY/MM/DD" or "YY/MM/DD" as "YYMMDD"; a period's "YYMM" is its first four characters.
std::string SiteDate(std::string_view date) {
    // "2024/05/10" and "24/05/10" both give "240510"; the length alone tells the two forms apart.
    if (date.size() == 10) return Part(date, 3, 2) + Part(date, 6, 2) + Part(date, 9, 2);
    return Part(date, 1, 2) + Part(date, 4, 2) + Part(date, 7, 2);
}

// The list gives these figures in hundredths: "1234" stands for 12.34.
std::string Hundredths(const std::string& field) { return FloatToFixedText(6, 2, ShortTextToReal(field) / 100.0); }
std::string Yen(const std::string& field) { return FloatToFixedText(6, 2, ShortTextToReal(field)); }

// The kind a revision-list line gives, or the empty text when the line is not for this
// file: forecasts ("予想" or "修正" in field 5) or results (field 5 empty).
std::string RevisionKind(const TCommaFields& f, bool forecast) {
    const std::string& mark = f[5];
    // The two readings exclude each other, so a revision line goes into at most one of the two
    // files.
    if (forecast ? (mark != "予想" && mark != "修正") : !mark.empty()) return std::string();
    if (f[4] == "単本") return forecast ? "1" : "0";
    if (f[4] == "連本") return forecast ? "5" : "4";
    return std::string();
}

// The line a site list line gives for the forecast or the results file; empty for none.
std::string SiteLine(const TCommaFields& f, bool announcements, bool forecast) {
    const std::string code(TrimBlanks(f[2]));
    if (announcements) {
        // Results lie in fields 12 to 18 and forecasts in 19 to 25, so one announcement line can
        // supply both files. The field after the end date must hold the expected marker, or the
        // block is skipped.
        const std::size_t base = forecast ? 19 : 12;  // end date, marker, five figures
        if (f[base + 1] != (forecast ? "6" : "4")) return std::string();
        // The end date is cut to its period, "2024/03/31" to "2403". The empty text holds the
        // place of operating profit, which this list does not supply; leaving it out would shift
        // the later columns.
        return JoinFields({code, SiteDate(f[base]).substr(0, 4), forecast ? "1" : "0", f[base + 2], "",
                           f[base + 3], f[base + 4], Hundredths(f[base + 5]), Hundredths(f[base + 6]),
                           SiteDate(f[1])});
    }
    const std::string kind = RevisionKind(f, forecast);
    if (kind.empty()) return std::string();
    return JoinFields({code, SiteDate(f[6]).substr(0, 4), kind, f[8], f[10], f[12], f[15], Yen(f[22]), Yen(f[23]),
                       SiteDate(f[1])});
}

// Appends lines to an earnings file of the results folder (a new one starts with the
// header), replacing it whole.
bool AppendKessanLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    std::error_code ec;
    if (fs::exists(SysPath(path), ec)) {
        // Gives up when an existing file cannot be read; going on would replace its content with
        // the new lines alone.
        if (!ReadWholeFile(SysPath(path), bytes)) return false;
    } else {
        // The header needs its own line break because the lines are added straight after its last
        // byte.
        bytes = KessanTextHeader(true) + "\r\n";
    }
    bytes += JoinTextLines(lines);
    return WriteFileAtomically(SysPath(path), bytes);
}

std::string TodayDigits() {
    const std::string today = TodayYYMMDD();
    return Part(today, 1, 2) + Part(today, 4, 2) + Part(today, 7, 2);
}

}  // namespace

std::string KessanTextHeader(bool siteTitle) {
    std::string header = "0011";
    for (const char* title : {"決算期", siteTitle ? "決算種別(0)" : "決算種別", "売上高", "営業利益", "経常利益", "利益",
                              "一株利益", "一株配当", "発行日", "情報源"})
        header += std::string(",\"") + title + "\"";
    return header;
}

std::string ConvertGyosekiCsv(const std::string& inputFile) {
    std::vector<std::string> input;
    if (!ReadTextLines(inputFile, input)) return std::string();
    std::string name = PathText(SysPath(inputFile).filename());
    // Only the last three characters change, so the dot stays: "業績0510.CSV" becomes "業績0510.DAT".
    name = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0) + "DAT";
    const std::string folder = JoinPath(ProgramFolder(), "temp");
    std::error_code ec;
    // The error code is not looked at; a folder that could not be made shows up as a failed write
    // at the end.
    fs::create_directories(SysPath(folder), ec);
    const std::string output = JoinPath(folder, name);

    std::vector<std::string> lines{KessanTextHeader()};
    const bool convert = name.find("業績") != std::string::npos;
    for (std::size_t n = 0; convert && n < input.size(); ++n) {
        TCommaFields f(input[n]);
        f[11] = WithoutKi(f[11]);
        if (f[5].find("N/A") != std::string::npos) continue;
        const bool revised = f[4] == "修正";
        // An empty field 4 marks a result and "修正" a forecast; lines with other marks are left
        // out.
        if (!f[4].empty() && !revised) continue;
        std::string kind;
        if (f[3] == "単本") kind = revised ? "1" : "0";
        else if (f[3] == "連本") kind = revised ? "5" : "4";
        else continue;
        // Expects two-digit years: "24/03" becomes "2403" and "24/05/10" becomes "240510".
        lines.push_back(JoinFields({f[1], Part(f[5], 1, 2) + Part(f[5], 4, 2), kind, f[6], f[7], f[8], f[9], f[10],
                                    f[11], Part(f[15], 1, 2) + Part(f[15], 4, 2) + Part(f[15], 7, 2), "1"}));
    }
    return WriteFileAtomically(SysPath(output), JoinTextLines(lines)) ? output : std::string();
}

bool ConvertSiteEarningsCsv(const std::string& inputFile, bool quiet, TSiteConvertResult& result,
                            const std::function<void(const std::string&)>& progress) {
    std::error_code ec;
    // Returns before the file names are set, so empty names tell the caller that nothing was
    // converted.
    if (!fs::exists(SysPath(inputFile), ec)) return true;
    std::vector<std::string> input;
    if (!ReadTextLines(inputFile, input)) return false;
    const std::string name = PathText(SysPath(inputFile).filename());
    // Takes bytes 1-2 and 5-6 of the name, with a double-byte character between them counting as
    // two: a Shift-JIS name starting "24年05" gives "2405".
    const std::string part = Part(name, 1, 2) + Part(name, 5, 2);
    // The name alone decides the column layout; a file without this word is read as a revision
    // list.
    const bool announcements = name.find("決算発表") != std::string::npos;
    result.ForecastFile = JoinPath(Settings.GyosekiDir.View(), "YT" + part + ".dat");
    result.ResultsFile = JoinPath(Settings.GyosekiDir.View(), "KT" + part + ".dat");

    std::vector<std::string> forecasts;
    std::vector<std::string> results;
    for (const std::string& raw : input) {
        const std::string_view line = TrimBlanks(raw);
        if (!HasDigitStart(line)) continue;
        const TCommaFields f(line);
        if (!quiet && progress) progress(f[announcements ? 4 : 3]);
        std::string out = SiteLine(f, announcements, true);
        if (!out.empty()) forecasts.push_back(out);
        out = SiteLine(f, announcements, false);
        if (!out.empty()) results.push_back(out);
    }
    // If the forecast file fails, the results file is not touched. If only the results file fails,
    // the forecasts are already written. The names in result are set in both cases, so the return
    // value has to be checked.
    return AppendKessanLines(result.ForecastFile, forecasts) && AppendKessanLines(result.ResultsFile, results);
}

std::string WriteForecastCsv(const std::vector<std::string>& memo, const std::string& outFName) {
    if (outFName.empty()) {
        ShowMsgBox("出力ファイル名がありません。", "", 3);
        return std::string();
    }
    const std::string path = JoinPath(Settings.GyosekiDir.View(), outFName);
    const std::string today = TodayDigits();
    std::vector<std::string> lines{KessanTextHeader()};
    for (const std::string& line : memo) {
        TCommaFields f(line);
        // Trimmed first, because the length tests below would otherwise reject a code or period
        // typed with blanks.
        for (std::size_t k = 1; k <= 7; ++k) f[k] = std::string(TrimBlanks(f[k]));
        if (f[1].size() != 4 || f[2].size() != 4 || f[3].empty()) continue;
        // Sales typed in units of 100 million are stored as hundredths of that. Rounding matters:
        // 1.15 times 100 can come out just below 115, and cutting it off would store 114.
        const long sales = std::lround(ShortTextToReal(f[3]) * 100.0);
        lines.push_back(JoinFields({f[1], f[2], "1", std::to_string(sales), "", f[4], f[5], f[6], f[7], today, "3"}));
    }
    return WriteFileAtomically(SysPath(path), JoinTextLines(lines)) ? path : std::string();
}
