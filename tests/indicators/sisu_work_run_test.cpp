// The working copy an entry runs on: fresh from the caller's bars at every run, and a copy
// of its own for an entry run from inside another.
#include "indicators/sisu_work_run.h"

#include "indicators/sisu_pane_env.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SisuWorkRunCopy : public SisuGlobalsTest {
protected:
    TSisuPaneArgs Args(const TKabukaDataBlock& bars) {
        TSisuPaneArgs a;
        a.Bars = &bars;
        a.SisuDrawMode = SisuDrawMacroFill;
        return a;
    }
};

TEST_F(SisuWorkRunCopy, EachRunStartsFromTheCallersBars) {
    KabukaData->Rec[5].Close = 100.0f;
    for (int run = 0; run < 2; ++run)
        RunSisuWork(Args(*KabukaData), "", [&](TSisuWorkRun& r) {
            EXPECT_EQ(100.0f, r.Work.Rec[5].Close) << "run " << run;
            r.Work.Rec[5].Close = 1.0f;  // a rescale of the copy
        });
    EXPECT_EQ(100.0f, KabukaData->Rec[5].Close);

    // Another block: its own bars, not the last block's.
    auto other = std::make_unique<TKabukaDataBlock>();
    ClearBlock(*other);
    other->Rec[5].Close = 7.0f;
    RunSisuWork(Args(*other), "",
                [&](TSisuWorkRun& r) { EXPECT_EQ(7.0f, r.Work.Rec[5].Close); });
    RunSisuWork(Args(*KabukaData), "",
                [&](TSisuWorkRun& r) { EXPECT_EQ(100.0f, r.Work.Rec[5].Close); });
}

TEST_F(SisuWorkRunCopy, AnInnerRunHasItsOwnCopy) {
    KabukaData->Rec[5].Close = 100.0f;
    RunSisuWork(Args(*KabukaData), "", [&](TSisuWorkRun& outer) {
        outer.Work.Rec[5].Close = 111.0f;
        RunSisuWork(Args(*KabukaData), "", [&](TSisuWorkRun& inner) {
            EXPECT_NE(&outer.Work, &inner.Work);
            EXPECT_EQ(100.0f, inner.Work.Rec[5].Close);
            inner.Work.Rec[5].Close = 222.0f;
        });
        EXPECT_EQ(111.0f, outer.Work.Rec[5].Close);
    });
    // A fault in a run leaves the next one its copy.
    RunSisuWork(Args(*KabukaData), "", [&](TSisuWorkRun&) { throw ERangeError(); });
    RunSisuWork(Args(*KabukaData), "",
                [&](TSisuWorkRun& r) { EXPECT_EQ(100.0f, r.Work.Rec[5].Close); });
}

}  // namespace
