/*
 * Rebuilds a margin balance file in memory, one record per issue, and writes it in one go.
 * MakeSinyoBtnClick first gives each numbered issue a record with its code, then asks StartDate
 * for the oldest date in the next newer file and lets WalkBack collect earlier days from there.
 * All walks share one TDayFiles, so a day file is read once however many issues need it. Since
 * Sinyo2.Dat starts from the dates in sinyo1.dat, the latter must be up to date before the former
 * is built.
 */
#include "packs/sinyo_file_make.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/record_files.h"
#include "data/sinyo_records.h"
#include "data/text_lines.h"
#include "packs/dpac_form_state.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr const char* kFileNames[3] = {"Sinyo.Dat", "Sinyo1.Dat", "Sinyo2.Dat"};
// Limits the day names tried, not the files found. StepBack counts 31 names to a month, so 801
// tries reach back a little under 26 months.
constexpr int kMaxDays = 801;

std::string TwoDigits(int32_t v) { return v >= 0 && v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

// The folder part of a path text ("\" or "/" separated); empty without one.
std::string FolderOf(const std::string& path) {
    const std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// The lines of the day files of the walk, read once each; nullopt for a missing file.
class TDayFiles {
public:
    explicit TDayFiles(std::string folder) : folder_(std::move(folder)) {}
    // Missing and unreadable files are remembered as nullopt too, so they are not looked for again
    // with the next issue. The returned reference stays valid while other files are added, because
    // std::map does not move its entries.
    const std::optional<std::vector<std::string>>& Lines(const std::string& name) {
        auto found = files_.find(name);
        if (found != files_.end()) return found->second;
        std::optional<std::vector<std::string>> lines;
        const std::string path = JoinPath(folder_, name);
        std::vector<std::string> read;
        if (RecordFileExists(path) && ReadTextLines(path, read)) lines = std::move(read);
        return files_.emplace(name, std::move(lines)).first->second;
    }

private:
    std::string folder_;
    std::map<std::string, std::optional<std::vector<std::string>>> files_;
};

struct TYmd {
    int32_t Year, Month, Day;
};

// The day before, where day 1 goes to day 31 of the month before: names of days that do
// not exist are tried as well.
void StepBack(TYmd& d) {
    if (--d.Day >= 1) return;
    d.Day = 31;
    if (--d.Month >= 1) return;
    d.Month = 12;
    --d.Year;
}

// Fills rec from entry 100 down with the lines of the day files before start;
// false when a day file's date was wrong (the issue is then left as it was).
bool WalkBack(TDayFiles& files, const std::string& code, TYmd day, TSinyoRec& rec) {
    // Entries are filled from 100 downwards while the walk goes back in time, so the newest day
    // ends up at 100 and the oldest at the lowest filled index. With fewer days found, the lower
    // entries stay empty.
    int next = 100;
    std::vector<std::string_view> f;
    for (int tried = 0; tried < kMaxDays && next >= 1; ++tried) {
        StepBack(day);
        if (day.Year < 1996) break;
        const std::string date = TwoDigits(day.Year % 100) + TwoDigits(day.Month) + TwoDigits(day.Day);
        const std::string name = "S" + date + ".DAT";
        const auto& lines = files.Lines(name);
        if (!lines || lines->empty()) continue;
        const std::string& first = lines->front();
        SplitFieldViews('/', first, f);
        const int32_t y = f.size() > 0 ? TextToInt(f[0]) : 0;
        const int32_t m = f.size() > 1 ? TextToInt(f[1]) : 0;
        const int32_t d = f.size() > 2 ? TextToInt(f[2]) : 0;
        if (y == 0 || m == 0 || d == 0) {
            ShowMsgBox(name + " ﾌｧｲﾙ最初の日付エラー:" + first, "", 3);
            return false;
        }
        if (f.size() != 3) return false;
        // The date in the first line must agree with the file name. The year may have two or four
        // digits: "2001/4/5" becomes "010405", which fits "S010405.DAT".
        const std::string fileDate = TwoDigits(y > 99 ? y % 100 : y) + TwoDigits(m) + TwoDigits(d);
        if (fileDate != date) {
            WarningBeep();
            ShowMsgBox("Date=" + date + "  fdate=" + fileDate, "", 4);
            return false;
        }
        for (std::size_t k = 1; k < lines->size(); ++k) {
            const std::string& line = (*lines)[k];
            // The code is the first four characters of a line. A day without a line for the issue
            // uses up no entry, and after the first match the rest of the file is skipped.
            if (line.compare(0, 4, code) != 0) continue;
            SplitFieldViews(',', line, f);
            TSinyoEntry& e = rec.Entries[next--];
            e.Date = date;
            e.KaiZan = f.size() > 1 ? TextToInt(f[1]) : 0;
            e.UriZan = f.size() > 2 ? TextToInt(f[2]) : 0;
            break;
        }
    }
    return true;
}

// The start of the walk: the first dated entry of the newer record.
std::optional<TYmd> StartDate(const TRecordFile& newer, int32_t recNo) {
    TSinyoRec rec{};
    if (!newer.IsOpen() || newer.ReadRecord(recNo, &rec) != TRecordReadResult::Ok) return std::nullopt;
    // The lowest dated entry is the oldest, given the filling order of WalkBack. Two-digit years
    // below 51 count as 20xx, others as 19xx: "010405" is 2001 and "960926" is 1996.
    for (const TSinyoEntry& e : rec.Entries) {
        if (e.Date.Len < 6) continue;
        const std::string_view d = e.Date.View();
        const int32_t yy = TextToInt(d.substr(0, 2));
        return TYmd{yy < 51 ? 2000 + yy : 1900 + yy, TextToInt(d.substr(2, 2)), TextToInt(d.substr(4, 2))};
    }
    return std::nullopt;
}

}  // namespace

std::string NewSinyoFilePath(int32_t fileNo) {
    // The clamp keeps the index inside the name table, so a number outside 0 to 2 gives the
    // nearest file.
    return JoinPath(Settings.SinyoDir.View(), kFileNames[std::clamp(fileNo, 0, 2)]);
}

void MakeSinyoBtnClick() {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) return;
    TDpacFormState& form = DpacFormState;
    if (form.SinyoFileNo < 1 || form.SinyoFileNo > 2) {
        // Nothing is newer than Sinyo.Dat: building it this way would wipe the newest data.
        ShowMsgBox("Sinyo.datは作成出来ません。\r\nSinyo1.datかSinyo2.datを選んで下さい。", "", 3);
        return;
    }
    TMsgRequest ask;
    ask.Text = form.NewSinyoFile + "ファイルを新規に作成します。" + "\r\n" + "いいですか？";
    ask.Buttons = TMsgButtons::OkCancel;
    ask.Icon = TMsgIcon::Question;
    if (ShowMessageRequest(ask) != TMsgAnswer::Ok) return;

    std::vector<TSinyoRec> records;
    // Record numbers start at 1 and fix the place in the file: number 5 on an empty list creates
    // five zeroed records and returns the last. A later call may resize the list, so the reference
    // must not be kept.
    auto recordAt = [&records](int32_t recNo) -> TSinyoRec& {
        if (records.size() < static_cast<std::size_t>(recNo)) records.resize(static_cast<std::size_t>(recNo), TSinyoRec{});
        return records[static_cast<std::size_t>(recNo - 1)];
    };
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const int16_t code = MeigaraList->Rec[i].Code;
        const int32_t recNo = MeigaraInfo->Rec[i].SinyoRecNo;
        // Set before any walk, so an issue without a start date or with a faulty day file still
        // has a record with its code.
        if (code != 0 && recNo > 0) recordAt(recNo).Code = code;
    }

    const std::string folder = FolderOf(form.NewSinyoFile);
    TRecordFile newer(sizeof(TSinyoRec));
    newer.Open(JoinPath(folder, form.SinyoFileNo == 1 ? "sinyo.dat" : "sinyo1.dat"), false);
    TDayFiles days(form.InFolder);
    for (int32_t code = 1000; code <= 9999; ++code) {
        const std::string codeText = std::to_string(code);
        int32_t index = 0;
        if (!MeigaraCodeToIndex(codeText, index) || index < 1 || index > MaxMeigaraCount) continue;
        const int32_t recNo = MeigaraInfo->Rec[index].SinyoRecNo;
        if (recNo <= 0) continue;
        form.MakeNewSinyoDataPrompt = codeText + " " + MeigaraList->Rec[index].Name.Str();
        PumpMessages(1);
        const std::optional<TYmd> start = StartDate(newer, recNo);
        if (!start) continue;
        TSinyoRec rec{};
        rec.Code = static_cast<int16_t>(code);
        // The record is replaced only after a complete walk; on false the partly filled rec is
        // dropped.
        if (WalkBack(days, codeText, *start, rec)) recordAt(recNo) = rec;
    }
    newer.Close();

    std::string bytes;
    bytes.reserve(records.size() * sizeof(TSinyoRec));
    // Records go out as they lie in memory, in the same layout that StartDate reads back, so
    // TSinyoRec must remain a plain block of bytes.
    for (const TSinyoRec& rec : records) bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    if (!WriteFileAtomically(SysPath(form.NewSinyoFile), bytes)) {
        ShowMsgBox("ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。", "", 3);
        return;
    }
    ShowMsgBox("日付データを作成しました。", "", 2);
}
