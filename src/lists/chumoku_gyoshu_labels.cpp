/*
 * Edits a fixed table of group names through the group editor it is given, keeping only the
 * selected row itself. Rows count from 0 and the editor's places from 1, so a row is passed on as
 * row + 1. Press sets the row that the move, delete and rename commands then act on, while adding
 * looks for a free row by itself.
 */
#include "lists/chumoku_gyoshu_labels.h"

#include "platform/message_handler.h"
#include "platform/window_services.h"

void TChumokuGyoshuLabels::Press(int32_t row) {
    if (row >= 0 && row < ChumokuGyoshuLabelRows) Selected = row;
}

bool TChumokuGyoshuLabels::SelectedNamed() const {
    return Selected >= 0 && Selected < ChumokuGyoshuLabelRows && !Name(Selected).empty();
}

void TChumokuGyoshuLabels::Move(int32_t step) {
    if (Selected < 0) {
        ShowMessage("先に移動する行をｸﾘｯｸして下さい。");
        return;
    }
    const int32_t target = Selected + step;
    if (target < 0 || target >= ChumokuGyoshuLabelRows || !SelectedNamed()) {
        WarningBeep();
        return;
    }
    // Selected follows the moved name, so repeated presses carry the same one along: row 4 moved
    // up swaps places 5 and 4 and selects row 3.
    editor_.SwapPlaces(Selected + 1, target + 1);
    Selected = target;
}

void TChumokuGyoshuLabels::Up() { Move(-1); }

void TChumokuGyoshuLabels::Down() { Move(1); }

void TChumokuGyoshuLabels::Add() {
    // The scan stops at row 29 at the latest, so the test below sees either a free row or a full
    // table.
    int32_t row = 0;
    while (row < ChumokuGyoshuLabelRows - 1 && !Name(row).empty()) ++row;
    if (!Name(row).empty()) {
        ShowMessage("ラベルの数は最大30です。追加出来ません。");
        return;
    }
    bool confirmed = false;
    const std::string name = InputBox("追加ラベルの名称", "ラベルの名称を入力して下さい。", "", &confirmed);
    editor_.SetTitle(row + 1, confirmed ? name : std::string());
}

void TChumokuGyoshuLabels::Delete() {
    if (!SelectedNamed()) {
        WarningBeep();
        return;
    }
    if (!AskOkCancel("[" + Name(Selected) + "]このラベルの銘柄もすべて削除されます。\r\nいいですか？")) return;
    editor_.RemovePlace(Selected + 1);
}

void TChumokuGyoshuLabels::Change() {
    if (!SelectedNamed()) {
        WarningBeep();
        return;
    }
    bool confirmed = false;
    const std::string name =
        InputBox("業種ラベル名の変更", "新しい業種名を入力して下さい。", Name(Selected), &confirmed);
    if (confirmed) editor_.SetTitle(Selected + 1, name);
}
