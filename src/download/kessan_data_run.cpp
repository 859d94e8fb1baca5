#include "download/kessan_data_run.h"

#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/kessan_fetch.h"
#include "download/web_fetch.h"
#include "download/zaimu_to_kigyo.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

using TFilesLock = std::lock_guard<std::recursive_mutex>;

constexpr const char* kBadCode = "指定銘柄コードが不正です。";
constexpr const char* kForecastSender = "DoGetYoso";
constexpr int32_t kFirstStockCode = 1300;

std::function<void()>& LinkHook() {
    static std::function<void()> hook;
    return hook;
}

bool IsEmpty(const TMeigaraRec& rec) { return rec.Code == 0; }

// Sectors the interactive run never fetches: REIT, ETF, foreign, index and ETN issues.
bool FetchedInteractively(const TMeigaraRec& rec) {
    return !IsEmpty(rec) && rec.Haishi == 0 && (rec.GyoshuCode < 37 || rec.GyoshuCode > 41);
}

// The background run fetches ETN issues (sector 41) too.
bool FetchedInBackground(const TMeigaraRec& rec) {
    return !IsEmpty(rec) && rec.Code >= kFirstStockCode && rec.Haishi == 0 &&
           (rec.GyoshuCode < 37 || rec.GyoshuCode > 40);
}

std::string CodeText(int32_t code) { return std::to_string(code); }

// The first entry with the code, scanning from entry 1 until the codes fall below the
// indexes (the stocks are sorted by code from there); 0 when none.
int32_t FirstIndexOfCode(const std::string& code) {
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (rec.Code < i) return 0;
        if (CodeText(rec.Code) == code) return i;
    }
    return 0;
}

// From entry 8000 down: the entry with the code, or the first used one with a smaller code.
// Entry 1 counts too: a list of one issue has its only entry there.
int32_t LastIndexOfCode(const std::string& code) {
    const int32_t number = TextToInt(code);
    for (int32_t i = MaxMeigaraCount; i >= 1; --i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (IsEmpty(rec)) continue;
        if (CodeText(rec.Code) == code || rec.Code < number) return i;
    }
    return 0;
}

// The exact entries of both codes, for the merge after the fetch.
int32_t ExactIndexOf(const std::string& code, bool last) {
    if (!last) return FirstIndexOfCode(code);
    for (int32_t i = MaxMeigaraCount; i >= 1; --i)
        if (!IsEmpty(MeigaraList->Rec[i]) && CodeText(MeigaraList->Rec[i].Code) == code) return i;
    return 0;
}

void ShowView() { KabukaDataServices().ShowView(); }

// The buffers of one issue for a fetch, read under the files' lock; false when an existing
// record cannot be read (it is then left alone rather than written over).
bool LoadIssue(int32_t index, TKessanIssue& issue, int32_t& recNo) {
    const TFilesLock lock(KigyoFilesMutex());
    recNo = MeigaraInfo->Rec[index].KigyoRecNo;
    if (recNo <= 0) return true;
    return ReadIssueRecordsInto(index, issue.Kigyo, issue.Zaimu);
}

// Writes what the fetch found: the financial record (and, with companyToo, the company
// record) of an issue with a record; an issue without one gets the number after the last
// record of the company file and a fresh company record there. The name goes into the list.
bool StoreIssue(int32_t index, const TKessanIssue& issue, bool zaimuToo, bool companyToo) {
    const TFilesLock lock(KigyoFilesMutex());
    TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    const int16_t code = MeigaraList->Rec[index].Code;
    if (!issue.Name.empty()) ApplyProfileName(index, issue.Name);
    int32_t recNo = info.KigyoRecNo;
    bool newRecord = false;
    if (recNo <= 0) {
        recNo = KigyoRecordCount() + 1;
        newRecord = true;
    }
    const bool written = WriteIssueRecordsAt(recNo, code, companyToo || newRecord ? &issue.Kigyo : nullptr,
                                             zaimuToo ? &issue.Zaimu : nullptr);
    if (written && newRecord) info.KigyoRecNo = recNo;
    return written;
}

struct TRange {
    std::string Start, End;
    int32_t First = 0, Last = 0;
};

// The code fields made whole and their list entries; false with the message shown.
bool ReadRange(TRange& r) {
    TKabukaDataView& v = KabukaDataView;
    if (TextToInt(v.TeiseiCode1) == 0) v.TeiseiCode1.clear();
    if (TextToInt(v.TeiseiCode2) == 0) v.TeiseiCode2.clear();
    if (TrimBlanks(v.TeiseiCode1).empty()) v.TeiseiCode1 = v.TeiseiCode2;
    if (TrimBlanks(v.TeiseiCode2).empty()) v.TeiseiCode2 = v.TeiseiCode1;
    ShowView();
    r.Start = std::string(TrimBlanks(v.TeiseiCode1));
    r.End = std::string(TrimBlanks(v.TeiseiCode2));
    const int32_t start = TextToInt(r.Start), end = TextToInt(r.End);
    if (r.Start.empty() || start <= 1299 || end > 9999 || end < start) {
        ShowMessage(kBadCode);
        return false;
    }
    r.First = FirstIndexOfCode(r.Start);
    r.Last = LastIndexOfCode(r.End);
    if (r.First == 0 || r.Last == 0) {
        ShowMessage(kBadCode);
        return false;
    }
    return true;
}

bool InRange(const TMeigaraRec& rec, const TRange& r) {
    return FetchedInteractively(rec) && rec.Code >= kFirstStockCode && rec.Code >= TextToInt(r.Start) &&
           rec.Code <= TextToInt(r.End);
}

int32_t CountIssues(const TRange& r) {
    int32_t n = 0;
    for (int32_t i = r.First; i <= r.Last; ++i)
        if (FetchedInteractively(MeigaraList->Rec[i])) ++n;
    return n;
}

bool Confirm(const TRange& r, int32_t count, bool forecasts) {
    if (r.Start == r.End || count <= (forecasts ? 2000 : 1000)) return true;
    const std::string what = forecasts ? "まで、Yahoo株予想から決算予想データを取得します。"
                                       : "まで、Yahooから決算データを取得します。";
    return AskOkCancel(r.Start + "から" + r.End + what + "\r\n" + "かなり時間が掛かります(1-2時間)。" + "\r\n" +
                       "同じデータは、Verupでも取得出来ますが、" + "\r\n" + "実行しますか ?");
}

void ShowIssueProgress(int32_t index, int32_t done, int32_t count) {
    TKabukaDataView& v = KabukaDataView;
    v.KessanProgressPos = done;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.0f%%", count > 0 ? 100.0 * done / count : 100.0);
    v.KessanCaption = percent;
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    ShowConnectStatus(0, "市場 : " + GetSijoShortName(MeigaraInfo->Rec[index].Sijo));
    ShowRunStatus(0, "銘柄 : " + CodeText(rec.Code) + " : " + rec.Name.Str());
    ShowView();
}

void AppendMemo(const std::vector<std::string>& lines) {
    std::vector<std::string>& memo = KabukaDataView.Memo1;
    memo.insert(memo.end(), lines.begin(), lines.end());
}

// Saves the list, opens the financial file again and reads the shown issue's record.
void ReopenZaimuFile() {
    CloseZaimuFile();
    SaveMeigaraList(true);
    MainState.ZaimuDataOpen = OpenZaimuFile();
    ReadZaimuData(MainState.MeigaraIndex);
}

void LinkKigyo() {
    if (LinkHook()) LinkHook()();
}

void RunRange(const std::string& sender, bool forecasts) {
    TRange r;
    if (!ReadRange(r)) return;
    // Once before the run, not once per issue.
    if (!forecasts && !KessanFolderExists()) {
        ShowMsgBox("企業・財務データ・フォルダーが見つかりません。", "", 1);
        return;
    }
    const int32_t count = CountIssues(r);
    if (!Confirm(r, count, forecasts)) return;
    TKabukaDataView& v = KabukaDataView;
    v.KessanProgressMax = count;
    v.KessanProgressPos = 0;
    int32_t done = 0, errors = 0;
    for (int32_t index = r.First; index <= r.Last; ++index) {
        if (!InRange(MeigaraList->Rec[index], r)) continue;
        ShowIssueProgress(index, ++done, count);
        const std::string code = CodeText(MeigaraList->Rec[index].Code);
        TKessanIssue issue;
        int32_t recNo = 0;
        if (!LoadIssue(index, issue, recNo)) {
            ++errors;
            continue;
        }
        try {
            if (forecasts)
                FetchConsensus(code, issue);
            else if (!FetchCompanyProfile(code, issue))
                ++errors;
        } catch (const std::exception&) {
            ++errors;
        }
        AppendMemo(issue.Memo);
        StoreIssue(index, issue, !forecasts, forecasts);
    }
    v.KessanCaption.clear();
    ReopenZaimuFile();
    ShowConnectStatus(0, "");
    ShowRunStatus(0, "銘柄リストとリンク中．．．");
    LinkKigyo();
    ShowRunStatus(0, "決算データを更新中．．．");
    if (!forecasts) AddFromZaimuToKigyoDataClick(sender);
    ShowRunStatus(0, "終了。Error=" + std::to_string(errors));
    const int32_t first = ExactIndexOf(r.Start, false);
    const int32_t last = ExactIndexOf(r.End, true);
    if (!forecasts && first > 0 && last > 0) {
        std::string text;
        CopyZaimuToKigyo(first, last, text, true);
    }
    if (r.Start != r.End) ShowMsgBox("決算、財務諸表ファイルﾙを更新しました。", "", 2);
    KabukaDataServices().PostCloseWindow();
    MainWindowServices().ShowMeigaraChart();
}

void SetCodes(const char* start, const char* end) {
    KabukaDataView.TeiseiCode1 = start;
    KabukaDataView.TeiseiCode2 = end;
    ShowView();
}

}  // namespace

void DoKessanDataClick(const std::string& sender) {
    if (!MainState.ZaimuDataOpen) {
        ShowMsgBox("財務ファイルがありません。", "", 1);
        return;
    }
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return;
    try {
        RunRange(sender, sender == kForecastSender);
    } catch (...) {
        // A run that fails part-way ends quietly; what was written stays.
        KabukaDataView.KessanCaption.clear();
    }
}

namespace KabukaDataEarningsTab {

void Button2Click() {
    const int32_t index = MainState.MeigaraIndex;
    if (MeigaraList == nullptr || index < 1 || index > MaxMeigaraCount) return;
    const std::string code = CodeText(MeigaraList->Rec[index].Code);
    KabukaDataView.TeiseiCode1 = code;
    KabukaDataView.TeiseiCode2 = code;
    ShowView();
}

void SetCodeBTn1Click() { SetCodes("1301", "4000"); }
void SetCodeBtn2Click() { SetCodes("4001", "7000"); }
void SetCodeBtn3Click() { SetCodes("7001", "9999"); }

}  // namespace KabukaDataEarningsTab

TAllKessanResult UpdateAllKessanData(const std::atomic<bool>* stop) {
    TAllKessanResult result;
    try {
        if (MeigaraList == nullptr || MeigaraInfo == nullptr) {
            result.Result = "銘柄リスト・エラー";
            return result;
        }
        int32_t first = 0, last = 0;
        {
            const TFilesLock lock(KigyoFilesMutex());
            for (int32_t i = 1; i <= MaxMeigaraCount && first == 0; ++i)
                if (MeigaraList->Rec[i].Code == 1301) first = i;
            for (int32_t i = MaxMeigaraCount; i >= 1 && last == 0; --i)
                if (!IsEmpty(MeigaraList->Rec[i])) last = i;
        }
        if (first == 0 || last == 0) {
            result.Result = "銘柄リスト・エラー";
            return result;
        }
        result.First = first;
        result.Last = last;
        for (int32_t index = first; index <= last; ++index) {
            if (stop != nullptr && stop->load()) break;
            std::string code;
            {
                const TFilesLock lock(KigyoFilesMutex());
                const TMeigaraRec& rec = MeigaraList->Rec[index];
                if (!FetchedInBackground(rec)) continue;
                code = CodeText(rec.Code);
            }
            TKessanIssue issue;
            issue.Quiet = true;
            int32_t recNo = 0;
            if (!LoadIssue(index, issue, recNo)) continue;
            try {
                FetchCompanyProfile(code, issue);
            } catch (const std::exception&) {
            }
            result.Memo.insert(result.Memo.end(), issue.Memo.begin(), issue.Memo.end());
            // The company record is written only when the issue gets a new one: an existing
            // record may have changed on the window thread meanwhile.
            if (StoreIssue(index, issue, true, false)) ++result.Written;
        }
    } catch (...) {
        // The run ends quietly; what was written stays.
    }
    return result;
}

void FinishAllKessanData(const TAllKessanResult& result) {
    try {
        AppendMemo(result.Memo);
        ReopenZaimuFile();
        ReadKigyoRecords(MainState.MeigaraIndex, 1);
        if (result.First <= 0 || result.Last <= 0) return;
        LinkKigyo();
        std::string text;
        CopyZaimuToKigyo(result.First, result.Last, text, false);
        ReadKigyoRecords(MainState.MeigaraIndex, 1);
    } catch (...) {
    }
}

void SetKessanLinkHook(std::function<void()> link) { LinkHook() = std::move(link); }
