#pragma once
// The second settings file "Quelba2.ini" in the program folder: the conditions of the two
// screening forms, the output and folder options of the data tools and the Nikkei-225 data
// options. The screening condition files (*.SRH) that the easy-search form saves have the
// same layout, so the same reader and writer serve them. Each key fills the field of
// Settings that bears its name; the keys, their forms and defaults are one table.
#include "core/settings_keys.h"
#include "state/settings_record.h"

#include <string>
#include <string_view>

class TCustomIniFile;

// The text form of a key of the second settings file.
enum class TKensakuKind : uint8_t {
    Int,         // decimal integer
    Bool,        // "1" / "0"
    Text,        // cut to the field's capacity
    Real,        // read by TextToFloat, written by FloatToText1
    RankLetter,  // one letter "A".."J", upper-cased; read only
};

struct TKensakuKey {
    const char* Section;
    const char* Key;
    TKensakuKind Kind;
    TSettingRef (*Field)(TSettingsRec&);  // every kind but RankLetter
    const char* Default;                  // a RankLetter's default is also its fallback
    char TSettingsRec::*Letter = nullptr; // RankLetter only
};

extern const TKensakuKey KensakuKeys[];
extern const int KensakuKeyCount;

// The row of a key, spelled as the table spells it; null when the table has none.
const TKensakuKey* FindKensakuKey(std::string_view section, std::string_view key);
// Reads one key of an open file into its field of s (its default when missing).
void ReadKensakuKey(const TCustomIniFile& ini, const TKensakuKey& key, TSettingsRec& s);

// Full CP932 name of the default file.
std::string KensakuIniFileName();

// Reads the file (the empty name: the default file) into Settings; section "directory"
// only with flag 0. Missing keys take their defaults; a missing file gives all defaults
// (the folders too with flag 0). Failures are swallowed.
void ReadKensakuIni(uint8_t flag, const std::string& fileName);
// Writes every key of the table except the read-only rank letters, the folders included.
// Failures are swallowed; the file is replaced whole or left as it was.
void WriteKensakuIni(const std::string& fileName);
