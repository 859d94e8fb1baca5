/*
 * Holds the one VerupState that the download logic and its window share, and moves its options
 * between memory and the main settings file. Messages travel one way: LogDLMessage updates the
 * status line through ShowVerupStatus, appends to the log and tells whichever window
 * SetVerupServices registered. One option table drives both reading and writing, so the two use
 * the same keys.
 */
#include "download/verup_state.h"

#include "core/main_ini.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <system_error>

TVerupState VerupState;

namespace {

TVerupServices NullServices;
TVerupServices* Current = nullptr;

constexpr char kSection[] = "verup";

struct TOptionKey {
    const char* Key;
    bool TVerupOptions::*Field;
};

// An option is kept in the settings file only if it has a row here; CheckDate has none and is
// neither read nor written.
const TOptionKey kOptionKeys[] = {
    {"cutoffinternet", &TVerupOptions::CutOffInterNet},
    {"skippromptdlmsg", &TVerupOptions::SkipPromptDLMessage},
    {"deletetempfolder", &TVerupOptions::DeleteTempFolder},
    {"usemeigaralist", &TVerupOptions::UseMeigaraList},
    {"usequelbaini", &TVerupOptions::UseQuelbaIniFile},
    {"usesimulation", &TVerupOptions::UseSimulation},
    {"exedata", &TVerupOptions::ExeData},
    {"kabudata", &TVerupOptions::KabuData},
    {"sinyodata", &TVerupOptions::SinyoData},
    {"shohindata", &TVerupOptions::ShohinData},
    {"kigyodata", &TVerupOptions::KigyoData},
    {"textdata", &TVerupOptions::TextData},
};

bool MainIniExists() {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(MainIniFileName()), ec);
}

}  // namespace

TVerupServices& VerupServices() { return Current ? *Current : NullServices; }

// The pointer is not owned, so the object must stay alive until another pointer or nullptr
// replaces it.
void SetVerupServices(TVerupServices* services) { Current = services; }

void ShowVerupStatus(TColor color, const std::string& text) {
    VerupState.PromptColor = color;
    VerupState.Prompt = text;
    VerupServices().RepaintStatus();
}

void LogDLMessage(TColor color, const std::string& text) {
    ShowVerupStatus(color, text);
    // Set before LogAdded runs, so the window's handler already sees the error state.
    if (color == clRed) VerupState.HasError = true;
    VerupState.Log.push_back({color, text});
    VerupServices().LogAdded(VerupState.Log.back());
}

void ReadVerupSettings() {
    const TVerupOptions defaults;
    TVerupOptions& o = VerupState.Options;
    if (!MainIniExists()) {
        o.ExeData = o.KabuData = o.SinyoData = o.ShohinData = o.KigyoData = o.TextData = true;
        return;
    }
    const TMemIniFile ini(MainIniFileName());
    VerupState.HpAddress = ini.ReadString(kSection, "hpadrs", "");
    // A missing key takes the member's default, so ShohinData becomes false here, yet true when
    // there is no file at all.
    for (const TOptionKey& k : kOptionKeys) o.*k.Field = ini.ReadBool(kSection, k.Key, defaults.*k.Field);
}

void WriteVerupSettings() {
    if (!MainIniExists()) return;
    TMemIniFile ini(MainIniFileName());
    ini.WriteString(kSection, "hpadrs", VerupState.HpAddress);
    for (const TOptionKey& k : kOptionKeys) ini.WriteBool(kSection, k.Key, VerupState.Options.*k.Field);
    if (!ini.UpdateFile()) ReportSettingsWriteFailure(MainIniFileName());
}
