#include "data/line_files.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/kind_letters.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "core/text_parse.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int MultiIssueDispMode = 4;
constexpr std::size_t MaxLineBytes = 255;
constexpr std::size_t MaxListNameBytes = 16;

// Files whose last load failed: saving must not replace or delete what could not be read.
std::set<std::string>& UnreadFiles() {
    static std::set<std::string> files;
    return files;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(SysPath(path), ec);
}

int32_t ClampPriceScale(int32_t v) { return v < 2 ? 1 : v; }
int32_t ClampStyle(int32_t v) { return v < 1 || v > 3 ? 3 : v; }

// A period letter that stands alone in its field: a single-byte character other than a
// blank or the separator.
bool IsKeptLetter(char c) {
    return c != ',' && c != ' ' && SjisByteClass(static_cast<unsigned char>(c)) == TSjisByteClass::Single;
}

char PeriodLetter(uint8_t period) {
    if (period <= 3) return AshiToChar(period);
    return IsKeptLetter(static_cast<char>(period)) ? static_cast<char>(period) : ' ';
}

// A text field cut to its capacity at a character boundary (a field ending in a lone lead
// byte would take the writer's next comma as its second byte), and trimmed after the cut,
// as blanks left at its end would not come back from the file.
template <std::size_t N>
void AssignText(ShortString<N>& field, std::string_view text) {
    field.Assign(TrimBlanks(CutAtCharBoundary(text, N)));
}

void ReadRecord(const TFieldTable& table, TLineRec& r) {
    // Files of other installs may have blanks around any field.
    const auto f = [&table](int k) { return TrimBlanks(table[k]); };
    r.Kind = TextToInt(f(1));
    r.StoredStyle = TextToInt(f(2));
    AssignText(r.Date1, f(3));
    AssignText(r.Date2, f(4));
    r.Price1 = static_cast<float>(ShortTextToInt(f(5)));
    r.Price2 = static_cast<float>(ShortTextToInt(f(6)));
    // An unknown period letter is kept as its own code when the writer can write it back;
    // any other byte counts as a space.
    const char letter = f(7).empty() || !IsKeptLetter(f(7)[0]) ? ' ' : f(7)[0];
    r.AshiKind = static_cast<uint8_t>(CharToAshi(letter, static_cast<unsigned char>(letter)));
    AssignText(r.Text, f(8));
    r.Shares = TextToInt(f(9));
    r.PriceScale = ClampPriceScale(TextToInt(f(10)));
    r.Color = TextToInt(f(11));
    r.Style = ClampStyle(TextToInt(f(12)));
    r.Reserve = TextToInt(f(13));
    AssignText(r.Caption, f(14));
    r.LineLength = TextToInt(f(15));
}

// A text field as the reader gets it back: never ending in a lone lead byte.
std::string TextField(std::string_view text) {
    return std::string(CutAtCharBoundary(text, text.size()));
}

std::string RecordLine(const TLineRec& r) {
    const std::string s = ",";
    return std::to_string(r.Kind) + s + std::to_string(r.StoredStyle) + s +
           TextField(r.Date1.View()) + s + TextField(r.Date2.View()) + s +
           NumToText(r.Price1) + s + NumToText(r.Price2) + s +
           std::string(1, PeriodLetter(r.AshiKind)) + s + TextField(r.Text.View()) + s +
           std::to_string(r.Shares) + s + std::to_string(r.PriceScale) + s +
           std::to_string(r.Color) + s + std::to_string(r.Style) + s +
           std::to_string(r.Reserve) + s + TextField(r.Caption.View()) + s +
           std::to_string(r.LineLength);
}

void ClearLineTable() { std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable); }

}  // namespace

std::string LineFileName(int32_t n) {
    if (!MeigaraList || n < 1 || n > MaxMeigaraCount) return std::string();
    const TMeigaraRec& rec = MeigaraList->Rec[n];
    const std::string folder = Settings.DataDir.Str();
    switch (Settings.DataKind) {
    case 0:
    case 7:
        return JoinListFileName(folder, CutAtCharBoundary(rec.Name.View(), MaxListNameBytes),
                                ".Lin");
    case 6:
        return JoinPath(folder, "S" + std::to_string(rec.Code) + ".Lin");
    default:
        return JoinPath(folder, std::to_string(rec.Code) + ".Lin");
    }
}

bool LoadLineFile(int32_t n) {
    if (!LineTable) return false;
    const std::string path = LineFileName(n);
    if (path.empty() || !IsFile(path)) return false;

    ClearLineTable();
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) {
        UnreadFiles().insert(path);
        return false;
    }
    auto fields = std::make_unique<TFieldTable>();
    int32_t count = 0;
    for (const std::string& line : lines) {
        const std::string_view text = std::string_view(line).substr(0, MaxLineBytes);
        if (TrimBlanks(text).empty()) continue;
        if (SplitFields(',', text, *fields) == 0) continue;
        if (count == MaxLineCount) {
            ClearLineTable();
            UnreadFiles().insert(path);
            return false;
        }
        ReadRecord(*fields, LineTable->Lines[++count]);
    }
    LineTable->Count = count;
    UnreadFiles().erase(path);
    return true;
}

namespace {

// The one writer of both savers: the records that `keep` accepts, through the atomic
// replace, never over a file whose last load failed. True when the file was written.
template <typename Keep>
bool WriteRecords(int32_t n, const std::string& path, Keep keep) {
    if (path.empty() || UnreadFiles().count(path)) return false;
    const int32_t count = LineTable->Count;
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) {
        const TLineRec& r = LineTable->Lines[i];
        if (keep(r)) out.push_back(RecordLine(r));
    }
    if (!WriteFileAtomically(SysPath(path), JoinTextLines(out))) return false;
    MeigaraList->Rec[n].HasLine = 1;
    return true;
}

// Empty records after the first place are taken out, later ones moving down.
void CompactLineTable() {
    if (LineTable->Count <= 1) return;
    int32_t i = 2;
    while (i <= LineTable->Count) {
        if (LineTable->Lines[i].Kind == 0)
            RemoveLineRecord(i);
        else
            ++i;
    }
}

}  // namespace

void SaveLineFile(int32_t n) {
    try {
        if (!LineTable || Settings.DispMode == MultiIssueDispMode) return;
        const std::string path = LineFileName(n);
        if (path.empty() || UnreadFiles().count(path)) return;
        const int32_t count = LineTable->Count;
        if (count < 0 || count > MaxLineCount) return;
        if (count == 0) {
            std::error_code ec;
            fs::remove(SysPath(path), ec);
            return;
        }
        if (WriteRecords(n, path, [](const TLineRec& r) {
                return r.Kind >= 1 && r.Kind <= 7 && r.Price1 != 0;
            }))
            MainState.ListsChanged = true;
    } catch (const std::exception&) {
    }
}

void WriteLineFile(int32_t n) {
    try {
        if (!LineTable || LineTable->Count < 0 || LineTable->Count > MaxLineCount) return;
        const std::string path = LineFileName(n);
        if (path.empty() || UnreadFiles().count(path)) return;
        CompactLineTable();
        WriteRecords(n, path, [](const TLineRec& r) { return r.Kind != 0; });
    } catch (const std::exception&) {
    }
}
