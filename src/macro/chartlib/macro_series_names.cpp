/*
 * Turns a series name into its index through a small per-thread memory of recent names backed by a
 * hash table built once, and turns that index into a slot of the stored series or a macro array.
 * CopyMacroSeries runs the whole path: find the index, clear the output, copy the values. The
 * index is a position in MacroSeriesNames, so the name table, the slot runs and the header's index
 * constants have to agree.
 */
#include "macro/chartlib/macro_series_names.h"

#include <algorithm>
#include <cstring>

#include "macro/biml.h"
#include "macro/macro_variables.h"
#include "state/main_state.h"

// Position is meaning here: inserting or moving a name shifts the indexes that SlotRuns and the
// msn constants rely on. NameHash reads every entry from 1 on, so none may be left null.
const char* const MacroSeriesNames[MacroSeriesNameCount + 1] = {
    "",
    "UserTemp1", "UserTemp2", "UserTemp3", "UserTemp4", "UserTemp5",
    "UserTemp6", "UserTemp7", "UserTemp8", "UserTemp9", "UserTemp10",
    "NValue", "SinoharaAR", "SinoharaBR", "TenzokoRate", "Parabolic",
    "VolaSign", "Vola", "SisuSum", "HLBand1L", "HLBand1H",
    "HLBand2L", "HLBand2H", "Chugensen", "kagiAshi", "SinneAshi",
    "NeriAshi", "ItiSenkoUp", "ItiSenkoDn", "KabuIdo1", "KabuIdo2",
    "KabuIdo3", "KabuIdo4", "KabuIdo5", "KabuIdo6", "SotaiIDO",
    "Idokai", "PVRatio1", "PVRatio2", "PVRatio3", "WR1",
    "WR2", "WR3", "VR1", "VR2", "VR3",
    "DK1", "DK2", "DK3", "RCI1", "RCI2",
    "RCI3", "RSI1", "RSI2", "RSI3", "OSC",
    "STCFast", "STCSlow", "STCSD", "Kalman", "Syco",
    "Kairi1", "Kairi2", "Kairi3", "MO1", "MO2",
    "MOOther1", "MOOther2", "MOOther3", "PDI", "MDI",
    "DX", "ADX", "ADXR", "WillR", "EROC",
    "MACD", "MACDSig", "MACDHist", "Risk1", "Risk2",
    "Risk3", "Open", "High", "Low", "Close",
    "Dekidaka", "DekiIdo1", "DekiIdo2", "DekiIdo3", "UserSisu1",
    "UserSisu2", "UserSisu3", "UserSisu4", "UserSisu5", "UserSisuA1",
    "UserSisuA2", "UserSisuA3", "UserSisuA4", "UserSisuA5", "UserSisuB1",
    "UserSisuB2", "UserSisuB3", "UserSisuB4", "UserSisuB5", "UserSisuC1",
    "UserSisuC2", "UserSisuC3", "UserSisuC4", "UserSisuC5", "UserSisuD1",
    "UserSisuD2", "UserSisuD3", "UserSisuD4", "UserSisuD5", "UserSisuE1",
    "UserSisuE2", "UserSisuE3", "UserSisuE4", "UserSisuE5", "HLBand",
    "All", "Long", "Short", "Date", "HiAshi",
    "ShuAshi", "TukiAshi", "NenAshi", "Kabusiki", "Shohin",
    "TextData", "Usa", "Option", "Deki", "Chart",
    "Kensaku", "Debug", "Sisu", "Sim", "MACDOSC",
    "Sign",
};

namespace {

// Runs of names whose series lie in consecutive slots of the series table: the names
// follow the table's own order, so RSI1 is RsiSeries1Slot, KabuIdo1 KabukaIdoSeriesSlot1,
// MACDHist MacdHistSeriesSlot and so on.
struct TSlotRun {
    int32_t First, Last, FirstSlot;
};
// A name at index i sits in slot FirstSlot + (i - First): ItiSenkoUp, index 27, gives 35 + 4 = 39.
// HLBand2L and HLBand2H, 21 and 22, fall between the first two runs and have no slot.
constexpr TSlotRun SlotRuns[] = {
    {11, 20, 25},                           // NValue .. HLBand1H
    {23, 28, 35},                           // Chugensen .. ItiSenkoDn
    {29, 81, KabukaIdoSeriesSlot1},         // KabuIdo1 .. Risk3
    {87, 89, DekidakaIdoSeriesSlot1},       // DekiIdo1..3 are DK1..3
    {msnUserSisuA1, msnUserSisuE5, UserSisuDataSlot},
    {140, 140, MacdHistSeriesSlot},         // MACDOSC is MACDHist
};
// These stop the build when the names and the slot constants drift apart, by checking the last
// slot and a few landmarks inside the runs.
static_assert(81 - 29 + KabukaIdoSeriesSlot1 == SisuSeriesSlotCount - 1);
static_assert(52 - 29 + KabukaIdoSeriesSlot1 == RsiSeries1Slot);
static_assert(78 - 29 + KabukaIdoSeriesSlot1 == MacdHistSeriesSlot);
static_assert(12 - 11 + 25 == ShinoharaSeriesARSlot && 17 - 11 + 25 == VolaSeriesSlot);
static_assert(27 - 23 + 35 == IchimokuSpanBSeriesSlot);

// Folds ASCII letters only, whatever the locale; other bytes, such as those of Japanese text, pass
// unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr size_t NameCapacity = 15;

// The names in upper case in an open-addressed hash table: built-ins look names up on
// every bar.
constexpr uint32_t HashSlots = 512;
// A power of two lets a mask replace the modulo, and with at least half the slots empty a probe
// for an unknown name is sure to end.
static_assert(HashSlots >= 2 * MacroSeriesNameCount && (HashSlots & (HashSlots - 1)) == 0);

// The cast keeps a byte above 127 from being sign-extended into the upper bits.
uint32_t HashStep(uint32_t h, char c) { return (h ^ static_cast<uint8_t>(c)) * 16777619u; }
constexpr uint32_t HashStart = 2166136261u;

struct TNameHash {
    char Upper[MacroSeriesNameCount + 1][NameCapacity + 1] = {};
    uint8_t Length[MacroSeriesNameCount + 1] = {};
    int16_t Slot[HashSlots] = {};  // name indexes, 0 = empty
};

const TNameHash& NameHash() {
    static const TNameHash table = [] {
        TNameHash t;
        for (int32_t i = 1; i <= MacroSeriesNameCount; ++i) {
            uint32_t h = HashStart;
            size_t k = 0;
            for (; MacroSeriesNames[i][k] != 0 && k < NameCapacity; ++k) {
                t.Upper[i][k] = Upper(MacroSeriesNames[i][k]);
                h = HashStep(h, t.Upper[i][k]);
            }
            t.Length[i] = static_cast<uint8_t>(k);
            // Linear probing: a name whose slot is taken moves to the next free one, wrapping from
            // 511 to 0, and the lookup has to step the same way.
            uint32_t slot = h & (HashSlots - 1);
            while (t.Slot[slot] != 0) slot = (slot + 1) & (HashSlots - 1);
            t.Slot[slot] = static_cast<int16_t>(i);
        }
        return t;
    }();
    return table;
}

TVariable* FindMacroVariable(TBaseBiML* sender, const char* name) {
    TVarTable* vars = sender ? sender->VarTable() : nullptr;
    return vars ? vars->FindVar(name) : nullptr;
}

}  // namespace

// Values narrow from double to float. Nothing is undone when an element fails: the positions
// before it are already written.
void CopyMacroArray(TVariable* var, int64_t from, int64_t to, TSisuSeries& out) {
    if (!var || !var->IsArray() || !var->ElementList()) return;
    TElementList& list = *var->ElementList();
    const int64_t last = std::min<int64_t>(list.Count() - 1, to);
    for (int64_t i = std::max<int64_t>(from, 0); i <= last; ++i) out[i] = static_cast<float>(list.NumberAt(i));
}

namespace {

// The names looked up last, as written: a built-in called on every bar names the same few
// series again and again.
struct TRecentNames {
    static constexpr int32_t Count = 4;
    char Text[Count][NameCapacity] = {};
    uint8_t Length[Count] = {};
    int32_t Index[Count] = {};
    int32_t Next = 0;
};
thread_local TRecentNames RecentNames;

int32_t LookUpMacroSeriesName(std::string_view name);

}  // namespace

int32_t FindMacroSeriesName(std::string_view name) {
    // The length test protects the 15-byte buffers here and in LookUpMacroSeriesName, which does
    // not check again. An empty name would match an unused entry, whose length is 0.
    if (name.empty() || name.size() > NameCapacity) return 0;
    TRecentNames& recent = RecentNames;
    for (int32_t r = 0; r < TRecentNames::Count; ++r)
        if (recent.Length[r] == name.size() && std::memcmp(recent.Text[r], name.data(), name.size()) == 0)
            return recent.Index[r];
    // Misses are remembered as well, with index 0. Entries match by exact bytes, so RSI1 and rsi1
    // take one each, both holding 52; a fifth distinct name overwrites the oldest.
    const int32_t found = LookUpMacroSeriesName(name);
    const int32_t r = recent.Next;
    recent.Next = (r + 1) % TRecentNames::Count;
    std::memcpy(recent.Text[r], name.data(), name.size());
    recent.Length[r] = static_cast<uint8_t>(name.size());
    recent.Index[r] = found;
    return found;
}

namespace {

int32_t LookUpMacroSeriesName(std::string_view name) {
    char key[NameCapacity];
    uint32_t h = HashStart;
    for (size_t k = 0; k < name.size(); ++k) {
        key[k] = Upper(name[k]);
        h = HashStep(h, key[k]);
    }
    const TNameHash& t = NameHash();
    for (uint32_t slot = h & (HashSlots - 1);; slot = (slot + 1) & (HashSlots - 1)) {
        const int32_t i = t.Slot[slot];
        // An empty slot ends the chain, since insertion would have used it for this name.
        if (i == 0) return 0;
        if (t.Length[i] == name.size() && std::memcmp(t.Upper[i], key, name.size()) == 0) return i;
    }
}

}  // namespace

int32_t MacroSeriesSlot(int32_t index) {
    for (const TSlotRun& run : SlotRuns)
        if (index >= run.First && index <= run.Last) return run.FirstSlot + (index - run.First);
    return -1;
}

// Has to accept the same indexes for which CopyMacroSeries returns true; TMacroSeriesSource relies
// on it when choosing a source.
bool IsCopiedMacroSeries(int32_t index) {
    return MacroSeriesSlot(index) >= 0 || (index >= msnUserTemp1 && index <= msnUserTemp10) ||
           (index >= msnUserSisu1 && index <= msnUserSisu5) || index == msnHLBand2L || index == msnHLBand2H;
}

bool CopyMacroSeries(TBaseBiML* sender, std::string_view name, TSisuSeries& out) {
    const int32_t index = FindMacroSeriesName(name);
    // Cleared first, so an unknown name, a missing array or an unallocated series table leaves
    // zeros.
    out.Clear();
    if (index >= msnUserTemp1 && index <= msnUserTemp10) {
        CopyMacroArray(FindMacroVariable(sender, MacroSeriesNames[index]), 1, MaxElementIndex, out);
        return true;
    }
    if (index >= msnUserSisu1 && index <= msnUserSisu5) {
        CopyMacroArray(FindMacroVariable(sender, MacroSeriesNames[index]), MainState.DispStartDno,
                          MainState.DispEndDno, out);
        return true;
    }
    const int32_t slot = MacroSeriesSlot(index);
    if (slot >= 0) {
        if (SisuSeriesTable) out = SisuSeriesTable->Slot[slot];
        return true;
    }
    return index == msnHLBand2L || index == msnHLBand2H;
}
