/*
 * Fills the acquisition window's view and state, and starts its unattended runs.
 * KabukaDataFormActivate drives the work: the boxes come first, then the folders and date tables,
 * then the window is shown, and last RunUnattendedKabukaData calls the runs that were registered
 * in slots beforehand. MainState.DataGetMode must be set before activation, because it picks the
 * tab, some defaults and the margin date. Settings is read and also corrected on the way, so later
 * steps rely on earlier ones. The futures-minute controls are loaded at creation and written back
 * at close.
 */
#include "download/kabuka_data_activation.h"

#include "core/kensaku_ini.h"
#include "core/message_box.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/bar_aggregation.h"
#include "data/data_paths.h"
#include "data/date_weekday.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/sinyo_records.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "download/add_date_list.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/web_fetch.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

constexpr TColor kBlack = 0x000000;

// A calendar date that steps one day at a time.
struct TDay {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;

    // "yyyymmdd" or "yymmdd" (yy below 45 is 20yy); false for any other text.
    bool Parse(const std::string& text) {
        // The fields are overwritten before they are checked, so a false result can leave a
        // half-valid date behind. "240229" gives 29 February 2024, "450101" gives 1 January 1945.
        if (text.size() == 8) {
            Year = TextToInt(text.substr(0, 4));
            Month = TextToInt(text.substr(4, 2));
            Day = TextToInt(text.substr(6, 2));
        } else if (text.size() == 6) {
            const int32_t yy = TextToInt(text.substr(0, 2));
            Year = yy < 45 ? 2000 + yy : 1900 + yy;
            Month = TextToInt(text.substr(2, 2));
            Day = TextToInt(text.substr(4, 2));
        } else {
            return false;
        }
        // The month is tested before DaysInMonth is called, so that function gets only months 1 to
        // 12 here.
        return Year > 0 && Month >= 1 && Month <= 12 && Day >= 1 &&
               Day <= DaysInMonth(Year, Month);
    }
    void Next() {
        if (++Day > DaysInMonth(Year, Month)) {
            Day = 1;
            if (++Month > 12) {
                Month = 1;
                ++Year;
            }
        }
    }
    // Month and year move before the day is set, because the new day is the length of the new
    // month: 1 March 2024 becomes 29 February.
    void Previous() {
        if (--Day < 1) {
            if (--Month < 1) {
                Month = 12;
                --Year;
            }
            Day = DaysInMonth(Year, Month);
        }
    }
    std::string Text8() const {
        char text[24];
        std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(Year),
                      static_cast<int>(Month), static_cast<int>(Day));
        return text;
    }
    std::string Text6() const { return Text8().substr(2); }
    // "yy/mm/dd", the form the date-list routines take for today.
    std::string SlashText6() const {
        const std::string t = Text6();
        return t.substr(0, 2) + "/" + t.substr(2, 2) + "/" + t.substr(4, 2);
    }
    int32_t Weekday() const { return DateWeekdayNo(Text8()); }
};

// A failed parse is not reported; a text that has neither six nor eight characters gives a date of
// all zeros, so callers must pass a valid today.
TDay DayOf(const std::string& todayYYYYMMDD) {
    TDay day;
    day.Parse(todayYYYYMMDD);
    return day;
}

// Works on its own copy, so the caller's date stays; an n of 0 or less gives the day unchanged.
TDay DaysBefore(TDay day, int32_t n) {
    for (int32_t i = 0; i < n; ++i) day.Previous();
    return day;
}

constexpr int32_t kFriday = 5;
constexpr int32_t kTuesday = 2;

// The map is built on first use, so a slot can be set even while other static objects are still
// being initialised.
std::map<TKabukaRunSlot, TKabukaRun>& RunSlots() {
    static std::map<TKabukaRunSlot, TKabukaRun> runs;
    return runs;
}

// The date of the newest dated bar of the loaded series ("YYMMDD"), or empty.
std::string LastBarDate() {
    if (KabukaData == nullptr) return std::string();
    // Bars without a date are skipped from the end, and the min keeps the index inside the array
    // when the count is larger than the capacity.
    for (int32_t i = std::min(KabukaCount, MaxBarCount); i >= 1; --i)
        if (!KabukaData->Rec[i].Date.View().empty()) return KabukaData->Rec[i].Date.Str();
    return std::string();
}

// Empties every slot and not just the first count, so that a shorter list leaves no old rows
// behind it.
template <typename Rows>
void ClearRows(Rows& rows, int32_t& count) {
    for (std::string& row : rows) row.clear();
    count = 0;
}

// Index of the first listed issue with the code, or 0.
int32_t IssueIndexOfCode(int32_t code) {
    std::array<int32_t, 5> indexes{};
    return FindMeigaraIndexes(code, indexes) > 0 ? indexes[0] : 0;
}

// The folder is tested again after the attempt, because create_directories also returns false when
// it had nothing to create. The error_code forms report failures without throwing.
bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path path = SysPath(folder);
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::string LastPackName(std::string_view list) {
    int32_t count = 0;
    std::string last;
    ExpandPackList(list, 0, count, last);
    return last;
}

// Steps 1 to 19: the boxes. A fault ends this block and keeps what was filled.
void FillBoxes(const TDay& today) {
    TKabukaDataView& v = KabukaDataView;
    TKabukaDataState& st = KabukaDataState;
    const bool developer = IsDeveloperRun();
    // This step only hides the button; ApplyKabukaDataVisibility decides at creation whether it is
    // shown at all.
    if (CommandLineParams().empty()) v.TestButtonVisible = false;
    st.LastFetchName.clear();
    v.ToshoSinyoFolder = Settings.ToshoSinyoDir.Str();
    if (!developer) {
        v.DoGetYosoVisible = false;
        v.GetSinyoFromToshoVisible = false;
        v.ToshoSinyoPanelVisible = false;
    }
    v.MSNCheckBox = false;
    v.TeiseiCode1 = "1301";
    v.TeiseiCode2.clear();
    if (MeigaraList != nullptr) {
        // Entry 1 is the fallback when no higher entry has a code; the search runs from the top,
        // so gaps in the list do no harm.
        int32_t last = 1;
        for (int32_t i = MaxMeigaraCount; i >= 2; --i)
            if (MeigaraList->Rec[i].Code != 0) {
                last = i;
                break;
            }
        v.TeiseiCode2 = std::to_string(MeigaraList->Rec[last].Code);
    }

    // The tab of the open mode.
    v.PromptsVisible = true;
    switch (MainState.DataGetMode) {
    case 2: v.CurrentPage = 1; break;
    case 3: v.CurrentPage = 2; break;
    case 4:
        v.CurrentPage = 3;
        v.UsaPage = 0;
        break;
    case 5: v.CurrentPage = 7; break;
    case 6:
        v.CurrentPage = 8;
        // This runs in the middle of the filling: if it throws, FillBoxes ends and the boxes below
        // keep their former values.
        RunKabukaSlot(TKabukaRunSlot::FillFuturesDateGrid, "FormActivate");
        break;
    case 7:
        v.CurrentPage = 6;
        st.Prompt.clear();
        st.ConectPrompt.clear();
        break;
    case 8:
    case 9:
    case 11: {
        static const char* const kToolPrompts[] = {"(n.b.t)情報取得１", "(n.b.t)情報取得２",
                                                  "(n.b.t)情報取得３"};
        // Modes 8, 9 and 11 become 0, 1 and 2, which picks both the prompt and the page: mode 11
        // gives page 11.
        const int32_t tool = MainState.DataGetMode == 8 ? 0 : MainState.DataGetMode == 9 ? 1 : 2;
        v.CurrentPage = 9 + tool;
        st.Prompt = kToolPrompts[tool];
        st.ConectPrompt.clear();
        if (MainState.DataGetMode == 11) {
            // Below the user's own download folder, never a fixed drive path.
            v.InFolder = JoinPath(Settings.ChokanDir.View(), "DataDotCom");
            v.SelectYear = std::to_string(today.Year) + "年株価";
            v.SelectGyoshu.clear();
            // One item for each index from 0 up, empty names included, so an item's position
            // equals its index in GyoshuNames.
            for (int32_t i = 0; i <= MaxGyoshuCode; ++i) v.SelectGyoshu.push_back(GyoshuNames[i].Str());
        }
        break;
    }
    default: v.CurrentPage = 0; break;
    }
    if (developer) v.ReitMeigaraFile = JoinPath(Settings.ChokanDir.View(), "J-REIT.htm");

    // No proxy: the page and the settings are cleared.
    v.Deki100Visible = false;
    v.ProxyPageVisible = false;
    // The settings are cleared along with the boxes, so v.UseProxy, which is filled from them
    // further down, ends up false as well.
    Settings.UseProxy = false;
    Settings.ProxyName = "";
    Settings.ProxyPort = "";
    v.ProxyName.clear();
    v.ProxyPort.clear();
    v.SaveNikkei225List = true;
    v.SaveSinyoList = true;

    // Capacity of the last QPAC file.
    const std::string qpacName = LastPackName(Settings.QpacDayFile.View());
    // These zeros matter when there is no pack name: the header is then not read, and PackDaySlots
    // and PackDaysUsed are both set to 0 below.
    uint16_t numP = 0, numQ = 0, numW = 0;
    int32_t lastIssue = 0, used = 0;
    const bool headerRead = !qpacName.empty() &&
        ReadQpacHeader(JoinPath(Settings.QpacDir.View(), qpacName), numP, numQ, numW, lastIssue, used);
    if (headerRead) {
        v.QpacFileSize = " " + qpacName + "(" + std::to_string(used) + "/" + std::to_string(numQ) + ")";
        // Shown only when a user opened the window in mode 1, since an unattended run has no one
        // to close the box. The file is full when the used count equals the slot count, such as
        // 250 of 250.
        if (MainState.AutoDataGetMode == 0 && MainState.DataGetMode == 1 && used == numQ)
            ShowMsgBox("株価データファイルが一杯です。\r\n\r\n新しいデータファイルを作ってください。", "", 1);
    }
    // Milliseconds become whole seconds, rounded: 30000 gives "30" and 1500 gives "2". Dividing by
    // 1000.0 keeps the fraction for the rounding.
    v.TimeOut = std::to_string(static_cast<int64_t>(std::lround(Settings.TimeoutMiliSec / 1000.0)));
    st.PackDaySlots = numQ;
    st.PackDaysUsed = used;
    v.ErrorMeigara.clear();

    // The setting counts from 1 and the box item from 0. ProposeSinyoDate below takes the item,
    // not the setting.
    v.SinyoSourceItem = Settings.SinyoDataSourceNo - 1;
    st.UsaVolumeScale = false;
    st.UsaListSaved = false;
    v.SaveFolderYahoo = Settings.ChokanDir.Str();
    v.KawaseSakimonoStartDate = "20" + today.Text6();
    v.PricePage = 0;
    v.UsaPage = 1;
    v.UserID = Settings.DataDotComUserId.Str();
    v.PassWord = Settings.DataDotComPassword.Str();
    v.DataDotComDir = Settings.DataDotComDir.Str();
    // Corrected in the setting itself before the item is derived, so the item stays within 0 to 5;
    // a setting of 9 becomes 2 and selects item 1.
    if (Settings.AutoDataSourceNo < 1 || Settings.AutoDataSourceNo > 6) Settings.AutoDataSourceNo = 2;
    v.DataSourceItem = Settings.AutoDataSourceNo - 1;
    v.meigaraname = "ALL";
    v.UseProxy = Settings.UseProxy;

    // The newest margin date of the reference issue.
    v.LastSinyoDate.clear();
    // In other modes the date stays empty, and for mode 2 that emptiness is what makes
    // ProposeSinyoDate search back from today.
    if (MainState.DataGetMode == 3) {
        const int32_t index = IssueIndexOfCode(6701);
        if (index > 0 && ReadSinyoData(index)) {
            for (int32_t i = 100; i >= 1; --i) {
                const std::string date = SinyoRec.Entries[i].Date.Str();
                if (!date.empty()) {
                    // "240405" is shown as " 240405", cut to seven characters; the blank is
                    // trimmed off again before the date goes to ProposeSinyoDate.
                    v.LastSinyoDate = (" " + date).substr(0, 7);
                    break;
                }
            }
        }
    }
    std::string chokan = Settings.ChokanDir.Str();
    if (!chokan.empty() && chokan.back() == '\\') chokan.pop_back();
    Settings.ChokanDir = chokan;
    v.ToMakeFolder = chokan;
    // Must follow the filling of LastSinyoDate and SinyoSourceItem, as both are its input.
    v.SinyoDate = ProposeSinyoDate(MainState.DataGetMode, std::string(TrimBlanks(v.LastSinyoDate)), v.SinyoSourceItem,
                                   today.Text8());
}

// Replaces the whole table with the days that ListMissingTradingDaysUntil reports for the file;
// the old rows go even when it reports none.
void CopyMissingDays(const std::string& file, const TDay& today,
                     TRangeArray<std::string, 1, 32>& rows, int32_t& count) {
    TMissingDays days;
    int32_t n = 0;
    ListMissingTradingDaysUntil(file, 2, today.SlashText6(), days, n);
    ClearRows(rows, count);
    // A file that cannot be read gives today in six digits; the tables hold eight.
    for (int32_t i = 1; i <= n && i <= 31; ++i)
        rows[i] = days[i].size() == 6 ? ExpandShortDate(days[i]) : days[i];
    // The count is cut to the same 31 rows as the copy, so it does not point past the filled part.
    count = std::min<int32_t>(n, 31);
}

// Steps 20 to 29: folders, error list, date tables and the grid. False when a folder
// could not be made.
bool FillDates(const TDay& today) {
    TKabukaDataView& v = KabukaDataView;
    TKabukaDataState& st = KabukaDataState;
    st.Prompt.clear();
    KabukaDataServices().RepaintRunStatus();
    // Empty folder settings get a default below the program folder before anything builds a path
    // from them.
    if (Settings.KabukaJohoDir.View().empty()) Settings.KabukaJohoDir = ProgramFolder() + "chokan";
    if (Settings.DataDir.View().empty()) Settings.DataDir = ProgramFolder() + "Data";
    // The first folder that fails ends the function, so the error list path and the date tables
    // are left as they were.
    for (const std::string& folder : {Settings.KabukaJohoDir.Str(), Settings.DataDir.Str()}) {
        if (!EnsureFolder(folder)) {
            ShowMsgBox(folder + "を作成できません。", "", 1);
            return false;
        }
    }
    // Data kind 5 switches both the error list name and the list of day files that the last pack
    // is taken from.
    const bool dpac = Settings.DataKind == 5;
    st.ErrListPath = JoinPath(Settings.DataDir.View(), dpac ? "DpacErr.lst" : "QpacErr.lst");
    st.LastPackFile = LastPackName(dpac ? Settings.DpacDayFile.View() : Settings.QpacDayFile.View());

    // Stock dates, from the reference issue while the index 1010 is shown.
    const int32_t shown = MainState.MeigaraIndex;
    const bool indexShown = MeigaraList != nullptr && shown >= 1 && shown <= MaxMeigaraCount &&
                            MeigaraList->Rec[shown].Code == 1010;
    // The reference issue's series replaces the loaded one for a moment. LastBarDate reads the
    // loaded series, so lastBar must be taken before the shown issue is loaded back below.
    if (indexShown) {
        bool ok = false;
        if (const int32_t ref = IssueIndexOfCode(6701); ref > 0)
            KabukaCount = LoadKabukaData(1, std::string(), ref, ok);
    }
    BuildAddDateListUntil(today.SlashText6(), st.DateRowCount, st.DateRows);
    const std::string lastBar = ExpandShortDate(LastBarDate());
    // With no day to add, the table still gets one row, the newest bar's date, so the grid is
    // given something to show.
    if (st.DateRowCount == 0) {
        st.DateRows[1] = lastBar;
        st.DateRowCount = 1;
    }
    if (indexShown) {
        bool ok = false;
        KabukaCount = LoadKabukaData(1, std::string(), shown, ok);
    }

    // Text dates.
    if (Settings.DLTextDataFlag) {
        CopyMissingDays(JoinPath(Settings.TextDir.View(), "USD_JPY.csv"), today, st.TextDateRows,
                        st.TextDateCount);
        if (st.TextDateCount != 0) {
            // A start date already in the box is kept here, but when no day is missing the newest
            // bar's date overwrites it.
            if (v.TextStartDate.empty()) v.TextStartDate = st.TextDateRows[1];
        } else {
            st.TextDateRows[1] = lastBar;
            st.TextDateCount = 1;
            v.TextStartDate = lastBar;
        }
    }

    // US dates.
    const std::string msft = JoinPath(Settings.UsaDir.View(), "msft.csv");
    std::error_code ec;
    if (std::filesystem::is_regular_file(SysPath(msft), ec)) {
        CopyMissingDays(msft, today, st.UsaDateRows, st.UsaDateCount);
        if (st.UsaDateCount >= 1) {
            const std::string yesterday = DaysBefore(today, 1).Text8();
            v.NewDate = st.UsaDateRows[1];
            // Takes the earlier of the first missing day and yesterday. Eight-digit dates sort as
            // text in date order: if today is 20240405 and the first missing day is also 20240405,
            // the start is 20240404.
            v.StartDate = st.UsaDateRows[1] < yesterday ? st.UsaDateRows[1] : yesterday;
        }
    } else {
        // Without msft.csv the US tables take over the text rows and count, so this has to come
        // after the text dates.
        st.UsaDateRows = st.TextDateRows;
        st.UsaDateCount = st.TextDateCount;
    }
    // A download that is switched off shows as a count of 0; its rows stay in the table, so
    // readers must go by the count.
    if (!Settings.DLTextDataFlag) st.TextDateCount = 0;
    if (!Settings.DLUsaDataFlag) st.UsaDateCount = 0;

    // These defaults fill only boxes that are still empty. For a today of 20240405 the new date is
    // 20240404 in mode 3 and 20240403 in the others.
    if (v.NewDate.empty()) v.NewDate = DaysBefore(today, MainState.DataGetMode == 3 ? 1 : 2).Text8();
    if (v.StartDate.empty()) v.StartDate = today.Text8();
    if (v.TextStartDate.empty()) v.TextStartDate = today.Text8();

    std::vector<std::string> lines;
    // Cleared before the read, so a list file that cannot be read leaves an empty list and not the
    // former one.
    v.UsaList.Clear();
    if (ReadTextLines(ProgramFolder() + "Usa.Lst", lines)) v.UsaList.Lines = std::move(lines);
    v.UsaListModified = false;

    v.AddFnameGrid.assign(KabukaDateGridRows, std::string());
    // The date rows count from 1 and the grid from 0; days beyond the grid's size are not shown.
    for (int32_t i = 1; i <= st.DateRowCount && i <= KabukaDateGridRows; ++i)
        v.AddFnameGrid[i - 1] = st.DateRows[i];
    v.AddFnameGridRow = st.DateRowCount;
    st.PromptColor = kBlack;
    return true;
}

}  // namespace

void ApplyKabukaDataVisibility(bool developer, bool unattended) {
    TKabukaDataView& v = KabukaDataView;
    // All pages are switched on first and some then taken away, so the result of a repeated call
    // does not depend on the one before.
    for (int i = 0; i < TKabukaDataView::PageCount; ++i) v.PageVisible[i] = true;
    v.TestBtnVisible = v.TestButtonVisible = v.K_DBBtnVisible = developer;
    v.UsaDailyPageVisible = v.UsaListPageVisible = developer;
    v.EarningsDeveloperControlsVisible = developer;
    v.DoGetYosoVisible = v.GetSinyoFromToshoVisible = v.ToshoSinyoPanelVisible = developer;
    if (!developer) {
        for (int page : {4, 5, 7, 9, 10}) v.PageVisible[page] = false;
        if (!unattended) v.PageVisible[11] = false;
    }
}

void KabukaDataFormCreate(const std::string& todayYYYYMMDD) {
    TKabukaDataState& st = KabukaDataState;
    Settings.YahooFormatNo = 1;
    for (TStringList* list : {&st.TextSeriesList, &st.IpoList, &st.SpareList, &st.ChangeLog,
                              &st.IpoChanges, &st.DelistChanges, &st.UnitChanges, &st.NameChanges,
                              &st.SplitChanges, &st.OtherChanges})
        list->Clear();
    // Stands outside the try below, so the pages are set even when the settings file cannot be
    // read.
    ApplyKabukaDataVisibility(IsDeveloperRun(), MainState.AutoDataGetMode != 0);
    st.SubFormMode = 1;
    try {
        ReadKensakuIni(0, KensakuIniFileName());
        if (Settings.NKSYear.View().empty()) Settings.NKSYear = todayYYYYMMDD.substr(0, 4);
        TKabukaDataView& v = KabukaDataView;
        v.NKSYear = Settings.NKSYear.Str();
        // The order 1, 3, 5, 10, 15, 20, 30, 60 fixes which chkCSV index means which setting;
        // KabukaDataFormClose uses the same order and must change with it.
        const bool checks[8] = {Settings.NKSchkCSV1,  Settings.NKSchkCSV3,  Settings.NKSchkCSV5,
                                Settings.NKSchkCSV10, Settings.NKSchkCSV15, Settings.NKSchkCSV20,
                                Settings.NKSchkCSV30, Settings.NKSchkCSV60};
        for (int i = 0; i < 8; ++i) v.chkCSV[i] = checks[i];
        // A setting other than 1 selects kind 0.
        v.NikkeiDataKind = Settings.NKSDataKind == 1 ? 1 : 0;
    } catch (...) {
    }
}

void KabukaDataFormClose() {
    try {
        const TKabukaDataView& v = KabukaDataView;
        // The controls go into Settings before WriteKensakuIni, so the file gets the new values. A
        // throw anywhere in this block skips the steps after it, the chart page included.
        Settings.NKSYear = v.NKSYear.substr(0, 5);
        bool* checks[8] = {&Settings.NKSchkCSV1,  &Settings.NKSchkCSV3,  &Settings.NKSchkCSV5,
                           &Settings.NKSchkCSV10, &Settings.NKSchkCSV15, &Settings.NKSchkCSV20,
                           &Settings.NKSchkCSV30, &Settings.NKSchkCSV60};
        for (int i = 0; i < 8; ++i) *checks[i] = v.chkCSV[i];
        Settings.NKSDataKind = v.NikkeiDataKind;
        WriteKensakuIni(KensakuIniFileName());
        ReadKigyoData(MainState.MeigaraIndex, 1);
        ReadZaimuData(MainState.MeigaraIndex);
        MainWindowServices().ShowChartPage();
    } catch (...) {
    }
}

// Mode 2 without a last date walks back from today, and mode 3 walks forward from the last date,
// or from today if that cannot be parsed. Otherwise the day stays today. Whatever day is reached
// counts only if it falls on the wanted weekday.
std::string ProposeSinyoDate(int32_t dataGetMode, const std::string& lastSinyoDate,
                             int32_t sinyoSourceItem, const std::string& todayYYYYMMDD) {
    const bool friday = sinyoSourceItem == 0 || sinyoSourceItem == 1;
    const int32_t wanted = friday ? kFriday : kTuesday;
    TDay day = DayOf(todayYYYYMMDD);
    // Stops on the first Friday, or on the second Tuesday met.
    int32_t tuesdays = 0;
    // The Tuesday count lives across calls, so each walk must ask exactly once for each day it
    // passes.
    auto stopsHere = [&](const TDay& d) {
        if (d.Weekday() != wanted) return false;
        return friday || ++tuesdays == 2;
    };
    if (dataGetMode == 2 && lastSinyoDate.empty()) {
        // Together with the step in the loop, the first day tested is two days before today. For
        // Friday 5 April 2024 and source item 0, the walk starts at 3 April and stops at Friday 29
        // March, "240329".
        day.Previous();
        for (int32_t i = 0; i < 10; ++i) {
            day.Previous();
            if (stopsHere(day)) break;
        }
    } else if (dataGetMode == 3) {
        TDay last;
        if (last.Parse(lastSinyoDate)) day = last;
        // The last date itself is not tested: after Friday 5 April 2024, source item 0 gives
        // Friday 12 April, "240412".
        for (int32_t i = 0; i < 13; ++i) {
            day.Next();
            if (stopsHere(day)) break;
        }
    }
    // A walk that ran out without a stop ends on another weekday and so gives an empty text.
    return day.Weekday() == wanted ? day.Text6() : std::string();
}

bool PrepareKabukaDataActivation(const std::string& todayYYYYMMDD) {
    const TDay today = DayOf(todayYYYYMMDD);
    // The two blocks have a try each, so a fault in the boxes does not keep the date tables from
    // being filled.
    try {
        FillBoxes(today);
    } catch (...) {
    }
    try {
        return FillDates(today);
    } catch (...) {
        // A fault still counts as ready; false is kept for the folder failure, which alone stops
        // the unattended run.
        return true;
    }
}

// A later call replaces the slot's run, and an empty function switches the slot off.
void SetKabukaRunSlot(TKabukaRunSlot slot, TKabukaRun run) { RunSlots()[slot] = std::move(run); }

void RunKabukaSlot(TKabukaRunSlot slot, const std::string& sender) {
    const auto it = RunSlots().find(slot);
    if (it == RunSlots().end() || !it->second) return;
    // Runs a copy, so a run that sets its own slot anew does not destroy the function while it
    // executes.
    const TKabukaRun run = it->second;
    run(sender);
}

void RunUnattendedKabukaData() {
    TKabukaDataView& v = KabukaDataView;
    switch (MainState.AutoDataGetMode) {
    case 0: return;
    case 3:
        // Set before the run starts, so that code reading the mode during the run sees 3.
        MainState.DataGetMode = 3;
        v.CurrentPage = 2;
        KabukaDataServices().ShowView();
        RunKabukaSlot(TKabukaRunSlot::DoKabuBtnClick, "DoSinyoBtn");
        break;
    case 5:
        v.CurrentPage = 3;
        KabukaDataServices().ShowView();
        RunKabukaSlot(TKabukaRunSlot::HistoricalBtnClick, "HistoricalBtn");
        break;
    case 4:
        RunKabukaSlot(TKabukaRunSlot::AddTextDataBtnClick, "AddTextDataBtn");
        break;
    default:
        // The values not listed above do the full round: the futures dates in mode 6 first, then
        // back to mode 1 for the price run and the exchange rates.
        MainState.DataGetMode = 6;
        RunKabukaSlot(TKabukaRunSlot::FillFuturesDateGrid, "KabukaDataForm");
        RunKabukaSlot(TKabukaRunSlot::NikkeiDateDLBtnClick, "NikkeiDateDLBtn");
        MainState.DataGetMode = 1;
        RunKabukaSlot(TKabukaRunSlot::DoKabuBtnClick, "KabukaDataForm");
        RunKabukaSlot(TKabukaRunSlot::FetchFxSince, "KabukaDataForm");
        break;
    }
    // Reached by each mode but 0. If a run throws, this line is skipped and the handler in
    // KabukaDataFormActivate posts the close instead.
    KabukaDataServices().PostCloseWindow();
}

void KabukaDataFormActivate(const std::string& todayYYYYMMDD) {
    // The view is filled before ShowView, so the window comes up with the new values.
    const bool ready = PrepareKabukaDataActivation(todayYYYYMMDD);
    KabukaDataServices().ShowView();
    // A folder that cannot be made ends the activation before the run; an unattended
    // run still closes, so that the program does not wait for no one.
    if (!ready) {
        if (MainState.AutoDataGetMode != 0) KabukaDataServices().PostCloseWindow();
        return;
    }
    try {
        RunUnattendedKabukaData();
    } catch (...) {
        KabukaDataServices().PostCloseWindow();
    }
}
