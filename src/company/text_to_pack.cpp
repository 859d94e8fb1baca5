/*
 * Builds day records of a price pack from per-issue text files, and converts or collects quote
 * texts in two separate jobs. ImportTextToPack reads the whole pack into memory, may refill its
 * date table, lets ImportTextFile and WriteTextDayRecord change the records there, and installs
 * the result once at the end. The date table has to be complete before the first issue is
 * imported, because a line finds its day slot by looking its date up in that table.
 * ConvertUsaQuotes and CollectDayLines don't touch a pack; each gathers lines and writes one text
 * file.
 */
#include "company/text_to_pack.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/pack_install.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// History files shorter than 800 records of 128 bytes hold too little to import.
constexpr std::uintmax_t MinHistoryFileSize = 800 * 128;
// The issue whose text file supplies the days for the date table. ImportTextToPack reads that file
// on each run, so the import fails without it even when the table is not refilled.
constexpr int32_t ReferenceCode = 6701;
constexpr int32_t MaxUsaLines = 5000;

std::string CodeText(int32_t code) { return NumToText(static_cast<float>(code)); }

bool Exists(const std::string& path, std::uintmax_t* size = nullptr) {
    // With an error code the file functions don't throw, so a path that can't be examined counts
    // as missing. When a size is asked for, failing to read it gives false too.
    std::error_code ec;
    const fs::path p = SysPath(path);
    if (!fs::is_regular_file(p, ec)) return false;
    if (size != nullptr) *size = fs::file_size(p, ec);
    return !ec;
}

struct TLineDate {
    int32_t Year = 0;  // year - 1970
    int32_t Month = 0;
    int32_t Day = 0;
};

// "19" + the first six characters of the line, trimmed.
TLineDate LineDate(std::string_view line) {
    // The century is fixed: "870904" becomes "19870904" and gives year 17, month 9, day 4. A line
    // starting with "00" is read as 1900, year -70, which matches no entry of the date table.
    std::string text = "19" + std::string(line.substr(0, 6));
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    TLineDate d;
    d.Year = static_cast<int32_t>(ShortTextToWord(text.substr(0, 4))) - 1970;
    d.Month = text.size() > 4 ? ShortTextToWord(text.substr(4, 2)) : 0;
    d.Day = text.size() > 6 ? ShortTextToWord(text.substr(6, 2)) : 0;
    return d;
}

// The day slot of the date; 0 when the date table does not hold it.
int32_t FindDaySlot(const TTextPackFile& pack, const TLineDate& d) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(pack.Contents.data());
    for (int64_t t = 1; t <= pack.Layout.NumQ; ++t) {
        const uint8_t* e = bytes + pack.Layout.DateEntryPos(t);
        // Year 0 is refused because an unused entry is all zeros: a line holding just "70" would
        // give 0, 0, 0 and match it.
        if (e[0] == d.Year && e[1] == d.Month && e[2] == d.Day && d.Year != 0) return static_cast<int32_t>(t);
    }
    return 0;
}

char FieldSeparator(std::string_view line) {
    // A comma wins over a tab when a line has both. The result 0 makes ImportTextFile skip the
    // line.
    if (line.find(',') != std::string_view::npos) return ',';
    if (line.find('\t') != std::string_view::npos) return '\t';
    return 0;
}

// The date table filled from the reference file: its days up to 1987-09-04, from slot 1 on.
void FillDateTable(TTextPackFile& pack, const std::vector<std::string>& lines) {
    int64_t slot = 0;
    for (const std::string& line : lines) {
        const TLineDate d = LineDate(line);
        const int32_t ymd = (d.Year + 1970) * 10000 + d.Month * 100 + d.Day;
        // The year has to fit the entry's single byte, and 0 is left out because FindDaySlot never
        // matches it. A skipped line uses up no slot, so the days stay contiguous in the order of
        // the file.
        if (ymd > 19870904 || d.Year < 1 || d.Year > 255) continue;
        if (++slot > pack.Layout.NumQ) break;
        char* e = pack.Contents.data() + pack.Layout.DateEntryPos(slot);
        e[0] = static_cast<char>(d.Year);
        e[1] = static_cast<char>(d.Month);
        e[2] = static_cast<char>(d.Day);
    }
}

// Turns a failed installation into an exception, so that ImportTextToPack reports it in the same
// place as its other faults.
void InstallOrFail(const std::string& path, const std::string& contents) {
    std::string error;
    if (!InstallPackFile(path, contents, &error)) throw EInOutError(error);
}

}  // namespace

std::string DefaultPanDataFolder() { return ProgramFolder() + "PanData"; }

std::string GetPanDataPath(const TTextImportOptions& options, int32_t code) {
    // The integer division picks the folder of the code's thousand: 6701 / 1000 * 1000 is 6000.
    const std::string folder =
        options.UseSubFolder ? JoinPath(options.InFolder, CodeText(code / 1000 * 1000)) : options.InFolder;
    const std::string path = JoinPath(folder, CodeText(code) + "T.txt");
    if (Exists(path)) return path;
    // Returned without a check that the file exists; the caller has to find that out.
    return JoinPath(folder, CodeText(code) + "O.txt");
}

bool WriteTextDayRecord(TTextPackFile& pack, int32_t code, int32_t index,
                        const std::vector<std::string_view>& fields, int32_t daySlot) {
    const TPackLayout& layout = pack.Layout;
    auto* bytes = reinterpret_cast<uint8_t*>(pack.Contents.data());
    if (daySlot < 1 || daySlot > layout.NumQ || index < 1 || index > MaxMeigaraCount) return false;
    int64_t k = 0;
    bool empty = false;
    // The search ends at the first entry that holds the code or is free, so an issue is found only
    // if no free entry lies before it. New issues take the first free entry, which keeps the used
    // ones together at the front.
    for (int64_t s = 1; s <= layout.NumP; ++s) {
        const uint8_t* e = bytes + layout.CodeEntryPos(s);
        // The code is stored low byte first: 6701 is 0x1A2D and stands as 2D 1A. A stored value
        // above 9999 is treated as a free entry.
        int32_t stored = e[0] | (e[1] << 8);
        if (stored > 9999) stored = 0;
        if (stored == code || stored == 0) {
            k = s;
            empty = stored == 0;
            break;
        }
    }
    // A full table without the issue: its day is not written over another issue's.
    if (k == 0) return false;
    // Tested before the code entry is claimed, so a record that doesn't fit leaves the table
    // unchanged.
    if (layout.DayRecPos(k, daySlot) + layout.RecSize > static_cast<int64_t>(pack.Contents.size())) return false;
    if (empty) {
        uint8_t* e = bytes + layout.CodeEntryPos(k);
        e[0] = static_cast<uint8_t>(code & 0xFF);
        e[1] = static_cast<uint8_t>((code >> 8) & 0xFF);
        e[2] = static_cast<uint8_t>(MeigaraInfo->Rec[index].Sijo);
    }
    // Fields count from 1, with the date as field 1, and a missing field reads as 0. A short line
    // therefore ends up in the zero-price cases below.
    auto field = [&](std::size_t n) {
        return n <= fields.size() ? TextToFloat(fields[n - 1]) : 0.0f;
    };
    float prices[4] = {field(2), field(3), field(4), field(5)};
    // The text gives the volume in thousands: 12.5 is stored as 12500.
    const float volume = std::round(field(6) * 1000.0f);
    const auto nonZero = std::count_if(std::begin(prices), std::end(prices), [](float p) { return p != 0; });
    // A day with a single price is taken as having traded at that price alone: 0, 0, 0, 850
    // becomes four times 850.
    if (nonZero == 1) {
        const float only = *std::find_if(std::begin(prices), std::end(prices), [](float p) { return p != 0; });
        std::fill(std::begin(prices), std::end(prices), only);
    }
    const int64_t pos = layout.DayRecPos(k, daySlot);
    // Reached with a zero when no price or just two or three were given. The day is then blanked
    // instead of being stored in part, which also removes an earlier record, and it still counts
    // as written.
    if (std::any_of(std::begin(prices), std::end(prices), [](float p) { return p == 0; })) {
        std::memset(bytes + pos, 0, static_cast<std::size_t>(layout.RecSize));
        return true;
    }
    bool needsFix = false;
    TPackFixCodes fixCodes{};
    // The position is passed counted from 1, whereas pos is an offset from 0.
    EncodeDayRecord(needsFix, fixCodes, bytes, pack.Contents.size(), static_cast<int32_t>(pos + 1), prices[0],
                    prices[1], prices[2], prices[3], volume, pack.Kind);
    return true;
}

int32_t ImportTextFile(TTextPackFile& pack, const std::string& path, int32_t code) {
    std::vector<std::string> lines;
    // An unreadable file is an exception and stops the whole import, while an unknown code merely
    // gives 0.
    if (!ReadTextLines(path, lines)) throw EInOutError("cannot read " + path);
    int32_t index = 0;
    if (!MeigaraCodeToIndex(CodeText(code), index) || index < 1) return 0;
    int32_t written = 0;
    std::vector<std::string_view> fields;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // Days that the date table doesn't hold are passed over; the import itself adds none.
        const int32_t slot = FindDaySlot(pack, LineDate(line));
        if (slot == 0) continue;
        const char sep = FieldSeparator(line);
        if (sep == 0) continue;
        // The fields are views into the line and are valid only while this line is being handled.
        SplitFieldViews(sep, line, fields);
        if (fields.empty()) continue;
        if (WriteTextDayRecord(pack, code, index, fields, slot)) ++written;
    }
    return written;
}

bool ImportTextToPack(const TTextImportOptions& options,
                      const std::function<void(const std::string&)>& prompt) {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        ShowMessage("株式(QPAC)専用です。");
        return false;
    }
    if (!ChangeDataKind(Settings.DataKind, 0)) return false;
    if (options.ChangeFname.empty()) {
        ShowMessage("Q**ファイル名がありません。");
        return false;
    }
    if (!AskOkCancel("C:PanDataのﾃｷｽﾄﾃﾞｰﾀから" + options.ChangeFname + "株ﾃﾞｰﾀを作成します。" + "\r" + "\n" +
                     "いいですか？"))
        return false;
    const std::string packPath = JoinPath(Settings.QpacDir.View(), options.ChangeFname);
    try {
        // All changes are made to this copy, so a fault before the installation leaves the pack
        // file on disk as it was.
        TTextPackFile pack;
        pack.Kind = Settings.DataKind;
        if (!ReadWholeFile(SysPath(packPath), pack.Contents)) throw EInOutError("cannot read " + packPath);
        std::vector<std::string> reference;
        if (!ReadTextLines(GetPanDataPath(options, ReferenceCode), reference))
            throw EInOutError("cannot read the reference file");
        uint16_t numP = 0, numQ = 0, numW = 0;
        int32_t lastSlot = 0, usedDays = 0;
        if (!ReadQpacHeader(packPath, numP, numQ, numW, lastSlot, usedDays)) throw EInOutError("bad pack file");
        pack.Layout = TPackLayout(numP, numQ, numW, GetDayRecSize(pack.Kind));
        // FillDateTable and FindDaySlot compute positions from the header's counts without testing
        // them against the contents, so this check has to come before both.
        if (pack.Layout.FileSize() > static_cast<int64_t>(pack.Contents.size())) throw EInOutError("short pack file");
        // NewDate acts as a switch here: any text in it causes the refill, and its value is not
        // read.
        if (!options.NewDate.empty()) FillDateTable(pack, reference);

        int32_t first = 1001, last = 9999;
        if (!options.ToKabukaMeigaraCode.empty()) {
            int32_t index = 0;
            // An unknown code ends the import without a message and without installing anything.
            if (!MeigaraCodeToIndex(options.ToKabukaMeigaraCode, index) || index < 1) return false;
            first = last = MeigaraList->Rec[index].Code;
        }
        for (int32_t code = first; code <= last; ++code) {
            int32_t index = 0;
            if (!MeigaraCodeToIndex(CodeText(code), index) || index < 1) continue;
            const std::string path = GetPanDataPath(options, code);
            std::uintmax_t size = 0;
            // The limit is 102400 bytes; shorter files are skipped without notice, even when a
            // single code was asked for.
            if (!Exists(path, &size) || size < MinHistoryFileSize) continue;
            if (prompt) prompt(options.ChangeFname + " " + CodeText(code));
            ImportTextFile(pack, path, code);
        }
        // Installed once after the loop, so the pack holds either all the imported issues or none
        // of them.
        InstallOrFail(packPath, pack.Contents);
    } catch (...) {
        if (prompt) prompt("");
        ShowMessage(FaultText(FaultClassOf(std::current_exception())));
        return false;
    }
    if (prompt) prompt("");
    return true;
}

std::string UsaQuotesOutputPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(nameAt);
    // Only the file name is put in lower case, which lets ".TXT" be found as well: "Data/USA.TXT"
    // gives "Data/usa.csv". The folder keeps its spelling.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t at = name.find(".txt");
    if (at == std::string::npos) return std::string();
    name.replace(at, 4, ".csv");
    return path.substr(0, nameAt) + name;
}

bool ConvertUsaLine(std::string_view line, int32_t& month, std::string& out) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string_view> f;
    SplitFieldViews(' ', line, f);
    if (f.empty()) return false;
    auto field = [&](std::size_t n) { return n <= f.size() ? std::string(f[n - 1]) : std::string(); };
    const std::string_view date = f[0];
    out.clear();
    // A hyphen tells the two layouts apart. "5-Jan-98" is day, month name and year and becomes
    // "980105"; its sixth field is divided by 100. The other layout, such as "1998/01/05", is cut
    // at fixed places into the same form and its fields 2 to 7 are copied as they are.
    if (date.find('-') != std::string_view::npos) {
        std::vector<std::string_view> parts;
        SplitFieldViews('-', date, parts);
        if (parts.size() < 3) return false;
        // The month belongs to the caller and carries over: a name that isn't in the list leaves
        // the value from an earlier line, and the line is refused only while no month has been
        // recognised yet.
        for (int32_t m = 0; m < 12; ++m)
            if (parts[1] == kMonths[m]) month = m + 1;
        if (month == 0) return false;
        out = FloatToZeroFixedText(2, 0, TextToFloat(parts[2])) + FloatToZeroFixedText(2, 0, static_cast<float>(month)) +
              FloatToZeroFixedText(2, 0, TextToFloat(parts[0]));
        for (std::size_t n = 2; n <= 5; ++n) out += "," + field(n);
        out += "," + NumToText(TextToFloat(field(6)) / 100.0f);
    } else {
        if (date.size() < 10) return false;
        out = std::string(date.substr(2, 2)) + std::string(date.substr(5, 2)) + std::string(date.substr(8, 2));
        for (std::size_t n = 2; n <= 7; ++n) out += "," + field(n);
    }
    return true;
}

bool ConvertUsaQuotes(const std::string& chgUsaDataName) {
    if (chgUsaDataName.empty()) {
        ShowMessage("ファイルの指定がありません。");
        return false;
    }
    std::vector<std::string> lines;
    if (!ReadTextLines(chgUsaDataName, lines)) {
        ShowMessage(FaultText(TFaultClass::InOut));
        return false;
    }
    const std::string output = UsaQuotesOutputPath(chgUsaDataName);
    if (output.empty()) return false;
    std::vector<std::string> kept;
    int32_t count = 0;
    // Kept outside the loop because ConvertUsaLine carries the month from line to line.
    int32_t month = 0;
    std::string converted;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (++count > MaxUsaLines) break;
        if (ConvertUsaLine(line, month, converted)) kept.push_back(converted);
    }
    // Blank lines don't count, but lines that fail to convert do. Exactly 5000 lines are already
    // too many, so at most 4999 are converted, and otherwise no file is written.
    if (count >= MaxUsaLines) {
        WarningBeep();
        ShowMessage("データ数が一杯になりました。");
        return false;
    }
    // The output runs in the opposite order to the source: the last line read comes first.
    std::reverse(kept.begin(), kept.end());
    if (!WriteFileAtomically(SysPath(output), JoinTextLines(kept))) {
        ShowMessage(FaultText(TFaultClass::InOut));
        return false;
    }
    return true;
}

void CollectDayLines(const std::function<void(const std::string&)>& prompt) {
    const std::string root = ProgramFolder() + "株価ﾃﾞｰﾀ(重要)/81-91";
    std::vector<std::string> found;
    std::vector<std::string> lines;
    for (int32_t code = 1301; code <= 9999; ++code) {
        const std::string folder = JoinPath(root, CodeText(code / 1000 * 1000));
        std::string path = JoinPath(folder, CodeText(code));
        // The file with the plain code as its name is preferred; the one with "N" added is tried
        // only when that is missing.
        if (!Exists(path)) path += "N";
        if (!Exists(path)) continue;
        if (prompt) prompt(CodeText(code));
        if (!ReadTextLines(path, lines)) continue;
        for (const std::string& line : lines) {
            if (line.compare(0, 8, "19820501") != 0) continue;
            // The eight characters of the date are replaced by the code, since all collected lines
            // are of the same day. Only the first match in a file is taken.
            found.push_back(CodeText(code) + line.substr(8));
            break;
        }
    }
    std::error_code ec;
    // The error code is not examined: if the folder couldn't be made, the write that follows fails
    // and shows the message.
    fs::create_directories(SysPath(ProgramFolder() + "up"), ec);
    if (!WriteFileAtomically(SysPath(ProgramFolder() + "up/820501.txt"), JoinTextLines(found)))
        ShowMessage(FaultText(TFaultClass::InOut));
}
