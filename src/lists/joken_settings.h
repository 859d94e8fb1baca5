#pragma once
// The display conditions dialog "表示条件設定" apart from its widgets: what it shows of the
// condition record at the head of TankiSignWork, and how "終り" stores it.
#include <string>
#include <vector>

constexpr int JokenPaneCount = 6;
constexpr int JokenSijoCount = 10;  // markets 0..9 are offered

struct TJokenFormTexts {
    std::vector<std::string> SijoItems;    // GetSijoName of markets 0..9
    std::vector<std::string> GyoshuItems;  // sector names 1..41
    int SijoItem = -1;                     // selected item, -1 none
    int GyoshuItem = -1;
    bool GyoshuPrompt = false;  // no sector ever chosen: the box asks "業種選択"
    std::string Kabuka;
    // Panes 1..6 (element 0 unused): the indicator key (empty: the design caption stays),
    // whether the label is enabled, and the two bounds and the check of the condition.
    std::string SisuLabel[JokenPaneCount + 1];
    bool SisuLabelEnabled[JokenPaneCount + 1] = {};
    std::string SisuDn[JokenPaneCount + 1];
    std::string SisuUp[JokenPaneCount + 1];
    bool SisuChk[JokenPaneCount + 1] = {};
};

// The dialog's content from TankiSignWork and the settings when it opens. The labels of
// panes beyond the pane count of the bar period (day bars: MaxSisu, all others:
// ShuashiMaxSisu) are disabled.
TJokenFormTexts LoadJokenFormTexts();

// "終り": the texts into the condition record (the price range cut to 30 bytes, the
// bounds trimmed and cut to 10, no choice stored as 0), then the main settings file
// written.
void StoreJokenFormTexts(const TJokenFormTexts& texts);
