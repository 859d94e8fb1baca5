/*
 * Runs the recommended-list view, number 14, on the sample folder. A list file holds a date line,
 * a line of buy codes and an optional line of sell codes, and the view shows the list whose path
 * was last saved with SaveBeforeCmpName. A test therefore writes a list, saves its path, and
 * clicks a mode button or calls the view. It then checks the slots in SihyoSeries, the grid rows
 * and the buy and sell counts. The view borrows the global price bars for the listed issues, so
 * several tests also check that the shown issue's bars are back.
 */
#include "pages/sihyo_minna.h"

#include "chart/page_handlers.h"
#include "core/main_ini.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/text_lines.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sample_folder_test.h"
#include "pages/before_cmp_file.h"
#include "pages/sihyo_chart.h"
#include "pages/sihyo_page_state.h"
#include "pages/sihyo_toraku.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_window_services.h"
#include "state/sihyo_series.h"
#include "pages/sihyo_test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Points per slot; as points count from 1, this is also the index of the newest one.
constexpr int32_t kPeriod = 100;

// The recommended-list view on the sample folder, the first issue shown.
class SihyoMinnaTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        if (HasFatalFailure()) return;
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        MainState.OtherDataImage.SetSize(800, 360);
        MainState.SihyoPageActive = true;
        Settings.MaxOtherDataNum = kPeriod;
        bool ok = false;
        shownCount_ = LoadKabukaData(1, "", 1, ok);
        ASSERT_GT(shownCount_, kPeriod);
    }
    void TearDown() override {
        MainState.SihyoPageActive = false;
        ClearSeries();
        SihyoPageState = TSihyoPageState{};
        SampleFolderTest::TearDown();
    }
    std::string DataPath(const std::string& name) const { return JoinPath(Settings.DataDir.View(), name); }
    // Writes a list and makes it the one shown.
    void UseList(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomically(SysPath(DataPath(name)), text));
        // Only the path is remembered here; the list appears when a button or view call draws it.
        SaveBeforeCmpName(DataPath(name));
    }
    std::string Row(int32_t row) const { return SihyoPageState.Grid.Cell(0, row); }

    // Number of bars of the shown issue, compared with KabukaCount after a view has run.
    int32_t shownCount_ = 0;
    TRecordingMessageHandler messages_;
    // Takes the address of messages_, so it must be declared after it: it is then built second and
    // destroyed first.
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(SihyoMinnaTest, TheSampleListIsFoundRememberedAndShownInItsThreeModes) {
    const std::string before = DataPath("Before.cmp");
    // With no remembered path, the view has to find the folder's list by itself and then save its
    // path.
    ASSERT_FALSE(std::filesystem::exists(SysPath(before)));
    RegisterSihyoPageViews();
    ASSERT_TRUE(RunSihyoView(14));

    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(before, lines));
    EXPECT_EQ(lines, std::vector<std::string>{DataPath("見本推奨.cmp")});
    EXPECT_EQ(14, Settings.OtherDataPageNo);
    EXPECT_TRUE(SihyoPageState.DataControlsHidden);
    EXPECT_EQ(4, MinnaBuyCount);
    EXPECT_EQ(3, MinnaSellCount);
    EXPECT_EQ(shownCount_, KabukaCount);
    // A reference into the global state, so the checks after the later button clicks read the new
    // grid.
    const TSihyoGridModel& g = SihyoPageState.Grid;
    ASSERT_EQ(7, g.ColCount);
    EXPECT_EQ((std::vector<std::string>{" 銘柄名", "  日 付", " 始値", " 高値", " 安値", " 終値", ""}), g.Cells[0]);
    EXPECT_EQ("日経平均", Row(1));
    EXPECT_EQ("見本自工株式会社", Row(2));
    EXPECT_EQ("架空電子グループ株式", Row(3));  // cut to 20 bytes
    EXPECT_EQ("株式会社見本電機製作", Row(6));
    // Row 1 is the average, rows 2..5 the four buys and rows 6..8 the three sells.
    for (int32_t r = 1; r <= 8; ++r) EXPECT_NE("", g.Cell(5, r)) << r;
    // Summary: the buy and the sell average, each starting near the Nikkei level.
    EXPECT_NE(0.0f, Value(2, kPeriod));
    EXPECT_NE(0.0f, Value(3, kPeriod));
    EXPECT_TRUE(SihyoSeries[2][kPeriod].Date.Empty());  // values only
    EXPECT_GT(PixelsOf(qRgb(255, 0, 0)), 50);
    EXPECT_GT(PixelsOf(qRgb(0, 0, 255)), 50);

    // "買": the four buy issues one by one, each at the Nikkei level on the list's base day.
    MinnaBuyBtnClick();
    for (int32_t s = 2; s <= 5; ++s) EXPECT_FALSE(SihyoSeries[s][kPeriod].Date.Empty()) << s;
    EXPECT_TRUE(SihyoSeries[6][kPeriod].Date.Empty());

    // "売": the three sell issues move up to slots 2..4; their rows stay 6..8.
    MinnaSellBtnClick();
    for (int32_t s = 2; s <= 4; ++s) EXPECT_FALSE(SihyoSeries[s][kPeriod].Date.Empty()) << s;
    EXPECT_TRUE(SihyoSeries[5][kPeriod].Date.Empty());
    // Slots and rows part here: the third sell is drawn from slot 4 but listed in row 8.
    EXPECT_TRUE(SihyoSeries[7][kPeriod].Date.Empty());
    EXPECT_NE("", g.Cell(5, 8));
    EXPECT_EQ(shownCount_, KabukaCount);
}

TEST_F(SihyoMinnaTest, TheIssuesAreBasedOnTheFirstTradingDayFromTheListDate) {
    UseList("base.cmp", "20000105\r\n6758\r\n");
    MinnaBuyBtnClick();
    // Before the period: point 1.
    EXPECT_FLOAT_EQ(Value(1, 1), Value(2, 1));
    // A day without trading inside the period (a weekend or holiday): the next trading day.
    int32_t next = 0;
    std::string holiday;
    // Looks for a point whose next calendar day is not the next point's date. If point p is Friday
    // 20240112 and p + 1 is Monday 20240115, `holiday` becomes 20240113 and `next` p + 1. Starting
    // at 10 keeps the result apart from the point 1 case above, and stopping before kPeriod keeps
    // p + 1 in range.
    for (int32_t p = 10; p < kPeriod && next == 0; ++p) {
        // The series dates have two-digit years, while NextDateStr and the list's date line use
        // four.
        std::string day = "20" + SihyoSeries[1][p].Date.Str();
        NextDateStr(day);
        if (day != "20" + SihyoSeries[1][p + 1].Date.Str()) {
            next = p + 1;
            holiday = day;
        }
    }
    ASSERT_NE(0, next);
    UseList("base.cmp", holiday + "\r\n6758\r\n");
    MinnaBuyBtnClick();
    EXPECT_FLOAT_EQ(Value(1, next), Value(2, next));
    // The lines differ one point earlier, so they meet at the base day and do not simply coincide.
    EXPECT_NE(Value(1, next - 1), Value(2, next - 1));
    // After the period: the last point.
    UseList("base.cmp", "20991231\r\n6758\r\n");
    MinnaBuyBtnClick();
    EXPECT_FLOAT_EQ(Value(1, kPeriod), Value(2, kPeriod));
}

TEST_F(SihyoMinnaTest, AnUnknownCodeKeepsItsPlaceAndCountsAsZeroInTheAverage) {
    // The unknown 1111 leaves an empty name between its commas, so names and codes stay in step by
    // position.
    EXPECT_EQ("見本自工株式会社,,架空投資グループ", MinnaCodesToNames("7203,1111,9984"));
    EXPECT_EQ("", MinnaCodesToNames(""));

    UseList("gap.cmp", "20000105\r\n7203,6758,1111,9984\r\n");
    MinnaBuyBtnClick();
    EXPECT_EQ(4, MinnaBuyCount);
    EXPECT_EQ("見本自工株式会社", Row(2));
    EXPECT_EQ("架空電子グループ株式", Row(3));
    EXPECT_EQ("", Row(4));
    EXPECT_EQ("", SihyoPageState.Grid.Cell(5, 4));
    EXPECT_EQ("架空投資グループ", Row(5));
    // Summed while slots 2..5 still hold the single issues, because the average view below reuses
    // slot 2. The extra element lets the index run from 1.
    std::vector<float> sums(kPeriod + 1, 0.0f);
    for (int32_t j = 1; j <= kPeriod; ++j) {
        EXPECT_EQ(0.0f, Value(4, j));
        for (int32_t s = 2; s <= 5; ++s) sums[j] += Value(s, j);
    }
    EXPECT_NE(0.0f, Value(5, kPeriod));

    MeigaraHikakuBtnClick();
    // The divisor is 4, not 3: the unknown code adds 0 to the sum but still counts as an issue.
    for (int32_t j = 1; j <= kPeriod; ++j) EXPECT_FLOAT_EQ(sums[j] / 4, Value(2, j)) << j;
}

TEST_F(SihyoMinnaTest, ElevenBuyCodesShowTen) {
    UseList("many.cmp", "20000105\r\n1301,1605,1801,1925,2502,2914,3382,4063,4502,4661,5108\r\n");
    MinnaBuyBtnClick();
    EXPECT_EQ(10, MinnaBuyCount);
    EXPECT_EQ(0, MinnaSellCount);
    EXPECT_FALSE(SihyoSeries[11][kPeriod].Date.Empty());
    EXPECT_TRUE(SihyoSeries[12][kPeriod].Date.Empty());
    // Ten issues fill rows and slots 2..11; with the header and the average row that makes 12
    // rows.
    EXPECT_NE("", Row(11));
    EXPECT_EQ(12, SihyoPageState.Grid.RowCount);
}

TEST_F(SihyoMinnaTest, ASellOnlyListShowsTheSellAverageAlone) {
    // The hand editor writes "0" as the buy line of a list of sells.
    UseList("sells.cmp", "20000105\r\n0\r\n6758,9984\r\n");
    MeigaraHikakuBtnClick();
    EXPECT_EQ(0, MinnaBuyCount);
    EXPECT_EQ(2, MinnaSellCount);
    EXPECT_EQ("架空電子グループ株式", Row(2));
    EXPECT_EQ("架空投資グループ", Row(3));
    // Slot 2 stays reserved for the buy average even without buys, so the sell average remains in
    // slot 3, while the sells' grid rows do move up to row 2.
    for (int32_t j = 1; j <= kPeriod; ++j) EXPECT_EQ(0.0f, Value(2, j)) << j;
    EXPECT_FLOAT_EQ(Value(1, 1), Value(3, 1));  // both sells start at the Nikkei level
}

TEST_F(SihyoMinnaTest, ListsThatCannotBeShownSayWhyAndKeepTheShownBars) {
    // A fault inside the view: the message box itself fails after the bars were swapped out.
    struct TFailingBox : TRecordingMessageHandler {
        TMsgAnswer Show(const TMsgRequest& request) override {
            TRecordingMessageHandler::Show(request);
            // Spoils the bar count before throwing, so the check after the call passes only if the
            // view restores the bars on the error path too.
            KabukaCount = 0;
            throw EInOutError();
        }
    };
    const struct {
        const char* Name;
        const char* Text;  // nullptr: no list file at all
        bool Fails;
        const char* Message;
    } cases[] = {
        {"none.cmp", nullptr, false, "表示するファイルがありません。"},
        {"short.cmp", "20240105\r\n", false, "short.cmpに表示する銘柄リストがありません。"},
        {"short.cmp", "20240105\r\n", true, "short.cmpに表示する銘柄リストがありません。"},
        {"unknown.cmp", "20240105\r\n1111,2222\r\n", false, nullptr},
    };
    for (const auto& c : cases) {
        // A null text saves a path to a file that was never written.
        if (c.Text != nullptr)
            UseList(c.Name, c.Text);
        else
            SaveBeforeCmpName(DataPath(c.Name));
        TFailingBox failing;
        TRecordingMessageHandler recording;
        TRecordingMessageHandler& box = c.Fails ? failing : recording;
        {
            TScopedMessageHandler scoped(&box);
            // The exception thrown by the failing box must be dealt with inside this call; if it
            // escaped, the test would end here.
            ShowMinnaHikaku(14, 0);
        }
        EXPECT_EQ(shownCount_, KabukaCount) << c.Name;
        EXPECT_EQ(c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{}, box.Texts()) << c.Name;
    }
    // From the last case: two codes, both unknown, give a count of 0 and no message, whereas the
    // unknown code among known ones in gap.cmp was counted.
    EXPECT_EQ(0, MinnaBuyCount);
}

TEST_F(SihyoMinnaTest, TheListDialogButtonsShowTheListChosenThere) {
    UseList("other.cmp", "20000105\r\n6758,9984\r\n");
    std::vector<std::string> opened;
    TScopedModalForms forms({{"TMinnaForm", [&] {
                                  opened.push_back("TMinnaForm");
                                  SaveBeforeCmpName(DataPath("見本推奨.cmp"));
                              }},
                             {"TMinSub3Form", [&] {
                                  opened.push_back("TMinSub3Form");
                                  SaveBeforeCmpName(DataPath("other.cmp"));
                              }}});
    MinnaHistricalBtnClick();
    EXPECT_EQ(4, MinnaBuyCount);
    MinNewMinnaBtnClick();
    EXPECT_EQ(2, MinnaBuyCount);
    EXPECT_EQ(0, MinnaSellCount);
    EXPECT_EQ(opened, (std::vector<std::string>{"TMinnaForm", "TMinSub3Form"}));
    EXPECT_NE(0.0f, Value(2, kPeriod));
}

TEST_F(SihyoMinnaTest, TheHomePageButtonsOpenOnlyWebAddressesOfTheirSettings) {
    TMemIniFile ini(MainIniFileName());
    ini.WriteString("data", "minnasiteads", "https://minna.example/");
    ini.WriteString("data", "kabutechsiteads", "file:///etc/passwd");
    // TMemIniFile keeps writes in memory until this call puts them in the file.
    ini.UpdateFile();
    std::vector<std::string> pages;
    SetWebAddressOpener([&](const std::string& url) {
        pages.push_back(url);
        return true;
    });
    TRecordingMainWindowServices window;
    TScopedMainWindowServices scopedWindow(&window);
    MainState.SuppressPaint = 1;
    MinnaURLBtnClick("MinnaURLBtn");
    MinnaURLBtnClick("KabuTechURLBtn");
    // The opener refers to the local `pages`, so it is removed before that goes out of scope.
    SetWebAddressOpener({});
    EXPECT_EQ(pages, std::vector<std::string>{"https://minna.example/"});
    EXPECT_EQ(0, MainState.SuppressPaint);
    // One repaint per click, including the click whose file: address was not opened.
    EXPECT_EQ(2, std::count(window.Calls.begin(), window.Calls.end(), "FormPaint"));
}

}  // namespace
