#pragma once
// The bar count of the issue a calculation runs on. On the window thread that is the
// loaded issue's KabukaCount; a scan's worker thread, testing its own copy of an issue's
// bars while the window thread loads the next issue, sets its own count for the routines
// that need the count of the bars they compute on.
#include <cstdint>

int32_t LoadedBarCount();

// Sets the calling thread's count for as long as the object lives.
class TThreadBarCount {
public:
    explicit TThreadBarCount(int32_t count);
    ~TThreadBarCount();
    TThreadBarCount(const TThreadBarCount&) = delete;
    TThreadBarCount& operator=(const TThreadBarCount&) = delete;

private:
    int32_t saved_;
};
