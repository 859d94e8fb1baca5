/*
 * Checks the dialog's answer and moves it into the search state. Find and replace exclude each
 * other: accepting one empties the texts of the other, so the filled text tells which is meant.
 */
#include "macroui/find_replace_state.h"

#include "platform/message_handler.h"

bool AcceptFindReplace(TFindReplaceState& state, const TFindReplaceAnswer& answer) {
    if (answer.ReplacePage) {
        // Replacing by nothing is not offered here.
        if (answer.OrgReplaceStr.empty() || answer.ReplaceStr.empty()) {
            ShowMessage("文字列の設定が不正です");
            return false;
        }
        state.FindText.clear();
        state.ReplaceFrom = answer.OrgReplaceStr;
        state.ReplaceTo = answer.ReplaceStr;
        state.WholeWord = answer.WholeWord;
        state.ConfirmReplace = answer.ConfirmReplace;
        state.ReplaceInSelection = answer.ReplaceInSelection;
        return true;
    }
    if (answer.FindStr.empty()) {
        ShowMessage("検索文字列を設定して下さい。");
        return false;
    }
    // The two options that concern only replacing keep their earlier values here.
    state.FindText = answer.FindStr;
    state.WholeWord = answer.WholeWord;
    state.ReplaceFrom.clear();
    state.ReplaceTo.clear();
    return true;
}

void CancelFindReplace(TFindReplaceState& state) {
    // The options are left alone; only the texts go.
    state.FindText.clear();
    state.ReplaceFrom.clear();
    state.ReplaceTo.clear();
}
