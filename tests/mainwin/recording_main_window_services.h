#pragma once
// Records the calls logic makes to the main window, in order, as texts such as
// "EndLineEdit" or "LayoutMainWindow(1,5)". Any test suite can install it with
// TScopedMainWindowServices.
#include "mainwin/main_window_services.h"

#include <algorithm>
#include <string>
#include <vector>

class TRecordingMainWindowServices : public TMainWindowServices {
public:
    std::vector<std::string> Calls;

    void EndLineEdit() override { Calls.push_back("EndLineEdit"); }
    void SyncChartMenus() override { Calls.push_back("SyncChartMenus"); }
    void SetGrayColorScheme() override { Calls.push_back("SetGrayColorScheme"); }
    void ApplyMainColors() override { Calls.push_back("ApplyMainColors"); }
    void LayoutMainWindow(bool redraw, int32_t issueIndex) override {
        Calls.push_back("LayoutMainWindow(" + std::to_string(redraw ? 1 : 0) + "," +
                        std::to_string(issueIndex) + ")");
    }
    void RepaintMainWindow() override { Calls.push_back("RepaintMainWindow"); }
    void RepaintCommentPanel() override { Calls.push_back("RepaintCommentPanel"); }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
    }
    void Clear() { Calls.clear(); }
};
