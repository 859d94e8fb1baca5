/*
 * Fills an interpreter with the named constants macros use in place of bare numbers.
 * RegisterExtConstants walks the tables in a fixed order and passes each entry to AddConstant.
 * Some tables carry their values, two are numbered by position, the mode names are looked up in
 * the chart library and the file attributes are parsed from hexadecimal texts.
 */
#include "macro/extlib/ext_constants.h"

#include <cstdlib>

#include "macro/biml.h"
#include "macro/chartlib/macro_series_names.h"

namespace {

struct TNamedNumber {
    const char* Name;
    double Value;
};

// Names differing in case are separate entries, so three spellings of maxint are listed, with one
// value.
const TNamedNumber NumericConstants[] = {
    {"maxint", 2147483647}, {"Maxint", 2147483647}, {"MaxInt", 2147483647},
    {"pi", 3.141592653589793}, {"CR", 13}, {"LF", 10},
};

// Valued at registration by where the chart library's table has the same name.
const char* const ModeNames[] = {
    "All", "Long", "Short", "Chart", "Kensaku", "Sisu", "Sim", "Debug", "HiAshi",
    "ShuAshi", "TukiAshi", "NenAshi", "Kabusiki", "Shohin", "TextData", "Usa", "Option",
};

// Numbered from 1 in this order.
const char* const ChartTypes[] = {
    "CT_ROSOKU", "CT_KAMAKUBI", "CT_ARMS", "CT_ORESEN", "CT_BAR", "CT_SINNE",
    "CT_KAGI", "CT_NERI", "CT_ITIMOKUKINKO", "CT_HEIKIN", "CT_YAE",
};
const char* const PriceOverlays[] = {
    "CS_KABUIDO", "CS_ENVE", "CS_BOLLI", "CS_FIBO", "CS_THREE", "CS_OSIME", "CS_HLBAND", "CS_INPULSE",
    "CS_IDOCROSS", "CS_SUMSISU", "CS_RISK", "CS_CHUGENSEN", "CS_PLDOT", "CS_SAR", "CS_PARABOLIC", "CS_SINOHARA",
};

const TNamedNumber ByteTypes[] = {{"MB_SINGLEBYTE", 0}, {"MB_LEADBYTE", 1}, {"MB_TRAILBYTE", 2}};

// The attributes are written as hexadecimal texts.
struct TNamedHex {
    const char* Name;
    const char* Hex;
};
const TNamedHex FileAttributes[] = {
    {"FA_READONLY", "$01"}, {"FA_HIDDEN", "$02"}, {"FA_SYSFILE", "$04"}, {"FA_VOLUMEID", "$08"},
    {"FA_DIRECTORY", "$10"}, {"FA_ARCHIVE", "$20"}, {"FA_ANYFILE", "$3F"},
};

const TNamedNumber MessageKinds[] = {
    {"MT_WARNING", 0}, {"MT_ERROR", 1}, {"MT_INFORMATION", 2}, {"MT_CONFIRMATION", 3}, {"MT_CUSTOM", 4},
};
const TNamedNumber MessageButtons[] = {
    {"MB_YES", 0}, {"MB_NO", 1}, {"MB_OK", 2}, {"MB_CANCEL", 3}, {"MB_ABORT", 4}, {"MB_RETRY", 5},
    {"MB_IGNORE", 6}, {"MB_ALL", 7}, {"MB_NOTOALL", 8}, {"MB_YESTOALL", 9}, {"MB_HELP", 10},
};

// The table is taken by reference to keep its length N, so a new entry needs no count changed.
template <size_t N>
void AddAll(TBaseBiML& biml, const TNamedNumber (&table)[N]) {
    for (const TNamedNumber& entry : table) biml.AddConstant(entry.Name, entry.Value);
}

template <size_t N>
void AddNumbered(TBaseBiML& biml, const char* const (&names)[N]) {
    // Position gives the value: CT_ROSOKU is 1 and CT_YAE 11. A name inserted in the middle would
    // shift the values of those after it, so new names belong at the end.
    for (size_t i = 0; i < N; ++i) biml.AddConstant(names[i], static_cast<double>(i + 1));
}

}  // namespace

void RegisterExtConstants(TBaseBiML& biml) {
    AddAll(biml, NumericConstants);
    for (const char* name : ModeNames) biml.AddConstant(name, FindMacroSeriesName(name));
    AddNumbered(biml, ChartTypes);
    AddNumbered(biml, PriceOverlays);
    AddAll(biml, ByteTypes);
    // Hex + 1 steps over the "$", which strtol would not accept as a digit: "$3F" is read as "3F"
    // and gives 63, the sum of the six single attributes.
    for (const TNamedHex& entry : FileAttributes)
        biml.AddConstant(entry.Name, static_cast<double>(std::strtol(entry.Hex + 1, nullptr, 16)));
    AddAll(biml, MessageKinds);
    AddAll(biml, MessageButtons);
}
