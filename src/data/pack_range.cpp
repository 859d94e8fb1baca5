/*
 * Collects the three-character names starting with Q from the pack folder and condenses their
 * numbers into the range text kept in the settings.
 */
#include "data/pack_range.h"

#include "state/settings_record.h"
#include "core/text_parse.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

std::vector<std::string> ListQpacPackNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // Errors land in ec instead of being thrown: an unreadable folder gives an empty list, and a
    // failure midway keeps the names found so far.
    for (std::filesystem::directory_iterator it(SysPath(Settings.QpacDir.Str()), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == 3 && (name[0] == 'Q' || name[0] == 'q')) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void DetectPackFileRange(const std::vector<std::string>& names) {
    if (names.empty()) return;
    int32_t lowest = 0;
    int32_t highest = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int32_t n = TextToInt(names[i].size() > 1 ? std::string_view(names[i]).substr(1, 2)
                                                        : std::string_view());
        // The order of names matters: numbers 0, 3, 5 leave lowest at 0, raised to 1 below for
        // "Q01-Q05", while 3, 0, 5 give "Q03-Q05".
        if (i == 0 || (n > 0 && n < lowest)) lowest = n;
        if (i == 0 || n > highest) highest = n;
    }
    if (lowest == 0) lowest = 1;
    char text[32];
    if (highest != lowest)
        std::snprintf(text, sizeof text, "Q%02d-Q%02d", static_cast<int>(lowest), static_cast<int>(highest));
    else
        std::snprintf(text, sizeof text, "Q%02d", static_cast<int>(lowest));
    if (Settings.QpacDayFile != std::string_view(text)) Settings.QpacDayFile = std::string(text);
}

void DetectPackFileRange() { DetectPackFileRange(ListQpacPackNames()); }
