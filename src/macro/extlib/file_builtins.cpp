/*
 * Gives macros their file functions: splitting path names, testing and listing files, and reading,
 * writing and deleting them. Names arrive as CP932 text; the functions that touch a file a macro
 * names pass it through MacroPath first, which decides whether the macro may reach it and yields
 * the real path. Patterns go through FirstEntry or getfiles to FindEntries, which lists a folder,
 * sorts it and filters it by mask and attribute bits. Texts are handled as lines, and
 * gettextToArray can set them at the chart's bars by date. Failures end in a neutral result, a
 * quiet return or a run error, depending on the function.
 */
#include "macro/extlib/file_builtins.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/field_split.h"
#include "data/date_text.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "macro/biml.h"
#include "macro/builtins_file_text.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace fs = std::filesystem;

namespace {

// The bits have the values of the FA_ constants that macros pass to getfiles and test in the
// result of fileattr.
constexpr int32_t AttrReadOnly = 0x01;
constexpr int32_t AttrHidden = 0x02;
constexpr int32_t AttrSystem = 0x04;
constexpr int32_t AttrDirectory = 0x10;

// The place just after the last character of set in text, double-byte characters passed
// over whole (a second byte may be "\"); 0 when there is none.
size_t AfterLast(std::string_view text, std::string_view set) {
    // Returning the place after the match lets 0 mean "none" and lets the result cut the name
    // directly: in "C:\a\b.txt" the last delimiter is at 4, so the result is 5, where "b.txt"
    // starts. A lead byte with nothing after it is compared as a single character.
    size_t after = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
        } else if (set.find(text[i]) != std::string_view::npos) {
            after = i + 1;
        }
    }
    return after;
}

constexpr std::string_view PathDelimiters = "\\/:";

// The place of the extension's dot, or npos.
size_t ExtensionDot(const std::string& name) {
    // The dot is sought after the last delimiter, so the dot in "C:\a.b\c" does not count. For
    // "C:\a\b.txt" start is 5, the dot's place after it is 2, and the result is 5 + 2 - 1 = 6.
    const size_t start = AfterLast(name, PathDelimiters);
    const size_t dot = AfterLast(std::string_view(name).substr(start), ".");
    return dot == 0 ? std::string::npos : start + dot - 1;
}

std::string WithoutTrailingSeparator(std::string folder) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

void BuiltinDataDrive(TBaseBiML*, TArgs*, TValue* result) {
    result->SetString(WithoutTrailingSeparator(std::string(Settings.DataDir)));
}

void BuiltinQuelbaDrive(TBaseBiML*, TArgs*, TValue* result) {
    result->SetString(WithoutTrailingSeparator(ProgramFolder()));
}

void BuiltinChangeFileExt(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("SS", true);
    std::string name = ExtTextArg(args, 0);
    const size_t dot = ExtensionDot(name);
    // The old extension is cut together with its dot and the new one is added as given, so it must
    // bring its own dot: "b.txt" with ".csv" gives "b.csv", with "csv" it gives "bcsv". A name
    // without an extension is just lengthened.
    if (dot != std::string::npos) name.resize(dot);
    result->SetString(name + ExtTextArg(args, 1));
}

void BuiltinExtractFileExt(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    const std::string name = ExtTextArg(args, 0);
    const size_t dot = ExtensionDot(name);
    result->SetString(dot == std::string::npos ? std::string() : name.substr(dot));
}

void BuiltinExtractFileName(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    const std::string name = ExtTextArg(args, 0);
    result->SetString(name.substr(AfterLast(name, PathDelimiters)));
}

void BuiltinExtractFilePath(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    const std::string name = ExtTextArg(args, 0);
    // The closing delimiter stays with the path, so ExtractFilePath and ExtractFileName together
    // give the whole name again: "C:\a\" and "b.txt".
    result->SetString(name.substr(0, AfterLast(name, PathDelimiters)));
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:" of a drive name; "\\server\share" of a network name; else the empty text.
void BuiltinExtractFileDrive(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    const std::string name = ExtTextArg(args, 0);
    std::string drive;
    if (name.size() >= 2 && name[1] == ':') {
        drive = name.substr(0, 2);
    } else if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        // The scan starts after the two leading separators and stops at the second one it meets:
        // "\\srv\data\x.txt" stops at 10 and gives "\\srv\data". With fewer separators it runs to
        // the end and the whole name is returned.
        size_t end = 2;
        int separators = 0;
        while (end < name.size() && !(IsSeparator(name[end]) && ++separators == 2)) ++end;
        drive = name.substr(0, end);
    }
    result->SetString(drive);
}

// The file a macro names, when it may reach it.
bool MacroPath(TBaseBiML* sender, const std::string& name, fs::path& path) {
    // Without a sender there are no picked paths to offer, so an empty list is passed. Callers
    // must test the answer before they use path.
    static const std::vector<fs::path> none;
    return ResolveMacroTextFile(name, path, sender ? sender->UserPickedPaths : none);
}

bool Exists(const fs::path& path) {
    // The error_code form keeps exists from throwing; a path that can't be examined counts as
    // absent.
    std::error_code error;
    return fs::exists(path, error);
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The mask matched against a name without regard to ASCII case: "*" any run, "?" one byte.
bool MaskMatches(std::string_view mask, std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // star is the place of the last "*" met and resume the place in the name where its run ends at
    // present. On a mismatch the run is made one byte longer and the rest of the mask is tried
    // again. With "*.txt" and "a.b.txt", the first dot matches but "t" fails against "b"; the run
    // then grows to "a.b" and the rest fits.
    size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

int32_t AttributesOf(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // -1 stands for a missing or unreadable entry. As it has all bits set, callers must test for
    // it before testing bits.
    if (error || !fs::exists(status)) return -1;
    int32_t attributes = 0;
    // The bits are derived from the file's permissions and name: read-only when the owner may not
    // write, hidden when the name starts with a dot. A writable folder ".x" gives 0x02 + 0x10 =
    // 18. The system bit is not set here.
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) attributes |= AttrReadOnly;
    const std::string name = path.filename().string();
    if (!name.empty() && name[0] == '.') attributes |= AttrHidden;
    if (fs::is_directory(status)) attributes |= AttrDirectory;
    return attributes;
}

// The entries (CP932 names, with their paths) of folder + mask that the attribute bits
// admit: plain files always, hidden, system and folder entries only with their bit.
struct TFoundEntry {
    std::string Name;
    fs::path Path;
};
std::vector<TFoundEntry> FindEntries(const fs::path& folder, const std::string& mask, int32_t wanted) {
    std::vector<TFoundEntry> found;
    auto admit = [&](const std::string& name, const fs::path& path, int32_t attributes) {
        // An entry is refused when it has a hidden, system or folder bit that wanted lacks. With
        // wanted 0x10 a hidden folder (0x12) leaves 0x02 and is refused. Read-only is not in the
        // mask, so it doesn't keep a file out.
        if ((attributes & (AttrHidden | AttrSystem | AttrDirectory) & ~wanted) != 0) return;
        if (MaskMatches(mask, name)) found.push_back({name, path});
    };
    // The two dot entries are added by hand because directory_iterator skips them; they come
    // before the sorted names.
    if (wanted & AttrDirectory) {
        admit(".", folder, AttrDirectory);
        admit("..", folder.parent_path(), AttrDirectory);
    }
    std::error_code error;
    std::vector<TFoundEntry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Names are turned into CP932 before matching and sorting, so that they are compared in
        // the same encoding as the macro's mask.
        const std::string name = Utf8ToCp932(it->path().filename().string());
        entries.push_back({name, it->path()});
    }
    // directory_iterator promises no order, so the names are sorted to make the list, and the
    // first entry of a pattern, repeatable. The order is by bytes: "B.csv" comes before "a.csv".
    std::sort(entries.begin(), entries.end(), [](const TFoundEntry& a, const TFoundEntry& b) { return a.Name < b.Name; });
    for (const TFoundEntry& entry : entries) {
        const int32_t attributes = AttributesOf(entry.Path);
        if (attributes >= 0) admit(entry.Name, entry.Path, attributes);
    }
    return found;
}

// The first entry of a path or a pattern: a name with wildcards is searched in its folder.
bool FirstEntry(TBaseBiML* sender, const std::string& name, fs::path& path) {
    const size_t cut = AfterLast(name, "\\/");
    const std::string mask = name.substr(cut);
    if (!HasWildcards(mask)) return MacroPath(sender, name, path) && Exists(path);
    fs::path folder;
    // A pattern without a folder part is searched in ".".
    if (!MacroPath(sender, cut == 0 ? std::string(".") : name.substr(0, cut), folder)) return false;
    // 0x3F includes the hidden, system and folder bits, so no entry is refused for its kind.
    const std::vector<TFoundEntry> found = FindEntries(folder, mask, 0x3F);
    if (found.empty()) return false;
    path = found.front().Path;
    return true;
}

void BuiltinFileExist(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    fs::path path;
    result->SetNumber(MacroPath(sender, ExtTextArg(args, 0), path) && Exists(path) ? 1 : 0);
}

void BuiltinFileAttr(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    fs::path path;
    result->SetNumber(MacroPath(sender, ExtTextArg(args, 0), path) ? AttributesOf(path) : -1);
}

void BuiltinFileDate(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    fs::path path;
    std::string text;
    if (FirstEntry(sender, ExtTextArg(args, 0), path)) {
        const QDateTime modified = QFileInfo(QString::fromStdString(path.string())).lastModified();
        if (modified.isValid()) text = modified.date().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
    }
    result->SetString(text);
}

void BuiltinFileSize(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("S", true);
    fs::path path;
    std::error_code error;
    int64_t size = -1;
    if (FirstEntry(sender, ExtTextArg(args, 0), path)) {
        const uintmax_t bytes = fs::is_directory(path, error) ? 0 : fs::file_size(path, error);
        // A file of 3221225472 bytes is reported as -1073741824. A missing file or a failed query
        // keeps -1, and a folder gives 0.
        if (!error) size = static_cast<int32_t>(static_cast<uint32_t>(bytes));  // a 32-bit size, as the macro sees it
    }
    result->SetNumber(static_cast<double>(size));
}

void BuiltinGetFiles(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("VSSI", true);
    TVariable& array = *BuiltinArg(args, 0);
    std::string folder = ExtTextArg(args, 1);
    fs::path path;
    if (MacroPath(sender, folder.empty() ? std::string(".") : folder, path)) {
        // Names are added after the elements the array already has, and the result is the array's
        // new length, not the number found: 2 old elements and 3 files give 5.
        for (const TFoundEntry& entry : FindEntries(path, ExtTextArg(args, 2), ExtIntArg(args, 3)))
            if (TVariable* element = array.ElementAt(array.ArrayCount())) element->SetString(entry.Name);
    }
    result->SetNumber(array.ArrayCount());
}

void BuiltinDeleteFile(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("S", true);
    fs::path path;
    if (!MacroPath(sender, ExtTextArg(args, 0), path)) return;
    std::error_code error;
    // An unreachable name, a missing file or a folder ends the call without a message; the error
    // is kept for a regular file that can't be removed.
    if (!fs::is_regular_file(path, error)) return;
    if (!fs::remove(path, error) || error) RaiseExecError(nullptr, WithName("ファイルを削除できません:", args));
}

void BuiltinGetText(TBaseBiML* sender, TArgs* args, TValue* result) {
    if (BuiltinArgCount(args) > 1) RaiseExecError(nullptr, "GetText関数のﾊﾟﾗﾒｰﾀが多いです。");
    args->CheckArgs("S", true);
    fs::path path;
    std::vector<std::string> lines;
    // An unreachable or unreadable file is treated as one with no lines; the clear drops what a
    // failed read may have left behind.
    if (!MacroPath(sender, ExtTextArg(args, 0), path) || !ReadTextLines(PathText(path), lines)) lines.clear();
    result->SetString(JoinTextLines(lines));
}

// The text's lines, cut at CR LF, CR or LF, each followed by CR LF.
std::string WithCrLfLines(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const size_t end = FindLineEnd(text);
        out.append(text.substr(0, end)).append("\r\n");
        // The last line gets its CR LF even when the text had none there: "a\nb" becomes
        // "a\r\nb\r\n". An empty text stays empty.
        if (end == std::string_view::npos) break;
        // CR LF is stepped over as one break of two characters; taken singly, it would add an
        // empty line after the real one.
        const size_t next = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        text.remove_prefix(next);
    }
    return out;
}

// The text comes first and the file name second, the reverse of putArrayTotext. Arguments that
// fail the check end the call quietly, while a name out of reach and a failed write both end in
// the error.
void BuiltinPutText(TBaseBiML* sender, TArgs* args, TValue*) {
    if (!args->CheckArgs("SS", false)) return;
    fs::path path;
    if (!MacroPath(sender, ExtTextArg(args, 1), path) || !WriteFileAtomically(path, WithCrLfLines(ExtTextArg(args, 0))))
        RaiseExecError(nullptr, "ファイルアクセスでエラーが発生しました:puttext関数");
}

void BuiltinAppendText(TBaseBiML* sender, TArgs* args, TValue*) {
    if (!args->CheckArgs("SS", false)) return;
    const std::string name = ExtTextArg(args, 1);
    fs::path path;
    if (name.empty() || !MacroPath(sender, name, path)) return;
    // Append mode creates the file when it is absent, and binary mode keeps CR LF from being
    // widened on Windows. Unlike puttext, line ends inside the text are written as they are.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << ExtTextArg(args, 0) << "\r\n";
}

void BuiltinPutArrayToText(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("Sv", true);
    fs::path path;
    const bool reachable = MacroPath(sender, ExtTextArg(args, 0), path);
    // A reachable path with no file there ends the call quietly, so this function rewrites
    // existing files but creates none. An unreachable path goes on to the error at the end.
    if (reachable && !Exists(path)) return;
    std::string text;
    if (TVariable* array = BuiltinArg(args, 1)) {
        const int32_t rows = array->ArrayCount();
        for (int32_t i = 0; i < rows; ++i) {
            TVariable* row = array->ElementAt(i);
            const int32_t count = row ? row->ArrayCount() : 0;
            // Rows (1, 2) and (3) are written as "1,2" and "3" on lines of their own. A row
            // without elements gives an empty line, and texts are written without quotes.
            for (int32_t j = 0; j < count; ++j) text += (j ? "," : "") + ElementText(*row, j);
            text += "\r\n";
        }
    }
    if (!reachable || !WriteFileAtomically(path, text)) RaiseExecError(nullptr, "ファイルの保存に失敗しました:puttext関数");
}

void StoreFields(TVariable& array, int64_t row, int64_t column, const std::vector<std::string_view>& fields) {
    TVariable* target = array.ElementAt(row);
    // The throw leaves the load at once; BuiltinGetTextToArray catches it and gives 0. Elements
    // stored before it stay in the array.
    if (!target) throw std::out_of_range("row");
    for (size_t f = 0; f < fields.size(); ++f) {
        TVariable* element = target->ElementAt(column + static_cast<int64_t>(f));
        if (!element) throw std::out_of_range("column");
        element->SetString(std::string(fields[f]));
    }
}

// Lines stored at the bars of the calculation range whose dates they carry, in one pass:
// the lines are taken to run in date order, as the bars do.
int32_t StoreByDate(TVariable& array, const std::vector<std::string>& lines, int32_t field) {
    // The range starts LeftDataNum bars before the displayed ones but not below bar 1: start 100
    // with 30 gives 70, start 10 with 30 gives 1.
    const int32_t first = std::max(1, MainState.DispStartDno - MainState.MacroRunState.LeftDataNum);
    const int32_t last = std::min(MainState.DispEndDno, std::min(KabukaCount, MaxBarCount));
    std::vector<std::string_view> fields;
    // Each call splits its line into the shared fields, which StoreFields then stores, so no other
    // line may be split in between. The fields are views into lines, which must outlive them.
    // field counts from 1; a line with too few fields gives an empty date.
    auto dateOf = [&](size_t line) {
        SplitFieldViews(',', lines[line], fields);
        return field <= static_cast<int32_t>(fields.size()) ? fields[field - 1] : std::string_view();
    };
    if (!KabukaData || first > last) return last;
    const std::string_view firstDate = KabukaData->Rec[first].Date.View();
    size_t g = 0;
    for (size_t p = 0; p < lines.size(); ++p) {
        const int c = CompareDateStr(firstDate, dateOf(p));
        // Passes over lines older than the first bar, stopping at the first one that is not older,
        // or at the last line, and steps back one. With lines of the 5th, 6th and 8th and a first
        // bar of the 7th, it stops at p = 2 and g becomes 1.
        if (c == 0 || c == -1 || p + 1 == lines.size()) {
            g = p > 0 ? p - 1 : 0;
            break;
        }
    }
    for (int32_t k = first; k <= last; ++k) {
        const std::string_view barDate = KabukaData->Rec[k].Date.View();
        for (size_t p = g; p < lines.size(); ++p) {
            const int c = CompareDateStr(barDate, dateOf(p));
            if (c == 0) {
                StoreFields(array, k, 0, fields);
                // The next bar resumes at the matching line itself, not after it, so several bars
                // of one date get the same line. Of several lines with one date the first is used.
                g = p;
                break;
            }
            if (c == -1) break;  // the file has passed this bar's date
        }
    }
    return last;
}

void BuiltinGetTextToArray(TBaseBiML* sender, TArgs* args, TValue* result) {
    args->CheckArgs("Sv", true);
    const int32_t offset = ExtIntArg(args, 3);
    int32_t field = ExtIntArg(args, 4);
    // Columns count from 1, and a missing argument reads as 0, so both that and a negative number
    // select the first column. StoreByDate relies on this when it subtracts 1.
    if (field <= 0) field = 1;
    const bool byDate = ExtHasArg(args, 2) && ExtIntArg(args, 2) != 0;
    fs::path path;
    std::vector<std::string> lines;
    // For a file that is out of reach, absent, unreadable or empty the call returns without
    // setting a result.
    if (!MacroPath(sender, ExtTextArg(args, 0), path) || !Exists(path)) return;
    if (!ReadTextLines(PathText(path), lines) || lines.empty()) return;
    TVariable* array = BuiltinArg(args, 1);
    if (!array) {
        result->SetNumber(0);
        return;
    }
    try {
        if (byDate) {
            // By date, the row is the bar's number, columns start at 0 and the offset is not used.
            // The result is the last bar of the range, whether or not a line was found for it.
            result->SetNumber(StoreByDate(*array, lines, field));
            return;
        }
        std::vector<std::string_view> fields;
        for (size_t p = 0; p < lines.size(); ++p) {
            SplitFieldViews(',', lines[p], fields);
            // The offset moves rows and columns alike: with 1, the first field of the first line
            // goes to [1][1].
            StoreFields(*array, static_cast<int64_t>(p) + offset, offset, fields);
        }
        result->SetNumber(static_cast<double>(lines.size()));
    } catch (const std::exception&) {
        result->SetNumber(0);
    }
}

// Both spellings of the extension function share one handler. A name added here becomes callable
// once it also stands in the list of ext_functions.cpp.
const TChartBuiltin FileBuiltins[] = {
    {"DataDrive", BuiltinDataDrive},
    {"QuelbaDrive", BuiltinQuelbaDrive},
    {"fileDate", BuiltinFileDate},
    {"fileattr", BuiltinFileAttr},
    {"fileexist", BuiltinFileExist},
    {"filesize", BuiltinFileSize},
    {"getfiles", BuiltinGetFiles},
    {"gettext", BuiltinGetText},
    {"gettextToArray", BuiltinGetTextToArray},
    {"putArrayTotext", BuiltinPutArrayToText},
    {"puttext", BuiltinPutText},
    {"deletefile", BuiltinDeleteFile},
    {"appendtext", BuiltinAppendText},
    {"ChangFileExt", BuiltinChangeFileExt},
    {"ChangeFileExt", BuiltinChangeFileExt},
    {"ExtractFileDrive", BuiltinExtractFileDrive},
    {"ExtractFileExt", BuiltinExtractFileExt},
    {"ExtractFileName", BuiltinExtractFileName},
    {"ExtractFilePath", BuiltinExtractFilePath},
};

}  // namespace

TBuiltinHandler FindFileBuiltin(const std::string& name) { return FindChartBuiltin(FileBuiltins, name); }
