#include "data/pack_series.h"

#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/bar_aggregation.h"
#include "data/chart_units.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/pack_reader.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "data/kenri_adjust.h"
#include "state/main_state.h"
#include "platform/faults.h"
#include "platform/folder_names.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t MaxPackListEntries = 100;
constexpr int32_t DaySlotsLimit = 30000;  // a header claiming more is not a pack file of ours
constexpr int32_t PointAndFigureChart = 10;
constexpr int32_t KasoTradeFirstPosition = 13;
constexpr int64_t LongHistoryRejectBlocks = 100000;  // daily bars never come from files this long
constexpr int32_t RoomWarningSlots = 200;

// The pack files of one load by file number, opened while the pack list is parsed (or
// kept open from an earlier load of the same files): their headers give the day slots,
// and the load reads their blocks through the same descriptors. A file the list names but
// the folder lacks stays in the set, not open, so the load does not look for it again.
using TOpenPackFiles = std::vector<std::shared_ptr<TPackFile>>;

// The file of number `number` at `path` when the list parse opened it, else null.
TPackFile* FindOpenPackFile(TOpenPackFiles* files, int32_t number, const std::string& path) {
    if (!files || number < 0 || number >= static_cast<int32_t>(files->size())) return nullptr;
    TPackFile& file = *(*files)[static_cast<std::size_t>(number)];
    return file.Path() == path ? &file : nullptr;
}

int32_t DaySlotsOf(TPackFile& file) {
    const uint8_t* header = file.IsOpen() ? file.Header() : nullptr;
    return header ? header[2] | (header[3] << 8) : 0;
}

// "Q05", "Q12", "Q100": the letter and the number with at least two digits.
std::string PackFileNameOf(char letter, int32_t number) {
    std::string name(1, letter);
    if (number < 10) name += '0';
    return name + NumToText(static_cast<float>(number));
}

// The first ",," reduced to ",", blanks cut at both ends.
std::string NormalizeListText(std::string_view text) {
    std::string s(text);
    const std::size_t pos = s.find(",,");
    if (pos != std::string::npos) s.erase(pos, 1);
    return std::string(TrimBlanks(s));
}

int32_t NumberAt(std::string_view text, std::size_t pos, std::size_t len) {
    return pos < text.size() ? TextToInt(text.substr(pos, len)) : 0;
}

// The last number of a range: its last two characters.
int32_t RangeLastNumber(std::string_view entry) {
    return TextToInt(entry.size() >= 2 ? entry.substr(entry.size() - 2) : entry);
}

// Day slots of pack file number k as the last list parse found them; 0 for numbers the
// table has no room for.
int32_t SlotsOfFile(int32_t number) {
    return number >= 0 && number <= MaxPackFileCount ? PackTable->DaySlots[number] : 0;
}

bool IsFirstParam(std::string_view param) {
    const auto& params = CommandLineParams();
    return !params.empty() && params.front() == param;
}

int64_t FileBlocks(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(SysPath(path), ec);
    return ec ? 0 : static_cast<int64_t>(size / 128);
}

int64_t FileBlocks(const TPackFile& file) {
    return file.IsOpen() ? static_cast<int64_t>(file.Size() / 128) : 0;
}

bool IsComparisonIssue(int32_t n) {
    if (!Settings.DispCompMeigaraChartFlag || Settings.CompMeigaraNo == 0) return false;
    int32_t index = 0;
    return MeigaraCodeToIndex(NumToText(static_cast<float>(Settings.CompMeigaraNo)), index) &&
           index == n;
}

// Going down from position F, the position whose files from there on hold `need` day slots.
int32_t PositionHolding(int64_t need, int32_t filesInRange, int32_t firstNumber) {
    int64_t sum = 0;
    int32_t k = filesInRange;
    for (;;) {
        sum += SlotsOfFile(firstNumber + k - 1);
        if (k <= 1 || sum >= need) return k;
        --k;
    }
}

int32_t MultiIssueFirstPosition(int32_t filesInRange) {
    const int32_t c = CandleDotWidth();
    switch (Settings.AshiKind) {
    case 0:
        return c < 3 ? filesInRange - 6 : c == 3 ? filesInRange - 5 : filesInRange - 3;
    case 1:
        if (c < 4) return 1;
        return MainState.ClientWidth <= 1200 ? filesInRange - 10 : filesInRange - 14;
    default:
        return 1;
    }
}

// Enough files for the bars the chart shows plus the indicators' run-in; missing files at
// the front are passed over.
int32_t ChartWidthFirstPosition(int32_t filesInRange, int32_t firstNumber) {
    const int32_t shown = SafeRound(static_cast<float>(
        CheckedFloatDiv(MainState.ChartBox.Width(), CandleDotWidth())));
    const int64_t vis = static_cast<int64_t>(shown) + MaxSisuPeriod + 200;
    int64_t sum = 0;
    int32_t k = filesInRange;
    while (k > 0 && sum < vis) {
        sum += SlotsOfFile(firstNumber + k - 1);
        --k;
    }
    if (k <= 0 || sum == 0) return 1;
    int32_t s = k + 1;
    while (s < filesInRange && SlotsOfFile(firstNumber + s - 1) == 0) ++s;
    return s;
}

bool WantsLongHistory() {
    if (Settings.DispMode != 8) return false;
    const int32_t ashi = Settings.AshiKind;
    return ashi == 2 || ashi == 3 || MainState.LeftArrowPressed ||
           (ashi == 1 && Settings.AshiDot <= 1);
}

// Each array whole at once: one large clear instead of a short one per position.
template <typename TArray>
void ClearWhole(TArray& array) {
    static_assert(std::is_trivial_v<TArray> && TArray::Count == MaxPackFileCount + 1);
    std::memset(array.Items, 0, sizeof array.Items);
}

void ClearLoadPositions(TPackTable& table) {
    ClearWhole(table.BlockPos);
    ClearWhole(table.FileNames);
    ClearWhole(table.BarsOfFile);
    ClearWhole(table.FirstDate);
    ClearWhole(table.LastDate);
    ClearWhole(table.MarketBytes);
}

// "YYMMDD" widened to eight digits the way the load's file ranges compare.
std::string EightDigitDate(std::string_view date) {
    if (date.size() != 6) return std::string(date);
    return (date.substr(0, 2) < "50" ? "20" : "19") + std::string(date);
}

// Bar whose date equals key, searched between bars 2 and KabukaCount; 0 when none.
int32_t FindKenriBarExact(std::string_view key) {
    int32_t lo = 2, hi = KabukaCount;
    do {
        const int32_t mid = lo + (hi - lo) / 2;
        if (mid <= 0 || mid > MaxBarCount) return 0;
        switch (CompareDateStr(KabukaData->Rec[mid].Date.View(), key)) {
        case -1: lo = mid; break;
        case 1: hi = mid; break;
        case 0: return mid;
        default: return 0;
        }
    } while (hi - lo > 1);
    return 0;
}

// First bar after key among bars 1..KabukaCount; 0 when no pair of bars encloses it.
int32_t FindKenriBarAfter(std::string_view key) {
    int32_t lo = 1, hi = KabukaCount;
    do {
        const int32_t mid = lo + (hi - lo) / 2;
        if (mid <= 0 || mid >= MaxBarCount) return 0;
        const int a = CompareDateStr(KabukaData->Rec[mid].Date.View(), key);
        const int b = CompareDateStr(KabukaData->Rec[mid + 1].Date.View(), key);
        if (a == -1 && b == 1) return mid + 1;
        if (a == 1 && b == -1) return mid;
        if (a == -1 && b == -1) lo = mid;
        else if (a == 1 && b == 1) hi = mid;
        else return 0;
    } while (hi - lo > 1);
    return 0;
}

void MarkKenriDays(int32_t n) {
    const int index = MainState.KenriList.IndexOfName(
        NumToText(static_cast<float>(MeigaraList->Rec[n].Code)));
    if (index < 0) return;
    auto records = std::make_unique<TFieldTable>();
    auto parts = std::make_unique<TFieldTable>();
    const int32_t count = SplitFields(',', MainState.KenriList.ValueFromIndex(index), *records);
    for (int32_t r = 1; r <= count; ++r) {
        SplitFields(':', (*records)[r], *parts);
        if (!(*parts)[1].empty()) MarkKenriBar(n, (*parts)[1]);
    }
}

void ShowReadFault() {
    switch (FaultClassOf(std::current_exception())) {
    case TFaultClass::Range:
        ShowMsgBox("株価ファイルの範囲エラーがありました。", "", 3);
        break;
    case TFaultClass::IntOverflow:
        ShowMsgBox("株価ファイルに整数オーバーフローエラーがありました。", "", 3);
        break;
    case TFaultClass::DivByZero:
        ShowMsgBox("株価ファイルにゼロ除算エラーがありました。", "", 3);
        break;
    case TFaultClass::InOut:
        break;
    default:
        ShowMsgBox("株価ファイルにエラーがありました。", "", 3);
        break;
    }
}

// The load writes every byte of bars 1 up to the last one its files' records went to, and
// of nothing else, so it clears only the rest of the bar array instead of all of it first:
// the bytes before bar 1 when it starts, and when the files are read (or when it fails
// before that) the bars behind the last written up to where the block's zero mark says
// the bars are zero already. The result is the same bytes as a clear first.
void ClearBarsBeforeFirst(TKabukaDataBlock& bars) {
    bars.Spare = 0;
    std::memset(&bars.Rec[0], 0, sizeof(TKabukaRec));
}

// A load from one named pack file: the table then describes a one-file series, until the
// next load without a name parses the list again.
void ReadNamedPackFile(int32_t mode, const std::string& path, int32_t n, bool& ok,
                       int32_t& lastBarWritten) {
    int32_t dayOffset = 0;
    int32_t market = 0;
    const int32_t c = ReadPackFile(mode, 1, n, path, dayOffset, market, ok, &lastBarWritten);
    KabukaCount = c;
    if (c <= 0) return;
    TPackTable& table = *PackTable;
    Settings.PackNo = 1;
    for (int32_t k = 0; k <= MaxPackListEntries; ++k) table.FilesPerRange[k] = 0;
    table.FilesPerRange[1] = 1;
    table.BarsOfFile[1] = c;
    table.MarketBytes[1] = market;
    table.FileNames[1] = path;
}

// Reads positions start..F of the selected range into KabukaData and returns the day
// offset behind the last bar; lastBarWritten as ReadPackFile raises it.
int32_t ReadPackRange(int32_t mode, int32_t n, const std::string& folder, char letter,
                      int32_t start, int32_t filesInRange, int32_t firstNumber,
                      TOpenPackFiles& files, bool& ok, int32_t& lastBarWritten) {
    TPackTable& table = *PackTable;
    const bool daily = Settings.AshiKind == 0;
    // Reading one file earlier helps the multi-issue view only while the room rule lets the
    // start move down; once it pushes the start back up, the lowest start that fitted is
    // read and the restarts end.
    bool mayRestart = Settings.WideMeigaraFlag && filesInRange > 1;
    int32_t previousStart = std::numeric_limits<int32_t>::max();
    for (;;) {
        start = FitPackRoom(start, filesInRange, firstNumber);
        if (start >= previousStart) {
            start = previousStart;
            mayRestart = false;
        }
        previousStart = start;

        int32_t dayOffset = 0;
        bool restart = false;
        for (int32_t j = start; j <= filesInRange && !restart; ++j) {
            if (dayOffset >= MaxBarCount) break;
            const int32_t number = firstNumber + j - 1;
            const std::string fileName = PackFileNameOf(letter, number);
            const std::string path = JoinPath(folder, fileName);
            if (daily && fileName.find("Q00") != std::string::npos) continue;
            std::shared_ptr<TPackFile> opened;
            TPackFile* file = FindOpenPackFile(&files, number, path);
            if (!file) {
                opened = OpenSharedPackFile(path);
                file = opened.get();
            }
            if (daily && FileBlocks(*file) >= LongHistoryRejectBlocks) continue;

            int32_t market = 0;
            const int32_t c = ReadPackFile(mode, j, n, *file, dayOffset, market, ok, &lastBarWritten);
            KabukaCount = CheckedAdd(KabukaCount, c);

            if (mayRestart && start > 1) {
                const int32_t dot = CandleDotWidth();
                const int32_t need = dot == 0 || Settings.WideMeigaraX == 0
                                         ? 0 : MainState.ChartBox.Width() / dot - 3;
                if (need > 0 && KabukaCount < need) {
                    start = std::max(start - 1, 1);
                    ClearBlock(*KabukaData);
                    lastBarWritten = 0;
                    KabukaCount = 0;
                    ClearLoadPositions(table);
                    restart = true;
                    continue;
                }
            }
            table.FileNames[j] = path;
            table.MarketBytes[j] = market;
            table.BarsOfFile[j] = c;
        }
        if (!restart) return dayOffset;
    }
}

}  // namespace

std::string GetPackListText() {
    switch (Settings.DataKind) {
    case 3: return NormalizeListText(Settings.QpacDayFile.View());
    case 5: return NormalizeListText(Settings.DpacDayFile.View());
    default: return std::string();
    }
}

std::vector<std::string> ExpandPackList(std::string_view text, int32_t n, int32_t& count,
                                        std::string& name) {
    std::vector<std::string> names;
    const std::string list = NormalizeListText(text);
    auto fields = std::make_unique<TFieldTable>();
    const int32_t entries = SplitFields(',', list, *fields);
    for (int32_t i = 1; i <= entries && names.size() < MaxPackListEntries; ++i) {
        const std::string_view entry = TrimBlanks((*fields)[i]);
        if (FindSjisChar(entry, '-') == std::string_view::npos) {
            names.emplace_back(entry.substr(0, 10));
            continue;
        }
        const int32_t last = RangeLastNumber(entry);
        for (int32_t k = NumberAt(entry, 1, 2); k <= last && names.size() < MaxPackListEntries; ++k)
            names.push_back(PackFileNameOf(entry[0], k));
    }
    count = static_cast<int32_t>(names.size());
    name.clear();
    if (n == 0 && !names.empty()) name = names.back();
    else if (n >= 1 && n <= count) name = names[static_cast<std::size_t>(n - 1)];
    return names;
}

std::string GetPackFileName(int32_t n) {
    if (n < 0 || n > MaxPackFileCount) return std::string();
    switch (Settings.DataKind) {
    case 3: return PackFileNameOf('Q', n);
    case 5: return PackFileNameOf('K', n);
    default: return std::string();
    }
}

int32_t ReadPackDaySlots(int32_t n) {
    const std::string name = GetPackFileName(n);
    if (name.empty()) return 0;
    TPackFile file(JoinPath(GetDataFolder(), name));
    return DaySlotsOf(file);
}

namespace {

// The list parse of LoadPackList; the files it opens for their headers stay in `files`.
std::string ParsePackList(TOpenPackFiles& files) {
    const std::string text = GetPackListText();
    if (text.empty()) return std::string();

    TPackTable& table = *PackTable;
    std::vector<std::string_view> fields;
    SplitFieldViews(',', text, fields);
    const auto count = static_cast<int32_t>(fields.size());
    int32_t highest = 0;  // highest file number the list names
    for (int32_t i = 1; i <= MaxPackListEntries; ++i) {
        if (i > count) {
            table.PackNames[i].Clear();
            table.FilesPerRange[i] = 0;
            table.ListEntries[i].Clear();
            continue;
        }
        const std::string_view entry = TrimBlanks(fields[static_cast<std::size_t>(i - 1)]);
        const std::size_t hyphen = FindSjisChar(entry, '-');
        if (hyphen != std::string_view::npos) {
            table.PackNames[i] = entry.substr(0, std::min<std::size_t>(hyphen, 5));
            table.FilesPerRange[i] = RangeLastNumber(entry) - NumberAt(entry, 1, 2) + 1;
            highest = std::max(highest, RangeLastNumber(entry));
        } else {
            table.PackNames[i] = entry;
            table.FilesPerRange[i] = 1;
            highest = std::max(highest, NumberAt(entry, 1, std::string_view::npos));
        }
        table.ListEntries[i] = entry;
    }
    table.Count = count;
    if (Settings.PackNo == 0) Settings.PackNo = count;
    std::string name;
    if (Settings.PackNo >= 1 && Settings.PackNo <= MaxPackListEntries)
        name = table.PackNames[Settings.PackNo].Str();

    // Every number up to the highest listed one: "Q00" is optional and a list need not
    // begin at 01, so a missing file is no end of the series.
    highest = std::min(highest, MaxPackFileCount);
    const std::string folder = GetDataFolder();
    files.clear();
    files.reserve(static_cast<std::size_t>(highest + 1));
    for (int32_t k = 0; k <= MaxPackFileCount; ++k) {
        int32_t daySlots = 0;
        if (k <= highest) {
            const std::string fileName = GetPackFileName(k);
            files.push_back(fileName.empty() ? std::make_shared<TPackFile>()
                                             : OpenSharedPackFile(JoinPath(folder, fileName)));
            daySlots = DaySlotsOf(*files.back());
        }
        table.DaySlots[k] = daySlots < DaySlotsLimit ? daySlots : 0;
    }
    return name;
}

}  // namespace

std::string LoadPackList() {
    TOpenPackFiles files;
    return ParsePackList(files);
}

namespace {

// ChooseFirstPackPosition, looking at "Q00" through the load's open files when it has them.
int32_t ChooseFirstPosition(int32_t n, int32_t filesInRange, int32_t firstNumber,
                            TOpenPackFiles* files) {
    int32_t s = 1;
    if (Settings.ChartKind == PointAndFigureChart || IsComparisonIssue(n)) {
        s = 1;
    } else if (Settings.DispMode == 4) {
        s = MultiIssueFirstPosition(filesInRange);
    } else if (Settings.DispMode == 0 || Settings.DispMode == 1) {
        const int64_t need = Settings.DispMode == 0
                                 ? static_cast<int64_t>(Settings.SimCalcPriod) * 30
                                 : static_cast<int64_t>(Settings.SimBackTestCalcPriod) * 250;
        s = PositionHolding(need + 100, filesInRange, firstNumber);
    } else if (MainState.mnReadDataWithinChart && Settings.AshiKind == 0 && Settings.AshiDot > 0) {
        s = ChartWidthFirstPosition(filesInRange, firstNumber);
    }
    if (s < 1 || IsFirstParam("makenewqpac")) s = 1;

    if (MainState.mnKasoTrade && Settings.AshiKind == 0) {
        s = KasoTradeFirstPosition;
    } else if (WantsLongHistory()) {
        const std::string q00 = JoinPath(Settings.QpacDir.View(), "Q00");
        const TPackFile* open = FindOpenPackFile(files, 0, q00);
        std::error_code ec;
        if (open ? open->IsOpen() : fs::is_regular_file(SysPath(q00), ec)) {
            MainState.LeftArrowPressed = false;
            MainState.RightArrowPressed = false;
            const int64_t blocks = open ? FileBlocks(*open) : FileBlocks(q00);
            if (blocks == LongHistoryFileBlocks[0] || blocks == LongHistoryFileBlocks[1]) s = 0;
        }
    }
    // A start behind the range would load nothing at all.
    if (filesInRange >= 1 && s > filesInRange) s = filesInRange;
    return s;
}

}  // namespace

int32_t ChooseFirstPackPosition(int32_t n, int32_t filesInRange, int32_t firstNumber) {
    return ChooseFirstPosition(n, filesInRange, firstNumber, nullptr);
}

int32_t FitPackRoom(int32_t start, int32_t filesInRange, int32_t firstNumber) {
    int64_t total = 0;
    for (int32_t k = start; k <= filesInRange; ++k) total += SlotsOfFile(firstNumber + k - 1);
    if (total <= MaxBarCount) return start;
    int32_t k = start;
    while (total >= MaxBarCount && k < filesInRange && k < MaxPackFileCount) {
        total -= SlotsOfFile(firstNumber + k - 1);
        ++k;
    }
    return k;
}

int32_t FindPackNoByDate(int32_t bar) {
    if (!KabukaData || bar < 1 || bar > MaxBarCount) return 0;
    const std::string date = EightDigitDate(KabukaData->Rec[bar].Date.View());
    const TPackTable& table = *PackTable;
    int32_t j = 1;
    while (j <= MaxPackFileCount && table.FirstDate[j].Empty()) ++j;
    for (; j <= MaxPackFileCount && !table.FirstDate[j].Empty(); ++j) {
        if (EightDigitDate(table.FirstDate[j].View()) <= date &&
            date <= EightDigitDate(table.LastDate[j].View()))
            return j;
    }
    return 0;
}

void MarkKenriBar(int32_t n, std::string_view date) {
    if (!KabukaData) return;
    const std::string_view key = date.size() > 2 ? date.substr(2, 6) : std::string_view();
    int32_t i = FindKenriBarExact(key);
    if (i != 0) {
        KabukaData->Rec[i].KenriDate = KabukaData->Rec[i].Date.View();
    } else if (Settings.AshiKind != 0) {
        i = FindKenriBarAfter(key);
        if (i != 0) KabukaData->Rec[i].KenriDate = key;
    }
    if (i <= 1 || !MainState.mnHeikatuKenri) return;
    auto fields = std::make_unique<TFieldTable>();
    if (FindKenriRecord(n, KabukaData->Rec[i].KenriDate.View(), *fields))
        AdjustKabukaForKenri(n, i + 1, i, *KabukaData, MainState.DispStartDno,
                             SisuPeriodTable.IdoKind);
}

int32_t ReadPackKabuka(int32_t mode, const std::string& name, int32_t n, bool& ok) {
    ok = true;
    KabukaCount = 0;
    const uint8_t kind = Settings.DataKind;
    if (kind != 3 && kind != 4 && kind != 5) return 0;
    if (!KabukaData || !MeigaraList) return 0;

    TPackTable& table = *PackTable;
    std::string folder;
    std::string path;
    // The folder is looked at once for all the files of the load.
    const TFolderLookScope folderLook;
    TOpenPackFiles files;  // closed when the load ends
    try {
        if (Settings.PackNo < 1 || Settings.PackNo > table.Count) Settings.PackNo = table.Count;
        if (name.empty()) {
            folder = GetDataFolder();
            const std::string first = ParsePackList(files);
            if (first.empty()) return 0;
            path = JoinPath(folder, first);
        } else {
            path = name;
        }
        if (table.Count == 0) {
            ok = false;
            return 0;
        }
    } catch (...) {
        return 0;
    }

    int32_t lastBarWritten = 0;
    bool barsCleared = false;  // every bar the files did not write is cleared
    try {
        ClearBarsBeforeFirst(*KabukaData);
        KabukaCount = 0;
        ClearLoadPositions(table);
        table.BarsPerDaySlot = mode == 0 && Settings.AshiKind == 0;

        if (!name.empty()) {
            ReadNamedPackFile(mode, path, n, ok, lastBarWritten);
            ClearBarsBehind(*KabukaData, lastBarWritten);
            barsCleared = true;
        } else {
            const int32_t entry = Settings.PackNo;
            const int32_t filesInRange = table.FilesPerRange[entry];
            const std::string_view packName = table.PackNames[entry].View();
            const int32_t firstNumber = NumberAt(packName, 1, 2);
            const int32_t start = ChooseFirstPosition(n, filesInRange, firstNumber, &files);
            const int32_t dayOffset = ReadPackRange(mode, n, folder, packName[0], start,
                                                    filesInRange, firstNumber, files, ok,
                                                    lastBarWritten);
            ClearBarsBehind(*KabukaData, lastBarWritten);
            barsCleared = true;

            if (IsDeveloperRun() && MaxBarCount - dayOffset < RoomWarningSlots) {
                ShowMessage("データ数が" + NumToText(MaxBarCount) + "まで後空きが" +
                            NumToText(static_cast<float>(MaxBarCount - dayOffset)) + "個までになりました。");
            }
            if (KabukaCount > 0) MarkKenriDays(n);
            if (Settings.AshiKind >= 1 && Settings.AshiKind <= 3)
                KabukaCount = AggregateKabukaBars(Settings.AshiKind, *KabukaData, KabukaCount);
        }

        ok = true;
        while (KabukaCount > 0 && KabukaCount <= MaxBarCount &&
               KabukaData->Rec[KabukaCount].Close == 0)
            --KabukaCount;
        if (KabukaCount < 0 || KabukaCount > MaxBarCount) KabukaCount = 0;
        return KabukaCount;
    } catch (...) {
        if (!barsCleared) ClearBarsBehind(*KabukaData, lastBarWritten);
        ShowReadFault();
        KabukaCount = 0;
        return 0;
    }
}
