#pragma once
// The system's message box with its five kinds.
#include <string>

// kind 1: OK with the warning icon; 2: OK, information; 3: a warning beep, then OK with
// the question icon; 4: OK, no icon; 5: OK and Cancel, no icon; any other: as 1.
// Text and caption are cut to 255 bytes and end at a zero byte. The answer is not returned.
void ShowMsgBox(const std::string& text, const std::string& caption, int kind);
