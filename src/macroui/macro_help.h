#pragma once
// Topics of the macro help: the macro help file ("macro.chm" in the program folder) opened
// at a topic when it is there; without it a small window shows what the keyword table
// holds for the topic, standing for the help file's context topics.
#include <cstdint>
#include <string>

class QWidget;

// The text shown for a topic: keyword, usage and description of every entry with that
// number; the keyword list for the list topic (910); empty for an unknown topic.
std::string MacroHelpTopicText(int32_t topic);
// Opens the topic: the help file when it exists, else the topic window.
void OpenMacroHelpTopic(QWidget* caller, int32_t topic);
