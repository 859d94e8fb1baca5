/*
 * Checks what the download window does when it is created, activated and closed: the pages it
 * shows, the dates it proposes, the settings it corrects and the runs it starts unattended. A test
 * sets Settings, MainState and the price series, calls the create, prepare or activate function
 * with a fixed today, and reads the outcome from KabukaDataView and KabukaDataState. Runs are
 * started through replaceable slots, which one test fills with recorders to compare the order of
 * calls. All of this is global state, so the fixture sets it up before each test and empties the
 * slots afterwards.
 */
#include "download/kabuka_data_activation.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/sinyo_records.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "fixtures/pack_fixture.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Puts the posted close into the same list as the slot calls, so that their order can be compared.
// The list is borrowed and must outlive the recorder.
class TWindowRecorder : public TNullKabukaDataServices {
public:
    std::vector<std::string>* Calls;
    explicit TWindowRecorder(std::vector<std::string>* calls) : Calls(calls) {}
    void PostCloseWindow() override { Calls->push_back("PostClose"); }
};

class KabukaDataActivationTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        for (const char* d : {"qpac", "text", "usa", "chokan", "sinyo"})
            std::filesystem::create_directories(Dir() / d);
        Settings.DataKind = 3;
        Settings.QpacDir = DirText() + "/qpac";
        Settings.TextDir = DirText() + "/text";
        Settings.UsaDir = DirText() + "/usa";
        Settings.ChokanDir = DirText() + "/chokan";
        Settings.KabukaJohoDir = DirText() + "/chokan";
        Settings.SinyoDir = DirText() + "/sinyo";
        Settings.AutoDataSourceNo = 1;
        Settings.SinyoDataSourceNo = 3;
        Settings.TimeoutMiliSec = 120000;
        // With these flags off the text and US date tables come out empty, so the date tests need
        // them on.
        Settings.DLTextDataFlag = true;
        Settings.DLUsaDataFlag = true;
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.DataGetMode = 1;
        MainState.AutoDataGetMode = 0;
        MainState.MeigaraIndex = 0;
        SetCommandLineParams({});
        // The blocks must be allocated before KabukaData is dereferenced on the next line.
        AllocatePriceBlocks();
        ClearBlock(*KabukaData);
        KabukaCount = 0;
    }
    void TearDown() override {
        // The slots may hold lambdas that refer to local variables of a finished test, so none may
        // stay set for the next one.
        for (TKabukaRunSlot slot : kSlots) SetKabukaRunSlot(slot, nullptr);
        KabukaCount = 0;
        MainState.DataGetMode = 0;
        MainState.AutoDataGetMode = 0;
        MainState.SinyoDataOpen = false;
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SmallFileTest::TearDown();
    }

    // Both the teardown and the empty-slot check walk this list. A slot that a test fills but that
    // is missing here would stay set afterwards.
    static constexpr TKabukaRunSlot kSlots[] = {
        TKabukaRunSlot::DoKabuBtnClick,      TKabukaRunSlot::HistoricalBtnClick,
        TKabukaRunSlot::AddTextDataBtnClick, TKabukaRunSlot::FetchFxSince,
        TKabukaRunSlot::FillFuturesDateGrid, TKabukaRunSlot::NikkeiDateDLBtnClick,
    };

    // Makes a series of two bars stored from index 1. Dates are yymmdd, and the given one should
    // be later than 240703 to keep the bars in ascending order.
    static void SeriesEnding(const char* date) {
        KabukaData->Rec[1].Date = "240703";
        KabukaData->Rec[2].Date = date;
        KabukaCount = 2;
    }
    // The tables count from 1 and the vector from 0, so rows[1] becomes the first element. The
    // count may not exceed the table's 32 rows.
    static std::vector<std::string> Rows(const TRangeArray<std::string, 1, 32>& rows, int32_t count) {
        std::vector<std::string> listed;
        for (int32_t i = 1; i <= count; ++i) listed.push_back(rows[i]);
        return listed;
    }
    // A pack file of day slots, the first `used` dated.
    void WritePack(const char* name, uint16_t capacity, int32_t used) {
        TPackFixture pack;
        pack.NumQ = capacity;
        // Every month is taken as 28 days, which keeps each date valid without a calendar. For
        // 1200 days that is 42 full months and 24 days, so the dates end on 24 July 2022.
        int32_t y = 2019, m = 1, d = 1;
        for (int32_t i = 0; i < used; ++i) {
            pack.Dates.push_back({y, m, d});
            if (++d > 28) {
                d = 1;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
            }
        }
        TPackFixtureIssue issue;
        issue.Code = 6758;
        issue.Market = 1;
        // The issue gets one bar for each dated slot, so Days and Dates have the same length.
        issue.Days.assign(used, TPackFixtureDay{100, 110, 90, 105, 1000});
        pack.Issues.push_back(issue);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(WritePackFixture(Dir() / "qpac" / name, pack));
    }
    TRecordingMessageHandler messages_;
    // Declared after messages_ so that it is destroyed first and the handler does not outlive its
    // recorder.
    TScopedMessageHandler scopedMessages_{&messages_};
};

std::set<int> VisiblePages() {
    std::set<int> pages;
    for (int i = 0; i < TKabukaDataView::PageCount; ++i)
        if (KabukaDataView.PageVisible[i]) pages.insert(i);
    return pages;
}

TEST_F(KabukaDataActivationTest, DeveloperSwitchAndUnattendedRunChooseTheVisiblePages) {
    // The first argument is the developer switch, which shows all 13 pages. The second is the
    // unattended run, which adds only page 11 to the usual seven.
    ApplyKabukaDataVisibility(false, false);
    EXPECT_EQ(VisiblePages(), (std::set<int>{0, 1, 2, 3, 6, 8, 12}));
    EXPECT_FALSE(KabukaDataView.UsaDailyPageVisible);
    EXPECT_FALSE(KabukaDataView.UsaListPageVisible);
    EXPECT_FALSE(KabukaDataView.K_DBBtnVisible);
    ApplyKabukaDataVisibility(false, true);
    EXPECT_EQ(VisiblePages(), (std::set<int>{0, 1, 2, 3, 6, 8, 11, 12}));
    ApplyKabukaDataVisibility(true, false);
    EXPECT_EQ(VisiblePages().size(), 13u);
    EXPECT_TRUE(KabukaDataView.UsaDailyPageVisible);

    // Through the creation, with the switch as the first parameter.
    SetCommandLineParams({"qorvamp"});
    KabukaDataFormCreate("20240717");
    EXPECT_EQ(VisiblePages().size(), 13u);
    // The parameter is cleared again so that the unattended mode alone decides the pages below.
    SetCommandLineParams({});
    MainState.AutoDataGetMode = 1;
    KabukaDataFormCreate("20240717");
    EXPECT_EQ(VisiblePages(), (std::set<int>{0, 1, 2, 3, 6, 8, 11, 12}));
}

TEST_F(KabukaDataActivationTest, StockDatesRunFromTheLastBarToToday) {
    // Friday 12 July 2024, today Wednesday 17 July; Monday 15 July is a holiday and stays.
    SeriesEnding("240712");
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(Rows(KabukaDataState.DateRows, KabukaDataState.DateRowCount),
              (std::vector<std::string>{"20240715", "20240716", "20240717"}));
    // DateRows counts from 1 and the grid from 0. Three dates fill cells 0 to 2 and the rest of
    // the 35 stay empty, so row 3 is the first free one. Saturday 13 and Sunday 14 July are left
    // out.
    ASSERT_EQ(KabukaDataView.AddFnameGrid.size(), 35u);
    EXPECT_EQ(KabukaDataView.AddFnameGrid[0], "20240715");
    EXPECT_EQ(KabukaDataView.AddFnameGrid[2], "20240717");
    EXPECT_EQ(KabukaDataView.AddFnameGrid[3], "");
    EXPECT_EQ(KabukaDataView.AddFnameGridRow, 3);

    // Up to date: the last day is offered again.
    SeriesEnding("240717");
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(Rows(KabukaDataState.DateRows, KabukaDataState.DateRowCount),
              (std::vector<std::string>{"20240717"}));
}

// Items 0 and 1 look for a Friday, items 2 and 3 for a Tuesday. 14 June 2024 is itself a Friday
// and the search begins after it, so the next Friday is the 21st. The Tuesdays met are the 18th
// and the 25th, and the second one is proposed.
TEST(KabukaSinyoDate, ProposedMarginDateByModeAndSource) {
    struct TCase {
        int32_t Mode;
        const char* Last;
        int32_t Item;
        const char* Today;
        const char* Expected;
    };
    // From 23 February 2024 the Tuesdays are 27 February and 5 March; without the 29th the result
    // would be 6 March. In mode 2 the walk starts on Monday 15 July and meets Friday the 12th. Its
    // Tuesdays are the 9th and the 2nd, and the 2nd is thirteen days back, past the limit.
    const TCase cases[] = {
        // Forward from the last margin date: the second Tuesday met, or the first Friday.
        {3, "240614", 2, "20240717", "240625"},
        {3, "240614", 3, "20240717", "240625"},
        {3, "240614", 0, "20240717", "240621"},
        {3, "240614", 1, "20240717", "240621"},
        // Across the leap day.
        {3, "240223", 2, "20240310", "240305"},
        // Mode 2 walks back from two days before today to the first Friday.
        {2, "", 0, "20240717", "240712"},
        // The second Tuesday back lies beyond the ten steps: nothing.
        {2, "", 2, "20240717", ""},
        // Other modes take today, kept only on the right weekday.
        {1, "", 2, "20240716", "240716"},
        {1, "", 2, "20240717", ""},
        {1, "", 0, "20240719", "240719"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ProposeSinyoDate(c.Mode, c.Last, c.Item, c.Today), c.Expected)
            << c.Mode << " " << c.Last << " " << c.Item << " " << c.Today;
}

TEST_F(KabukaDataActivationTest, MarginModeReadsTheReferenceIssuesNewestEntry) {
    MeigaraList->Rec[1].Code = 6701;
    MeigaraCount = 1;
    MainState.SinyoDataOpen = true;
    Write("sinyo/Sinyo.Dat", "");
    // Entries run from oldest to newest. Everything after the second stays zero, so 240614 is the
    // newest date in the record.
    std::memset(&SinyoRec, 0, sizeof SinyoRec);
    SinyoRec.Entries[1].Date = "240607";
    SinyoRec.Entries[2].Date = "240614";
    ASSERT_TRUE(WriteSinyoData(1));

    MainState.DataGetMode = 3;
    Settings.SinyoDataSourceNo = 3;  // the vendor
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataView.CurrentPage, 2);
    // The date is shown with a leading blank, which the comparison includes.
    EXPECT_EQ(KabukaDataView.LastSinyoDate, " 240614");
    EXPECT_EQ(KabukaDataView.SinyoDate, "240625");

    // The last margin date is unchanged; only the source differs, and it moves the proposal from
    // Tuesday the 25th to Friday the 21st.
    Settings.SinyoDataSourceNo = 1;  // a Friday source
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataView.SinyoDate, "240621");

    // Other modes clear the last margin date.
    MainState.DataGetMode = 1;
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataView.LastSinyoDate, "");
}

TEST_F(KabukaDataActivationTest, SettingsAreShownAndOutOfRangeSourcesCorrected) {
    // 7 is outside the list of sources and is replaced by 2 in the settings themselves. The
    // control counts from 0, so it shows item 1.
    Settings.AutoDataSourceNo = 7;
    Settings.UseProxy = true;
    Settings.ProxyName = "proxy.example";
    // 45600 milliseconds are 45.6 seconds and are shown as 46, so the value is rounded and not cut
    // off.
    Settings.TimeoutMiliSec = 45600;
    Settings.ChokanDir = DirText() + "/chokan\\";
    SeriesEnding("240712");
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataView.DataSourceItem, 1);
    EXPECT_EQ(Settings.AutoDataSourceNo, 2);
    // Activation switches the proxy off and empties its name in Settings, not just in the view.
    EXPECT_FALSE(Settings.UseProxy);
    EXPECT_EQ(Settings.ProxyName.Str(), "");
    EXPECT_EQ(KabukaDataView.TimeOut, "46");
    EXPECT_EQ(KabukaDataView.ToMakeFolder, DirText() + "/chokan");
    EXPECT_EQ(KabukaDataView.KawaseSakimonoStartDate, "20240717");
    EXPECT_EQ(KabukaDataView.meigaraname, "ALL");
    EXPECT_EQ(KabukaDataView.TeiseiCode1, "1301");
}

TEST_F(KabukaDataActivationTest, TheSecondSettingsFileFillsTheFuturesControls) {
    // The empty year is filled from today's date, the stored kind 2 is read as 0, and nkschkcsv5
    // ticks box 2.
    Write("Quelba2.ini", "[nikkei225]\r\nNKSYear=\r\nNKSDataKind=2\r\nnkschkcsv5=1\r\n");
    Settings.YahooFormatNo = 3;
    KabukaDataFormCreate("20240717");
    EXPECT_EQ(Settings.YahooFormatNo, 1);
    EXPECT_EQ(KabukaDataView.NKSYear, "2024");
    EXPECT_EQ(KabukaDataView.NikkeiDataKind, 0);
    EXPECT_TRUE(KabukaDataView.chkCSV[2]);
    EXPECT_TRUE(KabukaDataView.chkCSV[7]);  // 60 minutes by default
    EXPECT_EQ(KabukaDataState.SubFormMode, 1);

    // Closing writes them back, the year cut to five characters.
    KabukaDataView.NKSYear = "2023xyz";
    KabukaDataView.NikkeiDataKind = 1;
    KabukaDataView.chkCSV[2] = false;
    KabukaDataFormClose();
    // The view is emptied between closing and creating, so the values checked below can only have
    // come from the file.
    KabukaDataView = TKabukaDataView{};
    KabukaDataFormCreate("20240717");
    EXPECT_EQ(KabukaDataView.NKSYear, "2023x");
    EXPECT_EQ(KabukaDataView.NikkeiDataKind, 1);
    // A cleared box must be written out as well, or the nkschkcsv5=1 of the starting file would
    // tick it again.
    EXPECT_FALSE(KabukaDataView.chkCSV[2]);
}

TEST_F(KabukaDataActivationTest, CapacityReadsTheLastQpacFileAndWarnsOnlyWhenAsked) {
    // Each setting names a range of pack files, and the part after the dash is the last one: Q24
    // here and D05 for the other kind.
    Settings.QpacDayFile = "Q23-Q24";
    Settings.DpacDayFile = "D01-D05";
    // All 1200 slots are dated, so the file is full. No D05 is written, yet the figures are the
    // same for data kind 5, because the size is read from the Q file in either case.
    WritePack("Q24", 1200, 1200);
    struct TCase {
        uint8_t Kind;
        int32_t Mode;
        uint8_t Auto;
        bool Warned;
    };
    // The warning needs mode 1 and an attended run, for either data kind. Mode 2 and the
    // unattended run stay silent but still fill in the capacity figures.
    for (const TCase& c : {TCase{3, 1, 0, true}, TCase{5, 1, 0, true}, TCase{3, 2, 0, false},
                           TCase{3, 1, 1, false}}) {
        // Without this the warning of an earlier case would still be in the list and count for the
        // next one.
        messages_.Clear();
        Settings.DataKind = c.Kind;
        MainState.DataGetMode = c.Mode;
        MainState.AutoDataGetMode = c.Auto;
        ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
        EXPECT_EQ(KabukaDataView.QpacFileSize, " Q24(1200/1200)");
        EXPECT_EQ(KabukaDataState.PackDaySlots, 1200);
        EXPECT_EQ(KabukaDataState.PackDaysUsed, 1200);
        // Only the first text is compared, so the warning has to come before any other message of
        // the activation.
        const bool warned =
            !messages_.Texts().empty() &&
            messages_.Texts()[0] == "株価データファイルが一杯です。\r\n\r\n新しいデータファイルを作ってください。";
        EXPECT_EQ(warned, c.Warned) << int(c.Kind) << " " << c.Mode << " " << int(c.Auto);
    }
    // The run's error list and last pack follow the data kind.
    Settings.DataKind = 5;
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataState.ErrListPath, DirText() + "/DpacErr.lst");
    EXPECT_EQ(KabukaDataState.LastPackFile, "D05");
    Settings.DataKind = 3;
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataState.ErrListPath, DirText() + "/QpacErr.lst");
    EXPECT_EQ(KabukaDataState.LastPackFile, "Q24");
}

TEST_F(KabukaDataActivationTest, TextAndUsDatesFollowTheirFilesAndFlags) {
    SeriesEnding("240712");
    Write("text/USD_JPY.csv", "Date,Open,High,Low,Close\r\n2024/07/15,1,1,1,1\r\n");
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    const auto text = Rows(KabukaDataState.TextDateRows, KabukaDataState.TextDateCount);
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(KabukaDataView.TextStartDate, text.front());
    // No "msft.csv": the US dates are the text dates.
    EXPECT_EQ(Rows(KabukaDataState.UsaDateRows, KabukaDataState.UsaDateCount), text);
    EXPECT_EQ(KabukaDataView.NewDate, "20240715");  // two days back
    EXPECT_EQ(KabukaDataView.StartDate, "20240717");

    // Without the text file the date is today, in the table's eight-digit form.
    std::filesystem::remove(Dir() / "text/USD_JPY.csv");
    // Cleared so that the date checked below is set by this activation and is not left over from
    // the one before.
    KabukaDataView.TextStartDate.clear();
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(Rows(KabukaDataState.TextDateRows, KabukaDataState.TextDateCount),
              std::vector<std::string>{"20240717"});
    EXPECT_EQ(KabukaDataView.TextStartDate, "20240717");

    // Switching the flags off must bring the counts back to 0, although the activation before this
    // one had filled both tables.
    Settings.DLTextDataFlag = false;
    Settings.DLUsaDataFlag = false;
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataState.TextDateCount, 0);
    EXPECT_EQ(KabukaDataState.UsaDateCount, 0);
}

TEST_F(KabukaDataActivationTest, ToolModePresetsUseTheDownloadFolder) {
    MainState.DataGetMode = 11;
    ASSERT_TRUE(PrepareKabukaDataActivation("20240717"));
    EXPECT_EQ(KabukaDataView.CurrentPage, 11);
    // The fixture gives ChokanDir and KabukaJohoDir the same path, so this does not tell which of
    // the two the preset is built from.
    EXPECT_EQ(KabukaDataView.InFolder, DirText() + "/chokan/DataDotCom");
    ASSERT_EQ(KabukaDataView.SelectGyoshu.size(), 42u);
    EXPECT_EQ(KabukaDataView.SelectGyoshu[0], "全業種");
}

TEST_F(KabukaDataActivationTest, AFolderThatCannotBeMadeEndsTheActivation) {
    // A plain file stands where a parent folder is needed, so no folder can be created beneath it.
    Write("blocker", "x");
    Settings.DataDir = DirText() + "/blocker/Data";
    std::vector<std::string> calls;
    TWindowRecorder window(&calls);
    TScopedKabukaDataServices scoped(&window);
    EXPECT_FALSE(PrepareKabukaDataActivation("20240717"));
    ASSERT_EQ(messages_.Texts().size(), 1u);
    EXPECT_EQ(messages_.Texts()[0], DirText() + "/blocker/Data" + "を作成できません。");
    // The unattended run still closes its window.
    MainState.AutoDataGetMode = 1;
    // The same failure happens again here. An unattended window has nobody to close it, so the
    // close must be posted even when the preparation fails.
    KabukaDataFormActivate("20240717");
    EXPECT_EQ(calls, std::vector<std::string>{"PostClose"});
}

TEST_F(KabukaDataActivationTest, UnattendedRunsGoThroughTheirSlotsThenClose) {
    std::vector<std::string> calls;
    // Builds a slot function that logs its name, the sender and the DataGetMode at the moment of
    // the call. The mode makes visible a switch that is undone before the activation ends.
    auto record = [&calls](const char* slot) {
        return [&calls, slot](const std::string& sender) {
            calls.push_back(std::string(slot) + "(" + sender + ")@" + std::to_string(MainState.DataGetMode));
        };
    };
    SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, record("DoKabu"));
    SetKabukaRunSlot(TKabukaRunSlot::HistoricalBtnClick, record("Historical"));
    SetKabukaRunSlot(TKabukaRunSlot::AddTextDataBtnClick, record("AddText"));
    SetKabukaRunSlot(TKabukaRunSlot::FetchFxSince, record("Fx"));
    SetKabukaRunSlot(TKabukaRunSlot::FillFuturesDateGrid, record("FillFutures"));
    SetKabukaRunSlot(TKabukaRunSlot::NikkeiDateDLBtnClick, record("Nikkei"));
    TWindowRecorder window(&calls);
    TScopedKabukaDataServices scoped(&window);
    SeriesEnding("240712");

    struct TCase {
        uint8_t Auto;
        std::vector<std::string> Calls;
    };
    // An attended start calls nothing and leaves the window open. Mode 1 does the futures under
    // DataGetMode 6 and must be back at 1 before the stock and exchange-rate runs. Mode 3 does the
    // margin run under DataGetMode 3.
    const TCase cases[] = {
        {0, {}},
        {3, {"DoKabu(DoSinyoBtn)@3", "PostClose"}},
        {5, {"Historical(HistoricalBtn)@1", "PostClose"}},
        {4, {"AddText(AddTextDataBtn)@1", "PostClose"}},
        {1,
         {"FillFutures(KabukaDataForm)@6", "Nikkei(NikkeiDateDLBtn)@6", "DoKabu(KabukaDataForm)@1",
          "Fx(KabukaDataForm)@1", "PostClose"}},
    };
    for (const TCase& c : cases) {
        calls.clear();
        // Activation can change DataGetMode, as the margin case does, so each case starts again
        // from 1.
        MainState.DataGetMode = 1;
        MainState.AutoDataGetMode = c.Auto;
        KabukaDataFormActivate("20240717");
        EXPECT_EQ(calls, c.Calls) << int(c.Auto);
    }
    // The margin run opens on its tab.
    MainState.AutoDataGetMode = 3;
    KabukaDataFormActivate("20240717");
    EXPECT_EQ(KabukaDataView.CurrentPage, 2);

    // Empty slots run nothing, and the window still closes.
    for (TKabukaRunSlot slot : kSlots) SetKabukaRunSlot(slot, nullptr);
    calls.clear();
    MainState.AutoDataGetMode = 2;
    KabukaDataFormActivate("20240717");
    EXPECT_EQ(calls, std::vector<std::string>{"PostClose"});
}

}  // namespace
