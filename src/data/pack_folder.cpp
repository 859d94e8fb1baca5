#include "data/pack_folder.h"

#include "state/settings_record.h"

void GetPackFolder(uint8_t kind, std::string& folder) {
    switch (kind) {
    case 0: folder = Settings.UsaDir.Str(); break;
    case 3: folder = Settings.QpacDir.Str(); break;
    case 5: folder = Settings.DpacDir.Str(); break;
    default: folder.clear(); break;
    }
}
