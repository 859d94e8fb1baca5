/*
 * Loads and saves indicator choices for six panes, their period numbers and their mark levels,
 * kept as comma lists in ini files. The four functions at the end turn a data kind and bar period
 * into a key or section name, do nothing if there is none, and otherwise open a file in the
 * program folder or, for SisuSetFileKind, a named .sis file. Constant tables drive both
 * directions, so reader and writer agree on each key's place. Periods go to the global
 * SisuPeriodTable by element number, pane kinds and mark levels to Settings. Reads store step by
 * step, so a failure midway leaves new and old values mixed.
 */
#include "core/sisu_periods.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

// One table serves whichever data kind and bar period was read last: each ReadSisuPeriods call
// overwrites the previous numbers, so values worth keeping must be written out before the next
// read.
TSisuPeriodTable SisuPeriodTable;

namespace {

// Element numbers run from 0 to this count less one, each standing for four bytes of the table.
constexpr int kElementCount = TSisuPeriodTable::ElementCount;

// Elements that hold a Single; all others are Int32.
bool SingleElement(int n) {
    // This must agree with kPeriodKeys: 17, 18, 22, 109 and 110 belong to Singles keys, 103..105
    // to the envelope rates and 106..108 to the bollinger rates. A new Singles or rate key needs
    // its elements added here as well.
    return n == 17 || n == 18 || n == 22 || (n >= 103 && n <= 110);
}

// How a period key maps onto the table.
enum class TKeyShape {
    Ints,         // count Int32 elements from first, numbers 1..count of the text
    Singles,      // count Single elements from first, numbers 1..count of the text
    // The text is split as reals, so the base is rounded on its way into an Int32 element. With
    // first 42 and rateFirst 103, "13,2,4,6" puts 13 into element 42 and 2, 4, 6 into 103..105.
    BaseAndRates  // number 1 rounded into first, numbers 2..4 into rateFirst..rateFirst+2
};

// One line of the key table, walked by both ReadSisuPeriodKeys and WriteSisuPeriodKeys. Moving
// First or RateFirst changes which element an existing file's numbers land in.
struct TPeriodKey {
    const char* Key;
    TKeyShape Shape;
    int First;
    // At most 6 for Ints and 4 for Singles, because ReadPeriodKey splits a text into no more
    // numbers than that. First + Count must also stay inside the table.
    int Count;          // Ints / Singles only
    int RateFirst;      // BaseAndRates only
    // Used as a whole when the key is absent. It may hold fewer numbers than Count, and the rest
    // become 0: "4" for heikinashi gives 4 in element 101 and 0 in 102.
    const char* Default;
};

// The period keys in the order the writer puts them into a section.
constexpr TPeriodKey kPeriodKeys[] = {
    {"user1", TKeyShape::Ints, 0, 3, 0, "7,13,25"},
    {"user2", TKeyShape::Ints, 3, 3, 0, "7,13,25"},
    {"user3", TKeyShape::Ints, 6, 3, 0, "7,13,25"},
    {"user4", TKeyShape::Ints, 9, 3, 0, "7,13,25"},
    {"user5", TKeyShape::Ints, 12, 3, 0, "7,13,25"},
    {"themostat", TKeyShape::Ints, 19, 3, 0, "30,20,50"},
    {"themostatbollinger", TKeyShape::Singles, 22, 1, 0, "2"},
    {"kingkeltner", TKeyShape::Ints, 23, 2, 0, "40,40"},
    {"pattern", TKeyShape::Ints, 25, 2, 0, "30,4"},
    {"inpulseenvelopew", TKeyShape::Ints, 15, 1, 0, "21"},
    {"inpulseenvelopeaddw", TKeyShape::Ints, 16, 1, 0, "0"},
    {"inpulseenveloperate", TKeyShape::Singles, 17, 2, 0, "3,0"},
    {"risksisu", TKeyShape::Ints, 27, 3, 0, "10,20,20"},
    {"sumsisuheikatu", TKeyShape::Ints, 30, 1, 0, "4"},
    {"idorate", TKeyShape::Ints, 31, 3, 0, "7,13,25"},
    {"idorateheikatu", TKeyShape::Ints, 34, 3, 0, "8,8,8"},
    {"nvalue", TKeyShape::Ints, 44, 1, 0, "15"},
    {"tdrei", TKeyShape::Ints, 43, 1, 0, "5"},
    {"hlband", TKeyShape::Ints, 46, 2, 0, "30,30"},
    {"tejimai", TKeyShape::Ints, 45, 1, 0, "10"},
    {"cycolo", TKeyShape::Ints, 78, 1, 0, "12"},
    {"itime1", TKeyShape::Ints, 72, 2, 0, "9,26"},
    {"itime2", TKeyShape::Ints, 74, 2, 0, "52,26"},
    {"itime3", TKeyShape::Ints, 76, 1, 0, "26"},
    {"idoheikin", TKeyShape::Ints, 48, 6, 0, "25,13,9,0,0,0"},
    {"sotaiidoheikin", TKeyShape::Ints, 77, 1, 0, "6"},
    {"idokind", TKeyShape::Ints, 100, 1, 0, "1"},
    {"heikinashi", TKeyShape::Ints, 101, 2, 0, "4"},
    {"envelope", TKeyShape::BaseAndRates, 42, 0, 103, "13,2,4,6"},
    {"bollinger", TKeyShape::BaseAndRates, 41, 0, 106, "13,1,2,3"},
    {"volumeratio", TKeyShape::Ints, 57, 3, 0, "9,26"},
    {"momentum", TKeyShape::Ints, 66, 3, 0, "4,13,26"},
    {"momentum2", TKeyShape::Ints, 69, 3, 0, "10,20,50"},
    {"osc", TKeyShape::Ints, 98, 1, 0, "7"},
    {"dmi", TKeyShape::Ints, 96, 1, 0, "14"},
    {"willr", TKeyShape::Ints, 97, 1, 0, "5"},
    {"rsi", TKeyShape::Ints, 79, 3, 0, "14,0,0"},
    {"stc", TKeyShape::Ints, 82, 3, 0, "-13,6,6"},
    {"rci", TKeyShape::Ints, 85, 3, 0, "21,0,0"},
    {"macd", TKeyShape::Ints, 93, 3, 0, "12,24,9"},
    {"eroc", TKeyShape::Ints, 91, 2, 0, "13,21"},
    {"macdhist", TKeyShape::Ints, 88, 3, 0, "12,24,9"},
    {"calman", TKeyShape::Ints, 99, 1, 0, "13"},
    {"pv", TKeyShape::Ints, 63, 3, 0, "21,0,0"},
    {"dekiido", TKeyShape::Ints, 54, 3, 0, "5,13,26"},
    {"kabukakairi", TKeyShape::Ints, 60, 3, 0, "13,0,0"},
    {"sptenzoko", TKeyShape::Singles, 109, 1, 0, "10"},
    {"simsptenzoko", TKeyShape::Singles, 110, 1, 0, "3"},
    {"volatility", TKeyShape::Ints, 40, 1, 0, "10"},
    {"kairiidoheikatu", TKeyShape::Ints, 37, 3, 0, "3,3,3"},
};

// Text series move in small steps: their envelope defaults are a tenth of the others'.
constexpr const char* kTextEnvelopeDefault = "13,0.2,0.4,0.6";

// A key holding two levels for one slot of the mark arrays in Settings. The first number goes to
// SisuMarkPara2 and the second to SisuMarkPara1, the reverse of what the array names suggest.
struct TMarkKey {
    const char* Key;
    // The same slot in both mark arrays. Slots do not follow table order (willr is 29, the next
    // line calman is 20), so lines may be reordered without touching the stored values.
    int Index;
    const char* Default;
    // False keeps a key readable in existing files while WriteMarkKeys passes over it.
    bool Written;
};

// The mark keys in the order the writer puts them into a section; triplemomentum is
// only read.
constexpr TMarkKey kMarkKeys[] = {
    {"user1", 0, "0,0", true},         {"user2", 1, "0,0", true},
    {"user3", 2, "0,0", true},         {"idorate", 5, "0,0", true},
    {"totalsign", 9, "50,-50", true},  {"pv", 11, "-1,1", true},
    {"kairi", 12, "-1,1", true},       {"vr", 13, "50,70", true},
    {"wakovr", 14, "0,40", true},      {"momentum", 15, "-0.1,0.1", true},
    {"momentum2", 16, "0,0", true},    {"cyco", 17, "25,75", true},
    {"rsi", 18, "40,60", true},        {"stc", 19, "20,60", true},
    {"willr", 29, "20,70", true},      {"calman", 20, "-10,10", true},
    {"rci", 22, "-30,10", true},       {"adx", 30, "0,0", true},
    {"adxr", 31, "0,0", true},         {"osc", 21, "-10,10", true},
    {"macd", 25, "50,50", true},       {"macdhist", 26, "-20,20", true},
    {"eroc", 23, "100,100", true},     {"kairi2", 27, "-1,1", true},
    {"idoheikin", 28, "-10,10", true}, {"volatility", 6, "-10,10", true},
    {"sumsisu", 32, "-5,5", true},     {"triplemomentum", 8, "0,0", false},
};

constexpr const char* kSelectSection = "指数";
// These spellings are the names looked up on disk. Changing one would make the readers miss files
// that users already have.
constexpr const char* kMainIniName = "Quelba.ini";
constexpr const char* kDefaultIniName = "Defalt.ini";
constexpr const char* kPeriodIniName = "Priod.ini";
constexpr const char* kSetFileExt = ".sis";

// Kinds 0, 3, 4 and 5 share one set of section and key names. Kinds 1 and 2 fall outside, match no
// other branch by number, and so are not stored under a name of their own.
bool IsStockKind(int dataKind) {
    return dataKind == 0 || (dataKind >= 3 && dataKind <= 5);
}

// The key of section "指数" and its default for a data kind and bar period; empty for kinds
// without one.
struct TSelectKey {
    std::string Key;
    // This default stands for kinds 6 and 7 and for set files; SelectKeyOf replaces it for the
    // stock kinds.
    const char* Default = "2,8,11,13,8,14";
};

// Yearly bars (3) share the monthly key here, although PeriodSectionsOf puts them with the weekly
// sections. For data kind 4 and bar period 3 the pane choice is under "dpac_tuki" while the
// periods are under "priod_dpac_other".
TSelectKey SelectKeyOf(int dataKind, int ashiKind) {
    TSelectKey k;
    if (IsStockKind(dataKind)) {
        k.Default = "13,11,12,8,19,20";
        if (ashiKind == 0) k.Key = "dpac_day";
        else if (ashiKind == 2 || ashiKind == 3) k.Key = "dpac_tuki";
        else k.Key = "dpac_other";
    } else if (dataKind == 6) {
        k.Key = ashiKind == 0 ? "cpac_day" : "cpac_other";
    } else if (dataKind == 7) {
        k.Key = ashiKind == 0 ? "text" : "text_other";
    } else if (dataKind == SisuSetFileKind) {
        k.Key = "select";
    }
    // Key is still empty for a kind that matched no branch, which is the sign for ReadSisuSelect
    // and WriteSisuSelect to return without opening a file.
    return k;
}

// The period and mark sections of a data kind and bar period; empty for kinds without.
// Yearly bars share the weekly sections. The writer spells the monthly stock period section
// "priod_dpac_Tuki", which readers find all the same.
struct TPeriodSections {
    std::string Period;
    std::string Mark;
};

// Set files have one fixed pair of sections whatever the bar period, so that test comes before the
// suffix is built. Otherwise both names get the same suffix: data kind 7 with bar period 0 gives
// "priod_text_day" and "mark_text_day".
TPeriodSections PeriodSectionsOf(int dataKind, int ashiKind) {
    if (dataKind == SisuSetFileKind) return {"priod", "mark"};
    std::string suffix;
    if (IsStockKind(dataKind)) {
        if (ashiKind == 0) suffix = "_dpac_day";
        else if (ashiKind == 2) suffix = "_dpac_tuki";
        else suffix = "_dpac_other";
    } else if (dataKind == 6) {
        suffix = ashiKind == 0 ? "_cpac_day" : "_cpac_other";
    } else if (dataKind == 7) {
        suffix = ashiKind == 0 ? "_text_day" : "_text_other";
    } else {
        // Two empty names tell the callers that nothing is stored for this kind; they test Period
        // alone.
        return {};
    }
    std::string period = "priod" + suffix;
    if (suffix == "_dpac_tuki") period = "priod_dpac_Tuki";
    return {period, "mark" + suffix};
}

// The error code overload reports a failed lookup as false instead of throwing. A folder of that
// name also counts as absent, since only regular files pass.
bool FileExists(const std::string& cp932Name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(cp932Name), ec);
}

// The main settings file, or the shipped one while the main file does not exist.
std::string SelectReadFileName() {
    // The choice is made for the whole file, not per key. Once the main file exists, a key it
    // lacks gets the built-in default even if the shipped file has a value for it.
    const std::string main = ProgramFolder() + kMainIniName;
    return FileExists(main) ? main : ProgramFolder() + kDefaultIniName;
}

// Looks for the period file first, then the main settings file, and ends with the shipped file
// without testing that it exists. WriteSisuPeriods writes only the period file, so once that has
// been created it hides the sections of the other two.
std::string PeriodReadFileName() {
    for (const char* name : {kPeriodIniName, kMainIniName}) {
        std::string path = ProgramFolder() + name;
        if (FileExists(path)) return path;
    }
    return ProgramFolder() + kDefaultIniName;
}

// The name of an indicator-set file to read, or empty when the name has some other
// extension. Only the last path component counts: folders with a dot in their name (the
// program folder under ~/.local is one) must not hide the file. The extension matches
// without regard to case, as the file names themselves do.
std::string SetFileReadName(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    for (char& c : last)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only the copy in last is lower-cased; the name goes back as the caller spelled it. So
    // "a.SIS" is returned unchanged, "a" becomes "a.sis" and "a.txt" gives an empty text. The
    // extension test must precede the test for a dot, which would reject the set files too.
    if (last.find(kSetFileExt) != std::string::npos) return name;
    if (last.find('.') != std::string::npos) return std::string();
    return name + kSetFileExt;
}

// The numbers of a comma list as texts, cut to 255 bytes first.
std::string_view ShortView(const std::string& text) {
    // The view points into the caller's string and copies nothing, so that string must outlive it.
    return std::string_view(text).substr(0, kShortTextMax);
}

// Reads one key and spreads its numbers over the table as its shape says. The splitters set
// missing numbers to 0, so a present but short list overwrites all of the key's elements rather
// than leaving the old ones.
void ReadPeriodKey(const TCustomIniFile& ini, const std::string& section, const TPeriodKey& k,
                   const char* def, TSisuPeriodTable& table) {
    const std::string text = ini.ReadString(section, k.Key, def);
    if (k.Shape == TKeyShape::Ints) {
        int32_t v[6];
        SplitInt6(text, v[0], v[1], v[2], v[3], v[4], v[5]);
        for (int i = 0; i < k.Count; ++i) table.SetIntAt(k.First + i, v[i]);
        return;
    }
    float v[4];
    SplitFloat4(text, v[0], v[1], v[2], v[3]);
    if (k.Shape == TKeyShape::Singles) {
        for (int i = 0; i < k.Count; ++i) table.SetSingleAt(k.First + i, v[i]);
        return;
    }
    // Only BaseAndRates gets this far: v[0] is the base and v[1]..v[3] are the three rates.
    table.SetIntAt(k.First, SafeRound(v[0]));
    for (int i = 0; i < 3; ++i) table.SetSingleAt(k.RateFirst + i, v[i + 1]);
}

// The period keys of a section into the table, with the corrections of old files.
void ReadSisuPeriodKeys(const TCustomIniFile& ini, const std::string& section, int dataKind,
                        TSisuPeriodTable& table) {
    // The default is chosen inside the loop because one key depends on the data kind: with kind 7
    // an absent envelope key gives a base of 13 and rates of 0.2, 0.4 and 0.6 instead of 2, 4 and
    // 6.
    for (const TPeriodKey& k : kPeriodKeys) {
        const bool textEnvelope = dataKind == 7 && std::strcmp(k.Key, "envelope") == 0;
        ReadPeriodKey(ini, section, k, textEnvelope ? kTextEnvelopeDefault : k.Default, table);
    }
    // Old versions stored the histogram periods five times too long.
    int32_t* hist = table.MacdHistPeriods;
    // All three numbers must match, being 5 times 12, 24 and 9, so a list that shares only one or
    // two of them is kept. The correction is made in memory and reaches a file with the next
    // WriteSisuPeriods.
    if (hist[0] == 60 && hist[1] == 120 && hist[2] == 45) {
        hist[0] = 12;
        hist[1] = 24;
        hist[2] = 9;
    }
    // Old versions kept the MACD periods under macdsig.
    if (table.MacdPeriods[0] == 0) {
        const TPeriodKey legacy{"macdsig", TKeyShape::Ints, 93, 3, 0, "12,24,9"};
        ReadPeriodKey(ini, section, legacy, legacy.Default, table);
    }
}

// Fills the mark levels straight into Settings, not into the period table. For totalsign the
// default "50,-50" stores 50 in SisuMarkPara2[9] and -50 in SisuMarkPara1[9]. A third or fourth
// number in the text is dropped.
void ReadMarkKeys(const TCustomIniFile& ini, const std::string& section) {
    for (const TMarkKey& m : kMarkKeys) {
        float buy = 0, sell = 0, unused3 = 0, unused4 = 0;
        SplitFloat4(ini.ReadString(section, m.Key, m.Default), buy, sell, unused3, unused4);
        Settings.SisuMarkPara2[m.Index] = buy;
        Settings.SisuMarkPara1[m.Index] = sell;
    }
}

// The inverse of ReadPeriodKey: numbers are joined in the order it takes them apart, with the base
// ahead of its rates. Any change to the order or shape must be made in both.
std::string PeriodKeyText(const TPeriodKey& k, const TSisuPeriodTable& table) {
    std::string text;
    auto append = [&text](const std::string& part) {
        if (!text.empty()) text += ',';
        text += part;
    };
    if (k.Shape == TKeyShape::BaseAndRates) {
        // The Int32 passes through a float on its way to text, which is exact for whole numbers up
        // to 16,777,216.
        append(NumToText(static_cast<float>(table.IntAt(k.First))));
        for (int i = 0; i < 3; ++i) append(FloatToText1(table.SingleAt(k.RateFirst + i)));
        return text;
    }
    for (int i = 0; i < k.Count; ++i) {
        const int n = k.First + i;
        append(k.Shape == TKeyShape::Singles ? FloatToText1(table.SingleAt(n))
                                             : NumToText(static_cast<float>(table.IntAt(n))));
    }
    return text;
}

void WriteSisuPeriodKeys(TCustomIniFile& ini, const std::string& section,
                         const TSisuPeriodTable& table) {
    for (const TPeriodKey& k : kPeriodKeys) ini.WriteString(section, k.Key, PeriodKeyText(k, table));
}

// SisuMarkPara2 comes first in the text, as ReadMarkKeys expects; swapping the two would exchange
// the levels at the next read.
void WriteMarkKeys(TCustomIniFile& ini, const std::string& section) {
    for (const TMarkKey& m : kMarkKeys) {
        if (!m.Written) continue;
        ini.WriteString(section, m.Key,
                        FloatToText1(Settings.SisuMarkPara2[m.Index]) + "," +
                            FloatToText1(Settings.SisuMarkPara1[m.Index]));
    }
}

// Panes count from 1, and pane 1 supplies the first number, matching the k[pane - 1] step of
// ReadSisuSelect.
std::string JoinSisuKinds() {
    std::string text;
    for (int pane = 1; pane <= 6; ++pane) {
        if (pane > 1) text += ',';
        text += NumToText(static_cast<float>(Settings.SisuKinds[pane]));
    }
    return text;
}

}  // namespace

// Treats the whole object as a row of four-byte elements, so element n starts at byte n * 4 and
// the order of the fields in the class fixes the numbering. Copying the bytes avoids reading a
// field through a pointer of the wrong type. The element's type is not checked: asking for a
// Single element here returns its raw bits, so consult IsSingleElement first.
int32_t TSisuPeriodTable::IntAt(int n) const {
    CheckedIndex(n, 0, kElementCount - 1);
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(this) + n * 4, 4);
    return v;
}

void TSisuPeriodTable::SetIntAt(int n, int32_t value) {
    CheckedIndex(n, 0, kElementCount - 1);
    std::memcpy(reinterpret_cast<char*>(this) + n * 4, &value, 4);
}

float TSisuPeriodTable::SingleAt(int n) const {
    CheckedIndex(n, 0, kElementCount - 1);
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(this) + n * 4, 4);
    return v;
}

// Stores the float's bits unchanged, with no rounding. Only elements that IsSingleElement accepts
// should be set this way, since an Int32 element would later read back as a meaningless number.
void TSisuPeriodTable::SetSingleAt(int n, float value) {
    CheckedIndex(n, 0, kElementCount - 1);
    std::memcpy(reinterpret_cast<char*>(this) + n * 4, &value, 4);
}

bool TSisuPeriodTable::IsSingleElement(int n) { return SingleElement(n); }

// All six outputs are cleared first, so the fields after the last comma stay 0: "9,26" gives 9,
// 26, 0, 0, 0, 0. Numbers after the sixth are ignored.
void SplitInt6(const std::string& text, int32_t& v1, int32_t& v2, int32_t& v3, int32_t& v4,
               int32_t& v5, int32_t& v6) {
    int32_t* out[6] = {&v1, &v2, &v3, &v4, &v5, &v6};
    for (int32_t* v : out) *v = 0;
    std::string_view rest = ShortView(text);
    for (int field = 0; field < 6; ++field) {
        const std::size_t comma = rest.find(',');
        *out[field] = TextToInt(rest.substr(0, comma));
        // Tested after the conversion, because the last field has no comma behind it and must
        // still be stored.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

void SplitFloat4(const std::string& text, float& v1, float& v2, float& v3, float& v4) {
    float* out[4] = {&v1, &v2, &v3, &v4};
    for (float* v : out) *v = 0;
    std::string_view rest = ShortView(text);
    for (int field = 0; field < 4; ++field) {
        // The fourth number takes all that is left, further commas included.
        const std::size_t comma = field < 3 ? rest.find(',') : std::string_view::npos;
        *out[field] = TextToFloat(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

// Gives the two default numbers of an indicator kind, with 0 for a number the kind does not have;
// a kind not listed gets 0 for both.
void GetSisuDefaultPair(uint8_t kind, int32_t& first, int32_t& second) {
    first = 0;
    second = 0;
    // The remainder drops the top bit of the byte, so a kind and the same kind plus 128 share
    // their defaults: 139 is treated as 11 and gives 40 and 9.
    switch (kind % 128) {
    case 5: case 10: case 22: case 29: first = 20; break;
    case 11: first = 40; second = 9; break;
    case 12: first = 14; second = 30; break;
    case 13: case 16: first = 50; second = 9; break;
    case 14: case 23: first = 50; second = 10; break;
    case 15: first = 50; break;
    case 17: first = 14; break;
    case 18: case 19: case 20: case 21: case 24: case 30: first = 40; break;
    case 25: first = 10; break;
    case 26: first = 50; second = 14; break;
    case 27: first = 40; second = 10; break;
    case 28: first = 28; second = 12; break;
    case 31: first = 14; second = 20; break;
    default: break;
    }
}

// For a set file the extension is appended to the name as given, so the name must come without it;
// ReadSisuPeriods accepts either form. For the other kinds the name is not used.
void ReadSisuSelect(const std::string& name, int dataKind, int ashiKind) {
    const TSelectKey key = SelectKeyOf(dataKind, ashiKind);
    if (key.Key.empty()) return;
    try {
        const bool setFile = dataKind == SisuSetFileKind;
        TMemIniFile ini(setFile ? name + kSetFileExt : SelectReadFileName());
        if (setFile) {
            const int32_t panes = ini.ReadInteger(kSelectSection, "sisunum", 4);
            const int32_t sumPanes = ini.ReadInteger(kSelectSection, "sumsisunum", 4);
            // Daily bars and all longer bars keep separate pane counts, but a set file has a
            // single pair of count keys. The bar period passed in therefore decides which pair of
            // fields is filled, and WriteSisuSelect picks its source the same way.
            if (ashiKind == 0) {
                Settings.MaxSisu = panes;
                Settings.SimMaxDispSumSisu = sumPanes;
            } else {
                Settings.ShuashiMaxSisu = panes;
                Settings.SimShuashiMaxDispSumSisu = sumPanes;
            }
            const int32_t idoKind = ini.ReadInteger(kSelectSection, "idokind", 1);
            // Values below 1 are raised to 1; there is no upper limit here.
            SisuPeriodTable.IdoKind = idoKind < 1 ? 1 : idoKind;
        }
        int32_t k[6];
        SplitInt6(ini.ReadString(kSelectSection, key.Key, key.Default), k[0], k[1], k[2], k[3],
                  k[4], k[5]);
        // Reached only after the whole list has been split, so an exception while reading or
        // converting it leaves the previous six kinds in place.
        for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = k[pane - 1];
    } catch (const std::exception&) {
        // Readers keep whatever they reached.
    }
}

void WriteSisuSelect(const std::string& name, int dataKind, int ashiKind) {
    const TSelectKey key = SelectKeyOf(dataKind, ashiKind);
    if (key.Key.empty()) return;
    try {
        const bool setFile = dataKind == SisuSetFileKind;
        // Writes go to the main file even when ReadSisuSelect took its values from the shipped
        // one, which is never written here.
        TMemIniFile ini(setFile ? name + kSetFileExt : ProgramFolder() + kMainIniName);
        if (setFile) {
            const bool daily = ashiKind == 0;
            ini.WriteInteger(kSelectSection, "sisunum",
                             daily ? Settings.MaxSisu : Settings.ShuashiMaxSisu);
            ini.WriteInteger(kSelectSection, "sumsisunum",
                             daily ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu);
            ini.WriteInteger(kSelectSection, "idokind", SisuPeriodTable.IdoKind);
        }
        ini.WriteString(kSelectSection, key.Key, JoinSisuKinds());
        // Must stay the last step: an exception in any step before it skips the update.
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A failed write leaves the old file whole; the caller carries on.
    }
}

void ReadSisuPeriods(const std::string& name, int dataKind, int ashiKind) {
    const TPeriodSections sections = PeriodSectionsOf(dataKind, ashiKind);
    if (sections.Period.empty()) return;
    try {
        std::string fileName;
        if (dataKind == SisuSetFileKind) {
            fileName = SetFileReadName(name);
            // An empty name means the extension was a foreign one. Returning here leaves the table
            // and the marks as they were, whereas reading on would replace them with defaults for
            // absent keys.
            if (fileName.empty()) return;
        } else {
            fileName = PeriodReadFileName();
        }
        TMemIniFile ini(fileName);
        ReadSisuPeriodKeys(ini, sections.Period, dataKind, SisuPeriodTable);
        ReadMarkKeys(ini, sections.Mark);
    } catch (const std::exception&) {
        // Readers keep whatever they reached.
    }
}

// Periods and marks are saved together, the first from SisuPeriodTable and the second from
// Settings, so both must hold the values of this data kind and bar period when the call is made.
void WriteSisuPeriods(const std::string& name, int dataKind, int ashiKind) {
    const TPeriodSections sections = PeriodSectionsOf(dataKind, ashiKind);
    if (sections.Period.empty()) return;
    try {
        TMemIniFile ini(dataKind == SisuSetFileKind ? name + kSetFileExt
                                                    : ProgramFolder() + kPeriodIniName);
        WriteSisuPeriodKeys(ini, sections.Period, SisuPeriodTable);
        WriteMarkKeys(ini, sections.Mark);
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A failed write leaves the old file whole; the caller carries on.
    }
}
