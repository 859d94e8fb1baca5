#pragma once
// A worker of the easy screening over the test's bars (KabukaData of the indicator
// environment, issue kIssue) and a set of conditions, both fresh for each test.
#include "indicators/sisu_pane_env.h"
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"

#include <memory>
#include <vector>

class EasySearchEnv : public SisuGlobalsTest {
protected:
    void SetUp() override {
        SisuGlobalsTest::SetUp();
        W = std::make_unique<TEasySearchWorker>();
    }
    void TearDown() override {
        KabukaCount = 0;
        SisuGlobalsTest::TearDown();
    }

    // Bars 1..closes.size() with these closes, loaded as the scan loads them (some
    // indicator entries read the loaded count); the worker starts on them from bar 1.
    void Bars(const std::vector<float>& closes) {
        SetCloses(closes);
        KabukaCount = static_cast<int32_t>(closes.size());
        W->BeginIssue(kIssue, KabukaData, KabukaCount, 1);
    }
    // Price average k over bars 1.. as given, marked computed.
    void Average(int32_t k, const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) W->Average(k)[i + 1] = values[i];
        W->AveragesDone = true;
    }
    // Result series n of pane kind `kind` over bars 1.. as given, marked computed.
    void KindValues(int32_t kind, int32_t n, const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) W->KindSeries(kind, n)[i + 1] = values[i];
        W->KindsDone |= 1u << kind;
    }

    std::unique_ptr<TEasySearchWorker> W;
    TKensaku2Conditions C;
};

// A series of values from bar 1 on, on the heap.
inline std::unique_ptr<TSisuSeries> SeriesOf(const std::vector<float>& values) {
    auto s = std::make_unique<TSisuSeries>();
    s->Clear();
    for (size_t i = 0; i < values.size(); ++i) s->Value[i + 1] = values[i];
    return s;
}
