#pragma once
// The back buttons: "戻" (sbBackBtn, command 60) returns to the issue shown before, from the
// display history, and "前" (sbBeforeBtn, commands 216 and 249) to the previous issue of
// the walked list. In the multi-issue display both page backwards. Any fault ends the
// handler silently.
#include <string>

// "sbBeforeBtn" is "前"; any other sender is "戻".
void sbBackBtnClick(const std::string& sender);
