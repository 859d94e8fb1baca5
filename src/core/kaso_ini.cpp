/*
 * Loads and saves the virtual trade through an in-memory ini file. Reading fills KasoTradeState
 * and a menu flag in MainState, rebuilding each record from a comma line; writing builds the same
 * lines, and changes reach the disk only at UpdateFile. Reader and writer share one field order,
 * and erasing is a separate call because writing leaves the old lines of unused records alone.
 */
#include "core/kaso_ini.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

#include <exception>
#include <memory>

namespace {

constexpr const char* StateSection = "ﾄﾚｰﾄﾞ条件";
constexpr const char* TradeSection = "ﾄﾚｰﾄﾞﾃﾞｰﾀ";

std::string DataKey(int n) { return "data" + std::to_string(n); }

// The number fields of a record in file order, after the two dates.
int32_t* NumberFields(TKasoTradeRec& r, int index) {
    // This order is the file format: changing it makes stored lines load into the wrong fields.
    int32_t* fields[] = {&r.BuyPrice, &r.SellPrice, &r.Code,    &r.BuyKind, &r.SellKind,
                         &r.StartDno, &r.EndDno,    &r.AshiCode, &r.Shares};
    return fields[index];
}
constexpr int NumberFieldCount = 9;

}  // namespace

std::string KasoIniFileName() { return ProgramFolder() + "Kaso.ini"; }

void ReadKasoIni() {
    try {
        const TMemIniFile ini(KasoIniFileName());
        TKasoTradeState& k = KasoTradeState;
        k.NowCode = ini.ReadInteger(StateSection, "nowcode", 0);
        k.NowDno = ini.ReadInteger(StateSection, "nowdno", 0);
        k.Tesuryo = ini.ReadInteger(StateSection, "tesuryo", DefaultKasoTesuryo);
        MainState.mnKasoDispData = ini.ReadBool(StateSection, "dispdata", false);

        // The table takes 25,856 bytes, so one heap copy serves all records.
        auto fields = std::make_unique<TFieldTable>();
        for (int n = 1; n <= KasoTradeRecordCount; ++n) {
            TKasoTradeRec& r = k.Trades[n];
            // Cleared first, so fields absent from a short line stay at their empty values.
            r = TKasoTradeRec{};
            const int32_t count =
                SplitFields(',', ini.ReadString(TradeSection, DataKey(n), ""), *fields);
            if (count >= 1) r.BuyDate = (*fields)[1];
            if (count >= 2) r.SellDate = (*fields)[2];
            // Number i is field i + 3: a full line of 11 fields ends with i = 8, and one of 5
            // fills just BuyPrice, SellPrice and Code.
            for (int i = 0; i < NumberFieldCount && i + 3 <= count; ++i)
                *NumberFields(r, i) = TextToInt((*fields)[i + 3]);
        }
    } catch (const std::exception&) {
    }
}

void WriteKasoIni() {
    try {
        TKasoTradeState& k = KasoTradeState;
        // Set before the file is opened, so it stays 1 even when the write fails.
        k.Written = 1;
        TMemIniFile ini(KasoIniFileName());
        ini.WriteInteger(StateSection, "nowcode", k.NowCode);
        ini.WriteInteger(StateSection, "nowdno", k.NowDno);
        ini.WriteInteger(StateSection, "tesuryo", k.Tesuryo);
        ini.WriteBool(StateSection, "dispdata", MainState.mnKasoDispData);
        for (int n = 1; n <= KasoTradeRecordCount; ++n) {
            TKasoTradeRec& r = k.Trades[n];
            if (r.Code == 0) continue;
            std::string line = r.BuyDate.Str() + "," + r.SellDate.Str();
            for (int i = 0; i < NumberFieldCount; ++i)
                line += "," + std::to_string(*NumberFields(r, i));
            ini.WriteString(TradeSection, DataKey(n), line);
        }
        ini.UpdateFile();
    } catch (const std::exception&) {
    }
}

void EraseKasoTradeRecords() {
    try {
        TMemIniFile ini(KasoIniFileName());
        ini.EraseSection(TradeSection);
        ini.UpdateFile();
    } catch (const std::exception&) {
    }
}
