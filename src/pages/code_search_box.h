#pragma once
// The code box of the tool bar (sbSearchCode): four typed digits show that share issue at
// once; a name and Enter open the issue search with it.
#include <string>

// The box's text was edited.
void sbSearchCodeChange(const std::string& text);
// Enter was pressed in the box holding text.
void sbSearchCodeKeyDown(const std::string& text);
