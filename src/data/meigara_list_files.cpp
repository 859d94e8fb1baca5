#include "data/meigara_list_files.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "state/main_state.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTextFileListMax = 120;
constexpr std::size_t kStockNameBytes = 8;
// "”", which some vendors' lists put into short names.
constexpr std::string_view kRightQuote = "”";

const std::string kFileErrorCaption = "ファイル・エラー";

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(SysPath(path), ec);
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return text;
}

// Removes the first "”" that begins a character.
void RemoveFirstRightQuote(std::string& name) {
    for (std::size_t i = 0; i + 1 < name.size();) {
        if (name.compare(i, kRightQuote.size(), kRightQuote) == 0) {
            name.erase(i, kRightQuote.size());
            return;
        }
        i += SjisByteClass(static_cast<unsigned char>(name[i])) == TSjisByteClass::Lead ? 2 : 1;
    }
}

// The four-digit code in front of a list line (already trimmed on the left), or 0 when the
// line does not start with one of 1000..9999.
int32_t LeadingStockCode(std::string_view line) {
    if (line.empty() || line[0] < '0' || line[0] > '9') return 0;
    const int32_t code = TextToInt(line.substr(0, 4));
    return code >= 1000 && code <= 9999 ? code : 0;
}

// The fields of one list line, taken off one by one.
class TLineFields {
public:
    explicit TLineFields(std::string_view line) : Rest(line) {}

    std::string Text() { return CutCommaField(Rest); }

    // The next field as a whole number; false when it does not lie in lo..hi.
    bool Int(int64_t lo, int64_t hi, int32_t& value) {
        value = TextToInt(Text());
        return value >= lo && value <= hi;
    }

    float Float() { return TextToFloat(Text()); }

private:
    std::string Rest;
};

// The next field as a T; empty when its value does not fit. (Record fields are packed,
// so they are assigned from the result rather than passed by reference.)
template <typename T>
std::optional<T> NextInt(TLineFields& fields) {
    int32_t v = 0;
    if (!fields.Int(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) return {};
    return static_cast<T>(v);
}

std::string StockName(std::string_view field) {
    std::string name(CutAtCharBoundary(CutAtCharBoundary(field, 12), kStockNameBytes));
    RemoveFirstRightQuote(name);
    return name;
}

// Fills one entry from a Kabu.lst line. A field that does not fit its field ends the
// filling there; the fields before it keep their values.
void FillKabuEntry(std::string_view line, TMeigaraRec& rec, TMeigaraInfoRec& info) {
    TLineFields fields(line);
    int32_t v = 0;
    const auto code = NextInt<int16_t>(fields);
    if (!code) return;
    rec.Code = *code;
    rec.Name = StockName(fields.Text());
    const auto sijo = NextInt<int8_t>(fields);
    if (!sijo) return;
    info.Sijo = *sijo;
    fields.Int(0, 10, v);
    rec.ChumokuNo = v >= 0 && v <= 10 ? static_cast<uint8_t>(v) : 0;
    if (fields.Int(0, 3, v)) info.NikkeiKind = static_cast<int8_t>(v);
    info.TaishakuKind = fields.Int(0, 100, v) ? static_cast<int16_t>(v) : 0;
    AssignWholeChars(rec.FormalName, fields.Text());
    fields.Text();  // the sector again, as the writer puts it here
    rec.Haishi = TextToInt(fields.Text()) == 1 ? 1 : 0;
    const auto gyoshu = NextInt<int8_t>(fields);
    if (!gyoshu) return;
    rec.GyoshuCode = *gyoshu;
    if (const auto jpx = NextInt<int8_t>(fields)) info.Jpx400 = *jpx;
}

// Applies one UserKabu.ini line to its entry. A field that does not fit is skipped (the
// entry keeps that field's value) and the other fields are still taken; false when any
// field was skipped.
bool ApplyUserKabuFields(TLineFields& fields, int32_t firstLineFieldCount, int32_t index) {
    TMeigaraRec& rec = MeigaraList->Rec[index];
    TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    bool allTaken = true;
    int32_t v = 0;

    fields.Text();  // the name belongs to Kabu.lst
    // Assigns the next field when it fits, else notes the skip.
    auto next = [&fields, &allTaken](auto sample, auto assign) {
        if (const auto got = NextInt<decltype(sample)>(fields)) assign(*got);
        else allTaken = false;
    };
    next(int32_t{}, [&](int32_t x) { info.SinyoRecNo = x; });
    next(int32_t{}, [&](int32_t x) { info.KigyoRecNo = x; });
    AssignWholeChars(rec.Kizami, fields.Text());
    rec.HasLine = TextToInt(fields.Text()) == 1 ? 1 : 0;
    rec.HasMemo = TextToInt(fields.Text()) == 1 ? 1 : 0;
    next(int16_t{}, [&](int16_t x) { rec.MemoPosX = x; });
    next(int16_t{}, [&](int16_t x) { rec.MemoPosY = x; });
    next(int16_t{}, [&](int16_t x) { rec.ChartPos1X = x; });
    next(int16_t{}, [&](int16_t x) { rec.ChartPos1Y = x; });
    next(int8_t{}, [&](int8_t x) { info.KabukaKeta = x; });
    next(int8_t{}, [&](int8_t x) { info.DekidakaKeta = x; });
    if (fields.Int(0, INT32_MAX, v)) rec.UserValue = static_cast<uint32_t>(v); else allTaken = false;
    AssignWholeChars(rec.MemoriLow, fields.Text());
    AssignWholeChars(rec.MemoriHigh, fields.Text());
    fields.Int(0, 255, v);
    if (v >= 0) info.MotoSijo = v <= 255 ? static_cast<uint8_t>(v) : 0; else allTaken = false;
    if (fields.Int(1, 10, v)) rec.ChumokuNo = static_cast<uint8_t>(v);
    if (fields.Int(0, 0xFFFF, v)) {
        if (firstLineFieldCount >= 19 && v >= 1) rec.ChumokuFlags = static_cast<uint16_t>(v);
    } else {
        allTaken = false;
    }
    next(int32_t{}, [&](int32_t x) { info.UserInt = x; });
    info.UserReal = fields.Float();
    AssignWholeChars(info.PointDate1, fields.Text());
    AssignWholeChars(info.PointDate2, fields.Text());
    info.PointPrice1 = fields.Float();
    info.PointPrice2 = fields.Float();

    // The old format kept one watch list per issue in field 18.
    if (firstLineFieldCount == 18 && rec.ChumokuNo != 0 && rec.ChumokuFlags == 0)
        SetChumokuFlag(index, rec.ChumokuNo);
    return allTaken;
}

void ApplyUserKabuIni(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) return;
    int32_t firstLineFieldCount = 0;
    if (!lines.empty()) {
        auto table = std::make_unique<TFieldTable>();
        firstLineFieldCount = SplitFields(',', ShortText(lines.front()), *table);
    }
    // The first entry of each code, as MeigaraCodeToIndex finds it for a plain
    // four-digit text, without a scan of the whole table per line.
    const bool stockKind = Settings.DataKind >= 3 && Settings.DataKind <= 5;
    std::vector<int32_t> firstIndexOfCode(10000, 0);
    for (int32_t j = MaxMeigaraCount; j >= 1; --j) {
        const int32_t code = MeigaraList->Rec[j].Code;
        if (code >= 1 && code <= 9999) firstIndexOfCode[code] = j;
    }

    int32_t firstBadLine = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string cut = ShortText(lines[n]);
        const std::string_view line = TrimBlanksLeft(cut);
        if (LeadingStockCode(line) == 0) continue;
        TLineFields fields(line);
        const std::string codeText = fields.Text();
        int32_t index = 0;
        if (stockKind && codeText.size() == 4) {
            SijoPrefix = 0;
            const int32_t code = TextToInt(codeText);
            index = code >= 1 && code <= 9999 ? firstIndexOfCode[code] : 0;
        } else if (!MeigaraCodeToIndex(codeText, index)) {
            continue;
        }
        if (index < 1 || index > MaxMeigaraCount) continue;
        if (!ApplyUserKabuFields(fields, firstLineFieldCount, index) && firstBadLine == 0)
            firstBadLine = static_cast<int32_t>(n) + 1;
    }
    if (firstBadLine != 0) {
        ShowMsgBox("UserKabu.iniの" + std::to_string(firstBadLine) +
                       "行目などに範囲外の値があります。その値は読み飛ばしました。",
                   kFileErrorCaption, 3);
    }
}

// "#.####": at most four decimals, no trailing zeros, no zero in front of the point.
std::string FourDecimalText(float x) {
    if (x == 0.0f) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(x));
    std::string s(buf);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    const std::size_t zero = s[0] == '-' ? 1 : 0;
    if (s.size() > zero + 1 && s[zero] == '0' && s[zero + 1] == '.') s.erase(zero, 1);
    if (s.empty() || s == "-" || s == "0" || s == "-0") return "0";
    return s;
}

std::string Flag01(uint8_t value) { return value == 1 ? "1" : "0"; }

void AppendField(std::string& line, const std::string& field) {
    if (!line.empty()) line += ',';
    line += field;
}

std::string KabuLine(const TMeigaraRec& rec, const TMeigaraInfoRec& info) {
    std::string line;
    AppendField(line, std::to_string(rec.Code));
    AppendField(line, rec.Name.Str());
    AppendField(line, std::to_string(info.Sijo));
    AppendField(line, std::to_string(rec.ChumokuNo));
    AppendField(line, std::to_string(info.NikkeiKind));
    AppendField(line, std::to_string(info.TaishakuKind));
    AppendField(line, rec.FormalName.Str());
    AppendField(line, std::to_string(rec.GyoshuCode));
    AppendField(line, rec.Haishi == 1 ? "1" : "0");
    AppendField(line, std::to_string(rec.GyoshuCode));
    AppendField(line, std::to_string(info.Jpx400));
    return line;
}

std::string UserKabuLine(const TMeigaraRec& rec, const TMeigaraInfoRec& info) {
    std::string line;
    AppendField(line, std::to_string(rec.Code));
    AppendField(line, rec.Name.Str());
    AppendField(line, std::to_string(info.SinyoRecNo));
    AppendField(line, std::to_string(info.KigyoRecNo));
    AppendField(line, rec.Kizami.Str());
    AppendField(line, Flag01(rec.HasLine));
    AppendField(line, Flag01(rec.HasMemo));
    AppendField(line, std::to_string(rec.MemoPosX));
    AppendField(line, std::to_string(rec.MemoPosY));
    AppendField(line, std::to_string(rec.ChartPos1X));
    AppendField(line, std::to_string(rec.ChartPos1Y));
    AppendField(line, std::to_string(info.KabukaKeta));
    AppendField(line, std::to_string(info.DekidakaKeta));
    AppendField(line, std::to_string(rec.UserValue));
    AppendField(line, rec.MemoriLow.Str());
    AppendField(line, rec.MemoriHigh.Str());
    AppendField(line, std::to_string(info.MotoSijo));
    AppendField(line, std::to_string(rec.ChumokuNo));
    AppendField(line, std::to_string(rec.ChumokuFlags));
    AppendField(line, std::to_string(info.UserInt));
    AppendField(line, FloatToText1(info.UserReal));
    // Two spaces keep an empty date a field of its own for older readers.
    AppendField(line, info.PointDate1.Empty() ? "  " : info.PointDate1.Str());
    AppendField(line, info.PointDate2.Empty() ? "  " : info.PointDate2.Str());
    AppendField(line, FourDecimalText(info.PointPrice1));
    AppendField(line, FourDecimalText(info.PointPrice2));
    return line;
}

// A list file of the program folder, read for LoadUsaList / LoadTextFileList; false
// (after the message) when it cannot be read.
bool ReadProgramListFile(const std::string& name, std::vector<std::string>& lines) {
    const std::string fileName = name + ".lst";
    if (ReadTextLines(JoinPath(ProgramFolder(), fileName), lines)) return true;
    ShowMsgBox("指定のﾌｧｲﾙがありません(" + fileName + ")。", kFileErrorCaption, 3);
    return false;
}

bool IsUsableSeriesFile(std::string_view seriesName) {
    const std::string path = JoinListFileName(Settings.TextDir.View(), seriesName, ".csv");
    if (path.empty()) return false;
    std::error_code ec;
    const fs::path file = SysPath(path);
    if (!fs::is_regular_file(file, ec)) return false;
    const auto size = fs::file_size(file, ec);
    return !ec && size > 50;
}

}  // namespace

int32_t LoadKabuList(const std::string& folder) {
    std::vector<std::string> lines;
    if (!ReadTextLines(JoinPath(folder, "Kabu.lst"), lines)) {
        ShowMsgBox("指定のﾌｧｲﾙがありません(KABU.lst)。", kFileErrorCaption, 3);
        return 0;
    }
    const std::string userPath = JoinPath(folder, "UserKabu.ini");
    const bool hasUserFile = FileExists(userPath);

    std::vector<bool> codeSeen(10000, false);
    int32_t count = 0;
    ClearMeigaraTables();
    for (const std::string& raw : lines) {
        if (count >= MaxMeigaraCount) break;
        const std::string cut = ShortText(raw);
        const std::string_view line = TrimBlanksLeft(cut);
        const int32_t code = LeadingStockCode(line);
        if (code == 0 || codeSeen[code]) continue;
        codeSeen[code] = true;
        ++count;
        FillKabuEntry(line, MeigaraList->Rec[count], MeigaraInfo->Rec[count]);
    }
    MeigaraCount = count;
    if (hasUserFile) ApplyUserKabuIni(userPath);
    if (count == 0) ShowMsgBox("KABU.LSTの銘柄数はゼロです。", "", 3);
    return count;
}

bool SaveKabuList(bool withUserFile, const std::string& folder) {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) return false;
    if (!MeigaraList || !MeigaraInfo) return false;
    // An empty table must never replace the list.
    const TMeigaraRec& first = MeigaraList->Rec[1];
    if (first.Name.Empty() || first.Code < 1000 || first.Code > 9999) return false;

    std::vector<std::string> kabuLines;
    std::vector<std::string> userLines;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        TMeigaraRec& rec = MeigaraList->Rec[i];
        if (rec.Code == 0) continue;
        std::string name = rec.Name.Str();
        RemoveFirstRightQuote(name);
        rec.Name = name;
        kabuLines.push_back(KabuLine(rec, MeigaraInfo->Rec[i]));
        if (withUserFile) userLines.push_back(UserKabuLine(rec, MeigaraInfo->Rec[i]));
    }

    // Each file is replaced whole, so a failed write leaves the old list as it was.
    if (!WriteFileAtomically(SysPath(JoinPath(folder, "kabu.lst")), JoinTextLines(kabuLines))) {
        ShowMsgBox("指定のﾌｧｲﾙがありません(Kabu.lst)。", kFileErrorCaption, 3);
        return false;
    }
    if (withUserFile)
        WriteFileAtomically(SysPath(JoinPath(folder, "Userkabu.ini")), JoinTextLines(userLines));
    return true;
}

namespace {

// Fills the master list from a program-folder list of "name,formal name" lines, one entry
// per line whose first field is not empty and passes `accept`; `fill` sets the formal name
// from the split fields (n of them).
template <typename AcceptFn, typename FillFn>
int32_t LoadNameListFile(const std::string& name, int32_t maxCount, AcceptFn accept, FillFn fill) {
    std::vector<std::string> lines;
    if (!ReadProgramListFile(name, lines)) return 0;
    ClearMeigaraTables();
    auto table = std::make_unique<TFieldTable>();
    int32_t count = 0;
    for (const std::string& raw : lines) {
        if (count >= maxCount) break;
        const int32_t n = SplitFields(',', TrimRight(ShortText(raw)), *table);
        if (n < 1) continue;
        const std::string_view first = TrimBlanks((*table)[1]);
        if (first.empty() || !accept(first)) continue;
        ++count;
        TMeigaraRec& rec = MeigaraList->Rec[count];
        AssignWholeChars(rec.Name, first);
        fill(rec, *table, n);
    }
    return count;
}

}  // namespace

int32_t LoadUsaList(const std::string& name) {
    return LoadNameListFile(
        name, MaxMeigaraCount, [](std::string_view) { return true; },
        [](TMeigaraRec& rec, const TFieldTable& table, int32_t n) {
            const std::string_view formal = n >= 2 ? TrimBlanks(table[2]) : std::string_view();
            AssignWholeChars(rec.FormalName, formal.empty() ? std::string_view("銘柄名なし") : formal);
        });
}

int32_t LoadTextFileList(const std::string& name) {
    return LoadNameListFile(
        name, kTextFileListMax,
        // Only series whose file holds data get an entry.
        [](std::string_view series) { return IsUsableSeriesFile(series); },
        // A line with the file name alone still names its series.
        [](TMeigaraRec& rec, const TFieldTable& table, int32_t n) {
            if (n >= 2) AssignWholeChars(rec.FormalName, table[2]);
        });
}

namespace {

const char kShohinListName[] = "Shohin.lst";

// The code field of a commodity line: digits only, within the entry's range; 0 otherwise.
int32_t ShohinCode(std::string_view field) {
    field = TrimBlanks(field);
    if (field.empty() || field.size() > 5) return 0;
    int32_t code = 0;
    for (const char ch : field) {
        if (ch < '0' || ch > '9') return 0;
        code = code * 10 + (ch - '0');
    }
    return code <= std::numeric_limits<int16_t>::max() ? code : 0;
}

}  // namespace

int32_t LoadShohinList() {
    std::vector<std::string> lines;
    int32_t last = 0;
    if (ReadTextLines(JoinPath(ProgramFolder(), kShohinListName), lines)) {
        ClearMeigaraTables();
        const int32_t n = static_cast<int32_t>(std::min<size_t>(lines.size(), MaxMeigaraCount));
        for (int32_t i = 1; i <= n; ++i) {
            const std::string_view line = lines[static_cast<size_t>(i - 1)];
            const size_t c1 = line.find(',');
            const int32_t code = ShohinCode(line.substr(0, c1));
            if (code == 0) continue;
            TMeigaraRec& rec = MeigaraList->Rec[i];
            rec.Code = static_cast<int16_t>(code);
            if (c1 != std::string_view::npos) {
                const std::string_view rest = line.substr(c1 + 1);
                const size_t c2 = rest.find(',');
                AssignWholeChars(rec.Name, rest.substr(0, c2));
                if (c2 != std::string_view::npos) AssignWholeChars(rec.Kizami, rest.substr(c2 + 1));
            }
            last = i;
        }
    }
    MeigaraCount = last;
    if (last == 0) ShowMsgBox("SHOHIN.LSTの銘柄数はゼロです。", "", 3);
    return last;
}

bool SaveShohinList() {
    if (!MeigaraList) return false;
    int32_t last = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code != 0) last = i;
    std::vector<std::string> lines;
    for (int32_t i = 1; i <= last; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        lines.push_back(rec.Code == 0 ? std::string()
                                      : std::to_string(rec.Code) + "," + rec.Name.Str() + "," + rec.Kizami.Str());
    }
    const std::string path = JoinPath(ProgramFolder(), kShohinListName);
    if (WriteFileAtomically(SysPath(path), JoinTextLines(lines))) return true;
    ShowMsgBox("ファイルに書き込めません(Shohin.lst)。", kFileErrorCaption, 3);
    return false;
}

int32_t LoadMeigaraList() {
    try {
        switch (Settings.DataKind) {
            case 0: {
                const int32_t count = LoadUsaList("USA");
                MainState.UsaListCount = count;
                MeigaraCount = count;
                return count;
            }
            case 3:
            case 4:
            case 5:
                return LoadKabuList(ProgramFolder());
            case 6:
                return LoadShohinList();
            case 7: {
                const int32_t count = LoadTextFileList("TextFile");
                MainState.TextFileCount = count;
                MeigaraCount = count;
                return count;
            }
            default:
                return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
}

bool SaveMeigaraList(bool withUserFile) {
    // The earnings worker changes record numbers and names under this lock.
    const std::lock_guard<std::recursive_mutex> lock(KigyoFilesMutex());
    switch (Settings.DataKind) {
        case 3:
        case 5:
            return SaveKabuList(withUserFile, ProgramFolder());
        case 6:
            return SaveShohinList();
        default:
            return false;
    }
}
