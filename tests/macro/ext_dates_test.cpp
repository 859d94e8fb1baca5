// The general library's dates and times run in macros: weekdays and values of six-digit
// dates, the clock read through a fixed time, decoding and encoding, and bar dates.
#include "chart_builtins_fixture.h"
#include "ext_library_fixture.h"
#include "macro/extlib/date_time_builtins.h"

namespace {

// ReadFixedTime takes no arguments, so the time it hands back has to live outside the fixture.
QDateTime FixedTime;
QDateTime ReadFixedTime() { return FixedTime; }

class ExtDatesTest : public ChartBuiltinsTest {
protected:
    // Takes the fixed clock out again, otherwise it would still be installed when the next test
    // runs.
    void TearDown() override {
        SetExtClock(nullptr);
        ChartBuiltinsTest::TearDown();
    }
    // Can be called several times in one test; each call replaces the time that later macros read.
    static void SetClock(const QDateTime& t) {
        FixedTime = t;
        SetExtClock(ReadFixedTime);
    }
};

}  // namespace

// A two-digit year up to 50 belongs to 20xx and from 51 to 19xx: '500615' gives 54954, 15 June
// 2050, while '510615' gives 18794, 15 June 1951. A day that does not exist, such as 31 September,
// yields 0 or an empty text, but eight digits stop the run.
TEST_F(ExtDatesTest, SixDigitDates) {
    RunExtCases({
        {"begin out(NoOfWeek('100101'), WeekName('100101'), NoOfWeek('040901'), WeekName('040901')) end",
         "5 金曜日 3 水曜日"},
        {"begin out(NoOfWeek('040931'), '[' + WeekName('040931') + ']', NowNoOfDate('040931'), NoOfWeek('')) end",
         "0 [] 0 0"},
        {"begin out(NowNoOfDate('500615'), NowNoOfDate('510615'), NowNoOfDate('991231') = encdate(1999, 12, 31), "
         "NowNoOfDate('500101') = encdate(2050, 1, 1)) end",
         "54954 18794 1 1"},
        {"begin NoOfWeek('20100101') end", "実行エラー: NoOfWeekの引数が不正です(ex '040901' or DnoDate(Dno))"},
        {"begin WeekName('') end", "実行エラー: WeekNameの引数が不正です(ex '040901' or DnoDate(Dno))"},
        {"begin NowNoOfDate('20040901') end", "実行エラー: NowNoOfDateの引数が不正です(ex '040901' or DnoDate(Dno))"},
    });
}

// Day 0 is 30 December 1899, and the fraction of a day is the time, so decdate ignores the added
// 0.75. CompDate takes six and eight digits side by side and answers -99 for a text that is no
// date.
TEST_F(ExtDatesTest, EncodingAndDecoding) {
    RunExtCases({
        {"begin out(decdateStr(encdate(2012, 2, 29)), decdateStr(encdate(2004, 9, 1)), encdate(1899, 12, 30), "
         "CompDate('040901', '20040902'), CompDate('x', '040901')) end",
         "120229 040901 0 -1 -99"},
        {"var h, m, s; begin dectime(h, m, s, enctime(13, 45, 30)); out(h, m, s) end", "13 45 30"},
        {"var y, m, d; begin decdate(y, m, d, encdate(2004, 9, 1) + 0.75); out(y, m, d) end", "2004 9 1"},
        // Faults leave the variables and the result as they were.
        {"var y, m, d; begin y := 7; decdate(y, m, 1, 5); out(y) end", "7"},
        {"var r; begin r := decdateStr(-3); out(defined(r)); r := decdateStr(65536); out(defined(r)) end", "0,0"},
        {"begin encdate(2011, 2, 29) end", "実行エラー: 日付のエンコードに無効な引数が指定されました: encdate関数"},
        {"begin enctime(24, 0, 0) end", "実行エラー: 時刻のエンコードに無効な引数が指定されました: enctime関数"},
    });
}

// getHMS counts hours on a twelve-hour dial, so 23 reads as 11, while NowTime keeps 23. The day
// fraction checks out as 86399 s * 1000 + 250 = 86399250 ms.
TEST_F(ExtDatesTest, ClockReadings) {
    SetClock(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 250)));
    RunExtCases({
        {"var h, m, s, ms; begin getHMS(h, m, s, ms); out(h, m, s, ms) end", "11 59 59 250"},
        {"var y, m, d; begin getYMD(y, m, d); out(y, m, d, NowDate, NowTime) end", "2024 3 7 2024/03/07 23:59:59"},
        {"begin out(round((Now - encdate(2024, 3, 7)) * 86400000)) end", "86399250"},
    });
    // Noon stays 12 and does not wrap to 0.
    SetClock(QDateTime(QDate(2024, 3, 7), QTime(12, 0, 0)));
    EXPECT_EQ(RunExtMacro("var h, m, s; begin getHMS(h, m, s); out(h, m, s) end"), "12 0 0");
    // Midnight reads 0, not 12, and NowTime pads minutes and seconds but not the hour.
    SetClock(QDateTime(QDate(2024, 3, 7), QTime(0, 5, 9)));
    EXPECT_EQ(RunExtMacro("var h, m, s; begin getHMS(h, m, s); out(h, m, s, NowTime) end"), "0 5 9 0:05:09");
}

TEST_F(ExtDatesTest, BarDates) {
    // Bars count from 1. The last macro declares no Dno, so an index outside the bars has nothing
    // to fall back on and gives an empty text.
    SetBars({{1, 1, 1, 1, 1, "240105"}, {1, 1, 1, 1, 1, "240109"}, {1, 1, 1, 1, 1, "240110"}});
    RunExtCases({
        {"begin out(DnoDate(2), DnoDate(3)) end", "240109 240110"},
        // Outside the bars, the current bar of the loop.
        {"var Dno; begin Dno := 1; out(DnoDate(0), DnoDate(9), DnoDate) end", "240105 240105 240105"},
        {"begin out('[' + DnoDate(0) + ']') end", "[]"},
    });
}
