// The sign and panel stages of the redraw: the series each short-term signal reads, the
// order of the passes, the simulation messages and the link questions.
#include "chart/redraw_chart.h"
#include "chart/sign_stages.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "core/main_ini.h"
#include "data/sinyo_records.h"
#include "fixtures/scoped_env.h"
#include "indicators/dmi.h"
#include "macro/biml.h"
#include "macro/sim_macro_runner.h"
#include "platform/message_handler.h"
#include "signals/sign_engine.h"
#include "state/sim_grids.h"
#include "state/tanki_sign_work.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace {

// The fixture's closes rise by 1 per bar from 101, so bar i closes at 100 + i and the close here
// is 400. The expected averages are written as 100 + Probe minus a lag for that reason.
constexpr int32_t Probe = 300;  // a bar well inside the drawn range

// What one signal pass found in the work area.
struct TPassView {
    // Nine above the signal number given to Signal(): signal 4 arrives as kind 13, signal 22 as
    // kind 31.
    uint8_t Kind;
    int32_t Periods[6];
    // Taken from IdoSeries[3], the zero-based index that pairs it with Periods[3].
    float Ma4;
    float Adx;
    float PlusDi;
    float Ema;
};

// Replaces the real signal pass with a recorder. A test switches signals on with Signal(),
// RunStage() lets the stage prepare the shared work area, and each pass the stage starts adds one
// TPassView to Passes. The tests then compare these views with values worked out separately.
class SignStagesTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Settings.AshiKind = 0;
        Settings.ChartKind = 0;
        Settings.DispTankiSignFlag = true;
        Settings.TankiSignOnFlag = true;
        // MaxSisuPeriod is a global that some tests raise to 500 or 600, so TearDown has to put
        // the old value back.
        savedMax_ = MaxSisuPeriod;
        MaxSisuPeriod = 100;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = 500;
        // Uneven bars, so that directional movement depends on its period.
        for (int32_t i = 1; i <= 500; ++i) {
            // The offsets cycle through 0..4 above and 0..3 below the close, so High >= Close >=
            // Low holds on every bar. Bar 3, for example, gets 21 % 5 = 1 above and 9 % 4 = 1
            // below.
            TKabukaRec& r = KabukaData->Rec[i];
            r.High = r.Close + static_cast<float>(i * 7 % 5);
            r.Low = r.Close - static_cast<float>(i * 3 % 4);
        }
        // The values are copied at the moment of the call because all passes share one work area:
        // signals with different periods find different ADX and +DI values in the same arrays, and
        // a look after the stage would miss the earlier ones.
        SetTankiSignRunner([this](uint8_t kind, TCanvas*, int32_t) {
            const TTankiSignWork& w = *TankiSignWork;
            TPassView v{kind, {}, w.IdoSeries[3][Probe], w.Adx[Probe], w.PlusDi[Probe], w.Ema[Probe]};
            for (int k = 0; k < 6; ++k) v.Periods[k] = w.IdoPeriods[k];
            Passes.push_back(v);
        });
    }
    void TearDown() override {
        // Both runners are global and may hold lambdas that refer to this fixture or to a test's
        // locals, so they must be unset before those can be called again.
        SetTankiSignRunner(nullptr);
        SetSimulationRunner(nullptr);
        MaxSisuPeriod = savedMax_;
        ChartFixture::TearDown();
    }
    // The settings keep signal k in slot 3 + k, so signal 22 is found in slot 25. Flags stay set
    // until a test clears SignFlags.
    static void Signal(int32_t k, int32_t p1, int32_t p2) {
        Settings.SignFlags[3 + k] = true;
        Settings.SignPara1[3 + k] = p1;
        Settings.SignPara2[3 + k] = p2;
    }
    void RunStage() {
        TSignStageArgs args;
        args.IssueIndex = 1;
        args.DotWidth = 6;
        TankiSignStage(args);
    }
    // +DI and ADX at Probe over period p, computed on their own.
    static std::pair<float, float> Dmi(int32_t p) {
        // The pane arguments hold raw pointers into this array, so it has to live until
        // DispSisuDMI returns. Of the five series, the first gives +DI and the fourth ADX.
        auto s = std::make_unique<TSisuSeries[]>(5);
        TSisuPaneArgs a;
        a.StartDno = 1;
        a.EndDno = 500;
        a.Bars = KabukaData;
        a.Kind = 1;
        a.SisuDrawMode = SisuDrawSeriesFill;
        a.IssueIndex = 1;
        a.Period1 = p;
        a.Series1 = &s[0];
        a.Series2 = &s[1];
        a.Series3 = &s[2];
        a.Series4 = &s[3];
        a.Series5 = &s[4];
        DispSisuDMI(a);
        return {s[0][Probe], s[3][Probe]};
    }

    // In the order the stage called them. Views pile up over several RunStage() calls, so a test
    // that runs the stage again clears the list first.
    std::vector<TPassView> Passes;

private:
    int32_t savedMax_ = 0;
};

TEST_F(SignStagesTest, SignalsShareTheAveragesOfTheFirstInTheOrder5_6_4_17) {
    Signal(4, 8, 30);
    Signal(17, 40, 14);
    RunStage();
    ASSERT_EQ(Passes.size(), 2u);
    // Signal 4 ranks before 17, so its 8 and 30 fill entries 1 and 3 for both passes, and the 40
    // and 14 of signal 17 appear nowhere.
    const int32_t expected[6] = {6, 8, 25, 30, 75, 100};
    for (const TPassView& v : Passes) {
        SCOPED_TRACE(int(v.Kind));
        for (int k = 0; k < 6; ++k) EXPECT_EQ(v.Periods[k], expected[k]);
        // Simple mean of the 30 closes up to Probe (closes rise by 1 from 101).
        EXPECT_NEAR(v.Ma4, 100 + Probe - 14.5, 1e-3);
    }
    EXPECT_EQ(Passes[0].Kind, 13);
    EXPECT_EQ(Passes[1].Kind, 26);

    // Each signal here gets the parameters 50 and 10. Signal 14 puts them in entries 1 and 3 in
    // that order, while signal 5 leaves 10 in entry 1 and 50 in entry 3. With 6 and 4 together the
    // 10 is absent, which shows that 6 wins: signal 4 would have brought it in.
    const struct {
        int32_t Signals[2];
        int32_t Periods[6];
    } orders[] = {{{5, 17}, {6, 10, 25, 50, 75, 100}},
                  {{6, 4}, {6, 13, 25, 50, 75, 100}},
                  {{14, 0}, {6, 50, 25, 10, 75, 100}}};
    for (const auto& o : orders) {
        // Without this the signals of the previous round would stay on and could decide the
        // averages instead.
        Settings.SignFlags = {};
        Passes.clear();
        // A 0 marks an unused second place in the row.
        for (int32_t k : o.Signals)
            if (k != 0) Signal(k, 50, 10);
        RunStage();
        ASSERT_FALSE(Passes.empty());
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Passes[0].Periods[k], o.Periods[k]) << o.Signals[0];
    }
}

TEST_F(SignStagesTest, EachSignalReadsTheDirectionalMovementOfItsPeriods) {
    Signal(3, 7, 30);
    Signal(17, 50, 11);
    Signal(19, 9, 21);
    RunStage();
    ASSERT_EQ(Passes.size(), 3u);
    // Maps each kind to its +DI period and its ADX period. Signal 3 uses its first parameter for
    // both, signal 17 its second for both, and signal 19 takes 9 for +DI and 21 for ADX.
    const std::map<uint8_t, std::pair<int32_t, int32_t>> periods = {{12, {7, 7}}, {26, {11, 11}}, {28, {9, 21}}};
    for (const TPassView& v : Passes) {
        SCOPED_TRACE(int(v.Kind));
        const auto [diPeriod, adxPeriod] = periods.at(v.Kind);
        EXPECT_FLOAT_EQ(v.PlusDi, Dmi(diPeriod).first);
        EXPECT_FLOAT_EQ(v.Adx, Dmi(adxPeriod).second);
    }
    // If both periods gave the same ADX, the check of kind 28 could not show which one the stage
    // had used.
    EXPECT_NE(Dmi(9).second, Dmi(21).second) << "the periods must tell apart";
}

TEST_F(SignStagesTest, Signal22DefaultsItsParametersAndReadsItsAverage) {
    // Neither 0 nor -3 is usable as a period. The stage replaces them with 14 and 20 and writes
    // these back to the settings, as the next checks show.
    Signal(22, 0, -3);
    RunStage();
    EXPECT_EQ(Settings.SignPara1[25], 14);
    EXPECT_EQ(Settings.SignPara2[25], 20);
    ASSERT_EQ(Passes.size(), 1u);
    EXPECT_EQ(Passes[0].Kind, 31);
    // The defaulted first parameter is the +DI period, the second the length of the average.
    EXPECT_FLOAT_EQ(Passes[0].PlusDi, Dmi(14).first);
    // Closes rise by 1: a 20-bar average seeded with the simple mean lags by 9.5 bars.
    EXPECT_NEAR(Passes[0].Ema, 100 + Probe - 9.5, 1e-2);
}

TEST_F(SignStagesTest, ExponentialAverageIsSeededWithTheSimpleMeanAtThePthClose) {
    ClearBlock(*KabukaData);
    const float closes[] = {0, 10, 20, 30, 40, 50};  // bars 1..6; bar 1 has no close
    // The array starts at 0 and the bars at 1, so the 0 lands on bar 1 and the third non-zero
    // close is on bar 4.
    for (int32_t i = 1; i <= 6; ++i) KabukaData->Rec[i].Close = closes[i - 1];
    MainState.DispEndDno = 6;
    CalcSeihaiEma(3);
    const TSisuSeries& e = TankiSignWork->Ema;
    EXPECT_EQ(e[3], 0) << "before the third non-zero close";
    EXPECT_FLOAT_EQ(e[4], 20);  // (10 + 20 + 30) / 3
    // The weight for period 3 is 2 / (3 + 1) = 0.5, giving 30 here, which is the base of the next
    // step: 30 + (50 - 30) * 0.5 = 40.
    EXPECT_FLOAT_EQ(e[5], 20 + (40 - 20) * 0.5f);
    EXPECT_FLOAT_EQ(e[6], 30 + (50 - 30) * 0.5f);
    EXPECT_EQ(e[7], 0) << "stops at the end of the shown range";
}

TEST_F(SignStagesTest, PassesRunInAscendingKindOrderUnderTheStageConditions) {
    // Switched on out of order on purpose: the passes must come out by kind, 12, 23, 29, 31, not
    // in the order of these calls.
    Signal(22, 14, 20);
    Signal(3, 14, 30);
    Signal(14, 50, 10);
    Signal(20, 20, 0);
    RunStage();
    std::vector<int> kinds;
    for (const TPassView& v : Passes) kinds.push_back(v.Kind);
    EXPECT_EQ(kinds, (std::vector<int>{12, 23, 29, 31}));

    // Each entry breaks one condition. Among the edges, a largest period equal to the 500 bars
    // already stops the stage, and so does a DispSgnOnNDot of 7 against the dot width of 6 that
    // RunStage() passes.
    const std::function<void()> off[] = {
        [] { Settings.AshiKind = 1; },          [] { KabukaCount = 50; },
        [] { Settings.DispSgnOnNDot = 7; },     [] { MaxSisuPeriod = 500; },
        [] { Settings.DispTankiSignFlag = false; }, [] { Settings.ChartKind = 1; },
        [] { Settings.DispMode = 4; }};
    for (const auto& change : off) {
        // All seven values return to a state in which the stage runs, so an empty result can come
        // from nothing but the one change that follows.
        Settings.AshiKind = 0;
        KabukaCount = 500;
        Settings.DispSgnOnNDot = 6;
        MaxSisuPeriod = 100;
        Settings.DispTankiSignFlag = true;
        Settings.ChartKind = 0;
        Settings.DispMode = 8;
        change();
        Passes.clear();
        RunStage();
        EXPECT_TRUE(Passes.empty());
    }
}

TEST_F(SignStagesTest, SimulationMessages) {
    // The win and loss cells carry blanks, which must not reach the text. The trade count is their
    // sum, 6 + 4 = 10.
    TSimAnalysCells cells{" 6", "4 ", "60.0", "12.5", "20.0", "-7.5", "3.2"};
    EXPECT_EQ(SimSummaryText(cells),
              "総ﾄﾚｰﾄﾞ数=10 (勝=6 負=4 勝率=60.0) 総損益=12.5 (利益=20.0 損失=-7.5) 最大ﾄﾞﾛｰﾀﾞｳﾝ=3.2");
    EXPECT_EQ(SimSummaryText({"0", "0", "", "5", "", "", ""}), "") << "no trade";
    // Four trades were made here, yet a total of 0 gives no text, just as a total of 5 without
    // trades gives none above.
    EXPECT_EQ(SimSummaryText({"3", "1", "", "0", "", "", ""}), "") << "total 0";

    MainState.mnSGNUser[2] = true;
    MaxSisuPeriod = 600;
    TSignStageArgs args;
    // Too little data leaves a message in the comment panel but returns true, unlike a failed
    // macro, for which the stage returns false and the redraw ends.
    EXPECT_TRUE(SimulationStage(args));
    const std::string& text = MainState.CommentPanel.Text;
    EXPECT_NE(text.find("シミュレーションに必要なデータ数が不足です。\r\n又は、指数パラメータの設定が大きすぎます(600)。"),
              std::string::npos);
    EXPECT_EQ(MainState.CommentPanel.Font.Color, 0xFF0000);
}

TEST_F(SignStagesTest, MacroErrorOfTheSimulationEndsTheRedraw) {
    MainState.mnSGNUser[1] = true;
    int runs = 0;
    SetSimulationRunner([&](TSignStageArgs&) {
        ++runs;
        // The runner reports failure through this text and not through its result, so the empty
        // cells it returns are not what ends the redraw.
        MainState.MacroErrorText = "0で除算エラー";
        return TSimAnalysCells{};
    });
    std::vector<TRedrawStage> trace;
    SetRedrawStageHook([&](TRedrawStage s) { trace.push_back(s); });
    RedrawChart(true, MainState.MeigaraIndex);
    // Unset before the checks, since the hook refers to the local trace and a failing ASSERT
    // leaves the test at once.
    SetRedrawStageHook(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(MainState.CommentPanel.Text.find("0で除算エラー"), std::string::npos);
    EXPECT_EQ(MainState.CommentPanel.Font.Color, 0xFF0000);
    ASSERT_FALSE(trace.empty());
    // Simulations being the last recorded stage shows that no later stage was started.
    EXPECT_EQ(trace.back(), TRedrawStage::Simulations);
}

// With the macro editor and no runner of a test, the stage runs the checked slots' macros
// itself: a macro that fails ends the redraw with its message.
TEST_F(SignStagesTest, CheckedSlotMacrosRunOnTheInterpreter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner block closes the stream, so the macro is fully on disk before the stage reads
        // it.
        std::ofstream out(dir.path().toStdString() + "/jokenB.sim", std::ios::binary);
        out << "var a;\nbegin\na := nosuchname(1);\nend;\n";
    }
    Settings.DataDir = dir.path().toStdString();
    Settings.SgnUser2Flag = true;
    MainState.mnSGNUser[2] = true;
    TBiMLp biml;
    // The interpreter is registered by pointer to a local object, so it has to be unregistered
    // before the test ends.
    SetSimMacroInterpreter(&biml);
    MacroEditorExists = true;
    TSignStageArgs args;
    args.IssueIndex = 1;
    EXPECT_FALSE(SimulationStage(args));
    EXPECT_FALSE(MainState.MacroErrorText.empty());
    EXPECT_NE(MainState.CommentPanel.Text.find(MainState.MacroErrorText), std::string::npos);
    // The file written above has no such line: the stage puts the loop over the bars into the
    // macro text itself.
    EXPECT_EQ(MainState.MacroText.Get(2), "FOR DNO:=STARTDNO TO ENDDNO DO BEGIN");
    MacroEditorExists = false;
    SetSimMacroInterpreter(nullptr);
}

TEST_F(SignStagesTest, LinkQuestionsOnlyWhenTheFileExistsAndAskedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    Settings.GyosekiDir = folder;
    Settings.SinyoDir = folder;
    MainState.mnDispKigyoData = true;
    MainState.mnSinyoZan = true;
    // Declared before the scoped handler, so it is destroyed after it and the registered pointer
    // stays valid throughout.
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scoped(&recorder);
    TSignStageArgs args;

    // With both links pending and neither file present, the flags are dropped without a question,
    // and one beep is counted for the two.
    MainState.KigyoLinkPending = true;
    MainState.SinyoLinkPending = true;
    CompanyPanelStage(args);
    EXPECT_TRUE(recorder.Texts().empty()) << "no files: no question";
    EXPECT_FALSE(MainState.KigyoLinkPending);
    EXPECT_FALSE(MainState.SinyoLinkPending);
    EXPECT_EQ(recorder.BeepCount(), 1);

    // The temporary stream closes at the end of the statement, which leaves a one-byte file. Its
    // existence is enough to bring up the question.
    std::ofstream(folder + "/kigyo.dat") << "x";
    std::ofstream(folder + "/Sinyo.dat") << "x";
    recorder.Clear();
    recorder.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Cancel};
    MainState.KigyoLinkPending = true;
    MainState.SinyoLinkPending = true;
    CompanyPanelStage(args);
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"財務データが更新されたので銘柄リストとリンクします。\r\nいいでますか？",
                                        "信用データが更新されたので銘柄リストとリンクします。\r\nいいでますか？"}));
    EXPECT_FALSE(MainState.KigyoLinkPending) << "cleared whatever the answer";
    EXPECT_FALSE(MainState.SinyoLinkPending);
    recorder.Clear();
    CompanyPanelStage(args);
    EXPECT_TRUE(recorder.Texts().empty()) << "asked once";

    // With this kind the pending flag survives, in contrast to a missing file, which clears it.
    Settings.DataKind = 6;
    MainState.KigyoLinkPending = true;
    CompanyPanelStage(args);
    EXPECT_TRUE(recorder.Texts().empty()) << "QPAC data only";
    EXPECT_TRUE(MainState.KigyoLinkPending);
}

TEST_F(SignStagesTest, OkOnTheMarginQuestionLinksTheListAndRereadsTheShownIssue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    TScopedEnv home("QUELBA_HOME", folder);  // the linked list is saved there
    Settings.SinyoDir = folder;
    MainState.mnSinyoZan = true;
    const bool savedOpen = MainState.SinyoDataOpen;
    // A global outside the settings, so the test restores it by hand at the end, together with the
    // record number and the margin record.
    MainState.SinyoDataOpen = true;
    TSinyoRec rec{};
    rec.Code = 1301;
    rec.Entries[1].Date = "240105";
    rec.Entries[1].KaiZan = 500;
    // The file consists of this single record as raw bytes. Record numbers count from 1, so the
    // link gives issue 1 the number 1, and 0 stands for not linked.
    std::ofstream(folder + "/Sinyo.dat", std::ios::binary).write(reinterpret_cast<const char*>(&rec), sizeof rec);
    MeigaraInfo->Rec[1].SinyoRecNo = 0;
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scoped(&recorder);
    // Two boxes appear but one answer is queued: the second box merely reports how many issues
    // were linked.
    recorder.Answers = {TMsgAnswer::Ok};
    MainState.SinyoLinkPending = true;
    TSignStageArgs args;
    args.IssueIndex = 1;
    CompanyPanelStage(args);
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"信用データが更新されたので銘柄リストとリンクします。\r\nいいでますか？",
                                        "銘柄ﾘｽﾄと信用ﾃﾞｰﾀをリンクしました。[計1銘柄]"}));
    EXPECT_EQ(int32_t{MeigaraInfo->Rec[1].SinyoRecNo}, 1);
    EXPECT_EQ(int32_t{SinyoRec.Entries[1].KaiZan}, 500) << "the shown issue's records are read again";
    EXPECT_FALSE(MainState.SinyoLinkPending);
    MainState.SinyoDataOpen = savedOpen;
    MeigaraInfo->Rec[1].SinyoRecNo = 0;
    std::memset(&SinyoRec, 0, sizeof SinyoRec);
}

}  // namespace

// Weekly F1: the channel's buy series holds the 18-bar highest highs, its sell series the
// 9-bar lowest lows, and the channel is drawn over the price pane before the pass runs.
TEST_F(SignStagesTest, WeeklyOwnSignDrawsItsChannel) {
    UseThreeHundredRowPanes();
    // Two distinct colours, so that the pixel count at the end can tell the channel's lines apart.
    SetSettingColor(13, 0x0000E0);
    SetSettingColor(14, 0x00C000);
    Settings.AshiKind = 1;
    Settings.WeeklySignOnFlag = true;
    Settings.SignFlags[0] = true;
    MainState.MacroRunState.OrgChart = MainState.MacroRunState.OrgAllChart = true;
    // Bar 250, where the channel is checked, lies inside this range, and its 18-bar window starts
    // at bar 233, also inside.
    Settings.RangeStartDno = MainState.DispStartDno = 200;
    Settings.RangeEndDno = MainState.DispEndDno = 280;
    std::memset(AshiDotTable->Dot, 6, sizeof AshiDotTable->Dot);
    TSignStageArgs args;
    args.IssueIndex = 1;
    args.Chart = &MainState.ChartBox.Canvas();
    OwnSignStage(args);
    const TTankiSignWork& w = *TankiSignWork;
    EXPECT_EQ(18, w.quelbasignw1);
    EXPECT_EQ(9, w.quelbasignw2);
    float hi = 0, lo = 1e9f;
    // Both windows include bar 250 itself: 233 to 250 is 18 bars, 242 to 250 is 9.
    for (int32_t k = 250 - 17; k <= 250; ++k) hi = std::max(hi, KabukaData->Rec[k].High);
    for (int32_t k = 250 - 8; k <= 250; ++k) lo = std::min(lo, KabukaData->Rec[k].Low);
    EXPECT_FLOAT_EQ(hi, w.Channel[0][250]);
    EXPECT_FLOAT_EQ(lo, w.Channel[1][250]);
    int up = 0, down = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x) {
            const TColor c = QRgbToTColor(MainState.ChartBox.Image().pixel(x, y));
            up += c == 0x0000E0;
            down += c == 0x00C000;
        }
    EXPECT_GT(up, 100);
    EXPECT_GT(down, 100);
}

TEST_F(SignStagesTest, ChugensenStageConditions) {
    Settings.ChugensenFlag = true;
    MainState.MacroRunState.OrgChart = MainState.MacroRunState.OrgAllChart = true;
    Settings.RangeStartDno = MainState.DispStartDno = 1;
    Settings.RangeEndDno = MainState.DispEndDno = 500;
    MeigaraList->Rec[1].Kizami = "2";
    // A turn to yang at bar 8 and its re-reversal at bar 10, then level closes.
    const float closes[] = {1020, 1005, 1010, 1015, 1008, 1000, 1010, 1030, 1020, 1005};
    for (int32_t i = 1; i <= 500; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        // All four prices are equal, so the bars have no range of their own and the closes alone
        // shape the result. From bar 11 on they repeat the 1005 of bar 10, which adds no further
        // turn.
        r.Open = r.High = r.Low = r.Close = i <= 10 ? closes[i - 1] : 1005.0f;
    }
    // Counts the non-zero entries of the stage's series. A stage that does not run leaves the
    // cleared series at 0.
    const auto turns = [] {
        int n = 0;
        for (int i = 0; i <= 500; ++i) n += SisuSeriesTable->Slot[ChugensenSeriesSlot][i] != 0.0f;
        return n;
    };
    // The first case changes nothing and must find turns. It proves that the data would produce
    // them, so an empty series in the other cases comes from the changed condition.
    const struct {
        const char* Name;
        std::function<void()> Setup;
        bool Runs;
    } cases[] = {
        {"on", [] {}, true},
        {"kind 1", [] { Settings.ChartKind = 1; }, false},
        {"upside down", [] { Settings.ReverseChartFlag = true; }, false},
        {"no chart", [] { MainState.MacroRunState.OrgChart = false; }, false},
        {"menu off", [] { Settings.ChugensenFlag = false; }, false},
    };
    for (const auto& c : cases) {
        // Cleared for every case, or the turns of the first would still be counted in the later
        // ones.
        SisuSeriesTable->Slot[ChugensenSeriesSlot].Clear();
        const TSettingsRec saved = Settings;
        // OrgChart belongs to MainState, so the copy of Settings does not cover it and it is saved
        // separately.
        const bool org = MainState.MacroRunState.OrgChart;
        c.Setup();
        TSignStageArgs args;
        args.IssueIndex = 1;
        args.Chart = &MainState.ChartBox.Canvas();
        ChugensenStage(args);
        // EXPECT lets the test go on after a failure, so the two restores below still run before
        // the next case.
        EXPECT_EQ(c.Runs, turns() > 0) << c.Name;
        Settings = saved;
        MainState.MacroRunState.OrgChart = org;
    }
}
