#pragma once
// What the acquisition logic asks of its window: repaint a status line at once, show the
// progress of a transfer. The window registers itself; without it the calls do nothing.
#include <cstdint>

class TKabukaDataServices {
public:
    virtual ~TKabukaDataServices() = default;
    // The Prompt (run) or ConectPrompt (connect) line of KabukaDataState changed.
    virtual void RepaintRunStatus() = 0;
    virtual void RepaintConnectStatus() = 0;
    // KabukaDataState's progress fields changed.
    virtual void ShowProgress(int64_t received, int64_t expected) = 0;
    // KabukaDataView changed: the window shows it again.
    virtual void ShowView() {}
    // Closes the window once the current event is done (never at once).
    virtual void PostCloseWindow() {}
};

class TNullKabukaDataServices : public TKabukaDataServices {
public:
    void RepaintRunStatus() override {}
    void RepaintConnectStatus() override {}
    void ShowProgress(int64_t, int64_t) override {}
};

// The registered services (a no-op set when none is registered). Null restores that.
TKabukaDataServices& KabukaDataServices();
void SetKabukaDataServices(TKabukaDataServices* services);

// Registers services for the life of the object and puts the previous ones back.
class TScopedKabukaDataServices {
public:
    explicit TScopedKabukaDataServices(TKabukaDataServices* services);
    ~TScopedKabukaDataServices();
    TScopedKabukaDataServices(const TScopedKabukaDataServices&) = delete;
    TScopedKabukaDataServices& operator=(const TScopedKabukaDataServices&) = delete;

private:
    TKabukaDataServices* previous_;
};
