#pragma once
// The two template macros of the editor ("雛形１", "雛形２"): "sample1.s1" and "sample2.s1" in
// the data folder, written with their lines when missing and never rewritten, so that a
// user's own changes to them stay.
#include <string>
#include <vector>

// The lines of template 1 or 2.
std::vector<std::string> SampleMacroLines(int which);
// The template's path; the file is written first when it does not exist. Empty when it
// could not be written.
std::string EnsureSampleMacroFile(int which);
