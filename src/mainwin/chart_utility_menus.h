#pragma once
// The items, buttons and command handlers of the multi-issue display switch, the code
// input and one-candle moves, the captures, the memo and the small chart utilities, and
// the picture sources of the captures.
class TMainForm;

void BuildChartUtilityMenus(TMainForm& form);
