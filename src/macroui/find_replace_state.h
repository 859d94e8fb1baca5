#pragma once
// What the macro editor window's find and replace commands work from: the page the
// dialog opens on, the texts and the options. The editor window owns one; the find and
// replace dialog fills it.
#include <cstdint>
#include <string>

struct TFindReplaceState {
    int32_t FindDialogMode = 2;       // page of the dialog: 1 replace, 2 find
    std::string FindText;             // text of Find and Find next (CP932)
    std::string ReplaceFrom;          // text to replace
    std::string ReplaceTo;            // its replacement
    bool WholeWord = false;           // whole words only
    bool ConfirmReplace = false;      // ask before each replacement
    bool ReplaceInSelection = false;  // replace only in the selected rows
};

// The dialog's answers, as plain values: the page shown and the edit and check boxes.
struct TFindReplaceAnswer {
    bool ReplacePage = false;
    std::string FindStr;
    std::string OrgReplaceStr;
    std::string ReplaceStr;
    bool WholeWord = false;
    bool ConfirmReplace = false;
    bool ReplaceInSelection = false;
};

// OK of the dialog: a replacement needs both texts, a find its text; a refusal shows its
// message and leaves the state as it was. False when refused.
bool AcceptFindReplace(TFindReplaceState& state, const TFindReplaceAnswer& answer);
// Cancel: nothing to find or replace afterwards.
void CancelFindReplace(TFindReplaceState& state);
