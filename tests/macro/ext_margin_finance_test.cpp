// The general library's margin balances and financial items run in macros over the
// store's buffers filled by hand: data numbers over the three margin buffers, the outcomes
// of the balance built-ins, and the period and year choice of the financial items.
#include <cstring>

#include "chart_builtins_fixture.h"
#include "data/kigyo_records.h"
#include "data/sinyo_records.h"
#include "ext_library_fixture.h"

namespace {

class ExtMarginFinanceTest : public ChartBuiltinsTest {
protected:
    void SetUp() override {
        ChartBuiltinsTest::SetUp();
        Clear();
        // Entries 1..20 of Sinyo.Dat dated 2024/01/01..20: buy 100 k, sell 10 k.
        for (int k = 1; k <= 20; ++k) {
            char date[8];
            std::snprintf(date, sizeof date, "2401%02d", k);
            SinyoRec.Entries[k].Date = date;
            SinyoRec.Entries[k].KaiZan = 100 * k;
            SinyoRec.Entries[k].UriZan = 10 * k;
        }
    }
    void TearDown() override {
        Clear();
        ChartBuiltinsTest::TearDown();
    }
    static void Clear() {
        std::memset(&SinyoRec, 0, sizeof SinyoRec);
        std::memset(&Sinyo1Rec, 0, sizeof Sinyo1Rec);
        std::memset(&Sinyo2Rec, 0, sizeof Sinyo2Rec);
        std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
    }
    static void PutLabel(int offset, const char* text) {
        ZaimuRec.Bytes[offset] = static_cast<uint8_t>(std::strlen(text));
        std::memcpy(ZaimuRec.Bytes + offset + 1, text, std::strlen(text));
    }
    // Little-endian, as the file holds it.
    static void PutDouble(int offset, double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        for (int i = 0; i < 8; ++i) ZaimuRec.Bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
};

}  // namespace

TEST_F(ExtMarginFinanceTest, MarginDataNumbers) {
    RunExtCases({
        {"var d, b, s; begin out(ReadSinyoData(1, 2), snLastDataNo, snSinyoData(215, d, b, s), d, b, s) end",
         "220 220 0 240115 1500 150"},
        {"var d, b, s; begin d := 'x'; snSinyoData(0, d, b, s); snSinyoData(301, d, b, s); out(d) end", "x"},
        {"begin out(ReadSinyoData('999'), ReadSinyoData('7203')) end", "0 0"},
    });
    std::memset(&SinyoRec, 0, sizeof SinyoRec);
    Sinyo2Rec.Entries[50].Date = "230101";
    EXPECT_EQ(RunExtMacro("begin out(snLastDataNo) end"), "50");
}

TEST_F(ExtMarginFinanceTest, BalancesOfDatesAndCounts) {
    SinyoRec.Entries[100].Date = "240520";
    SinyoRec.Entries[100].KaiZan = 900;
    SinyoRec.Entries[100].UriZan = 300;
    SinyoRec.Entries[97].Date = "240501";
    SinyoRec.Entries[97].KaiZan = 50;
    SinyoRec.Entries[97].UriZan = 5;
    RunExtCases({
        {"begin out(snUrizan, snKaizan, snTaishakuBairitu) end", "300 900 3"},
        {"begin out(snUrizan(0), snUrizan(3), snKaizan('3'), snTaishakuBairitu(3)) end", "300 5 50 10"},
        // A date between entries takes the earlier one; eight digits read as their last six.
        {"begin out(snUrizan('240110'), snKaizan('20240112'), snKaizan('240121'), snTaishakuBairitu(2, 3)) end",
         "100 1200 2000 0"},
        {"begin out(snKaizan('231231'), snTaishakuBairitu('231231'), snKaizan(-1), snKaizan(5)) end", "0 0 0 0"},
        {"begin snUrizan('231231') end", "実行エラー: snUrizan関数の引数が不正です。"},
        {"begin snUrizan(-2) end", "実行エラー: snUrizan関数の引数が不正です。"},
        {"begin snUrizan('123') end", "実行エラー: snUrizan関数の引数が不正です。"},
        {"begin snKaizan(1, 2) end", "実行エラー: snKaizan関数の引数が不正です。"},
        {"begin snTaishakuBairitu('1234567') end", "実行エラー: snKaizan関数の引数が不正です。"},
    });
}

TEST_F(ExtMarginFinanceTest, FinancialItemsByPeriodAndYear) {
    const char* labels[] = {"2006/03", "2005/09", "2005/03", "2004/03", "2003/03"};
    for (int i = 0; i < 5; ++i) {
        PutLabel(40 + 11 * i, labels[i]);
        PutLabel(2514 + 11 * i, labels[i]);
        PutDouble(415 + 5 * 40 + 8 * i, i + 1);      // rnEPS
        PutDouble(4089 + 8 * i, 10 * (i + 1));       // plUriageSum
        PutDouble(4849 + 8 * i, 0.5 * (i + 1));      // cfZaimu, the last block
    }
    PutDouble(2257 + 40, 77);  // tnEigyoRiekiYoso
    MainState.ZaimuDataOpen = true;
    RunExtCases({
        {"begin out(rnEPS, rnEPS(0), rnEPS('0'), rnEPS(1), rnEPS(2), rnEPS(5), rnEPS(999), rnEPS(-1)) end",
         "1 1 1 3 4 0 0 0"},
        {"begin out(rnEPS('2005'), rnEPS('2003'), rnEPS('2005/03'), rnEPS('2004')) end", "3 0 0 4"},
        {"begin out(plUriageSum(2), plUriageSum('2005'), plUriageSum('2004'), cfZaimu(1), tnEigyoRiekiYoso, rnUriage(0)) "
         "end",
         "30 20 0 1 77 0"},
    });
    // Without a record every item reads 0; with the file not open the run stops.
    EXPECT_EQ(RunExtMacro("begin ReadZaimuData(1, 2); out(rnEPS(0), plUriageSum(1), tnEigyoRiekiYoso) end"), "0 0 0");
    MainState.ZaimuDataOpen = false;
    EXPECT_EQ(RunExtMacro("begin rnEPS(0) end"), "実行エラー: 財務諸表データ(Zaimu.dat)がありません。");
}
