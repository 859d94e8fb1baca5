#include "packs/sinyo_import.h"

#include "core/message_box.h"
#include "core/field_split.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/record_files.h"
#include "data/sinyo_records.h"
#include "data/text_lines.h"
#include "packs/dpac_form_state.h"
#include "packs/local_day_add.h"
#include "packs/sinyo_link.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Ends the run after its message; failed stays 1.
struct TRunEnd {};

[[noreturn]] void EndRun(const std::string& text, int kind = 3) {
    ShowMsgBox(text, "", kind);
    throw TRunEnd{};
}

std::function<bool(const fs::path&)> InstallHook;

constexpr int kLastEntry = 100;

void SetPrompt(std::string& label, const std::string& text, bool pump = true) {
    label = text;
    if (pump) PumpMessages(1);
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsWeeklyName(std::string_view name) { return LowerAscii(name.substr(0, 8)) == "syumatsu"; }

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// name without its first occurrence of part.
std::string WithoutFirst(std::string name, std::string_view part) {
    const std::size_t at = name.find(part);
    if (at != std::string::npos) name.erase(at, part.size());
    return name;
}

std::string InputPath(const std::string& name) { return JoinPath(DpacFormState.SinyoInDir, name); }

// Two digits with a leading zero; a value outside 0..99 gives another width.
std::string TwoDigits(int32_t v) { return v >= 0 && v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

// "yymmdd" from the three numbers; empty for a date error.
std::string DateText(int32_t year, int32_t month, int32_t day) {
    if (year == 0 || month == 0 || day == 0) return {};
    if (year > 99) year %= 100;
    if (year < 0 || month < 0 || day < 0) return {};
    std::string date = TwoDigits(year) + TwoDigits(month) + TwoDigits(day);
    if (date.size() != 6 || date[0] < '0' || date[0] > '9') return {};
    return date;
}

// "yymmdd" from a text "year/month/day"; empty for a date error.
std::string SlashDate(std::string_view text) {
    std::vector<std::string_view> f;
    SplitFieldViews('/', text, f);
    if (f.size() != 3) return {};
    return DateText(TextToInt(f[0]), TextToInt(f[1]), TextToInt(f[2]));
}

[[noreturn]] void DateError() {
    EndRun("信用残ファイルの日付に誤りがあります。(正しい日付 ex 2002/08/02)");
}

// ---------------------------------------------------------------------------------------
// The steps every kind shares for one line of a known issue.

// The issue's records: empty ones when it has none yet (the write gives it the record
// after the last one of Sinyo.Dat). False when they cannot be read: the line is skipped.
bool LoadIssueRecords(int32_t index) {
    if (MeigaraInfo->Rec[index].SinyoRecNo < 1) {
        ClearSinyoBuffers();
        return true;
    }
    return ReadSinyoData(index);
}

void StoreEntry(TSinyoEntry& e, const std::string& date, std::string_view buy, std::string_view sell) {
    e.Date = date;
    e.KaiZan = ShortTextToInt(buy);
    e.UriZan = ShortTextToInt(sell);
}

void WriteIssueRecords(TSinyoImportRun& run, int32_t index) {
    if (WriteSinyoData(index)) run.Written[static_cast<std::size_t>(index)] = 1;
}

// The issue of a code text when it is known and not yet written from this file; 0 else.
int32_t PendingIssue(const TSinyoImportRun& run, std::string_view code) {
    int32_t index = 0;
    if (!run.Codes.Find(code, index) || index < 1 || index > MaxMeigaraCount) return 0;
    return run.Written[static_cast<std::size_t>(index)] ? 0 : index;
}

// A date older than a full SinyoRec: only an entry of the same date in Sinyo1Rec, else in
// Sinyo2Rec, takes the balances; then the records are written.
void StoreInOlderRecord(TSinyoImportRun& run, int32_t index, const std::string& date, std::string_view buy,
                        std::string_view sell) {
    for (TSinyoRec* rec : {&Sinyo1Rec, &Sinyo2Rec})
        for (int e = kLastEntry; e >= 1; --e)
            if (rec->Entries[e].Date == date) {
                StoreEntry(rec->Entries[e], date, buy, sell);
                WriteIssueRecords(run, index);
                return;
            }
}

// Places the date and stores the balances: in SinyoRec when it has a place for it, else in
// an entry of the same date of the older records.
void StoreBalances(TSinyoImportRun& run, int32_t index, const std::string& date, std::string_view buy,
                   std::string_view sell) {
    const int32_t entryNo = PlaceSinyoEntry(date, run.Chain);
    if (entryNo > 0) {
        StoreEntry(SinyoRec.Entries[entryNo], date, buy, sell);
        WriteIssueRecords(run, index);
    } else {
        StoreInOlderRecord(run, index, date, buy, sell);
    }
}

// ---------------------------------------------------------------------------------------
// Work copies of the margin files for the import of one input file.

class TWorkCopies {
public:
    // Copies Sinyo.Dat and the older files of the chain beside them; false after a failure.
    bool Make(const TSinyoChain& chain) {
        struct {
            const char* Name;
            const char* Temp;
            bool Used;
        } const files[] = {{"Sinyo2.Dat", "Sinyo2.Tmp", chain.HasSinyo2},
                           {"Sinyo1.Dat", "Sinyo1.Tmp", chain.HasSinyo1},
                           {"Sinyo.Dat", "Sinyo.Tmp", true}};
        std::string paths[3];  // Sinyo2, Sinyo1, Sinyo
        for (int k = 0; k < 3; ++k) {
            if (!files[k].Used) continue;
            const fs::path target = SysPath(JoinPath(Settings.SinyoDir.View(), files[k].Name));
            std::string contents;
            if (!ReadWholeFile(target, contents)) return false;
            std::FILE* copy = set_.Add(target, nullptr, files[k].Temp);
            if (!copy) return false;
            if ((!contents.empty() && std::fwrite(contents.data(), 1, contents.size(), copy) != contents.size()) ||
                std::fflush(copy) != 0)
                return false;
            paths[k] = PathText(target.parent_path() / files[k].Temp);
        }
        redirect_.emplace(paths[2], paths[1], paths[0]);
        return true;
    }
    // Syncs the copies and renames them over the margin files, Sinyo.Dat last.
    bool Install() {
        redirect_.reset();
        return set_.Commit(nullptr, InstallHook);
    }

private:
    TAtomicFileSet set_;
    std::optional<TScopedSinyoFiles> redirect_;
};

// The issue fields an import changes, to be put back when its file fails.
class TIssueFieldsSnapshot {
public:
    TIssueFieldsSnapshot() : listsChanged_(MainState.ListsChanged) {
        fields_.reserve(MaxMeigaraCount);
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            const int32_t recNo = MeigaraInfo->Rec[i].SinyoRecNo;  // packed fields: copied first
            const int16_t kind = MeigaraInfo->Rec[i].TaishakuKind;
            fields_.emplace_back(recNo, kind);
        }
    }
    void Restore() const {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            MeigaraInfo->Rec[i].SinyoRecNo = fields_[static_cast<std::size_t>(i - 1)].first;
            MeigaraInfo->Rec[i].TaishakuKind = fields_[static_cast<std::size_t>(i - 1)].second;
        }
        MainState.ListsChanged = listsChanged_;
    }

private:
    std::vector<std::pair<int32_t, int16_t>> fields_;
    bool listsChanged_;
};

// ---------------------------------------------------------------------------------------
// The run.

// Checks the name of one box against the source and unpacks a vendor archive; the name of
// the file to open (upper case, without ".TXT" for kinds T and Z).
std::string CheckName(int source, std::string name) {
    const bool matches = (source == 0 || source == 1)   ? name[0] == 'S'
                         : source == 2                  ? name[0] == 'Z'
                         : source == 3                  ? IsWeeklyName(name)
                                                        : true;
    if (!matches) EndRun("信用データソースとファイル名が違います。", 4);
    const std::string& folder = DpacFormState.SinyoInDir;
    if (source == 3) {
        name = WithoutFirst(name, ".TXT");
        if (name.size() != 18) EndRun("ファイル名に誤りがあります。(" + name + ") ? ");
        if (!RecordFileExists(InputPath(name + ".TXT")))
            EndRun("指定のファイルがありません(" + folder + "\\" + name + ")");
    } else if (source == 2) {
        if (name.find(".ZIP") != std::string::npos && ExtractArchiveToFolder(folder, name)) {
            std::error_code ec;
            fs::remove(SysPath(InputPath(name)), ec);
            name = name.substr(0, name.size() - 4) + ".TXT";
        }
        name = WithoutFirst(name, ".TXT");
        if (name.size() != 9) EndRun("ファイル名に誤りがあります。(" + name + ") ? ");
        if (!RecordFileExists(InputPath(name + ".TXT"))) EndRun(name + ".TXTのファイルがありません。");
    }
    return name;
}

// The date of the opened file; the input stands after the lines its kind reads for it.
std::string ReadFileDate(char kind, TSinyoInputFile& in, const std::string& first) {
    std::string date;
    switch (kind) {
    case 'S': date = SlashDate(first); break;
    case 'T': {
        std::string line = first;
        std::size_t at;
        while ((at = line.find("申込み現在")) == std::string::npos)
            if (!in.ReadLine(line)) DateError();
        if (in.Next >= in.Lines.size()) DateError();  // nothing after the date line
        date = SlashDate(std::string_view(line).substr(0, at));
        break;
    }
    case 'Z': {
        std::vector<std::string_view> f;
        SplitFieldViews(',', first, f);
        if (f.size() != 10) DateError();
        const std::string_view d = f[3];
        auto part = [d](std::size_t at) { return at < d.size() ? TextToInt(d.substr(at, 2)) : 0; };
        date = DateText(part(2), part(4), part(6));
        in.Next = 0;  // every line, the first too, is a data line
        break;
    }
    default: return {};  // no import reads a file of another kind
    }
    if (date.empty()) DateError();
    return date;
}

void ImportFile(TSinyoImportRun& run, const std::string& name) {
    TDpacFormState& form = DpacFormState;
    std::fill(run.Written.begin(), run.Written.end(), 0);
    const char kind = IsWeeklyName(name) ? 'T' : name[0];
    SetPrompt(form.SinyoPrompt2, kind == 'T' ? name.substr(8, 8) : name);

    TSinyoInputFile in;
    in.Name = name;
    const std::string path =
        kind == 'S' ? InputPath(name.substr(0, name.find('.')) + ".DAT") : InputPath(name + ".TXT");
    std::string first;
    if (!ReadTextLines(path, in.Lines) || !in.ReadLine(first))
        EndRun("指定のﾌｧｲﾙがｵｰﾌﾟﾝ出来ません。\r\n" + name);
    const std::string date = ReadFileDate(kind, in, first);
    if (kind == 'S') {
        std::string_view named = TrimRight(std::string_view(name).substr(1, 10));
        named = named.substr(0, named.find('.'));
        if (named != date) EndRun("ﾌｧｲﾙ名とﾃﾞｰﾀの日付が違います(" + name + ")");
    }
    if (kind != 'S' && kind != 'T' && kind != 'Z') return;

    const TIssueFieldsSnapshot fields;
    TWorkCopies copies;
    const char* const tempFault = "ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。";
    if (!copies.Make(run.Chain)) EndRun(tempFault);
    try {
        switch (kind) {
        case 'S': ImportSinyoDailyFile(run, in, date); break;
        case 'T': ImportSinyoWeeklyFile(run, in, date); break;
        default: ImportSinyoVendorFile(run, in, date); break;
        }
    } catch (const TSinyoFileFault& fault) {
        fields.Restore();
        EndRun(fault.Text);
    } catch (...) {
        fields.Restore();
        EndRun("信用データの取込み中にエラーが起きました。(" + name + " " + std::to_string(in.LineNo()) + "行目)");
    }
    if (!copies.Install()) {
        fields.Restore();
        EndRun(tempFault);
    }
}

void Run(uint8_t& failed, const TSinyoChain& chain) {
    TDpacFormState& form = DpacFormState;
    std::string names[5] = {form.SinyoFName1, form.SinyoFname2, form.SinyoFname3, form.SinyoFname4,
                            form.SinyoFname5};
    bool any = false;
    for (std::string& name : names) {
        name = UpperShortStr(name);
        any = any || !name.empty();
    }
    if (!any) EndRun("テキストファイル名がありません。");
    const int source = Settings.SinyoDataSourceNo - 1;
    for (std::string& name : names)
        if (!name.empty()) name = CheckName(source, name);

    if (!MainState.SinyoDataOpen || !RecordFileExists(JoinPath(Settings.SinyoDir.View(), "Sinyo.Dat")))
        EndRun("SINYO.DATﾌｧｲﾙがありません。\r\n作成後実行して下さい。");
    SetPrompt(form.SinyoPrompt1, "書込中...");
    TSinyoImportRun run;
    run.Chain = chain;
    run.Written.assign(MaxMeigaraCount + 1, 0);
    for (const std::string& name : names)
        if (!name.empty()) ImportFile(run, name);
    failed = 0;
}

}  // namespace

bool TSinyoInputFile::ReadLine(std::string& line) {
    if (Next >= Lines.size()) return false;
    line = Lines[Next++];
    return true;
}

void SetSinyoInstallHook(std::function<bool(const fs::path&)> hook) { InstallHook = std::move(hook); }

void ImportSinyoFiles(uint8_t& failed) {
    failed = 1;
    TSinyoChain chain;
    chain.HasSinyo1 = RecordFileExists(JoinPath(Settings.SinyoDir.View(), "Sinyo1.dat"));
    chain.HasSinyo2 = RecordFileExists(JoinPath(Settings.SinyoDir.View(), "Sinyo2.dat"));
    if (Settings.DataKind != 3 && Settings.DataKind != 5) return;
    try {
        Run(failed, chain);
    } catch (const TRunEnd&) {
    }
    StoreSinyoFileDate();
}

// ---------------------------------------------------------------------------------------
// Kind S: "code,buy,sell" lines after the date line.

namespace {

// Entries whose date does not begin with a digit are cleared; the empty ones are squeezed
// out, the later entries moving down.
void TidySinyoRec() {
    int to = 1;
    for (int e = 1; e <= kLastEntry; ++e) {
        TSinyoEntry& entry = SinyoRec.Entries[e];
        if (entry.Date.Empty() || entry.Date.View()[0] < '0' || entry.Date.View()[0] > '9') continue;
        if (to != e) SinyoRec.Entries[to] = entry;
        ++to;
    }
    for (; to <= kLastEntry; ++to) std::memset(&SinyoRec.Entries[to], 0, sizeof(TSinyoEntry));
}

// Balances count from 13 May 2005 on; older dates are stored without them.
bool DailyDateHasBalances(const std::string& date) {
    const int32_t yy = TextToInt(date.substr(0, 2));
    const int32_t mm = TextToInt(date.substr(2, 2));
    const int32_t dd = TextToInt(date.substr(4, 2));
    return (yy >= 6 && yy <= 99) || (yy == 5 && (mm >= 6 || (mm == 5 && dd >= 13)));
}

void ImportDailyLine(TSinyoImportRun& run, const std::string& line, const std::string& date) {
    if (TrimBlanks(line).empty()) return;
    const std::string_view code = TrimRight(std::string_view(line).substr(0, 4));
    if (code.size() != 4) return;
    const int32_t index = PendingIssue(run, code);
    if (index == 0) return;
    SetPrompt(DpacFormState.SinyoPrompt3, std::string(code), false);
    if (!LoadIssueRecords(index)) return;
    TidySinyoRec();
    const int32_t entryNo = PlaceSinyoEntry(date, run.Chain);
    std::vector<std::string_view> f;
    SplitFieldViews(',', line, f);
    if (f.size() != 3 || entryNo <= 0) return;
    TSinyoEntry& e = SinyoRec.Entries[entryNo];
    if (DailyDateHasBalances(date)) {
        StoreEntry(e, date, f[1], f[2]);
    } else {
        e.Date = date;
    }
    WriteIssueRecords(run, index);
}

}  // namespace

void ImportSinyoDailyFile(TSinyoImportRun& run, TSinyoInputFile& in, const std::string& date) {
    std::string line;
    while (in.ReadLine(line)) {
        try {
            ImportDailyLine(run, line, date);
        } catch (const std::exception&) {
            // A fault skips the line.
        }
        if (in.LineNo() % 100 == 0) PumpMessages(1);
    }
}

// ---------------------------------------------------------------------------------------
// Kind T: the exchange's weekly table.

void ImportSinyoWeeklyFile(TSinyoImportRun& run, TSinyoInputFile& in, const std::string& date) {
    int32_t total = 0;
    for (int32_t i = MaxMeigaraCount - 1; i >= 1 && total == 0; --i)
        if (MeigaraList->Rec[i].Code != 0) total = i;
    if (total == 0) return;
    int32_t count = 0;
    std::string line;
    std::vector<std::string_view> f;
    while (in.ReadLine(line)) {
        ++count;
        SplitFieldViews(' ', line, f);
        if (f.size() <= 10 || TrimBlanks(line).empty()) continue;
        const std::string_view issue = TrimBlanks(f[1]);
        if (issue.size() != 5) continue;
        const std::string_view code = TrimBlanks(issue.substr(0, 4));
        if (code.size() != 4) continue;
        // A "▲" of its own in field 5 shifts the fields after it by one.
        const std::string_view sell = f[4] == "▲" ? f[6] : f[5];
        const int32_t index = PendingIssue(run, code);
        if (index == 0) continue;
        if (count % 100 == 0)
            SetPrompt(DpacFormState.SinyoPrompt3, std::to_string(count) + "/" + std::to_string(total) + "   ");
        if (!LoadIssueRecords(index)) continue;
        StoreBalances(run, index, date, f[3], sell);
    }
}

// ---------------------------------------------------------------------------------------
// Kind Z: the paid vendor's lines.

namespace {

std::string_view VendorField(const std::string& line, std::size_t k, std::vector<std::string_view>& f) {
    SplitFieldViews(',', line, f);
    return k <= f.size() ? f[k - 1] : std::string_view();
}

// The line of a group of one to five lines of one issue to import, by field 10 (v): the
// reference is v of the first line when positive, else the first non-zero v of lines 2 to
// 4; the last of lines 2 to 5 above it is taken, or else the line that gave it. With no
// reference (every v 0), the first line.
std::size_t ChooseVendorLine(const std::vector<int32_t>& v) {
    std::size_t ref = v.size();
    if (!v.empty() && v[0] > 0) ref = 0;
    for (std::size_t k = 1; ref == v.size() && k < std::min<std::size_t>(v.size(), 4); ++k)
        if (v[k] != 0) ref = k;
    if (ref == v.size()) return 0;
    std::size_t chosen = ref;
    for (std::size_t k = 1; k < v.size(); ++k)
        if (v[k] > v[ref]) chosen = k;
    return chosen;
}

}  // namespace

void ImportSinyoVendorFile(TSinyoImportRun& run, TSinyoInputFile& in, const std::string& date) {
    std::vector<std::string_view> f;
    std::vector<std::string> group;
    std::vector<int32_t> values;
    std::string held;
    bool holding = false;
    std::string line;
    while (holding || in.ReadLine(line)) {
        if (holding) {
            line = std::move(held);
            holding = false;
        }
        if (TrimBlanks(line).empty()) continue;
        const std::string code(VendorField(line, 2, f));
        if (code.size() != 4) continue;
        group.assign(1, line);
        std::string next;
        while (in.ReadLine(next)) {
            if (VendorField(next, 2, f) != code) {
                held = std::move(next);
                holding = true;
                break;
            }
            if (group.size() == 5)
                throw TSinyoFileFault{"同じ銘柄コードの行が6行以上続いています。(" + in.Name + " " +
                                      std::to_string(in.LineNo()) + "行目)"};
            group.push_back(std::move(next));
        }
        values.clear();
        for (const std::string& g : group) values.push_back(TextToInt(VendorField(g, 10, f)));
        const std::string& chosen = group[ChooseVendorLine(values)];

        const int32_t index = PendingIssue(run, VendorField(chosen, 2, f));
        if (index == 0) continue;
        SetPrompt(DpacFormState.SinyoPrompt3, code, false);
        if (!LoadIssueRecords(index)) continue;
        SplitFieldViews(',', chosen, f);
        const std::string buy(f.size() >= 9 ? f[8] : std::string_view());
        const std::string sell(f.size() >= 10 ? f[9] : std::string_view());
        StoreBalances(run, index, date, buy, sell);
        if (in.LineNo() % 100 == 0) PumpMessages(1);
    }
}
