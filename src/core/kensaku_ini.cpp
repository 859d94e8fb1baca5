/*
 * Moves the search settings between the global Settings record and an ini file, driven by one
 * table. Each row names a section, a key, a kind, a default and the way to its field, and the kind
 * decides how the value is converted. Reading walks the rows in order and stores straight into
 * Settings; writing walks the same rows into an in-memory file and commits them once at the end.
 * Rank letters are read but not written, and the folder rows can be left out of a read.
 */
#include "core/kensaku_ini.h"

#include "core/number_format.h"
#include "platform/text_codec.h"
#include "core/text_parse.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

#include <cstring>
#include <exception>

namespace {

using KK = TKensakuKind;

// Each use makes a lambda that captures nothing, so a row is bound to no particular record: the
// caller passes a TSettingsRec and gets a reference to the field in it. The reference carries the
// field's type, which has to suit the Kind written in the same row, since nothing compares the two
// until the row is used. Rank-letter rows give nullptr here and use a member pointer instead.
#define FIELD(f) [](TSettingsRec& s) { return SettingRef(s.f); }

}  // namespace

// The reader spells one key "NKschkCSV20" and the writer "NKSchkCSV20"; keys match
// without regard to case, so they are one key.
const TKensakuKey KensakuKeys[] = {
    {"directory", "dataindrive", KK::Text, FIELD(dataindrive), ""},
    {"directory", "dataoutdrive", KK::Text, FIELD(dataoutdrive), ""},
    {"directory", "datagetcomlistdrive", KK::Text, FIELD(datagetcomlistdrive), ""},
    {"kensaku", "SearchAtDataAddF", KK::Bool, FIELD(SearchAtDataAddF), "false"},
    {"kensaku", "simbuysellkind", KK::Int, FIELD(simbuysellkind), "0"},
    {"kensaku", "simsijono", KK::Int, FIELD(simsijono), "0"},
    {"kensaku", "simgyoshuno1", KK::Int, FIELD(simgyoshuno1), "0"},
    {"kensaku", "simgyoshuno2", KK::Int, FIELD(simgyoshuno2), "0"},
    {"kensaku", "simgyoshuno3", KK::Int, FIELD(simgyoshuno3), "0"},
    {"kensaku", "simgyoshuno4", KK::Int, FIELD(simgyoshuno4), "0"},
    {"kensaku", "simexgyoshuno1", KK::Int, FIELD(simexgyoshuno1), "0"},
    {"kensaku", "simexgyoshuno2", KK::Int, FIELD(simexgyoshuno2), "0"},
    {"kensaku", "simexgyoshuno3", KK::Int, FIELD(simexgyoshuno3), "0"},
    {"kensaku", "simexgyoshuno4", KK::Int, FIELD(simexgyoshuno4), "0"},
    {"kensaku", "simexgyoshuno5", KK::Int, FIELD(simexgyoshuno5), "0"},
    {"kensaku", "simexgyoshuno6", KK::Int, FIELD(simexgyoshuno6), "0"},
    {"kensaku", "simjikasogaku", KK::Text, FIELD(simjikasogaku), ""},
    {"kensaku", "simkabuka", KK::Text, FIELD(simkabuka), ""},
    {"kensaku", "simkenshokijitu", KK::Int, FIELD(simkenshokijitu), "0"},
    {"kensaku", "simcalckijitu", KK::Text, FIELD(simcalckijitu), "1"},
    {"kensaku", "outfile1", KK::Text, FIELD(outfile1), ""},
    {"kensaku", "outfile2", KK::Text, FIELD(outfile2), ""},
    {"data", "sisuandor", KK::Int, FIELD(sisuandor), "1"},
    {"data", "buysellkind", KK::Int, FIELD(buysellkind), "1"},
    {"data", "datautilstartdate", KK::Text, FIELD(datautilstartdate), ""},
    {"data", "outchumoku", KK::Text, FIELD(outchumoku), "E"},
    {"data", "deki1ido", KK::Int, FIELD(deki1ido), "0"},
    {"data", "kabuido7", KK::Int, FIELD(kabuido7), "0"},
    {"data", "kabuido8", KK::Int, FIELD(kabuido8), "0"},
    {"data", "kabuido7rate", KK::Real, FIELD(kabuido7rate), "0"},
    {"data", "kabuido8rate", KK::Real, FIELD(kabuido8rate), "0"},
    {"data", "kabuido9rate", KK::Real, FIELD(kabuido9rate), "0"},
    {"data", "kabuido10rate", KK::Real, FIELD(kabuido10rate), "0"},
    {"data", "deki1rate", KK::Real, FIELD(deki1rate), "0"},
    {"data", "deki2rate", KK::Real, FIELD(deki2rate), "0"},
    {"data", "sinyo1rate", KK::Real, FIELD(sinyo1rate), "0"},
    {"data", "sinyo2rate", KK::Real, FIELD(sinyo2rate), "0"},
    {"data", "kigyo1rate", KK::Real, FIELD(kigyo1rate), "0"},
    {"data", "kigyo4rate", KK::Real, FIELD(kigyo4rate), "0"},
    {"data", "kigyo5rate", KK::Real, FIELD(kigyo5rate), "0"},
    {"data", "kigyo6rate", KK::Real, FIELD(kigyo6rate), "0"},
    {"data", "kigyo7rate", KK::Real, FIELD(kigyo7rate), "0"},
    {"data", "kigyo8rate", KK::Real, FIELD(kigyo8rate), "0"},
    {"data", "kigyo9rate", KK::Real, FIELD(kigyo9rate), "0"},
    {"data", "kigyo10rate", KK::Real, FIELD(kigyo10rate), "0"},
    {"data", "tandokurenketu", KK::Int, FIELD(tandokurenketu), "1"},
    {"data", "bollinrate", KK::Text, FIELD(bollinrate), "13,2"},
    {"data", "ratiocatordate", KK::Int, FIELD(ratiocatordate), "100"},
    {"data", "ratiocatorrate", KK::Int, FIELD(ratiocatorrate), "130"},
    {"data", "ratiocatorupdnno", KK::Int, FIELD(ratiocatorupdnno), "0"},
    {"data", "sisu1no", KK::Int, FIELD(sisu1no), "0"},
    {"data", "sisu2no", KK::Int, FIELD(sisu2no), "0"},
    {"data", "sisu3no", KK::Int, FIELD(sisu3no), "0"},
    {"data", "sisu4no", KK::Int, FIELD(sisu4no), "0"},
    {"data", "sisu5no", KK::Int, FIELD(sisu5no), "0"},
    {"data", "sisu1rate", KK::Real, FIELD(sisu1rate), "0"},
    {"data", "sisu2rate", KK::Real, FIELD(sisu2rate), "0"},
    {"data", "sisu3rate", KK::Real, FIELD(sisu3rate), "0"},
    {"data", "sisu4rate", KK::Real, FIELD(sisu4rate), "0"},
    {"data", "sisu5rate", KK::Real, FIELD(sisu5rate), "0"},
    {"data", "rank1", KK::Int, FIELD(rank1), "0"},
    {"data", "rank2", KK::Int, FIELD(rank2), "0"},
    {"data", "rank3", KK::Int, FIELD(rank3), "0"},
    {"data", "rank4", KK::Int, FIELD(rank4), "0"},
    {"data", "rank5", KK::Int, FIELD(rank5), "0"},
    {"data", "rank6", KK::Int, FIELD(rank6), "0"},
    {"data", "rankoutup", KK::RankLetter, nullptr, "E", &TSettingsRec::rankoutup},
    {"data", "rankoutdn", KK::RankLetter, nullptr, "F", &TSettingsRec::rankoutdn},
    {"flag", "usesubfolder", KK::Bool, FIELD(usesubfolder), "false"},
    {"flag", "dodate6keta", KK::Bool, FIELD(dodate6keta), "false"},
    {"flag", "dodeki1000", KK::Bool, FIELD(dodeki1000), "false"},
    {"flag", "doexceldateformat", KK::Bool, FIELD(doexceldateformat), "false"},
    {"flag", "chksijo", KK::Bool, FIELD(chksijo), "false"},
    {"flag", "chkkibo", KK::Bool, FIELD(chkkibo), "false"},
    {"flag", "chk225", KK::Bool, FIELD(chk225), "false"},
    {"flag", "chkkabuka", KK::Bool, FIELD(chkkabuka), "false"},
    {"flag", "chkcalckijitu", KK::Bool, FIELD(chkcalckijitu), "false"},
    {"flag", "chkgyoshu1", KK::Bool, FIELD(chkgyoshu1), "false"},
    {"flag", "chkgyoshu2", KK::Bool, FIELD(chkgyoshu2), "false"},
    {"flag", "chkgyoshu3", KK::Bool, FIELD(chkgyoshu3), "false"},
    {"flag", "chkgyoshu4", KK::Bool, FIELD(chkgyoshu4), "false"},
    {"flag", "chkexgyoshu1", KK::Bool, FIELD(chkexgyoshu1), "false"},
    {"flag", "chkexgyoshu2", KK::Bool, FIELD(chkexgyoshu2), "false"},
    {"flag", "chkexgyoshu3", KK::Bool, FIELD(chkexgyoshu3), "false"},
    {"flag", "chkexgyoshu4", KK::Bool, FIELD(chkexgyoshu4), "false"},
    {"flag", "chkexgyoshu5", KK::Bool, FIELD(chkexgyoshu5), "false"},
    {"flag", "chkexgyoshu6", KK::Bool, FIELD(chkexgyoshu6), "false"},
    {"flag", "chkoutchumoku", KK::Bool, FIELD(chkoutchumoku), "false"},
    {"flag", "chkkabukaido1", KK::Bool, FIELD(chkkabukaido1), "false"},
    {"flag", "chkkabukaido2", KK::Bool, FIELD(chkkabukaido2), "false"},
    {"flag", "chkkabukaido3", KK::Bool, FIELD(chkkabukaido3), "false"},
    {"flag", "chkkabukaido4", KK::Bool, FIELD(chkkabukaido4), "false"},
    {"flag", "chkkabukaido5", KK::Bool, FIELD(chkkabukaido5), "false"},
    {"flag", "chkkabukaido6", KK::Bool, FIELD(chkkabukaido6), "false"},
    {"flag", "chkkabukaido7", KK::Bool, FIELD(chkkabukaido7), "false"},
    {"flag", "chkkabukaido8", KK::Bool, FIELD(chkkabukaido8), "false"},
    {"flag", "chkkabukaido9", KK::Bool, FIELD(chkkabukaido9), "false"},
    {"flag", "chkkabukaido10", KK::Bool, FIELD(chkkabukaido10), "false"},
    {"flag", "chkkabukaido11", KK::Bool, FIELD(chkkabukaido11), "false"},
    {"flag", "chkkabukaido12", KK::Bool, FIELD(chkkabukaido12), "false"},
    {"flag", "chkkabukaido13", KK::Bool, FIELD(chkkabukaido13), "false"},
    {"flag", "chkkabukaido14", KK::Bool, FIELD(chkkabukaido14), "false"},
    {"flag", "chkkabukaido15", KK::Bool, FIELD(chkkabukaido15), "false"},
    {"flag", "chkkabukaido16", KK::Bool, FIELD(chkkabukaido16), "false"},
    {"flag", "chkkabukaido17", KK::Bool, FIELD(chkkabukaido17), "false"},
    {"flag", "chkkabukaido18", KK::Bool, FIELD(chkkabukaido18), "false"},
    {"flag", "chkkabukaido19", KK::Bool, FIELD(chkkabukaido19), "false"},
    {"flag", "chkkabukaido20", KK::Bool, FIELD(chkkabukaido20), "false"},
    {"flag", "chkkabukaido21", KK::Bool, FIELD(chkkabukaido21), "false"},
    {"flag", "chkkabukaido22", KK::Bool, FIELD(chkkabukaido22), "false"},
    {"flag", "chkkabukaido23", KK::Bool, FIELD(chkkabukaido23), "false"},
    {"flag", "chkkabukaido24", KK::Bool, FIELD(chkkabukaido24), "false"},
    {"flag", "chkkabukaido25", KK::Bool, FIELD(chkkabukaido25), "false"},
    {"flag", "chkkabukaido26", KK::Bool, FIELD(chkkabukaido26), "false"},
    {"flag", "chkkabukaido27", KK::Bool, FIELD(chkkabukaido27), "false"},
    {"flag", "chkkabukaido28", KK::Bool, FIELD(chkkabukaido28), "false"},
    {"flag", "chkdeki1", KK::Bool, FIELD(chkdeki1), "false"},
    {"flag", "chkdeki2", KK::Bool, FIELD(chkdeki2), "false"},
    {"flag", "chksinyo1", KK::Bool, FIELD(chksinyo1), "false"},
    {"flag", "chksinyo2", KK::Bool, FIELD(chksinyo2), "false"},
    {"flag", "chkkigyo1", KK::Bool, FIELD(chkkigyo1), "false"},
    {"flag", "chkkigyo2", KK::Bool, FIELD(chkkigyo2), "false"},
    {"flag", "chkkigyo3", KK::Bool, FIELD(chkkigyo3), "false"},
    {"flag", "chkkigyo4", KK::Bool, FIELD(chkkigyo4), "false"},
    {"flag", "chkkigyo5", KK::Bool, FIELD(chkkigyo5), "false"},
    {"flag", "chkkigyo6", KK::Bool, FIELD(chkkigyo6), "false"},
    {"flag", "chkkigyo7", KK::Bool, FIELD(chkkigyo7), "false"},
    {"flag", "chkkigyo8", KK::Bool, FIELD(chkkigyo8), "false"},
    {"flag", "chkkigyo9", KK::Bool, FIELD(chkkigyo9), "false"},
    {"flag", "chkkigyo10", KK::Bool, FIELD(chkkigyo10), "false"},
    {"flag", "chkitimoku", KK::Bool, FIELD(chkitimoku), "false"},
    {"flag", "chkhlband", KK::Bool, FIELD(chkhlband), "false"},
    {"flag", "chkneriashiup", KK::Bool, FIELD(chkneriashiup), "false"},
    {"flag", "chkratiocator", KK::Bool, FIELD(chkratiocator), "false"},
    {"flag", "chkoshime", KK::Bool, FIELD(chkoshime), "false"},
    {"flag", "chkmodori", KK::Bool, FIELD(chkmodori), "false"},
    {"flag", "chkbollin", KK::Bool, FIELD(chkbollin), "false"},
    {"flag", "chk3tencharge", KK::Bool, FIELD(chk3tencharge), "false"},
    {"flag", "chksisu1", KK::Bool, FIELD(chksisu1), "false"},
    {"flag", "chksisu2", KK::Bool, FIELD(chksisu2), "false"},
    {"flag", "chksisu3", KK::Bool, FIELD(chksisu3), "false"},
    {"flag", "chksisu4", KK::Bool, FIELD(chksisu4), "false"},
    {"flag", "chksisu5", KK::Bool, FIELD(chksisu5), "false"},
    {"flag", "sisuupdn1", KK::Int, FIELD(sisuupdn1), "0"},
    {"flag", "sisuupdn2", KK::Int, FIELD(sisuupdn2), "0"},
    {"flag", "sisuupdn3", KK::Int, FIELD(sisuupdn3), "0"},
    {"flag", "sisuupdn4", KK::Int, FIELD(sisuupdn4), "0"},
    {"flag", "sisuupdn5", KK::Int, FIELD(sisuupdn5), "0"},
    {"flag", "chkrank1", KK::Bool, FIELD(chkrank1), "false"},
    {"flag", "chkrank2", KK::Bool, FIELD(chkrank2), "false"},
    {"flag", "chkrank3", KK::Bool, FIELD(chkrank3), "false"},
    {"flag", "chkrank4", KK::Bool, FIELD(chkrank4), "false"},
    {"flag", "chkrank5", KK::Bool, FIELD(chkrank5), "false"},
    {"flag", "chkrank6", KK::Bool, FIELD(chkrank6), "false"},
    {"flag", "chkrank7", KK::Bool, FIELD(chkrank7), "false"},
    {"flag", "chkrank8", KK::Bool, FIELD(chkrank8), "false"},
    {"flag", "chkrank9", KK::Bool, FIELD(chkrank9), "false"},
    {"flag", "chkrank10", KK::Bool, FIELD(chkrank10), "false"},
    {"flag", "chkrank11", KK::Bool, FIELD(chkrank11), "false"},
    {"flag", "chkrank12", KK::Bool, FIELD(chkrank12), "false"},
    {"flag", "chkrank13", KK::Bool, FIELD(chkrank13), "false"},
    {"flag", "chkrank14", KK::Bool, FIELD(chkrank14), "false"},
    {"flag", "chkrank15", KK::Bool, FIELD(chkrank15), "false"},
    {"nikkei225", "NKSYear", KK::Text, FIELD(NKSYear), ""},
    {"nikkei225", "NKSDataKind", KK::Int, FIELD(NKSDataKind), "0"},
    {"nikkei225", "NKSchkCSV1", KK::Bool, FIELD(NKSchkCSV1), "false"},
    {"nikkei225", "NKSchkCSV3", KK::Bool, FIELD(NKSchkCSV3), "false"},
    {"nikkei225", "NKSchkCSV5", KK::Bool, FIELD(NKSchkCSV5), "false"},
    {"nikkei225", "NKSchkCSV10", KK::Bool, FIELD(NKSchkCSV10), "false"},
    {"nikkei225", "NKSchkCSV15", KK::Bool, FIELD(NKSchkCSV15), "false"},
    {"nikkei225", "NKSchkCSV20", KK::Bool, FIELD(NKSchkCSV20), "false"},
    {"nikkei225", "NKSchkCSV30", KK::Bool, FIELD(NKSchkCSV30), "false"},
    {"nikkei225", "NKSchkCSV60", KK::Bool, FIELD(NKSchkCSV60), "true"},
    {"dispkabuka", "kindno", KK::Int, FIELD(kindno), "1"},
    {"dispkabuka", "selectno", KK::Int, FIELD(selectno), "1"},
};

#undef FIELD

// Taken from the array itself, so rows can be added or removed without touching a number. It has
// to stand after the table, where the array's length is known.
const int KensakuKeyCount = sizeof KensakuKeys / sizeof KensakuKeys[0];

namespace {

// True for the three folder rows at the top of the table. The test is on the section name, so a
// row added under "directory" is skipped by the same reads that skip these.
bool IsFolderKey(const TKensakuKey& key) { return std::strcmp(key.Section, "directory") == 0; }

// "A".."J" after upper-casing, else the fallback.
char RankLetterOf(std::string_view text, char fallback) {
    // Upper-casing first lets a lower-case entry count: "c" gives 'C'.
    const std::string upper = Cp932Upper(text);
    // Only the first character is looked at, so "Bxy" gives 'B', while "K" and an empty text give
    // the fallback. The empty test comes before upper[0] is examined.
    return !upper.empty() && upper[0] >= 'A' && upper[0] <= 'J' ? upper[0] : fallback;
}

}  // namespace

// Reads one row's value into s, choosing the ini call by Kind. Default is text for every kind, and
// the branches convert it to what their call needs. Nothing is caught here: an exception goes to
// the caller, and in ReadKensakuIni it ends the whole read.
void ReadKensakuKey(const TCustomIniFile& ini, const TKensakuKey& key, TSettingsRec& s) {
    // Handled before anything else because these rows have a null Field, which the code below
    // would call. They reach their one character through the member pointer Letter instead.
    if (key.Kind == KK::RankLetter) {
        // The ini default is an empty text, not the row's own, so a missing key and an unusable
        // entry take the same path to the fallback. With nothing stored, rankoutup becomes 'E' and
        // rankoutdn 'F'.
        s.*key.Letter = RankLetterOf(ini.ReadString(key.Section, key.Key, ""), key.Default[0]);
        return;
    }
    // The reference is a variant, and the std::get calls below must name the alternative it holds.
    // A row whose Kind does not match its field's type throws std::bad_variant_access, which
    // ReadKensakuIni swallows, leaving that row and all later ones unread.
    const TSettingRef field = key.Field(s);
    switch (key.Kind) {
    // The default goes through TextToInt: ratiocatorrate's "130" becomes the number 130 used when
    // the key is missing.
    case KK::Int:
        *std::get<int32_t*>(field) =
            ini.ReadInteger(key.Section, key.Key, TextToInt(key.Default));
        break;
    // Only the exact lower-case text "true" in the table makes the default true; any other
    // spelling there counts as false. NKSchkCSV60 is the one row that uses it.
    case KK::Bool:
        *std::get<bool*>(field) =
            ini.ReadBool(key.Section, key.Key, std::strcmp(key.Default, "true") == 0);
        break;
    case KK::Text:
        std::get<TTextRef>(field).Assign(ini.ReadString(key.Section, key.Key, key.Default));
        break;
    // Read as text and converted afterwards, so a stored value and the row's default take the same
    // route through TextToFloat. This matches WriteKey, which stores these values as text.
    case KK::Real:
        *std::get<float*>(field) = TextToFloat(ini.ReadString(key.Section, key.Key, key.Default));
        break;
    case KK::RankLetter:
        break;
    }
}

namespace {

// The counterpart of ReadKensakuKey for one row. Defaults play no part, so a value equal to its
// default is written as well. Field is called before the switch, so a rank-letter row must not be
// passed in; WriteKensakuIni filters those out.
void WriteKey(TCustomIniFile& ini, const TKensakuKey& key, TSettingsRec& s) {
    const TSettingRef field = key.Field(s);
    switch (key.Kind) {
    case KK::Int:
        ini.WriteInteger(key.Section, key.Key, *std::get<int32_t*>(field));
        break;
    case KK::Bool:
        ini.WriteBool(key.Section, key.Key, *std::get<bool*>(field));
        break;
    case KK::Text:
        ini.WriteString(key.Section, key.Key, std::get<TTextRef>(field).View());
        break;
    // What comes back on the next read is the value as FloatToText1 spells it, which need not be
    // the identical float.
    case KK::Real:
        ini.WriteString(key.Section, key.Key, FloatToText1(*std::get<float*>(field)));
        break;
    case KK::RankLetter:
        break;
    }
}

}  // namespace

// Searches the table from the top and returns the first row whose section and key both match, or
// nullptr. The comparison is exact, unlike key lookup in the file: "NKSchkCSV20" is found and
// "NKschkCSV20" is not. The result points into the static table, so callers may keep it and must
// not free it.
const TKensakuKey* FindKensakuKey(std::string_view section, std::string_view key) {
    for (int i = 0; i < KensakuKeyCount; ++i)
        if (section == KensakuKeys[i].Section && key == KensakuKeys[i].Key) return &KensakuKeys[i];
    return nullptr;
}

std::string KensakuIniFileName() { return ProgramFolder() + "Quelba2.ini"; }

// Flag 0 reads all rows; any other value passes over the folder rows, so the folders already in
// Settings survive loading conditions from another file. A key absent from the file is not left
// alone: its default goes into Settings and overwrites what was there.
void ReadKensakuIni(uint8_t flag, const std::string& fileName) {
    try {
        const TMemIniFile ini(fileName.empty() ? KensakuIniFileName() : fileName);
        for (int i = 0; i < KensakuKeyCount; ++i) {
            const TKensakuKey& key = KensakuKeys[i];
            if (IsFolderKey(key) && flag != 0) continue;
            ReadKensakuKey(ini, key, Settings);
        }
    } catch (const std::exception&) {
        // What was read so far stays.
    }
}

// Writes the current Settings with the folder rows included, whatever flag they were read with.
// Exceptions are swallowed and nothing is returned, so a caller cannot tell from this call whether
// the save worked.
void WriteKensakuIni(const std::string& fileName) {
    try {
        // Starts from the file's present contents, so keys that this table does not write stay in
        // it.
        TMemIniFile ini(fileName.empty() ? KensakuIniFileName() : fileName);
        for (int i = 0; i < KensakuKeyCount; ++i) {
            const TKensakuKey& key = KensakuKeys[i];
            // Keeps rank-letter rows away from WriteKey, which would call their null Field. A
            // letter changed in memory is therefore not saved, and the file's own rankoutup and
            // rankoutdn entries stay as they are.
            if (key.Kind != KK::RankLetter) WriteKey(ini, key, Settings);
        }
        // The writes above change just the copy in memory; this one call puts them on disk. An
        // exception earlier in the loop skips it, so the file is not left with only some of the
        // rows updated.
        ini.UpdateFile();
    } catch (const std::exception&) {
    }
}
