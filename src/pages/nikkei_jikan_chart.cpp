/*
 * Keeps a day's intraday bars of the Nikkei average in a CSV file and shows them as the chart. The
 * fetch step downloads a page, parses it, makes one bar that continues from the last stored close,
 * appends it unless it repeats that line, and then calls the show step. The show step removes old
 * files, reads the series into the shared bar array and asks for a repaint. Bars pass between the
 * two steps through the file alone, so the series outlives the program run. The timer commands set
 * the interval in MainState that drives repeated fetches.
 */
#include "pages/nikkei_jikan_chart.h"

#include "chart/date_services.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/date_weekday.h"
#include "data/nikkei_jikan_page.h"
#include "data/text_lines.h"
#include "download/acquisition_sites.h"
#include "download/web_fetch.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace command_steps;
using namespace page_steps;

namespace {

constexpr int32_t HangUpTries = 3;
// The largest interval in minutes whose milliseconds still fit the timer.
constexpr int32_t MaxTimerMinutes = 35791;

std::string TextFolderFile(const std::string& name) { return JoinPath(Settings.TextDir.Str(), name); }

// The slashes go because the result becomes part of a file name and of the page address.
std::string TodayText() {
    std::string today = TodayYYMMDD();
    today.erase(std::remove(today.begin(), today.end(), '/'), today.end());
    return today;
}

std::string NowHHMM() {
    int32_t hour = 0, minute = 0;
    GetHourMinute(hour, minute);
    auto two = [](int32_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two(hour) + two(minute);
}

// True means refused, and the user has then already been told.
bool RefuseClosedMarket(const std::string& yymmdd) {
    if (IsMarketDay(yymmdd)) return false;
    WarningBeep();
    ShowMessage("今日は市場がお休みです。");
    return true;
}

bool ShareDataKind() { return Settings.DataKind >= 3 && Settings.DataKind <= 5; }

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(path), ec);
}

// Rounds to the nearest whole number, halves away from zero: 38250.5 becomes 38251.
int32_t Whole(float v) { return static_cast<int32_t>(std::lround(v)); }

// The bar the fetch appends: open, high, low and close as whole numbers.
struct TJikanBar {
    int32_t Open = 0, High = 0, Low = 0, Close = 0;
    bool operator==(const TJikanBar& b) const {
        return Open == b.Open && High == b.High && Low == b.Low && Close == b.Close;
    }
};

// The last bar of the series file; false when there is none.
bool LastBar(const std::string& path, TJikanBar& bar) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines) || lines.empty()) return false;
    std::vector<std::string_view> f;
    SplitFieldViews(',', lines.back(), f);
    // Fields are counted from 1 and the first is the time stamp, so the open is field 2. A missing
    // field reads as 0.
    auto field = [&f](size_t n) { return n <= f.size() ? Whole(TextToFloat(f[n - 1])) : 0; };
    bar = TJikanBar{field(2), field(3), field(4), field(5)};
    return true;
}

bool AppendLine(const std::string& path, const std::string& line) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(SysPath(path), ec);
    std::string lead;
    // If the file does not end in a line break, one is written first; otherwise the new bar would
    // run into the last line.
    if (!ec && size > 0) {
        std::ifstream in(SysPath(path), std::ios::binary);
        in.seekg(-1, std::ios::end);
        const int last = in.get();
        if (last != '\n' && last != '\r') lead = "\r\n";
    }
    std::ofstream out(SysPath(path), std::ios::binary | std::ios::app);
    if (!out) return false;
    out << lead << line << "\r\n";
    // Flushing before the stream is tested lets a failed write show in the result.
    out.flush();
    return static_cast<bool>(out);
}

void HangUpLine() {
    for (int32_t attempt = 0; attempt < HangUpTries; ++attempt) {
        if (HangUpDialUp()) return;
        PumpMessages(1000);
    }
}

// The timer counts milliseconds. 35791 minutes make 2147460000, just inside 32 bits; one minute
// more would overflow, so callers limit the value first.
void SetTimerMinutes(int32_t minutes) { MainState.Timer1Interval = minutes * 60000; }

}  // namespace

std::string NikkeiJikanSite() { return SiteSetting("nikkeijikanads"); }

bool IsMarketDay(const std::string& yymmdd) { return IsWeekdayDate(yymmdd) && !IsHoliday(yymmdd); }

std::string JikanSeriesPath(const std::string& yymmdd) { return TextFolderFile("J" + yymmdd + ".csv"); }

void DeleteOldJikanFiles(const std::string& yymmdd) {
    std::string day = yymmdd;
    // This loop only walks back ten days; the next one steps back once more before each removal,
    // so the most recent ten days keep their files.
    for (int32_t i = 0; i < 10; ++i) PrevDateStr(day);
    for (int32_t i = 0; i < 10; ++i) {
        PrevDateStr(day);
        std::error_code ec;
        std::filesystem::remove(SysPath(JikanSeriesPath(day)), ec);
    }
}

bool ShowNikkeiJikanChart(const std::string& yymmdd) {
    TMainState& m = MainState;
    // The check mark is cleared first so that every refusal below leaves it off; it is set once
    // all the checks have passed.
    m.mnNikkeiJikanChart = false;
    if (Settings.DispMode == 4) return false;
    if (Refuse(!ShareDataKind())) return false;
    try {
        // Clearing old files is a side task: a fault in it must not keep the chart from showing.
        DeleteOldJikanFiles(yymmdd);
    } catch (...) {
    }
    if (RefuseClosedMarket(yymmdd)) return false;
    m.mnNikkeiJikanChart = true;
    std::vector<std::string> lines;
    int32_t count = 0;
    if (KabukaData != nullptr && ReadTextLines(JikanSeriesPath(yymmdd), lines)) {
        // The array is emptied only after the file was read. With no readable file the old bars
        // stay here, and the zero count below makes the program forget what was loaded.
        ClearBlock(*KabukaData);
        std::vector<std::string_view> f;
        for (const std::string& line : lines) {
            if (count >= MaxBarCount) break;
            if (line.empty()) continue;
            SplitFieldViews(',', line, f);
            // A line needs at least stamp, open, high and low; without a fifth field the close
            // becomes 0. Skipped lines take no slot, so the bars fill the array from 1 without
            // gaps.
            if (f.size() <= 3) continue;
            TKabukaRec& bar = KabukaData->Rec[++count];
            bar.Date = std::string(f[0].substr(0, 6));
            bar.Open = TextToFloat(f[1]);
            bar.High = TextToFloat(f[2]);
            bar.Low = TextToFloat(f[3]);
            bar.Close = f.size() > 4 ? TextToFloat(f[4]) : 0.0f;
        }
        KabukaCount = count;
    }
    if (count == 0) {
        ForgetLoaded();
    }
    Settings.RangeStartDno = 0;
    Window().MarkUserToolButton(0);
    RepaintSoon();
    return true;
}

bool FetchNikkeiJikanBar(const std::string& yymmdd, const std::string& hhmm) {
    if (RefuseClosedMarket(yymmdd)) return false;
    const std::string page = TextFolderFile("temp.HTML");
    // A page left from an earlier fetch must not pass for this one.
    std::error_code ec;
    std::filesystem::remove(SysPath(page), ec);
    const std::string host = NikkeiJikanSite();
    if (!host.empty()) HttpGetFile(host + "/option/ft" + yymmdd + ".html", page);
    // The line is dropped whether or not the page arrived, so this must stay ahead of the return
    // below.
    if (Settings.CutOffInternetFlag) HangUpLine();
    if (!FileExists(page)) return false;

    TNikkeiJikanRec rec;
    // An opening value of 0 adds no bar, but the stored series is still shown and the result is
    // still true.
    if (ParseNikkeiJikanPage(page, yymmdd, rec) && rec.Values[99] != 0.0f) {
        const std::string series = JikanSeriesPath(yymmdd);
        TJikanBar previous;
        const bool hasPrevious = LastBar(series, previous);
        const int32_t latest = Whole(rec.Values[102]);
        TJikanBar bar{Whole(rec.Values[99]), Whole(rec.Values[100]), Whole(rec.Values[101]), latest};
        // The day's first bar keeps the page's own open, high and low. Later ones follow on: after
        // a close of 38100, a latest value of 38050 gives open and high 38100, low and close
        // 38050.
        if (hasPrevious && previous.Open != 0) {
            // The bar runs from the last close to the latest value.
            bar.Open = previous.Close;
            bar.High = std::max(previous.Close, latest);
            bar.Low = std::min(previous.Close, latest);
        }
        // An unchanged value is stored once as a flat bar: after a close of 38050, another 38050
        // gives four equal figures. The next 38050 repeats that bar and is not written.
        if (!(hasPrevious && bar == previous)) {
            auto text = [](int32_t v) { return NumToText(static_cast<float>(v)); };
            // The stamp is padded to six characters, the length the show step takes as the date:
            // "0930" is stored as "000930".
            AppendLine(series, "00" + hhmm + "," + text(bar.Open) + "," + text(bar.High) + "," + text(bar.Low) +
                                   "," + text(bar.Close));
        }
    }
    if (!Settings.InetOffProgram.View().empty())
        StartProgram(Settings.InetOffProgram.Str(), {}, ProgramFolder());
    MainState.mnNikkeiJikanChart = true;
    ShowNikkeiJikanChart(yymmdd);
    return true;
}

void NikkeiJikanChartClick() { ShowNikkeiJikanChart(TodayText()); }

void GetNikkeiJikanChartClick() {
    try {
        FetchNikkeiJikanBar(TodayText(), NowHHMM());
    } catch (...) {
    }
}

void JikanChartTimerClick() {
    TMainState& m = MainState;
    const std::string today = TodayText();
    m.mnJikanChartTimer = !m.mnJikanChartTimer;
    // The market day is checked only when switching on, so a running timer can still be stopped on
    // a holiday.
    if (m.mnJikanChartTimer && RefuseClosedMarket(today)) {
        // The item shows a running timer only.
        m.mnJikanChartTimer = false;
        return;
    }
    Refuse(!ShareDataKind());
    if (m.mnJikanChartTimer) {
        Settings.SelectMeigara = 0;
        if (Settings.JikanChartTimer <= 0) Settings.JikanChartTimer = 10;
        SetTimerMinutes(std::min(Settings.JikanChartTimer, MaxTimerMinutes));
    } else {
        m.Timer1Interval = 0;
        RepaintSoon();
    }
    ShowNikkeiJikanChart(today);
}

void SetJikanChartTimerIntervalClick() {
    const std::string answer = InputBox("時間軸チャートの起動間隔(分)", "日経平均データの取得間隔を入力して下さい。",
                                        std::to_string(Settings.JikanChartTimer));
    // At least a minute: the fetch must not run back to back.
    const int32_t minutes = std::clamp(TextToInt(answer), 1, MaxTimerMinutes);
    Settings.JikanChartTimer = minutes;
    // A running timer takes the new interval at once, except during a slide show; otherwise the
    // stored value waits for the next start.
    if (MainState.mnJikanChartTimer && !MainState.SlideShowOn) SetTimerMinutes(minutes);
    ShowNikkeiJikanChart(TodayText());
}

const std::vector<TSenderCommand>& NikkeiJikanCommands() {
    static const std::vector<TSenderCommand> rows = {
        Command("mnNikkeiJikanChartClick", NikkeiJikanChartClick),
        Command("mnGetNikkeiJikanChartClick", GetNikkeiJikanChartClick),
        Command("mnJikanChartTimerClick", JikanChartTimerClick),
        Command("mnSetJikanChartTimerIntervalClick", SetJikanChartTimerIntervalClick),
    };
    return rows;
}
