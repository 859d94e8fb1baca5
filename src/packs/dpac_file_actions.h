#pragma once
// What the price-file management window does, apart from the window: its activation, the
// shared OK action of its pages and the file-analysis page.
#include "packs/make_pack_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The pages of the window, in tab order.
enum TDpacFilePage : int32_t {
    DpacPageMake = 0,
    DpacPageChange = 1,
    DpacPageAdd = 2,
    DpacPageSort = 3,
    DpacPageDelete = 4,
    DpacPageAnalysis = 5,
};

// The fields of the "ﾌｧｲﾙ作成(QPAC)" page.
extern TMakePackPage MakePackPage;
extern std::string MakeFileLabel;

// The "ﾌｧｲﾙの分析" page: the issue and one row per pack file (name, highest used slot,
// first and last bar dates, used day slots, bars, market).
struct TPackAnalysisPage {
    std::string MeigaraCode, MeigaraName;
    int32_t AnalysisIndex = 0;
    std::vector<std::array<std::string, 6>> Rows;
    int32_t CurrentRow = 0;
};
extern TPackAnalysisPage PackAnalysisPage;

// Activation (the page is MainState.DpacFilePage): fills the pages' defaults and, on page 2
// after a data add, runs the unattended add. closeNow tells the window to close itself.
void DpacFileFormActivate(bool& closeNow);
// The OK action of page 0 to 3; close tells the window to close.
void DpacFileOKBtnClick(int32_t page, bool& close);

void AnalyzePackFiles();
// "参照": the issue shown in the main window.
void SanshoBtnClick();
// The code field changed; the analysis runs at once when its page is showing.
void MeigaraCodeChange(bool pageShowing);
