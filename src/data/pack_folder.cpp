/*
 * Looks up the folder of a data kind in Settings at each call, so a changed setting counts from
 * the next path built.
 */
#include "data/pack_folder.h"

#include "data/data_paths.h"

#include "state/settings_record.h"

void GetPackFolder(uint8_t kind, std::string& folder) {
    switch (kind) {
    case 0: folder = Settings.UsaDir.Str(); break;
    case 3: folder = Settings.QpacDir.Str(); break;
    case 5: folder = Settings.DpacDir.Str(); break;
    default: folder.clear(); break;
    }
}

uint8_t CurrentPackKind() { return Settings.DataKind == 5 ? 5 : 3; }

std::string CurrentPackFilePath(const std::string& name) {
    std::string folder;
    GetPackFolder(CurrentPackKind(), folder);
    return JoinPath(folder, name);
}
