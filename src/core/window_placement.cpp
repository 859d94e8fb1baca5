/*
 * Moves a window placement between memory and ten integer keys of an ini section, and stretches
 * its rectangle to a screen. Reading and writing walk the same table of key names and field
 * addresses, so they cannot disagree about a key.
 */
#include "core/window_placement.h"

#include "core/main_ini.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <array>

namespace {

// The keys in the order the file holds them, each with its field.
struct TPlacementKey {
    const char* Key;
    int32_t* Field;
};

// The table points into q, so q must outlive it.
std::array<TPlacementKey, 10> PlacementKeys(TWindowPlacement& q) {
    return {{{"PlaceFlags", &q.Flags},
             {"PlaceShowCmd", &q.ShowCmd},
             {"PlaceMinPos.X", &q.MinPosX},
             {"PlaceMinPos.Y", &q.MinPosY},
             {"PlaceMaxPos.X", &q.MaxPosX},
             {"PlaceMaxPos.Y", &q.MaxPosY},
             {"PlaceNormalPos.Left", &q.NormalPos.Left},
             {"PlaceNormalPos.Top", &q.NormalPos.Top},
             {"PlaceNormalPos.Right", &q.NormalPos.Right},
             {"PlaceNormalPos.Bottom", &q.NormalPos.Bottom}}};
}

}  // namespace

bool ReadWindowPlacement(const std::string& section, TWindowPlacement& p) {
    std::error_code ec;
    std::string fileName = MainIniFileName();
    // The fallback is for the whole file: a main file that exists but lacks the section gives
    // false.
    if (!std::filesystem::exists(SysPath(fileName), ec)) fileName = DefaultIniFileName();
    const TIniFile ini(fileName);
    if (!ini.SectionExists(section)) return false;
    for (const TPlacementKey& key : PlacementKeys(p))
        *key.Field = ini.ReadInteger(section, key.Key, *key.Field);
    return true;
}

bool WriteWindowPlacement(const std::string& section, const TWindowPlacement& p) {
    // The key table needs writable fields, so it is built over a copy.
    TWindowPlacement values = p;
    TMemIniFile ini(MainIniFileName());
    for (const TPlacementKey& key : PlacementKeys(values)) {
        if (!ini.WriteInteger(section, key.Key, *key.Field)) return false;
    }
    // Reached only when all ten values were accepted.
    return ini.UpdateFile();
}

void FitPlacementToScreen(TWindowPlacement& p, int32_t screenWidth, int32_t screenHeight) {
    if (screenWidth > 1200) {
        p.NormalPos.Left = 50;
        p.NormalPos.Top = 80;
    }
    // Uses the margins chosen above, so it must come after them: 1920 x 1080 gives right 1870 and
    // bottom 1000.
    p.NormalPos.Right = screenWidth - p.NormalPos.Left;
    p.NormalPos.Bottom = screenHeight - p.NormalPos.Top;
}
