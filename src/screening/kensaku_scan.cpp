#include "screening/kensaku_scan.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/loaded_bar_count.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "platform/faults.h"
#include "platform/folder_names.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const TKensakuScanTraits ScanTraits[] = {
    // indicator search
    {"買検索数 : ", "売検索数 : ", "検索数 : ", true, true, "", true, true, true, true},
    // own weekly sign
    {"買検索数 : ", "売検索数 : ", "売買検索数 : ", false, true, ",", true, false, false},
    // short-term signals
    {"検索数 : ", "検索数 : ", "検索数 : ", false, true, "", true, false, false},
    // simulation macro
    {"買検索数 : ", "売検索数 : ", "売買検索数 : ", false, false, "", false, true, false},
};

std::string IssueCodeText(int32_t index) { return NumToText(MeigaraList->Rec[index].Code); }

void AddGridRow(TTextGrid& grid, int32_t row, int32_t index) {
    if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
    grid.Cell(0, row) = IssueCodeText(index);
    grid.Cell(1, row) = GetSijoShortName(MeigaraInfo->Rec[index].Sijo);
    grid.Cell(2, row) = std::string(MeigaraList->Rec[index].FormalName.View());
}

std::string CounterText(const TKensakuScanTraits& traits, int32_t buySellKind,
                        const TKensakuScanCounts& c) {
    const char* prefix = buySellKind == 0 ? traits.BuyPrefix
                         : buySellKind == 1 ? traits.SellPrefix
                                            : traits.BothPrefix;
    const int32_t count = buySellKind == 0 ? c.Buy : buySellKind == 1 ? c.Sell : c.Buy + c.Sell;
    return prefix + std::to_string(count) + "/" + std::to_string(c.Examined);
}

bool Admits(int32_t buySellKind, int32_t result) {
    return (result == 1 && buySellKind != 1) || (result == 2 && buySellKind != 0);
}

std::atomic<int32_t> ScanWorkers{0};

// What one scan shows as it goes: the rows, labels, file lines and output list of every
// decision, in the order they are handed in.
class TScanReport {
public:
    TScanReport(TKensakuFormState& form, TKensakuScanKind kind)
        : form_(form), kind_(kind), traits_(KensakuScanTraits(kind)),
          outList_(KensakuListOfText(form.OutToChumoku)) {}

    TKensakuScanCounts Counts;

    // Counts an issue past the filters or the price test, as the scan counts.
    void Passed(bool loaded) {
        if (traits_.CountsAfterFilters && loaded == (kind_ != TKensakuScanKind::Sisu)) ++Counts.Examined;
    }
    void Decided(int32_t index, const TKensakuDecision& decision);
    void End();

private:
    TKensakuFormState& form_;
    TKensakuScanKind kind_;
    const TKensakuScanTraits& traits_;
    int32_t outList_;
    int32_t unadmitted_ = 0;
};

void TScanReport::Decided(int32_t index, const TKensakuDecision& decision) {
    if (!traits_.CountsAfterFilters && decision.Examined) ++Counts.Examined;
    if (decision.Results.empty()) return;
    const std::string code = IssueCodeText(index);
    const std::string name(MeigaraList->Rec[index].Name.View());
    for (int32_t result : decision.Results) {
        if (!Admits(form_.BuySellKind, result)) {
            if (!traits_.ShowsUnadmitted) continue;
            ++unadmitted_;
            form_.ResultNumVisible = true;
            form_.ResultNum1 = code + " " + name;
            form_.ResultNum2 = CounterText(traits_, form_.BuySellKind, Counts);
            continue;
        }
        const bool buy = result == 1;
        const int32_t row = buy ? ++Counts.Buy : ++Counts.Sell;
        if (traits_.UsesGrids) AddGridRow(buy ? form_.BuyGrid : form_.SellGrid, row, index);
        if (traits_.PromptOnHit) form_.Prompt = code + name + (buy ? " 買 " : " 売 ");
        if (traits_.WritesFileLine && form_.OutFileOpen) {
            form_.OutFile << code << traits_.FileSeparator << name << (buy ? " 買" : " 売") << "\r\n";
            if (!form_.OutFile) throw EInOutError();
        }
        if (outList_ > 0) {
            SetChumokuFlag(index, outList_);
            AddChumokuMenuItem(index, outList_);
        }
        form_.ResultNumVisible = true;
        form_.ResultNum1 = code + " " + name;
        form_.ResultNum2 = CounterText(traits_, form_.BuySellKind, Counts);
    }
}

void TScanReport::End() {
    const int32_t hits = form_.BuySellKind == 0   ? Counts.Buy
                         : form_.BuySellKind == 1 ? Counts.Sell
                                                  : Counts.Buy + Counts.Sell;
    if (traits_.NoHitPrompt) form_.Prompt = hits + unadmitted_ > 0 ? "" : "該当銘柄なし";
    if (outList_ > 0) MainState.ChumokuCount[outList_] = hits;
}

// The loop over the issues up to the loaded bars: onIssue(i) runs with issue i loaded and
// past every filter, and returns false when the scan is to stop. Returns false when
// stopped (Counts.Aborted set) or the price range was refused.
template <typename OnIssue>
bool WalkIssues(TKensakuFormState& form, TKensakuScanKind kind, TScanReport& report,
                OnIssue&& onIssue) {
    const TKensakuPriceRange price = ParseKensakuPrice(form.Kabuka);
    if (!price.Valid) {
        ShowMessage("株価の指定範囲が不正です。(ex 100-500, 0-1000など)");
        report.Counts.Stopped = true;
        return false;
    }
    ResetKensakuGrids(form);
    form.AbortFlag = false;
    if (MeigaraList == nullptr || MeigaraInfo == nullptr) return true;

    const int32_t inList = KensakuListOfText(form.InChumoku);
    const bool inListGiven = !form.InChumoku.empty();
    // One look at the pack folder and at each of its files for the whole pass.
    const TFolderLookScope pass;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (!IsMeigaraUsable(i)) continue;
        if (form.Pump) form.Pump();
        if (form.AbortFlag) {
            report.Counts.Aborted = true;
            return false;
        }
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (!PassesKensakuSijo(form.SijoIndex, MeigaraInfo->Rec[i].Sijo, rec.ChumokuFlags)) continue;
        if (form.GyoshuIndex >= 0 && GetGyoshuCode(rec.Code) != form.GyoshuIndex + 1) continue;
        if (inListGiven && (inList == 0 || !IsChumokuMeigara(i, inList))) continue;
        report.Passed(false);

        bool ok = false;
        LoadKabukaData(1, "", i, ok);
        if (KabukaCount <= 0 || KabukaData == nullptr) continue;
        if (!PassesKensakuPrice(price, KabukaData->Rec[std::min(KabukaCount, MaxBarCount)].Close)) continue;
        report.Passed(true);

        const std::string code = IssueCodeText(i);
        const std::string name(rec.Name.View());
        if (kind == TKensakuScanKind::Sisu)
            form.Prompt = code + name + "    ";
        else
            form.Prompt = GetSijoShortName(MeigaraInfo->Rec[i].Sijo) + " - " + code + " - " + name;
        if (!onIssue(i)) {
            report.Counts.Aborted = true;
            return false;
        }
    }
    return true;
}

// One issue handed to a worker: a block of bars of its own and, once decided, the result
// with the message boxes and beeps its routines raised.
struct TScanJob {
    std::unique_ptr<TKabukaDataBlock> Bars;
    int32_t Reach = 0;  // bars 0..Reach may be non-zero
    TKensakuIssueBars Issue;
    TKensakuDecision Decision;
    std::exception_ptr Fault;
    std::vector<TRecordingMessageHandler::Event> Messages;
    bool Done = false;
};

// The job a worker thread is deciding; null on the window thread.
thread_local TScanJob* WorkerJob = nullptr;

// Serves the message boxes while workers run: the window thread's go to the handler that
// was installed; a worker's are kept with its job (answered as a box nobody can answer)
// and shown on the window thread when the job's issue is reported.
class TScanMessages : public TMessageHandler {
public:
    TScanMessages() : shown_(MessageHandler()), scope_(this) {}

    void Beep() override {
        if (WorkerJob == nullptr) return shown_.Beep();
        WorkerJob->Messages.push_back({true, {}});
    }
    TMsgAnswer Show(const TMsgRequest& request) override {
        if (WorkerJob == nullptr) return shown_.Show(request);
        WorkerJob->Messages.push_back({false, request});
        return TMsgAnswer::Ok;
    }
    bool Input(const TInputRequest& request, std::string& text) override {
        return WorkerJob == nullptr && shown_.Input(request, text);
    }
    int ShowButtons(const TMsgRequest& request) override {
        if (WorkerJob == nullptr) return shown_.ShowButtons(request);
        return TMessageHandler::ShowButtons(request);
    }
    // A job's messages, in the order its routines raised them.
    void Replay(const TScanJob& job) {
        for (const TRecordingMessageHandler::Event& e : job.Messages)
            if (e.IsBeep)
                shown_.Beep();
            else
                shown_.Show(e.Request);
    }

private:
    TMessageHandler& shown_;
    TScopedMessageHandler scope_;
};

// The highest bar of KabukaData from `count` on that is not all zero: the loader clears
// every bar after the last one it wrote.
int32_t LoadedReach(int32_t count) {
    static const TKabukaRec zero{};
    int32_t reach = std::min(count, MaxBarCount);
    while (reach < MaxBarCount && std::memcmp(&KabukaData->Rec[reach + 1], &zero, sizeof zero) != 0) ++reach;
    return reach;
}

// Copies the loaded bars into a job's block, clearing what an earlier issue left beyond.
void CopyLoadedBars(TScanJob& job, int32_t index) {
    if (!job.Bars) job.Bars.reset(new TKabukaDataBlock());
    const int32_t reach = LoadedReach(KabukaCount);
    std::memcpy(job.Bars->Rec, KabukaData->Rec, sizeof(TKabukaRec) * static_cast<size_t>(reach + 1));
    if (job.Reach > reach)
        std::memset(&job.Bars->Rec[reach + 1], 0, sizeof(TKabukaRec) * static_cast<size_t>(job.Reach - reach));
    job.Reach = reach;
    job.Issue = TKensakuIssueBars{index, job.Bars.get(), KabukaCount};
    job.Decision = TKensakuDecision{};
    job.Fault = nullptr;
    job.Messages.clear();
    job.Done = false;
}

// The workers and the ring of jobs between them and the window thread. Jobs are numbered
// in issue order; job s lives in slot s % ring size until it is reported.
class TScanPool {
public:
    // Workers start one per submitted job (see Submit): each brings its own series table,
    // and making them all at once kept the window from its events for a tenth of a second.
    TScanPool(int32_t workers, const TKensakuWorkerFactory& makeWorker)
        : jobs_(static_cast<size_t>(workers) * 8), decides_(new TKensakuWorkerDecide[static_cast<size_t>(workers)]),
          workerCount_(workers), makeWorker_(makeWorker) {
        threads_.reserve(static_cast<size_t>(workers));
    }
    ~TScanPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    TScanPool(const TScanPool&) = delete;
    TScanPool& operator=(const TScanPool&) = delete;

    // A free slot for the next job; false when every slot still waits to be reported.
    bool HasRoom() const { return next_ - reported_ < static_cast<int64_t>(jobs_.size()); }
    TScanJob& NextJob() { return jobs_[static_cast<size_t>(next_ % static_cast<int64_t>(jobs_.size()))]; }
    void Submit() {
        if (static_cast<int32_t>(threads_.size()) < workerCount_) {
            const int32_t w = static_cast<int32_t>(threads_.size());
            decides_[static_cast<size_t>(w)] = makeWorker_();
            threads_.emplace_back([this, w] { Work(w); });
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++next_;
        }
        wake_.notify_one();
    }
    bool Pending() const { return reported_ < next_; }

    // Reports the decided jobs that are next in issue order; a fault of a decision is
    // raised here, in its issue's turn.
    void ReportReady(TScanReport& report, TScanMessages& messages) {
        for (;;) {
            TScanJob* job = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (reported_ == next_) return;
                TScanJob& head = jobs_[static_cast<size_t>(reported_ % static_cast<int64_t>(jobs_.size()))];
                if (!head.Done) return;
                job = &head;
            }
            ++reported_;
            messages.Replay(*job);
            if (job->Fault) std::rethrow_exception(job->Fault);
            report.Decided(job->Issue.Index, job->Decision);
        }
    }
    // Waits up to `ms` for the next job in order to be decided.
    void WaitForHead(int32_t ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
            return reported_ == next_ ||
                   jobs_[static_cast<size_t>(reported_ % static_cast<int64_t>(jobs_.size()))].Done;
        });
    }

private:
    void Work(int32_t w) {
        for (;;) {
            TScanJob* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || taken_ < next_; });
                if (stopping_) return;
                job = &jobs_[static_cast<size_t>(taken_++ % static_cast<int64_t>(jobs_.size()))];
            }
            WorkerJob = job;
            try {
                const TLoadedBarCountScope count(job->Issue.Count);
                decides_[static_cast<size_t>(w)](job->Issue, job->Decision);
            } catch (...) {
                job->Fault = std::current_exception();
            }
            WorkerJob = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job->Done = true;
            }
            done_.notify_one();
        }
    }

    std::vector<TScanJob> jobs_;
    std::unique_ptr<TKensakuWorkerDecide[]> decides_;  // worker w's, set before it starts
    std::vector<std::thread> threads_;
    int32_t workerCount_;
    const TKensakuWorkerFactory& makeWorker_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    int64_t next_ = 0;      // jobs submitted
    int64_t taken_ = 0;     // jobs taken by a worker
    int64_t reported_ = 0;  // jobs reported (window thread only)
    bool stopping_ = false;
};

constexpr int32_t PumpMs = 20;  // the window gets its events well within 50 ms

}  // namespace

const TKensakuScanTraits& KensakuScanTraits(TKensakuScanKind kind) {
    return ScanTraits[static_cast<int>(kind)];
}

TKensakuPriceRange ParseKensakuPrice(const std::string& text) {
    TKensakuPriceRange range;
    if (text.empty()) return range;
    if (text.find('-') == std::string::npos) {
        range.Low = 1;
        range.High = TextToFloat(text);
    } else {
        std::vector<std::string_view> fields;
        SplitFieldViews('-', text, fields);
        range.Low = fields.size() > 0 ? TextToFloat(fields[0]) : 0;
        range.High = fields.size() > 1 ? TextToFloat(fields[1]) : 0;
        if (range.Low == 0 && range.High == 0) {
            range.Valid = false;
            return range;
        }
        if (range.Low == 0 && range.High > 0) range.Low = 1;
    }
    range.Tested = range.Low != 0 && range.High != 0;
    return range;
}

bool PassesKensakuPrice(const TKensakuPriceRange& range, float close) {
    return !range.Tested || (range.Low <= close && close <= range.High);
}

bool PassesKensakuSijo(int32_t item, int32_t sijo, uint16_t chumokuFlags) {
    switch (item) {
    case 1: return chumokuFlags != 0;
    case 2: return sijo == 0 || sijo == 5 || sijo == 6;
    case 3: return sijo == 0 || sijo == 5;
    case 4: return sijo == 6;
    case 5: return sijo == 1 || sijo == 7;
    case 6: return sijo == 2 || sijo == 8;
    case 7: return sijo == 3;
    case 8: return sijo == 4;
    case 9: return sijo == 10;
    case 10: return sijo == 3 || sijo == 4 || sijo == 10;
    default: return true;  // none, "全銘柄" and unknown items
    }
}

int32_t KensakuListOfText(const std::string& text) {
    if (text.empty()) return 0;
    char c = text[0];
    if (c >= 'a' && c <= 'j') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'J' ? c - 'A' + 1 : 0;
}

TKensakuScanCounts RunKensakuScan(TKensakuFormState& form, TKensakuScanKind kind,
                                  const TKensakuDecide& decide) {
    TScanReport report(form, kind);
    TKensakuDecision decision;
    const bool finished = WalkIssues(form, kind, report, [&](int32_t i) {
        decision = TKensakuDecision{};
        decide(i, decision);
        report.Decided(i, decision);
        return true;
    });
    if (finished) report.End();
    return report.Counts;
}

void SetKensakuScanWorkers(int32_t count) { ScanWorkers = std::max(count, 0); }

int32_t KensakuScanWorkers() {
    const int32_t asked = ScanWorkers;
    if (asked > 0) return asked;
    // The window thread loads every issue, so two deciding workers keep up with it; more
    // only add hand-over costs (the 8,000-issue bench: 1.43, 1.22, 1.36 and 1.6 times the
    // loads alone with 1, 2, 4 and 8 workers).
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

TKensakuScanCounts RunKensakuScanParallel(TKensakuFormState& form, TKensakuScanKind kind,
                                          const TKensakuWorkerFactory& makeWorker) {
    const int32_t workers = KensakuScanWorkers();
    if (workers <= 1) {
        const TKensakuWorkerDecide decide = makeWorker();
        return RunKensakuScan(form, kind, [&](int32_t i, TKensakuDecision& decision) {
            decide(TKensakuIssueBars{i, KabukaData, KabukaCount}, decision);
        });
    }
    TScanReport report(form, kind);
    TScanMessages messages;
    TScanPool pool(workers, makeWorker);
    // Serves the window while waiting for the workers; false once "終り" was pressed.
    auto waitServing = [&]() {
        pool.WaitForHead(PumpMs);
        pool.ReportReady(report, messages);
        if (form.Pump) form.Pump();
        return !form.AbortFlag;
    };
    bool finished = WalkIssues(form, kind, report, [&](int32_t i) {
        while (!pool.HasRoom())
            if (!waitServing()) return false;
        CopyLoadedBars(pool.NextJob(), i);
        pool.Submit();
        pool.ReportReady(report, messages);
        return true;
    });
    while (finished && pool.Pending()) {
        if (!waitServing()) {
            report.Counts.Aborted = true;
            finished = false;
        }
    }
    if (finished) report.End();
    return report.Counts;
}
