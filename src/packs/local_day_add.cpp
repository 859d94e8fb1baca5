/*
 * Adds up to five day files of share prices to an existing pack file, with a one-letter source
 * code selecting the rules for names and dates. AddLocalDayFiles runs one TLocalRun: Prepare
 * checks the file names and unpacks archives, Run loads the pack into memory, and AddDay patches
 * that copy and installs it on disk after each day. A day installed earlier therefore stays in the
 * pack when a later one fails. Names, counts and prompts pass through the global DpacFormState.
 * Expected errors are reported where they occur and then end the run by throwing TRunEnd, which
 * AddLocalDayFiles catches.
 */
#include "packs/local_day_add.h"

#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/text_shape.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "data/archive_extract.h"
#include "data/data_paths.h"
#include "data/day_file_filter.h"
#include "data/issue_lookup.h"
#include "data/pack_format.h"
#include "data/rankings.h"
#include "data/sihyo_table.h"
#include "data/toraku_ratio_update.h"
#include "packs/dpac_form_state.h"
#include "packs/keta_files.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Ends the run; the failure flag stays set.
struct TRunEnd {};

bool IsDpac() { return Settings.DataKind == 5; }

// TRunEnd carries no text because the message has been shown here already; AddLocalDayFiles
// catches it apart from other exceptions, which get their message there.
[[noreturn]] void Fail(const std::string& text) {
    ShowMsgBox(text, "", 3);
    throw TRunEnd{};
}

void SetPrompt(std::string& label, const std::string& text) {
    label = text;
    PumpMessages(1);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Prepare calls this at the start; AddDay enables the ranking again once a day has got its date
// slot, so a run that ends before that leaves it off.
void DisableRanking() {
    Settings.RankingDate = "";
    MainState.mnRankingEnabled = false;
    MainState.pmWideRankingEnabled = false;
}

std::string PackOpenFailText() {
    return IsDpac() ? "DPACﾌｧｲﾙがｵｰﾌﾟﾝ出来ません。" : "QPACファイルがオープン出来ません。";
}

// What each letter accepts as a day file name and archive.
struct TNameRule {
    char Letter;
    std::size_t Length;         // exact length; 0 = any
    std::string_view DayTail;   // the name ends in it, at TailPos
    std::string_view ArchiveTail;
    std::size_t TailPos;        // 0-based position of the three letters; npos = the end
};
constexpr TNameRule kNameRules[] = {
    {'C', 0, "TXT", "ZIP", std::string_view::npos},
    {'M', 11, "CSV", "ZIP", 8},
    {'J', 11, "CSV", "LZH", std::string_view::npos},
    {'U', 12, "TXT", "ZIP", 9},
};

const TNameRule* NameRuleOf(char letter) {
    for (const TNameRule& r : kNameRules)
        if (r.Letter == letter) return &r;
    return nullptr;
}

[[noreturn]] void WrongName(const std::string& name) {
    ShowMsgBox("ファイル名に誤りがあります。(" + name + ") ? ", "", 3);
    DisableRanking();
    MainState.mnRankingCaption = "今日の株価ﾗﾝｷﾝｸﾞ";
    throw TRunEnd{};
}

// Checks one name of the boxes and unpacks its archive; the name of the day file to read.
std::string CheckName(char letter, std::string name, bool unpack) {
    const std::string& folder = DpacFormState.DpacInDir;
    if (letter == 'K') {
        if (name.size() < 14 || name[4] != '-') {
            ShowMessage("日付指定形式は、ex.2012-10-01.csvです。");
            WrongName(name);
        }
        return name;
    }
    if (letter == 'J' && name.size() != 11) {
        ShowMessage("株価情報は、ex. D060106.lzh/D060106.csv形式しか追加出来ません。");
        throw TRunEnd{};
    }
    const TNameRule* rule = NameRuleOf(letter);
    // The test for at least three characters keeps name.size() - 3 below from wrapping around,
    // which matters for C, whose length is free.
    if (!rule || (rule->Length != 0 && name.size() != rule->Length) || name.size() < 3 ||
        (letter == 'J' && name[0] != 'D'))
        WrongName(name);
    const std::size_t pos = rule->TailPos == std::string_view::npos ? name.size() - 3 : rule->TailPos;
    const std::string_view tail = std::string_view(name).substr(pos, 3);
    if (tail == rule->DayTail) return name;
    if (tail != rule->ArchiveTail) WrongName(name);

    std::string dayName = name;
    if (!unpack) {
        // The file the first run extracted.
        std::string lower(rule->DayTail);
        // 'C' - 'A' + 'a' is 'c', so D060106.LZH becomes D060106.csv. Nothing is unpacked here, as
        // the first run deletes the archive after extracting it.
        for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
        return dayName.replace(pos, 3, lower);
    }
    dayName.replace(pos, 3, rule->DayTail);
    std::vector<std::string> extracted;
    bool holdsDay = ExtractArchiveToFolder(folder, name, &extracted);
    if (holdsDay) {
        // The archive must hold the day file its name promises, at its top.
        holdsDay = false;
        // Compared without case, since Prepare upper-cased the name while the archive may hold
        // D060106.csv.
        for (const std::string& entry : extracted)
            holdsDay = holdsDay || SameNameIgnoringCase(entry, dayName);
    }
    if (!holdsDay) WrongName(name);
    std::error_code ec;
    // Deleted only after the promised day file was found; a refused archive stays in the folder. A
    // failed deletion goes into ec and does not stop the run.
    fs::remove(SysPath(JoinPath(folder, name)), ec);
    if (letter == 'J' && !RemoveZeroRows(folder, dayName))
        ShowMessage("データ内容が不正です。");
    return dayName;
}

// The pack's header, used date slots and highest used issue slot, from its bytes.
bool ReadPackShape(const std::string& contents, TPackHeader& header, int32_t& usedDays,
                   int32_t& lastIssue) {
    if (contents.size() < PackHeaderSize) return false;
    const auto* b = reinterpret_cast<const uint8_t*>(contents.data());
    // The counts are 16-bit with the low byte first: bytes 2C 01 give 0x012C = 300.
    header.NumP = static_cast<uint16_t>(b[0] | (b[1] << 8));
    header.NumQ = static_cast<uint16_t>(b[2] | (b[3] << 8));
    header.NumW = static_cast<uint16_t>(b[4] | (b[5] << 8));
    const TPackLayout layout(header, GetDayRecSize(Settings.DataKind));
    if (header.NumP == 0 || header.NumQ == 0 ||
        static_cast<int64_t>(contents.size()) < layout.BlocksPos())
        return false;
    usedDays = 0;
    for (int32_t t = 1; t <= header.NumQ; ++t) {
        const uint8_t* e = b + layout.DateEntryPos(t);
        // The first entry with three zero bytes ends the used dates, so the date slots must be
        // filled without gaps.
        if (e[0] == 0 && e[1] == 0 && e[2] == 0) break;
        usedDays = t;
    }
    lastIssue = 0;
    // Runs through all slots without stopping at a zero code, because free slots may lie between
    // used ones: codes in slots 1, 2 and 5 give lastIssue 5.
    for (int32_t k = 1; k <= header.NumP; ++k) {
        const uint8_t* e = b + layout.CodeEntryPos(k);
        if ((e[0] | (e[1] << 8)) != 0) lastIssue = k;
    }
    // The file may end after the block of its highest used issue slot.
    const int64_t size = static_cast<int64_t>(contents.size());
    return size >= layout.BlocksPos() + lastIssue * layout.BlockSize() && size <= layout.FileSize();
}

// Date of the day as the messages show it: yyyy/m/d.
std::string LongDate(const TDayDate& date) {
    return std::to_string(date.Year) + "/" + std::to_string(date.Month) + "/" +
           std::to_string(date.Day);
}

std::string NewListingLine(char letter, const TDayLine& line, const std::string& dayFile) {
    std::string code = line.Code.substr(0, 4);
    if (code.size() < 4) code.insert(0, 4 - code.size(), ' ');
    std::string name;
    switch (letter) {
        case 'M': name = FixedWidthName(line.Name, 10); break;
        case 'J': name = std::string(10, ' '); break;
        default: name = "新規上場  "; break;
    }
    return code + name + "  " + std::to_string(line.Sijo) + "  " + dayFile + " " +
           SijoLabelText(line.Sijo) + " がありません。 ";
}

class TLocalRun {
public:
    TLocalRun(char letter, bool unpack) : letter_(letter), unpack_(unpack) {}
    void Run();
    const std::string& LastDate() const { return lastDate_; }

private:
    void Prepare(std::vector<std::string>& names);
    void AddDay(const std::string& name);
    void UpdateSeries(const TDayDate& date, const std::string& name);

    char letter_;
    bool unpack_;
    std::string packPath_;
    // The whole pack in memory. Run reads it once and the days patch it in turn, so each day
    // builds on the one before without reading the file again.
    std::string contents_;
    // True only once the empty error file could be written; otherwise new issues are counted but
    // not listed.
    bool errorListOpen_ = false;
    std::string errorList_;
    std::string lastDate_;
};

void TLocalRun::Prepare(std::vector<std::string>& names) {
    TDpacFormState& form = DpacFormState;
    DisableRanking();
    Settings.RankFlag = form.CalcRankF;
    if (form.DpacOutName.empty())
        Fail(IsDpac() ? "DPACファイル名がありません。(ex K32)" : "QPACファイル名がありません。(ex Q37)");
    for (const std::string* n : {&form.DpacFname1, &form.DpacFname2, &form.DpacFname3,
                                 &form.DpacFname4, &form.DpacFname5})
        if (!n->empty()) names.push_back(UpperShortStr(*n));
    if (names.empty()) Fail("テキストファイル名がありません。");
    // The pack is checked before the names, because CheckName unpacks and deletes archives, which
    // must not happen for a pack that can't be opened.
    if (!CheckLocalPackOpen()) Fail(IsDpac() ? "DPACファイルが不正です。" : "QPACファイルが不正です。");
    for (std::string& name : names) name = CheckName(letter_, name, unpack_);
}

void TLocalRun::Run() {
    TDpacFormState& form = DpacFormState;
    std::vector<std::string> names;
    Prepare(names);

    // Taken before the pack is read and held until Run leaves, even by an exception, so another
    // holder of the mutex can't change the pack between reading and installing it.
    std::lock_guard<std::mutex> lock(DayImportMutex());
    packPath_ = JoinPath(form.DpacOutdir, form.DpacOutName);
    TPackHeader header{};
    int32_t used = 0, last = 0;
    if (!ReadWholeFile(SysPath(packPath_), contents_) ||
        !ReadPackShape(contents_, header, used, last))
        Fail(PackOpenFailText());
    form.FileNumP = header.NumP;
    form.FileNumQ = header.NumQ;
    form.FileNumW = header.NumW;
    form.FileLastIssue = last;
    form.FileUsedDays = used;

    // Full means that each date slot is used, for example 300 of 300. The user may still go on,
    // since a day whose date is already in the pack needs no free slot.
    if (Settings.AshiKind == 0 && header.NumQ == used) {
        WarningBeep();
        TMsgRequest full;
        full.Text = "ﾃﾞｰﾀ領域が一杯です。!   続けますか ? \r\n\r\nﾃﾞｰﾀ- > ﾃﾞｰﾀﾌｧｲﾙ管理 -> QPACﾌｧｲﾙの作成で、\r\n\r\nﾃﾞｰﾀﾌｧｲﾙ(QPAC)の新規作成が可能です。\r\n";
        full.Buttons = TMsgButtons::OkCancel;
        full.Icon = TMsgIcon::Warning;
        if (ShowMessageRequest(full) != TMsgAnswer::Ok) throw TRunEnd{};
    }

    if (Settings.DataDir.Str().empty()) {
        Settings.DataDir = JoinPath(ProgramFolder(), "data").substr(0, 100);
        WriteMainIni("");
    }
    std::error_code ec;
    const fs::path dataDir = SysPath(Settings.DataDir.Str());
    if (!fs::is_directory(dataDir, ec)) fs::create_directories(dataDir, ec);
    if (fs::is_directory(dataDir, ec) && !form.DpacErrDir.empty()) {
        // Emptying the file drops the lines of an earlier run and shows, before any day is added,
        // whether it can be written.
        if (!WriteFileAtomically(SysPath(form.DpacErrDir), std::string_view()))
            Fail("ｴﾗ-出力用ﾌｧｲﾙをｵ-ﾌﾟﾝ出来ません。\r\n" + form.DpacErrDir + "ﾌｧｲﾙにｴﾗｰ");
        errorListOpen_ = true;
    }

    DpacNewIssueCount = 0;
    SetPrompt(form.DpacPrompt1, "データ書込中...");
    SetPrompt(form.DpacPrompt2, "");
    SetPrompt(form.DpacPrompt3, "");
    for (const std::string& name : names) AddDay(name);

    if (DpacNewIssueCount > 0) {
        WarningBeep();
        SetPrompt(form.DpacPrompt1, "新規銘柄あり、再書込実行");
        SetPrompt(form.DpacPrompt2, "");
        SetPrompt(form.DpacPrompt3, "");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// The order matters: the file is opened and its date checked before TakeDateSlot works on
// contents_, the issues are patched in memory, and the pack is installed before the deferred
// steps, the error list and UpdateSeries. A failure before the install leaves the pack on disk as
// the previous day left it.
void TLocalRun::AddDay(const std::string& name) {
    TDpacFormState& form = DpacFormState;
    ClearDayRankings();
    SetPrompt(form.DpacPrompt2, name);

    const std::string yymmdd = LocalDayFileDate(letter_, name);
    TDayFileReader reader;
    // U opens no reader and is refused below, after its date was checked and before a slot is
    // taken.
    if (letter_ != 'U' && !reader.OpenLocal(letter_, JoinPath(form.DpacInDir, name), yymmdd))
        Fail("指定のﾌｧｲﾙがｵｰﾌﾟﾝ出来ません。\r\n" + name);
    if (letter_ == 'J' && (name.size() != 11 || name[0] != 'D')) throw TRunEnd{};

    TDayDate date;
    const bool dateOk = ParseDayDate(yymmdd, date);
    // Comparing as text gives date order because yyyymmdd has a fixed width: "20041001" sorts
    // before "20041004".
    if ((letter_ == 'M') && dateOk && date.Yyyymmdd() < "20041004")
        Fail("このﾃﾞｰﾀは2004/10/04以降の日付から対応しています。\r\n日付=" + LongDate(date));
    if (!dateOk)
        Fail("日付に誤りがあります。(" +
             (yymmdd.size() == 6 ? std::to_string(DayFileYear(yymmdd)) + yymmdd.substr(2)
                                 : std::string("20") + yymmdd) +
             ") ?");
    if (letter_ == 'U')
        Fail("米国株の日足ファイルからの追加には対応していません。日付は書き込みません。\r\n" + name);

    TPackHeader header{};
    int32_t used = 0, last = 0;
    // Read afresh for each day, as the previous day may have taken another date slot in contents_.
    ReadPackShape(contents_, header, used, last);
    const TPackLayout layout(header, GetDayRecSize(Settings.DataKind));
    int32_t slot = 0;
    switch (TakeDateSlot(contents_, layout, date, slot)) {
        case TDateSlot::NoRoom:
            Fail("該当日付ﾃﾞｰﾀ又は空きがありません。\r\n日付=" + LongDate(date));
        case TDateSlot::Older:
            Fail("最終日付より古く、且つ該当日付ﾃﾞｰﾀがありません。\r\n日付=" + LongDate(date));
        case TDateSlot::Taken: break;
    }
    Settings.RankingDate = date.Yymmdd;
    MainState.mnRankingEnabled = true;
    MainState.pmWideRankingEnabled = true;
    MainState.mnRankingCaption = "今日の株価ﾗﾝｷﾝｸﾞ(" + date.Yymmdd + ")";

    // Declared before day, since the policy and the deferred steps hold its address and it has to
    // outlive them.
    std::string dayErrors;
    TDayPackPatch day(Settings.DataKind, contents_, header, used, date, slot,
                      LocalWriterPolicy(name, errorListOpen_ ? &dayErrors : nullptr));
    TDayLine line;
    int32_t count = 0;
    while (reader.Next(line)) {
        ++count;
        if (line.Kind == TDayLineKind::NewListing) {
            const std::string text = NewListingLine(letter_, line, name);
            const bool listed = errorListOpen_;
            // text is copied because line is overwritten by the next read. The listing and the
            // count wait for RunDeferred, so they happen only once the pack was installed.
            day.Defer([text, listed, &dayErrors] {
                if (listed) dayErrors += text + "\r\n";
                ++DpacNewIssueCount;
            });
            continue;
        }
        if (count % 100 == 0) SetPrompt(form.DpacPrompt3, std::to_string(count));
        WriteLocalIssueDay(day, line);
    }

    if (!InstallPackFile(packPath_, contents_))
        Fail("ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。");
    day.RunDeferred();
    lastDate_ = date.Yyyymmdd();
    if (!day.Notes().empty()) ShowMsgBox(day.Notes(), "", 1);
    if (errorListOpen_ && !dayErrors.empty()) {
        // The file is replaced as a whole each time, so errorList_ keeps the lines of the earlier
        // days and is written with them.
        errorList_ += dayErrors;
        if (!WriteFileAtomically(SysPath(form.DpacErrDir), errorList_))
            Fail("ｴﾗ-出力用ﾌｧｲﾙをｵ-ﾌﾟﾝ出来ません。\r\n" + form.DpacErrDir + "ﾌｧｲﾙにｴﾗｰ");
    }
    UpdateSeries(date, name);
}

// InsertNeagariRow runs for each day, the ratio update only when its setting is on. C passes the
// first eight characters of the name, so 20060106.TXT gives 20060106; J turns D060106.CSV into the
// same 20060106. K has no case here and updates no ratio.
void TLocalRun::UpdateSeries(const TDayDate& date, const std::string& name) {
    InsertNeagariRow(date);
    if (!Settings.UseTorakuRatioFlag) return;
    const std::string& folder = DpacFormState.DpacInDir;
    switch (letter_) {
        case 'C': UpdateTorakuRatioCsv(1, folder, "", "txt", name.substr(0, 8)); break;
        case 'M':
            UpdateTorakuRatioCsv(2, folder, "T", "csv", ExpandShortDate(name.substr(1, 6)));
            break;
        // The file of the day is "D" + yymmdd.
        case 'J': UpdateTorakuRatioCsv(3, folder, "D", "csv", "20" + name.substr(1, 6)); break;
        default: break;
    }
}

const char* RunFaultText(TFaultClass fault) {
    switch (fault) {
        case TFaultClass::DivByZero: return "データ追加でエラー(0で除算エラー)\r\nデータ追加についてはＨＰのＦＡＱを参照。";
        case TFaultClass::InOut: return "データ追加でエラー(ファイル入出力エラー)\r\nデータ追加についてはＨＰのＦＡＱを参照。";
        case TFaultClass::Range: return "データ追加でエラー(変数範囲エラー)\r\nデータ追加についてはＨＰのＦＡＱを参照。";
        case TFaultClass::IntOverflow: return "データ追加でエラー(整数オーバーフロー)\r\nデータ追加についてはＨＰのＦＡＱを参照。";
        default: return "データ追加でエラー(その他エラー)\r\nデータ追加についてはＨＰのＦＡＱを参照。";
    }
}

}  // namespace

// Puts the pack's counts into DpacFormState only after both checks passed; on failure a message is
// shown and the old values stay.
bool CheckLocalPackOpen() {
    TDpacFormState& form = DpacFormState;
    const std::string path = JoinPath(form.DpacOutdir, form.DpacOutName);
    uint16_t p = 0, q = 0, w = 0;
    int32_t last = 0, used = 0;
    if (!ReadQpacHeader(path, p, q, w, last, used)) {
        ShowMsgBox("ｵｰﾌﾟﾝ出来ません。!! \r\n" + path + "ﾌｧｲﾙ ? ", "", 3);
        return false;
    }
    if (p == 0 || q == 0) {
        ShowMsgBox("銘柄数、設定ﾃﾞｰﾀ数がｾﾞﾛです", "", 3);
        return false;
    }
    form.FileNumP = p;
    form.FileNumQ = q;
    form.FileNumW = w;
    form.FileLastIssue = last;
    form.FileUsedDays = used;
    return true;
}

bool ExtractArchiveToFolder(const std::string& folder, const std::string& archiveName,
                            std::vector<std::string>* extracted) {
    if (folder.empty()) return false;
    std::string dir = folder;
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    try {
        TExtractOptions options{TArchiveKinds::Any};
        options.MaxBytes = LocalArchiveMaxBytes;
        options.Written = extracted;
        ExtractArchive(JoinPath(dir, archiveName), dir, options);
        return true;
    } catch (const std::exception&) {
        // An exception from the extraction becomes false, which CheckName then reports as a wrong
        // file name.
        return false;
    }
}

// Cuts out yymmdd by position: 20060106.TXT (C) and D060106.CSV (J) both give 060106, and
// 2012-10-01.CSV (K) gives 121001. A name that is too short gives an empty string.
std::string LocalDayFileDate(char letter, const std::string& name) {
    switch (letter) {
        case 'C': return name.size() >= 8 ? name.substr(2, 6) : std::string();
        case 'K':
            return name.size() >= 10 ? name.substr(2, 2) + name.substr(5, 2) + name.substr(8, 2)
                                     : std::string();
        default: return name.size() >= 7 ? name.substr(1, 6) : std::string();
    }
}

TDayWriterPolicy LocalWriterPolicy(const std::string& dayFileName, std::string* errorList) {
    TDayWriterPolicy policy;
    policy.Mode = TDayWriterMode::LocalAdd;
    policy.DayFileName = dayFileName;
    const int32_t source = Settings.KabukaSourceNo;
    if (source >= 1 && source <= 5) policy.KetFile = KetaFileNames[source].Str();
    // Captures the pointer, not the string, so the string must outlive the policy. With null the
    // issue is still counted, only not listed.
    policy.ErrorLine = [errorList](const std::string& line) {
        if (errorList) *errorList += line + "\r\n";
        ++DpacNewIssueCount;
    };
    return policy;
}

// Sets both globals anew before each issue, so that a value left from an earlier issue has no
// effect on this one.
bool WriteLocalIssueDay(TDayPackPatch& day, const TDayLine& line) {
    Settings.RankFlag = DpacFormState.CalcRankF;
    SijoPrefix = 0;
    return day.WriteIssueDay(line);
}

// failed starts as true and is cleared only when Run returns normally, so each early exit reports
// failure; a DataKind other than 3 or 5 does so without a message. SaveSihyoTable and SaveRankIni
// run only after all days went in.
void AddLocalDayFiles(char letter, bool& failed, bool unpack) {
    failed = true;
    if (Settings.DataKind != 3 && Settings.DataKind != 5) return;
    TLocalRun run(letter, unpack);
    try {
        run.Run();
    } catch (const TRunEnd&) {
        return;
    } catch (...) {
        ShowMsgBox(RunFaultText(FaultClassOf(std::current_exception())), "", 3);
        return;
    }
    failed = false;
    SaveSihyoTable();
    SaveRankIni(run.LastDate());
}
