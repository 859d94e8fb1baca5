#pragma once
// Commands that move the chart to issues of a ranking or of the user's conditions, and the
// tool items that open a data-management window: the two ranking pop-ups, the display
// conditions, the user-condition walk, the easy screening window, the all-issue memo
// editor, the link of the issue list with every data file and the text-list note.
#include "pages/page_steps.h"

#include <cstdint>
#include <vector>

// The list kinds the next button walks after a pop-up or the user-condition item.
constexpr int32_t RankUpListKind = 28;
constexpr int32_t RankDownListKind = 29;
constexpr int32_t UserJokenListKind = 27;

// Item itemIndex (from 0) of the risers' (up) or fallers' pop-up was chosen.
void RankingClick(bool up, int32_t itemIndex);
void mnSelectUserClick();
void mnMeigaraKensaku2Click();
void mnMeigaraListToAllDataClick();
void mnEditTextListClick();

const std::vector<TSenderCommand>& RankingListCommands();
