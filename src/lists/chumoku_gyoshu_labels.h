#pragma once
// The group label editor "注目業種ﾗﾍﾞﾙ編集" apart from its window: the 30 group names of
// the group editor as rows 0..29 (row r is the group at place r + 1), renamed, added,
// removed and moved up and down. Every change acts on the group editor's table at once.
#include "lists/chumoku_gyoshu_editor.h"

#include <cstdint>
#include <string>

constexpr int32_t ChumokuGyoshuLabelRows = ChumokuGyoshuGroups;

class TChumokuGyoshuLabels {
public:
    explicit TChumokuGyoshuLabels(TChumokuGyoshuEditor& editor) : editor_(editor) {}

    // The pressed row, -1 while none.
    int32_t Selected = -1;

    const std::string& Name(int32_t row) const { return editor_.Title(row + 1); }

    void Open() { Selected = -1; }
    void Press(int32_t row);
    void Up();      // "上へ"
    void Down();    // "下へ"
    void Add();     // "追加"
    void Delete();  // "削除"
    void Change();  // "変更"

private:
    void Move(int32_t step);
    bool SelectedNamed() const;
    TChumokuGyoshuEditor& editor_;
};
