#pragma once
// The vocabulary of the numbered main-window commands: the catalog that the toolbar and
// key assignment list by category, the category names and the default toolbar captions.
// A catalog entry is "CC:NNN:caption": category 01..16, the command's own number in three
// digits and its caption; 34 and 58 are unused numbers ("00:034:", "00:058:").
#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t CommandCount = 279;
// Category 17 is no command's category: it selects the list of all commands.
constexpr int32_t CommandCategoryCount = 17;

// Indexed 1..CommandCount (CommandCategoryCount); element 0 is an empty text.
extern const char* const CommandCatalog[CommandCount + 1];
extern const char* const CommandCategories[CommandCategoryCount + 1];
// The caption a new toolbar button of the command gets; empty for 1 (the issue button
// takes the name), 34 and 58.
extern const char* const CommandButtonCaptions[CommandCount + 1];

// The caption of a catalog entry: the text from its eighth character on.
std::string CommandCaption(std::string_view entry);
// Category 1..16 of command number (0 for 34, 58 and numbers outside 1..CommandCount).
int32_t CommandCategory(int32_t number);
// The name of category 1..17 without its number ("03:チャート" gives "チャート").
std::string CommandCategoryName(int32_t category);
