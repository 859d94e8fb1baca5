/*
 * Drives both directions of the registry copy from one constant table, whose rows pair a section
 * and key with small functions over the global Settings. Reading visits the rows that have an
 * IsEmpty function and stores only into empty fields; writing calls Get on each row and ends with
 * UpdateFile. Both entry points catch every exception, so a caller cannot tell whether the
 * registry could be used.
 */
#include "core/registry_settings.h"

#include "state/settings_record.h"
#include "platform/program_folder.h"
#include "platform/registry.h"

#include <string>

namespace {

struct TRegistryValue {
    const char* Section;
    const char* Key;
    std::string (*Get)();
    bool (*IsEmpty)();                   // null: the value is written but never read back
    void (*Store)(const std::string&);  // cuts to the field's capacity
};

template <auto Field>
TRegistryValue SettingValue(const char* section, const char* key, bool readBack) {
    // The lambdas capture nothing, so they convert to the plain function pointers of
    // TRegistryValue; the field reaches them through the template argument.
    TRegistryValue v{section, key, [] { return (Settings.*Field).Str(); }, nullptr, nullptr};
    if (readBack) {
        v.IsEmpty = [] { return (Settings.*Field).Empty(); };
        v.Store = [](const std::string& text) { Settings.*Field = text; };
    }
    return v;
}

// Root has no field in Settings: its text is computed by ProgramFolder at each write.
const TRegistryValue kRegistryValues[] = {
    SettingValue<&TSettingsRec::VersionText>("data", "version", true),
    {"directory", "Root", [] { return ProgramFolder(); }, nullptr, nullptr},
    SettingValue<&TSettingsRec::SinyoDir>("directory", "sinyo", true),
    SettingValue<&TSettingsRec::ToshoSinyoDir>("directory", "toshosinyo", true),
    SettingValue<&TSettingsRec::DpacDir>("directory", "dpac", true),
    SettingValue<&TSettingsRec::QpacDir>("directory", "qpac", true),
    SettingValue<&TSettingsRec::TextDir>("directory", "text", true),
    SettingValue<&TSettingsRec::UsaDir>("directory", "usa", true),
    SettingValue<&TSettingsRec::ShohinDir>("directory", "shohin", true),
    SettingValue<&TSettingsRec::GyosekiDir>("directory", "gyoseki", true),
    SettingValue<&TSettingsRec::DataDir>("directory", "data", true),
    SettingValue<&TSettingsRec::MacroDir>("directory", "macro", false),
    SettingValue<&TSettingsRec::ChokanDir>("directory", "chokan", true),
    SettingValue<&TSettingsRec::TempDir>("directory", "temp", false),
    SettingValue<&TSettingsRec::ChumokuSubDir>("directory", "chumokusub", false),
    SettingValue<&TSettingsRec::KabukaJohoDir>("directory", "kabukajoho", true),
    SettingValue<&TSettingsRec::DataDotComDir>("directory", "datadotcom", true),
    SettingValue<&TSettingsRec::DpacDayFile>("file", "dpac", true),
    SettingValue<&TSettingsRec::QpacDayFile>("file", "qpac", true),
    SettingValue<&TSettingsRec::EditorName>("file", "editor", true),
};

}  // namespace

void ReadRegistrySettings() {
    try {
        const TRegistryIniFile reg;
        for (const TRegistryValue& v : kRegistryValues) {
            // IsEmpty is tested for null first because a row without it has a null Store as well.
            // An exception part-way leaves the rows before it already filled.
            if (v.IsEmpty && v.IsEmpty()) v.Store(reg.ReadString(v.Section, v.Key, ""));
        }
    } catch (...) {
        // The fields keep what they held.
    }
}

void WriteRegistrySettings() {
    try {
        TRegistryIniFile reg;
        for (const TRegistryValue& v : kRegistryValues) reg.WriteString(v.Section, v.Key, v.Get());
        reg.UpdateFile();
    } catch (...) {
        // A key that cannot be written is left as it was.
    }
}
