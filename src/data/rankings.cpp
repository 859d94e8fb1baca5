/*
 * Keeps the day's rankings in memory and carries them to and from Rank.ini. InsertRankingEntry
 * puts one issue at a time into a fifty-slot table ordered by the size of its rate, largest first,
 * whatever the sign. SaveRankIni writes the rate tables, the volume list and the totals, and
 * LoadRankIni clears everything before reading them back and setting the captions. An all-zero
 * entry is an empty slot throughout, so the tables need ClearRankings before a new day is
 * inserted.
 */
#include "data/rankings.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_weekday.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_state.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

TRankTable RankTables[RankTableCount];
TRangeArray<TRankDekiEntry, 1, 50> RankDekiTable;
TRankSum RankSum;

namespace {

constexpr int32_t kRankSlots = 50;

// Sections of Rank.ini in the order they are written.
struct TRankSection {
    const char* Name;
    TRankTableNo Table;
};
// Saving and loading both walk this list, so a section name changed here is no longer found in
// existing files and its table loads empty.
constexpr TRankSection kSections[] = {
    {"東証1up", RankTosho1Up},   {"東証2up", RankTosho2Up}, {"JAQup", RankJasdaqUp},
    {"全銘柄up", RankAllUp},     {"新興市場up", RankSinkoUp}, {"東証1dn", RankTosho1Dn},
    {"東証2dn", RankTosho2Dn},   {"JAQdn", RankJasdaqDn},   {"全銘柄dn", RankAllDn},
    {"新興市場dn", RankSinkoDn},
};

std::string RankIniPath() { return JoinPath(ProgramFolder(), "Rank.ini"); }

std::string Num(float x) { return NumToText(x); }
std::string Num(int32_t x) { return std::to_string(x); }
// Volumes of the volume ranking are doubles: a float would lose their last digits.
std::string Num(double x) { return std::isfinite(x) && std::fabs(x) < 9e18 ? std::to_string(std::llround(x)) : "0"; }

// A rate with one decimal: FloatToFixedText of width 3 cut "-12.3" and "123.4" to whole
// numbers, so the width is left to the number.
std::string RateText(float rate) {
    return std::string(TrimBlanks(FloatToFixedText(12, 1, rate)));
}

// The comma is left out while the text is still empty, so an empty first part would lose its
// separator and shift the later fields. Callers put a number first.
std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) {
        if (!s.empty()) s += ',';
        s += p;
    }
    return s;
}

// k counts from 1, so 0 must not be passed. A field missing from a short row reads as 0.
float FieldFloat(const std::vector<std::string_view>& f, std::size_t k) {
    return k <= f.size() ? TextToFloat(f[k - 1]) : 0.0f;
}
int32_t FieldInt(const std::vector<std::string_view>& f, std::size_t k) {
    return k <= f.size() ? TextToInt(f[k - 1]) : 0;
}

// Gives 0 for a code that is not in the issue list; the caller then leaves the volume undivided.
int32_t TradingUnitOf(int32_t code) {
    int32_t index = 0;
    if (!MeigaraCodeToIndex(std::to_string(code), index)) return 0;
    return ReadIssueTradingUnit(index);
}

}  // namespace

void ClearRankings() {
    std::memset(RankTables, 0, sizeof RankTables);
    std::memset(&RankDekiTable, 0, sizeof RankDekiTable);
    std::memset(&RankSum, 0, sizeof RankSum);
}

// Finds the slot from two scans: the last entry at least as large as the new rate and the first
// one no larger. The table must already be in order, or the two scans do not meet at one place.
void InsertRankingEntry(TRankTable& table, int32_t code, int32_t sijo, float close, float change,
                        float volume, float rate) {
    if (close == 0 || change == 0 || code == 0) return;
    const float size = std::fabs(rate);
    int32_t last = 0, above = 0, below = 0;
    // Slots with rate 0 count as free here, so last ends up as the highest slot holding a real
    // rate.
    for (int32_t i = kRankSlots; i >= 1; --i) {
        if (table[i].Rate == 0) continue;
        if (last == 0) last = i;
        if (above == 0 && std::fabs(table[i].Rate) >= size) above = i;
    }
    for (int32_t i = 1; i <= kRankSlots; ++i) {
        if (table[i].Rate != 0 && std::fabs(table[i].Rate) <= size) {
            below = i;
            break;
        }
    }
    int32_t pos;
    // With sizes 5, 3, 3, 1 a new 3 goes to slot 2, ahead of its equals; a 7 finds nothing above
    // it and goes to 1; a 0.5 finds nothing below it and goes to 5. An empty table gives slot 1.
    if (below != 0) pos = above != 0 ? below : 1;
    else pos = above != 0 ? last + 1 : 1;
    // In a full table whose entries are all larger, last is 50 and the position is 51, so the
    // issue is not ranked.
    if (pos > kRankSlots) return;
    // Inserting at slot 2 moves entries 2 to 49 down by one and drops the old entry 50. At slot 50
    // nothing moves, because slot 51 does not exist, and the entry is simply replaced.
    if (table[pos].Code != 0 && pos < kRankSlots)
        std::memmove(&table[pos + 1], &table[pos], sizeof(TRankEntry) * (kRankSlots - pos));
    TRankEntry& e = table[pos];
    // The slot still holds a copy of the entry just moved down. Change is assigned only for a
    // positive close, so without this reset the old value could remain.
    e = TRankEntry{};
    e.Code = code;
    e.Sijo = sijo;
    // Close and Change are kept as whole numbers, the form in which LoadRankIni reads them back.
    e.Close = static_cast<float>(SafeRound(close));
    if (close > 0) e.Change = static_cast<float>(SafeRound(change));
    e.Rate = rate;
    e.Volume = volume;
    if (Settings.TanikabuDekidakaFlag) {
        const int32_t unit = TradingUnitOf(code);
        if (unit > 0) e.Volume = volume / static_cast<float>(unit);
    }
}

bool SaveRankIni(const std::string& dateText) {
    MainState.ListDirty = false;
    TMemIniFile ini(RankIniPath());
    ini.WriteString("date", "date", dateText);
    for (const TRankSection& s : kSections) {
        const TRankTable& t = RankTables[s.Table];
        // All fifty slots are written, empty ones as zeros, so no row of an earlier, longer
        // ranking survives in the section.
        for (int32_t i = 1; i <= kRankSlots; ++i) {
            const TRankEntry& e = t[i];
            ini.WriteString(s.Name, std::to_string(i),
                            Join({Num(e.Code), Num(e.Sijo), Num(e.Close), Num(e.Change),
                                  RateText(e.Rate), Num(e.Volume)}));
        }
    }
    for (int32_t i = 1; i <= kRankSlots; ++i) {
        const TRankDekiEntry& e = RankDekiTable[i];
        ini.WriteString("rankdeki", std::to_string(i),
                        Join({Num(e.Code), Num(e.Sijo), Num(e.Close), Num(e.Change), Num(e.Volume)}));
        if (e.Code == 0) break;
    }
    ini.WriteString("ranksum", "data",
                    Join({Num(RankSum.Total), Num(RankSum.JasdaqTraded), Num(RankSum.Jasdaq)}));
    for (int n = 0; n < 10; ++n)
        ini.WriteString("ranksum", "sum" + std::to_string(n),
                        Join({Num(RankSum.Up[n]), Num(RankSum.Down[n]), Num(RankSum.Same[n]),
                              Num(RankSum.NoTrade[n])}));
    return ini.UpdateFile();
}

void LoadRankIni() {
    ClearRankings();
    const std::string path = RankIniPath();
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as a missing file.
    // The tables are then empty and the captions stay as they were.
    if (!std::filesystem::exists(SysPath(path), ec)) return;
    TMemIniFile ini(path);
    const std::string date = ini.ReadString("date", "date", "");
    if (date.empty()) {
        MainState.NowDateCaption = "ランキング・データなし";
        MainState.mnRankingCaption = "今日のランキング(なし)";
        Settings.RankingDate = "";
        return;
    }
    // Takes two characters of a YYYYMMDD date, so "20240307" gives "03" and "07" for the label.
    // The length test is needed because substr throws when the start lies past the end.
    const auto part = [&](std::size_t from) {
        return from < date.size() ? std::string_view(date).substr(from, 2) : std::string_view();
    };
    const std::string label = std::to_string(TextToInt(part(4))) + "月" +
                              std::to_string(TextToInt(part(6))) + "日";
    std::string weekday;
    DateWeekdayText(date, weekday);
    MainState.NowDateCaption = label + weekday;
    MainState.mnRankingCaption = "今日のランキング(" + label + ")";
    Settings.RankingDate = label;

    // The views point into the text split last, so the fields must be read before that string
    // changes or goes out of scope.
    std::vector<std::string_view> f;
    for (const TRankSection& s : kSections) {
        TRankTable& t = RankTables[s.Table];
        for (int32_t i = 1; i <= kRankSlots; ++i) {
            const std::string value = ini.ReadString(s.Name, std::to_string(i), "");
            SplitFieldViews(',', value, f);
            if (f.empty()) continue;
            TRankEntry& e = t[i];
            e.Code = FieldInt(f, 1);
            e.Sijo = FieldInt(f, 2);
            e.Close = static_cast<float>(FieldInt(f, 3));
            e.Change = static_cast<float>(FieldInt(f, 4));
            e.Rate = FieldFloat(f, 5);
            e.Volume = FieldFloat(f, 6);
        }
    }
    for (int32_t i = 1; i <= kRankSlots; ++i) {
        const std::string value = ini.ReadString("rankdeki", std::to_string(i), "");
        SplitFieldViews(',', value, f);
        // Unlike the rate tables, where a row without fields only skips its slot, the volume list
        // ends at the first such row.
        if (f.empty()) break;
        TRankDekiEntry& e = RankDekiTable[i];
        e.Code = FieldInt(f, 1);
        e.Sijo = FieldInt(f, 2);
        e.Close = static_cast<float>(FieldInt(f, 3));
        e.Change = static_cast<float>(FieldInt(f, 4));
        // Read as a double because a float holds whole numbers exactly only up to 16,777,216; a
        // volume of 16,777,217 would already change.
        e.Volume = f.size() >= 5 ? ShortTextToReal(f[4]) : 0.0;
    }
    std::string value = ini.ReadString("ranksum", "data", "");
    SplitFieldViews(',', value, f);
    RankSum.Total = FieldInt(f, 1);
    RankSum.JasdaqTraded = FieldInt(f, 2);
    RankSum.Jasdaq = FieldInt(f, 3);
    for (int n = 0; n < 10; ++n) {
        value = ini.ReadString("ranksum", "sum" + std::to_string(n), "");
        SplitFieldViews(',', value, f);
        RankSum.Up[n] = FieldInt(f, 1);
        RankSum.Down[n] = FieldInt(f, 2);
        RankSum.Same[n] = FieldInt(f, 3);
        RankSum.NoTrade[n] = FieldInt(f, 4);
    }
}
