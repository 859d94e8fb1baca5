/*
 * Runs the text-series downloads started from the acquisition window and enters them in its run
 * slots. The main run resets the shared date rows, loads the list of series, fetches histories and
 * exchange rates on the text page, and then, depending on page and setting, the market indicators.
 * Progress goes to the status line, while start dates come from KabukaDataView and the series list
 * lives in KabukaDataState.
 */
#include "download/text_series_runs.h"

#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "download/futures_date_grid.h"
#include "download/fx_futures_history.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_handlers.h"
#include "download/kabuka_data_state.h"
#include "download/market_indicators.h"
#include "download/price_history.h"
#include "download/web_fetch.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <vector>

namespace {

constexpr TColor kBlack = 0x000000;
constexpr int32_t kTextPage = 1;
constexpr int32_t kPricePage = 0;
constexpr const char* kDone = "ﾃﾞｰﾀの追加 終了。";

// Mode 0 means a user started the run; in other modes the missing-date box is held back.
bool Interactive() { return MainState.AutoDataGetMode == 0; }

// The list is cleared before reading, so a file that cannot be read leaves it empty instead of
// keeping old lines.
void LoadTextSeriesList() {
    TStringList& list = KabukaDataState.TextSeriesList;
    list.Clear();
    std::vector<std::string> lines;
    if (ReadTextLines(JoinPath(ProgramFolder(), "textfile.lst"), lines))
        for (const std::string& line : lines) list.Add(line);
}

// The text tab's start date as "YYYYMMDD" (a six-character date gets "20" in front).
std::string TextStartDate() {
    // "240105" becomes "20240105"; other lengths, an empty text included, pass through unchanged.
    std::string date(TrimBlanks(KabukaDataView.TextStartDate));
    if (date.size() == 6) date = "20" + date;
    return date;
}

}  // namespace

// Keeps the digits only, so the result has no separators whatever form TodayYYYYMMDD gives.
std::string ClockToday() {
    std::string today = TodayYYYYMMDD();
    std::string digits;
    for (char c : today)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

void AddTextDataBtnClick(const std::string& todayYYYYMMDD) {
    TKabukaDataState& st = KabukaDataState;
    TKabukaDataView& v = KabukaDataView;
    st.LastFetchName.clear();
    ShowRunStatus(kBlack, "接続中...");
    // The rows are used from 1 to 32; index 0 is left alone.
    for (int32_t i = 1; i <= 32; ++i) st.TextDateRows[i].clear();
    st.TextDateCount = 0;
    const std::string start = TextStartDate();
    v.TextStartDate = start;
    // Has to come before UpdateYahooTextSeries, which works through this list.
    LoadTextSeriesList();
    if (v.CurrentPage == kTextPage) {
        if (start.empty()) {
            if (Interactive()) ShowMsgBox("データ取得の開始日が設定されていません。", "", 1);
            return;
        }
        UpdateYahooTextSeries(start);
        FetchFxSince(todayYYYYMMDD);
    }
    // The price page gets the indicators whatever the flag says; other pages get them only with
    // the flag on.
    if (Settings.DLTextDataFlag || v.CurrentPage == kPricePage) {
        // The indicators are written for a single date, so one row holding the start date is
        // filled.
        st.TextDateCount = 1;
        st.TextDateRows[1] = start;
        ShowConnectStatus(kBlack, "");
        ShowRunStatus(kBlack, "テキスト・データ・チェック中...");
        LoadTextSeriesList();
        // The page is fetched first, then messages are pumped, and only then are the series
        // written from it.
        FetchMarketIndicatorPage();
        ShowRunStatus(kBlack, "");
        PumpMessages(1000);
        WriteIndicatorTextSeries();
    }
    EndOfConnectionStep();
    ShowRunStatus(kBlack, kDone);
}

void TfxBtnClick(const std::string& todayYYYYMMDD) { FetchFxSince(todayYYYYMMDD); }

// Answer "1" meets two of the conditions and fetches both futures histories, one after the other;
// "2" and "3" fetch one each. A cancelled prompt ends before anything is fetched, and an answer
// outside 1 to 4 only brings up a message.
void TestBtnClick(const std::string& todayYYYYMMDD) {
    bool confirmed = false;
    const std::string answer(TrimBlanks(InputBox(
        "取得データの選択", "1: 日経先物、東証先物\r\n2: 日経先物のみ\r\n3: 東証先物のみ先物\r\n4: WTI", "4",
        &confirmed)));
    if (!confirmed) return;
    const std::string& year = todayYYYYMMDD;  // only shown in the status line
    if (answer == "1" || answer == "2") FetchFuturesHistory(1, year, 3, todayYYYYMMDD);
    if (answer == "1" || answer == "3") FetchFuturesHistory(2, year, 3, todayYYYYMMDD);
    if (answer == "4") FetchFuturesHistory(3, year, 5, todayYYYYMMDD);
    if (answer != "1" && answer != "2" && answer != "3" && answer != "4") ShowMsgBox("未対応です。", "", 1);
}

void AddKawaseSakimonoBtnClick() {
    ShowRunStatus(kBlack, "接続中...");
    // An exception from the download ends in the message box below instead of leaving the button
    // handler.
    try {
        std::string start(TrimBlanks(KabukaDataView.KawaseSakimonoStartDate));
        if (start.size() == 6) start = "20" + start;
        UpdateYahooTextSeries(start);
        EndOfConnectionStep();
        ShowRunStatus(kBlack, kDone);
    } catch (...) {
        ShowMsgBox("為替・２２５先物データのＤＬに失敗しました。\r\n\r\nひまわり証券ＨＰにファイルがないかＤＬできません。\r\n\r\nファイル名 : 20001d.csv",
                   "", 1);
    }
}

// Each slot ignores its text argument and calls ClockToday when it runs, so a window left open
// past midnight works with the new day.
void RegisterTextSeriesRuns() {
    using S = TKabukaRunSlot;
    SetKabukaRunSlot(S::AddTextDataBtnClick, [](const std::string&) { AddTextDataBtnClick(ClockToday()); });
    SetKabukaRunSlot(S::FetchFxSince, [](const std::string&) { FetchFxSince(ClockToday()); });
    SetKabukaRunSlot(S::TfxBtnClick, [](const std::string&) { TfxBtnClick(ClockToday()); });
    SetKabukaRunSlot(S::FetchAllFuturesHistory,
                     [](const std::string&) { FetchAllFuturesHistory(ClockToday()); });
    SetKabukaRunSlot(S::FillFuturesDateGrid, [](const std::string&) { FillFuturesDateGrid(ClockToday()); });
}
