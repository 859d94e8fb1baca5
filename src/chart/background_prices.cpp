#include "chart/background_prices.h"

#include "chart/chart_colors.h"
#include "chart/download_status.h"
#include "core/color_table.h"
#include "core/today.h"
#include "data/comment_panel.h"
#include "data/price_model.h"
#include "download/kabuka_data_state.h"
#include "download/yahoo_price_import.h"
#include "download/yahoo_prices.h"
#include "platform/window_services.h"
#include "platform/window_thread_call.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the worker and the window thread share. The posted calls hold it, so it outlives
// a worker whose queued call arrives after the worker was waited for.
struct TWorkerLink {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::function<void()> Pending;  // a step waiting for the window thread
    bool WaitForIdle = false;       // the step waits while the window suppresses painting
    bool Served = false;
    bool Finished = false;
    std::atomic<bool> Stop{false};
};

// Runs the waiting step, if any, and wakes the worker. Window thread only.
void ServePending(TWorkerLink& link) {
    std::function<void()> step;
    {
        std::lock_guard<std::mutex> lock(link.Mutex);
        if (!link.Pending) return;
        step = std::move(link.Pending);
        link.Pending = nullptr;
    }
    try {
        step();
    } catch (...) {
        // A failed step still lets the worker go on to its end.
    }
    {
        std::lock_guard<std::mutex> lock(link.Mutex);
        link.Served = true;
    }
    link.Changed.notify_all();
}

// How long a step that waits for the window to be idle looks again.
constexpr int kIdleRetryMs = 250;

// The posted call of a step. The end step imports and reloads the chart: while a dialog or
// a long run has painting suppressed it waits, so it never reloads under them.
void Deliver(const std::shared_ptr<TWorkerLink>& link) {
    bool wait = false;
    {
        std::lock_guard<std::mutex> lock(link->Mutex);
        wait = link->Pending && link->WaitForIdle && !link->Stop && MainState.SuppressPaint != 0;
    }
    if (wait && PostToWindowThread([link] { Deliver(link); }, kIdleRetryMs)) return;
    ServePending(*link);
}

class TMyThread {
public:
    TMyThread() : link_(std::make_shared<TWorkerLink>()) {
        thread_ = std::thread([this] { Execute(); });
    }
    ~TMyThread() { StopAndWait(); }
    TMyThread(const TMyThread&) = delete;
    TMyThread& operator=(const TMyThread&) = delete;

    bool Finished() {
        std::lock_guard<std::mutex> lock(link_->Mutex);
        return link_->Finished;
    }

    void StopAndWait() {
        if (!thread_.joinable()) return;
        link_->Stop = true;
        std::unique_lock<std::mutex> lock(link_->Mutex);
        for (;;) {
            link_->Changed.wait(lock, [this] { return link_->Finished || link_->Pending; });
            if (!link_->Pending) break;
            lock.unlock();
            ServePending(*link_);
            lock.lock();
        }
        lock.unlock();
        thread_.join();
    }

private:
    // Runs step on the window thread and waits for it: a blocking queued call that the
    // window can also serve itself while it waits for the worker to stop.
    void Synchronize(std::function<void()> step, bool waitForIdle) {
        {
            std::lock_guard<std::mutex> lock(link_->Mutex);
            link_->Pending = std::move(step);
            link_->WaitForIdle = waitForIdle;
            link_->Served = false;
        }
        link_->Changed.notify_all();
        const std::shared_ptr<TWorkerLink> link = link_;
        if (!PostToWindowThread([link] { Deliver(link); })) {
            // No event loop to wait for: nothing else runs on the window's state.
            ServePending(*link);
            return;
        }
        std::unique_lock<std::mutex> lock(link_->Mutex);
        link_->Changed.wait(lock, [this] { return link_->Served; });
    }

    void Execute() {
        try {
            Synchronize([this] { StartDownloadStatus(); }, false);
            if (fetching_) wrote_ = RunYahooPriceJob(job_, today_, date_, &link_->Stop);
        } catch (...) {
            wrote_ = false;
        }
        Synchronize([this] { EndDownloadStatus(); }, true);
        {
            std::lock_guard<std::mutex> lock(link_->Mutex);
            link_->Finished = true;
        }
        link_->Changed.notify_all();
    }

    // Window thread: copies what the download reads.
    void StartDownloadStatus() {
        if (link_->Stop) return;
        MainState.YahooThreadRunning = true;
        const uint8_t mode = MainState.YahooThreadMode;
        fetching_ = mode == 0 || mode == 1;
        source_ = KabukaDataState.SourceNo;
        if (fetching_) {
            folder_ = Settings.ChokanDir.Str();
            job_ = TakeYahooPriceJob(source_, folder_, 1);
            today_ = TodayYYYYMMDD();
        }
        ShowDownloadStatus(clRed, "");
        MainWindowServices().UpdateChartImages();
    }

    // Window thread: imports the day, reloads and shows the chart. Runs after any failure.
    void EndDownloadStatus() {
        TMainState& m = MainState;
        m.YahooThreadRunning = false;
        if (!link_->Stop) {
            ShowDownloadStatus(GetSettingColor(ciChartBk), "");
            std::string error;
            if (fetching_ && !wrote_)
                error = "Yahoo株価を取得出来ませんでした。";
            else if (fetching_)
                ImportYahooDayFile(source_, folder_, date_, error);
            NowMeigaraNo = 0;
            MainWindowServices().ShowMeigaraChart();
            if (!error.empty()) ShowCommentPanelText(m.CommentPanel, clRed, std::string(), error);
        }
        m.YahooThreadMode = 3;
    }

    std::shared_ptr<TWorkerLink> link_;
    // Written by the start step before the worker reads them, read by the end step.
    bool fetching_ = false;
    int32_t source_ = 0;
    std::string folder_;
    std::string today_;
    TYahooPriceJob job_;
    // Written by the worker before the end step reads them.
    bool wrote_ = false;
    std::string date_;
    std::thread thread_;
};

// The one worker; the holder waits for it when the program ends.
std::unique_ptr<TMyThread>& Worker() {
    static std::unique_ptr<TMyThread> worker;
    return worker;
}

}  // namespace

bool BackgroundPricesRunning() {
    const std::unique_ptr<TMyThread>& worker = Worker();
    return worker != nullptr && !worker->Finished();
}

void AddYahooClick(const std::string& sender) {
    if (BackgroundPricesRunning()) {
        WarningBeep();
        return;
    }
    if (sender == "mnAutoYahooChumokuKabukaData") {
        MainState.YahooThreadMode = 1;
        KabukaDataState.SourceNo = 6;
    } else if (sender == "mnAutoYahooKabukaData") {
        MainState.YahooThreadMode = 0;
        KabukaDataState.SourceNo = 5;
    }
    Worker().reset();  // the last worker has ended: its thread is joined here
    Worker() = std::make_unique<TMyThread>();
}

void StopBackgroundPrices() {
    if (Worker() != nullptr) Worker()->StopAndWait();
}
