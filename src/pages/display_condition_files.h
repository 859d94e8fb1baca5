#pragma once
// Display-condition sets: the current chart settings saved under a name as a ".cht" file
// (the main settings file's sections, less the folders, the data kind, the bar period and
// the list positions) with a ".sis" indicator set of the same name, and loaded again.
#include "pages/page_steps.h"

#include <string>
#include <vector>

// The ".cht" name a chosen save path stands for: an extension of the file name is dropped
// and ".cht" appended ("abc.txt" and "abc" both give "abc.cht").
std::string ChtFileNameFor(const std::string& chosenPath);

// Saves the current conditions as the set of the chosen path, asking first when the set
// exists; rebuilds the "C" button's popup. False when nothing was saved.
bool SaveDisplayConditionSet(const std::string& chosenPath);
// Loads the set of the chosen path (".cht" added when missing) and shows the chart with it.
// A set that does not exist changes nothing and gives false.
bool LoadDisplayConditionSet(const std::string& chosenPath);

// The menu commands: each asks for the file in the program folder first.
void ParameterSaveClick();
void ParameterLoadClick();

const std::vector<TSenderCommand>& DisplayConditionFileCommands();
