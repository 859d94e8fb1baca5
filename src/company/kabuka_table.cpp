/*
 * Prepares the rows of the price table from the bars in the shared KabukaData. LoadKabukaTable
 * fills that store and returns only the last row, the first file number and the kind; the cell
 * texts are read from the store on each call. A table is therefore good only until another series
 * is loaded.
 */
#include "company/kabuka_table.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/settings_record.h"

int32_t FindPackFileOfBar(int32_t bar) { return FindPackNoByDate(bar); }

TKabukaTable LoadKabukaTable(int32_t index) {
    MainState.mnHeikatuKenri = false;
    MainState.mnReadDataWithinChart = false;
    Settings.ReadDataWithinChartFlag = false;
    TKabukaTable table;
    table.Kind = Settings.DataKind;
    bool ok = false;
    LoadKabukaData(1, std::string(), index, ok);
    // Searches from the top, so undated bars inside the series do not cut the table short.
    for (int32_t b = MaxBarCount; b >= 1; --b) {
        if (!KabukaData->Rec[b].Date.Empty()) {
            table.LastRow = b;
            break;
        }
    }
    const std::string list = GetPackListText();
    // Skips the letter and takes two digits: "Q12-Q24" gives 12.
    table.FirstFileNumber = list.size() >= 3 ? TextToInt(list.substr(1, 2)) : 0;
    MainState.mnHeikatuKenri = Settings.HeikatuKenriFlag;
    return table;
}

std::string KabukaTableTitle(int32_t col, uint8_t kind) {
    static const char* const kTitles[] = {" No", "", "日付", "始値", "高値", "安値", "終値", "出来高"};
    if (col == 1) return kind == 3 ? " Q**" : kind == 5 ? " K**" : "";
    return col >= 0 && col < 8 ? kTitles[col] : "";
}

std::string KabukaTableCell(const TKabukaTable& table, int32_t row, int32_t col) {
    if (row < 1 || row > table.LastRow || row > MaxBarCount) return std::string();
    const TKabukaRec& bar = KabukaData->Rec[row];
    if (bar.Date.Empty()) return std::string();
    if (col == 0) return " " + FloatToFixedText(4, 0, row);
    const int32_t r = FindPackFileOfBar(row);
    if (r == 0) return std::string();
    switch (col) {
    case 1:
        // Ranges count from 1, hence the -1: range 3 of a list starting at Q12 is 12 + 3 - 1 = 14,
        // " Q14".
        if (table.Kind == 3) return " Q" + FloatToZeroFixedText(2, 0, static_cast<float>(r + table.FirstFileNumber - 1));
        if (table.Kind == 5) return " K" + FloatToZeroFixedText(2, 0, static_cast<float>(r));
        return std::string();
    case 2: return bar.Date.Str();
    case 3: return NumToText(bar.Open);
    case 4: return NumToText(bar.High);
    case 5: return NumToText(bar.Low);
    case 6: return NumToText(bar.Close);
    case 7: return NumToText(bar.Dekidaka);
    default: return std::string();
    }
}

// Range 7 gives 28 + 2 = 30; a row without a range gives 28.
int32_t KabukaTableFileColor(int32_t row) { return 28 + FindPackFileOfBar(row) % 5; }
