/*
 * Parses three sections of an ini file into one fixed block and answers lookups from it by linear
 * search. LoadShohinIni zeroes the block, reads the lines once and lets ReadSection pick the data
 * lines of each section, which a Fill function then cuts into fields. The lookups read the same
 * block through ShohinTable, so before a load, or after a failed one, they search empty rows.
 */
#include "data/shohin_table.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "platform/program_folder.h"

#include <cstring>
#include <vector>

namespace {

TShohinTableBlock ShohinTableBlock;

// The cast matters: where char is signed, bytes of 128 and above, as in Japanese text, would be
// negative and count as blanks.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// The text after the first "=", or the whole line when it has none.
std::string AfterEquals(std::string_view line) {
    const std::size_t at = FindSjisChar(line, '=');
    return std::string(at == std::string_view::npos ? line : line.substr(at + 1));
}

// Index of the line after the one that is exactly the section name; npos when none.
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == section) return i + 1;
    return std::string::npos;
}

// Hands the data lines of a section to fill, at most maxRows of them, up to the next
// section line. Lines beginning with a space or ";" are not data, nor are empty lines;
// with a marker, lines without it are skipped too. False when the section is missing.
template <typename Fill>
bool ReadSection(const std::vector<std::string>& lines, std::string_view section, int maxRows,
                 std::string_view marker, Fill fill) {
    std::size_t i = FindSection(lines, section);
    if (i == std::string::npos) return false;
    // Only lines handed to fill raise rows, so comments and blank lines do not use up table slots.
    // The count is raised before the call, so fill gets 1 for the first row, matching the 1-based
    // arrays.
    for (int rows = 0; i < lines.size() && rows < maxRows;) {
        const std::string_view line = TrimRight(lines[i++]);
        // Tested before the marker, so that a section header lacking the marker still ends the
        // section.
        if (!line.empty() && line[0] == '[') break;
        if (line.empty() || line[0] == ' ' || line[0] == ';') continue;
        if (!marker.empty() && line.find(marker) == std::string_view::npos) continue;
        fill(line, ++rows);
    }
    return true;
}

// Takes a line such as "1,100,ABC,X/Y,P,5,10,0.5": Key 1, Code 100, Name ABC, markets X and Y,
// PriceText P, IntValue 5, Unit 10, Factor 0.5. The fields are cut from rest one after another, so
// the order of the statements is the order in the file.
void FillShohin(std::string_view line, TShohinRec& rec) {
    // ReadSection passes no empty line, so line[0] exists. Byte 1 is skipped whatever it is, and
    // the fields begin at byte 2.
    rec.Key = (line[0] >= '0' && line[0] <= '9') ? line[0] - '0' : 0;
    std::string rest(line.size() > 2 ? line.substr(2) : std::string_view());
    AssignWholeChars(rec.Code, CutCommaField(rest));
    AssignWholeChars(rec.Name, CutCommaField(rest));
    const std::string markets = CutCommaField(rest);
    const std::size_t slash = FindSjisChar(markets, '/');
    if (slash == std::string::npos) {
        // Market2 is left alone here and stays empty from the clearing in LoadShohinIni.
        AssignWholeChars(rec.Market1, markets);
    } else {
        AssignWholeChars(rec.Market1, std::string_view(markets).substr(0, slash));
        AssignWholeChars(rec.Market2, std::string_view(markets).substr(slash + 1));
    }
    AssignWholeChars(rec.PriceText, CutCommaField(rest));
    rec.IntValue = TextToInt(CutCommaField(rest));
    rec.Unit = ShortTextToInt(CutCommaField(rest));
    rec.Factor = static_cast<float>(ShortTextToReal(CutCommaField(rest)));
}

void FillSayaPair(std::string_view line, TSayaPair& row) {
    std::string rest = AfterEquals(line);
    // The order of this list is the order of the fields in the line, after the part up to "=" is
    // dropped.
    for (ShortString<5>* field : {&row.CodeA, &row.NameA, &row.FactorA, &row.CodeB, &row.NameB,
                                  &row.FactorB})
        AssignWholeChars(*field, CutCommaField(rest));
}

void FillOpenInterest(std::string_view line, TOpenInterestRow& row) {
    std::string rest = AfterEquals(line);
    AssignWholeChars(row.Field1, CutCommaField(rest));
    AssignWholeChars(row.Field2, CutCommaField(rest));
    AssignWholeChars(row.Field3, CutCommaField(rest));
    row.Field4 = TextToInt(CutCommaField(rest));
    row.Field5 = TextToInt(CutCommaField(rest));
    row.Field6 = static_cast<float>(ShortTextToReal(CutCommaField(rest)));
}

}  // namespace

TShohinTableBlock* ShohinTable = &ShohinTableBlock;

bool LoadShohinIni() {
    // Rows that the file does not fill must read as empty, also when an earlier load had filled
    // them. The block is trivial, which the header asserts, so memset is allowed.
    std::memset(ShohinTable, 0, sizeof *ShohinTable);
    std::vector<std::string> lines;
    if (!ReadTextLines(JoinPath(ProgramFolder(), "Shohin.ini"), lines)) return false;

    // The row limits here and below equal the array sizes in TShohinTableBlock; a larger limit
    // would let n run past the array. Only this section decides the result, the other two may be
    // missing.
    const bool loaded = ReadSection(lines, "[商品銘柄情報]", 50, "", [](std::string_view line, int n) {
        FillShohin(line, ShohinTable->Shohin[n]);
    });
    ReadSection(lines, "[商品サヤ表示銘柄]", 12, "サヤ", [](std::string_view line, int n) {
        FillSayaPair(line, ShohinTable->SayaPair[n]);
    });
    ReadSection(lines, "[商品建玉情報]", 20, "建玉", [](std::string_view line, int n) {
        FillOpenInterest(line, ShohinTable->OpenInterest[n]);
    });
    return loaded;
}

void GetShohinName(int32_t code, std::string& name) {
    name.clear();
    for (const TShohinRec& rec : ShohinTable->Shohin)
        if (TextToInt(rec.Code.View()) == code) {
            name = rec.Name.Str();
            return;
        }
}

int32_t GetShohinUnit(int32_t code) {
    // The detour through float is exact for whole numbers up to 16777216, far above what a
    // five-byte Code can hold.
    const std::string codeText = NumToText(static_cast<float>(code));
    for (const TShohinRec& rec : ShohinTable->Shohin)
        if (rec.Code.View() == codeText) return rec.Unit;
    return 1;
}

void FindShohinByCode(std::string_view codeText, std::string& priceText, int32_t& intValue,
                      int32_t& fixedValue, float& oneValue, float& unit, float& factor) {
    // Code holds at most 5 bytes, so a longer text matches no row even after the cut.
    codeText = codeText.substr(0, 10);
    for (const TShohinRec& rec : ShohinTable->Shohin)
        if (rec.Code.View() == codeText) {
            priceText = rec.PriceText.Str();
            intValue = rec.IntValue;
            fixedValue = 32;
            oneValue = 1.0f;
            unit = static_cast<float>(rec.Unit);
            factor = rec.Factor;
            return;
        }
    priceText.clear();
    unit = 0;
}

int32_t GetSpreadFactor(float& factor) {
    factor = 1.0f;
    return 0;
}
