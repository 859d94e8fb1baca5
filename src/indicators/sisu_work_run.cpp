/*
 * Runs an indicator body on a working copy of the bars and turns what it throws into a line of
 * text on the pane. RunSisuWork leases the copy, which the thread keeps for its next entry on the
 * same block, hands it to the body through TSisuWorkRun and draws the message once the lease has
 * ended. The rest serves such bodies: trimming a series, rescaling closes at rights-off marks,
 * scratch arrays and turn levels.
 */
#include "indicators/sisu_work_run.h"

#include "state/settings_record.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <memory>

namespace {

// The working copy of the last bars a thread ran on, kept so that the next entry only
// copies the bars again instead of mapping and faulting in a fresh half-megabyte block.
// An entry run from inside another one takes a copy of its own.
struct TWorkCopyCache {
    // Compared by address only; a copy of another block is thrown away and built again.
    const TKabukaDataBlock* Source = nullptr;
    std::unique_ptr<TSisuWorkCopy> Copy;
    bool InUse = false;
};

class TWorkCopyLease {
public:
    explicit TWorkCopyLease(const TKabukaDataBlock& source) {
        thread_local TWorkCopyCache cache;
        if (cache.InUse) {
            own_ = std::make_unique<TSisuWorkCopy>(source);
            copy_ = own_.get();
            return;
        }
        if (cache.Copy == nullptr || cache.Source != &source) {
            // The old copy goes first, so that two of these large blocks are not held at once.
            cache.Copy.reset();
            cache.Source = nullptr;
            cache.Copy = std::make_unique<TSisuWorkCopy>(source);
            cache.Source = &source;
        } else {
            cache.Copy->Refresh();
        }
        // Set only once the copy is ready: a constructor that throws runs no destructor, so an
        // earlier flag would stay set for good.
        cache.InUse = true;
        cache_ = &cache;
        copy_ = cache.Copy.get();
    }
    ~TWorkCopyLease() {
        // A nested lease has no cache_, so its end leaves the outer lease's claim standing.
        if (cache_ != nullptr) cache_->InUse = false;
    }
    TWorkCopyLease(const TWorkCopyLease&) = delete;
    TWorkCopyLease& operator=(const TWorkCopyLease&) = delete;
    TSisuWorkCopy& Copy() { return *copy_; }

private:
    TWorkCopyCache* cache_ = nullptr;
    std::unique_ptr<TSisuWorkCopy> own_;
    TSisuWorkCopy* copy_ = nullptr;
};

}  // namespace

int32_t RunSisuWork(const TSisuPaneArgs& args, const char* prefix,
                    const std::function<void(TSisuWorkRun&)>& body) {
    int32_t result = 0;
    int32_t messageY = args.PaneY;
    std::string message;
    try {
        if (args.Bars == nullptr) throw ERangeError("no bars");
        TWorkCopyLease lease(*args.Bars);
        TSisuWorkCopy& copy = lease.Copy();
        TSisuWorkRun run{copy.Bars(), copy, 0, args.PaneY};
        try {
            body(run);
        } catch (...) {
            // run dies with this scope, so the partial result and the message row are saved before
            // the fault goes on to the outer handler.
            result = run.Result;
            messageY = run.MessageY;
            throw;
        }
        result = run.Result;
    } catch (...) {
        message = std::string(prefix) + CurrentFaultText();
    }
    if (args.SisuDrawMode == SisuDrawChart && !message.empty()) {
        try {
            DrawSisuMessage(args.Canvas, messageY, message);
        } catch (...) {
            // Nothing more to show.
        }
    }
    return result;
}

void ClearSisuSeriesAfter(TSisuSeries& s, int32_t bar) {
    // Counted in 64 bits, so that bar + 1 cannot overflow; a bar of -5 clears from 0.
    for (int64_t i = std::max<int64_t>(int64_t(bar) + 1, 0); i <= SisuSeriesLast; ++i)
        s.Value[i] = 0.0f;
}

void ApplySisuKenriCloses(int32_t issueIndex, int32_t from, int32_t to, TKabukaDataBlock& work,
                          int32_t periodBase, int32_t startDno) {
    if (MainState.mnHeikatuKenri) return;
    const TKabukaRec* const c = work.Rec;
    // Bar 1 has no bar before it.
    const int32_t last = std::min(to, MaxBarCount);
    for (int32_t i = std::max(from, 2); i <= last; ++i)
        if (!c[i - 1].KenriDate.Empty() && c[i].Close != 0.0f)
            ApplySisuKenri(issueIndex, i, i - periodBase, work, startDno);
}

std::vector<double>& SisuScratchDoubles(int32_t slot) {
    // Size and contents stay from the last use, so the caller sizes and fills its slot.
    thread_local std::vector<double> arrays[4];
    return arrays[CheckedIndex(slot, 0, 3)];
}

std::vector<float>& SisuScratchFloats(int32_t slot) {
    thread_local std::vector<float> arrays[4];
    return arrays[CheckedIndex(slot, 0, 3)];
}

namespace {
float Level(const TRangeArray<float, 0, 32>& levels, int32_t kind, float factor) {
    // A negative index marks a kind without levels, which reads 0.
    const int8_t index = SisuKindInfo(kind).LevelIndex;
    return index < 0 ? 0.0f : levels[index] * factor;
}
}  // namespace

float SisuSellLevel(int32_t kind, float factor) {
    return Level(Settings.SisuMarkPara1, kind, factor);
}
float SisuBuyLevel(int32_t kind, float factor) {
    return Level(Settings.SisuMarkPara2, kind, factor);
}

bool SisuScaleShown() { return Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2; }
