#pragma once
// The day files of the price sources: one trading day's prices of all issues, one line per
// issue and market. Each source has its own line layout (where the code, market, name,
// prices and volume stand, which codes name the two index issues, which codes are skipped);
// the date of the day is never in the lines but in the file name.
//
// Sources (KabukaDataState.SourceNo): 1 the paid vendor (yyyymmdd.txt), 2 "T" + yymmdd,
// 3 "D" + yymmdd, 4 yyyymmdd.csv, 5 and 6 the current-price files written by the program
// ("Y" + yymmdd + ".csv" with the index issues under their own codes 1010 and 1001, or
// "T" + yymmdd + ".csv" in the line layout of source 2). Sources 0 and 7 have no layout.
#include "data/issue_lookup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The date yymmdd of the day in a day file's name (any folder in front is passed over):
// characters 3-8 for sources 1 and 4, 2-7 for 2, 3, 5 and 6. Empty for a source without a
// layout or a name without six digits there.
std::string DayFileDate(int32_t source, std::string_view fileName);
// The year of a yymmdd date: 50 and above are 19yy, below 50 20yy.
int32_t DayFileYear(std::string_view yymmdd);

enum class TDayLineKind {
    Issue,       // an issue of the master list (Index)
    NewListing,  // a four-character code beginning with a digit that the list lacks
};

// One issue's day, out of one line or out of the line chosen from a multi-market group.
struct TDayLine {
    TDayLineKind Kind = TDayLineKind::Issue;
    int32_t Index = 0;   // 1..8000 for an issue; 0 for a new listing
    std::string Code;    // the code after the index mapping ("1010", "7203")
    int32_t Sijo = 0;    // market of the line: 5 for codes below 1300
    std::string Name;    // sources 2 and 4 (layout of source 2); empty for the others
    float Open = 0, High = 0, Low = 0, Close = 0;
    float Volume = 0;    // the two index issues' volume divided as the source asks
    std::string Text;    // the line the values come from
};

// Reads a day file line by line. Sector rows of source 1 are stored on the way (sector
// series and market indicators, no issue line); skipped codes and unknown codes are passed
// over. Lines of one issue on several markets come out as one line: the one of the issue's
// home market, else the one of the largest volume (the first of equal volumes), else the
// first; a group may be of any length.
class TDayFileReader {
public:
    // Reads the whole file (a CP932 path) for source; false when it cannot be read. The date
    // comes from the file name.
    bool Open(int32_t source, const std::string& path);
    // The same for a day file of the local sources of the pack maintenance: letter C, K, M
    // or J, the day's date yymmdd told by the caller (sector rows of C are stored under
    // it). C, M and J read the layouts of price sources 1, 2 and 3 with these differences:
    // the market letters, sections or digits that the layout does not know give マザーズ
    // (C) or 東証1部 (M, J) in place of the stored market; J skips "1003".."1102" as text;
    // the volumes of C and J are rounded; a group is read after a listed issue only, and
    // takes the last (C) or first (M, J) other line on the home market, else with no home
    // market the largest volume with the current line first. K: field 1 "7203-T" (sixth
    // character J, O or T) gives the code, field 2 "日経平均" and "TOPIX" the index issues,
    // field 3 the exchange name the market; its header line is passed over, a group keeps
    // its first line. New listings get the market of SijoFromLetter (C), SijoFromName (K),
    // SijoFromExchCode (M) or SijoFromExchCode1 (J), 3 for an unknown section.
    bool OpenLocal(char letter, const std::string& path, const std::string& yymmdd);
    // The next issue or new listing; false at the end of the file.
    bool Next(TDayLine& line);
    // yymmdd from the file name; empty for a source without a layout.
    const std::string& Date() const { return Date_; }

    struct TLayout;

private:
    bool Load(const TLayout* layout, std::string date, const std::string& path);
    // The line of a group [current, end) that is written.
    std::size_t ChooseGroupLine(int32_t index, std::size_t current, std::size_t end);

    const TLayout* Layout_ = nullptr;
    std::string Date_;
    std::string Contents_;
    std::vector<std::string_view> Lines_;  // non-empty lines, trailing blanks removed
    std::size_t Pos_ = 0;
    std::vector<std::string_view> Fields_;
    std::vector<std::string_view> Other_;
    std::optional<TMeigaraCodeIndex> Codes_;  // built by Open, from the list as it is then
};

// A day-file row as the advance/decline count reads it.
struct TDayFileRow {
    std::string Code;    // field 2, trimmed
    std::string Market;  // the market column as it stands (field 3, trimmed)
    float Close = 0;     // 0 where the layout says the issue did not trade
};

// True for the kinds whose rows the advance/decline count reads: 1 the vendor files, 2 the
// "T" files, 3 the "D" files (the layouts of price sources 1 to 3).
bool HasDayFileLayout(int32_t kind);

// Appends the rows of the day file at path (a CP932 path) to rows: every non-empty line with
// at least three fields, in file order, codes as written; kind 3 passes over a first line
// that does not begin with a digit (its header). Kind 2 gives a share (code 1300 and up) of
// volume 0 the close 0. False when the file cannot be read or the kind has no layout.
bool ReadDayFileRows(int32_t kind, const std::string& path, std::vector<TDayFileRow>& rows);
