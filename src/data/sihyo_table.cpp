/*
 * Keeps a table of daily figures, one row per date, in memory and in the text file Sihyo.txt.
 * UpdateSihyoRow finds or makes the row of a date and sets the one field that its kind selects
 * through kKindFields. Saving and loading both walk the list from FileFields, so the two agree on
 * the column order. Updates change memory only; SaveSihyoTable has to be called to keep them.
 */
#include "data/sihyo_table.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <cstring>
#include <string>
#include <vector>

// Used rows stand at the front in ascending date order, and the first row with an empty Date ends
// them. RowOfDate relies on both.
TSihyoRow SihyoTable[SihyoRowCount];

namespace {

// Index into Counts or Values of a field named by its byte position.
constexpr int N(int pos) { return (pos - 7) / 4; }
// Counts starts at byte 7 and Values at byte 67, with 4 bytes per field: N(11) = (11 - 7) / 4 = 1
// and V(83) = (83 - 67) / 4 = 4.
constexpr int V(int pos) { return (pos - 67) / 4; }

// Two members depend on the table they stand in. In the file list None is the date column and
// SectorByText a column left empty; in kKindFields SectorByText means that the value text itself
// names the sector.
enum class TSlot { None, Count, Value, Sector, SectorByText };

// Kinds without an entry, such as 5 and 14, set no field.
struct TKindField {
    int32_t Kind;
    TSlot Slot;
    int Index;
};

// What each kind of UpdateSihyoRow sets.
constexpr TKindField kKindFields[] = {
    {4, TSlot::Sector, 0},      {6, TSlot::Count, N(11)},   {7, TSlot::Count, N(7)},
    {8, TSlot::Value, V(83)},   {9, TSlot::Count, N(15)},   {10, TSlot::Value, V(87)},
    {11, TSlot::Value, V(67)},  {12, TSlot::Value, V(71)},  {13, TSlot::Value, V(75)},
    {15, TSlot::Count, N(19)},  {16, TSlot::Count, N(23)},  {17, TSlot::Count, N(27)},
    {18, TSlot::Count, N(31)},  {19, TSlot::Count, N(35)},  {20, TSlot::Count, N(39)},
    {21, TSlot::Count, N(51)},  {22, TSlot::Count, N(55)},  {23, TSlot::Value, V(79)},
    {24, TSlot::Count, N(59)},  {25, TSlot::Count, N(63)},  {26, TSlot::Count, N(43)},
    {27, TSlot::Count, N(47)},  {28, TSlot::SectorByText, 0},
};

// The fields of a Sihyo.txt line in order; Fraction marks the one-decimal numbers.
struct TFileField {
    TSlot Slot;
    int Index;
    bool Fraction;
};

// Builds the column order of the file, which differs from the order in the row. Adding or moving
// an entry shifts the columns after it, and files already saved would then load into the wrong
// fields.
std::vector<TFileField> FileFields() {
    std::vector<TFileField> f = {{TSlot::None, 0, false},  // the date
                                 {TSlot::Count, N(11), false}, {TSlot::Count, N(7), false},
                                 {TSlot::Sector, 0, true},     {TSlot::Value, V(83), false},
                                 {TSlot::Count, N(15), false}, {TSlot::Value, V(87), false}};
    // Ten columns, Counts[3] to Counts[12].
    for (int pos = 19; pos <= 55; pos += 4) f.push_back({TSlot::Count, N(pos), false});
    f.push_back({TSlot::Value, V(79), true});
    f.push_back({TSlot::Count, N(59), false});
    f.push_back({TSlot::Count, N(63), false});
    for (int pos : {67, 71, 75}) f.push_back({TSlot::Value, V(pos), true});
    f.push_back({TSlot::SectorByText, 0, false});  // fields 24 and 25 stay empty
    f.push_back({TSlot::SectorByText, 0, false});
    // Sector s is field 25 + s counted from 1, so the line ends with sector 41 as field 66.
    for (int s = 1; s <= 41; ++s) f.push_back({TSlot::Sector, s, true});
    return f;
}

// The packed row's floats are unaligned: read and assign them, never bind a reference.
float FloatSlot(const TSihyoRow& row, TSlot slot, int index) {
    // Whatever is not Value is taken as a sector, so callers pass only these two slots.
    return slot == TSlot::Value ? row.Values[index] : row.Sector[index];
}
void SetFloatSlot(TSihyoRow& row, TSlot slot, int index, float x) {
    if (slot == TSlot::Value) row.Values[index] = x;
    else row.Sector[index] = x;
}

int32_t UsedRows() {
    int32_t n = 0;
    while (n < SihyoRowCount && SihyoTable[n].Date.Length() != 0) ++n;
    return n;
}

// The row of date, made when missing; nullptr when it cannot be taken.
TSihyoRow* RowOfDate(std::string_view date) {
    // Comparing the date with itself is a validity test: -99 is the answer for text that is not a
    // date.
    if (date.size() != 6 || CompareDateStr(date, date) == -99) return nullptr;
    const int32_t used = UsedRows();
    int32_t at = used;  // where a new row goes
    for (int32_t i = 0; i < used; ++i) {
        const int c = CompareDateStr(date, SihyoTable[i].Date.View());
        if (c == 0) return &SihyoTable[i];
        // The first later row marks the place where the new one keeps the order; without one, at
        // stays behind the last used row.
        if (c < 0) {
            at = i;
            break;
        }
    }
    if (used == SihyoRowCount) {
        // Full: the oldest row makes room, so a date before every row has no place.
        if (at == 0) return nullptr;
        // Drops row 0 and closes up only the rows before the insertion point. With at = 5, rows 1
        // to 4 move to 0 to 3 and the new row takes 4; later rows stay where they are.
        std::memmove(&SihyoTable[0], &SihyoTable[1], sizeof(TSihyoRow) * (at - 1));
        --at;
    } else {
        // Opens a gap: with 10 used rows and at = 4, rows 4 to 9 move to 5 to 10. For a new last
        // row the size is 0 and nothing moves.
        std::memmove(&SihyoTable[at + 1], &SihyoTable[at], sizeof(TSihyoRow) * (used - at));
    }
    // The slot still holds the bytes of the row that was moved away.
    std::memset(&SihyoTable[at], 0, sizeof(TSihyoRow));
    SihyoTable[at].Date = date.substr(0, 6);
    return &SihyoTable[at];
}

}  // namespace

void UpdateSihyoRow(std::string_view date, int32_t kind, std::string_view valueText) {
    try {
        // The pointer holds only until the next RowOfDate call, which may shift the rows.
        TSihyoRow* row = RowOfDate(date);
        if (!row) return;
        for (const TKindField& k : kKindFields) {
            if (k.Kind != kind) continue;
            switch (k.Slot) {
            case TSlot::Count:
                row->Counts[k.Index] = TextToInt(valueText);
                break;
            case TSlot::Value:
            case TSlot::Sector:
                SetFloatSlot(*row, k.Slot, k.Index, TextToFloat(valueText));
                break;
            case TSlot::SectorByText: {
                const std::size_t comma = valueText.find(',');
                if (comma == std::string_view::npos) break;
                // The text is "sector,value": "12,345" sets Sector[12] to 345. The value is read
                // as a whole number, and a sector outside 1..41 is ignored.
                const int32_t n = TextToInt(valueText.substr(0, comma));
                if (n >= 1 && n <= 41)
                    row->Sector[n] = static_cast<float>(TextToInt(valueText.substr(comma + 1)));
                break;
            }
            case TSlot::None:
                break;
            }
        }
    } catch (...) {
        // a value that does not convert leaves the row as it was
    }
}

bool SaveSihyoTable() {
    static const std::vector<TFileField> fields = FileFields();
    std::string text;
    // Unused rows are written too; their date column is empty, so after loading they still count
    // as unused.
    for (const TSihyoRow& row : SihyoTable) {
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const TFileField& f = fields[k];
            if (k > 0) text += ',';
            switch (f.Slot) {
            case TSlot::None:
                text += row.Date.View();
                break;
            case TSlot::Count:
                text += NumToText(static_cast<float>(row.Counts[f.Index]));
                break;
            case TSlot::Value:
            case TSlot::Sector: {
                const float x = FloatSlot(row, f.Slot, f.Index);
                text += f.Fraction ? FloatToText1(x) : NumToText(x);
                break;
            }
            case TSlot::SectorByText:
                // Nothing is added, but the comma above is, which keeps the sector columns in
                // place.
                break;
            }
        }
        text += "\r\n";
    }
    return WriteFileAtomically(SysPath(JoinPath(Settings.DataDir.View(), "Sihyo.txt")), text);
}

void LoadSihyoTable() {
    static const std::vector<TFileField> fields = FileFields();
    // Cleared before the file is read, so a missing file gives an empty table and a short one
    // leaves zero rows at the end.
    std::memset(SihyoTable, 0, sizeof SihyoTable);
    std::vector<std::string> lines;
    if (!ReadTextLines(JoinPath(Settings.DataDir.View(), "Sihyo.txt"), lines)) return;
    std::vector<std::string_view> values;
    // Lines go into the table in file order without sorting, so the file must already be ascending
    // by date, as RowOfDate keeps it.
    for (std::size_t i = 0; i < lines.size() && i < SihyoRowCount; ++i) {
        TSihyoRow& row = SihyoTable[i];
        SplitFieldViews(',', lines[i], values);
        // A line with too few columns leaves its remaining fields zero; surplus columns are
        // ignored.
        for (std::size_t k = 0; k < fields.size() && k < values.size(); ++k) {
            const TFileField& f = fields[k];
            switch (f.Slot) {
            case TSlot::None:
                row.Date = TrimBlanks(values[k]).substr(0, 6);
                break;
            case TSlot::Count:
                row.Counts[f.Index] = TextToInt(values[k]);
                break;
            case TSlot::Value:
            case TSlot::Sector:
                SetFloatSlot(row, f.Slot, f.Index, TextToFloat(values[k]));
                break;
            case TSlot::SectorByText:
                break;
            }
        }
    }
}
