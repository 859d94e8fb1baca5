// The canvas primitives, text measures, pictures, sound and the watch-list setter of the
// drawing library, run in macros on the chart image and the user canvas.
#include "macro/graphlib/graph_functions.h"

#include "core/color_table.h"
#include "data/meigara_list.h"
#include "macro/biml.h"
#include "macro_program_fixture.h"
#include "platform/canvas.h"
#include "platform/message_handler.h"
#include "platform/sound_player.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_outputs.h"

#include "fixtures/scoped_env.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr TColor White = 0xFFFFFF;
// The user canvas set up below has another size, so a limit taken from the wrong surface shows in
// the results.
constexpr int W = 120, H = 90;

// The builtins work on the global Settings, MainState and UserCanvasBox, so each test starts from
// fresh ones, and the first two are put back afterwards.
class CanvasMediaBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        *savedSettings_ = Settings;
        savedState_ = std::make_unique<TMainState>(MainState);
        Settings = TSettingsRec{};
        MainState = TMainState();
        // CanvasClear falls back to this colour, so it must differ from White for the test to see
        // it.
        SetSettingColor(2, 0xE8E8E8);
        MainState.ChartBox.SetSize(W, H);
        MainState.ClientWidth = W;
        MainState.ClientHeight = H;
        Fill(MainState.ChartBox);
        UserCanvasBox.SetSize(80, 60);
        Fill(UserCanvasBox);
        // Files in this folder may be read by a macro, which the picture and sound tests need.
        Settings.DataDir = PathText(fs::path(data_.path().toStdString()));
        // The recorder is shared, and beeps left from an earlier test would spoil the count.
        DefaultMessageRecorder().Clear();
    }
    void TearDown() override {
        UserCanvasBox = TBitmap();
        MainState = *savedState_;
        Settings = *savedSettings_;
    }
    static void Fill(TBitmap& image) {
        // The brush stays white after the fill, and the inside of the circle drawn later depends
        // on that.
        image.Canvas().Brush.Color = White;
        image.Canvas().FillRect(0, 0, image.Width(), image.Height());
    }
    // Runs body as a Pascal-style program with the variables a and b, and returns the error text
    // or else the outputs joined by commas. An expected "" therefore means neither an error nor
    // any output. Output made before an error is not returned. The interpreter is new for each
    // call, but pens and pictures belong to the surfaces and carry over from one call to the next.
    static std::string Run(const std::string& body) {
        TBiMLp biml;
        biml.AllowPause = false;
        biml.AddFunction("out", ProgramOutHandler);
        RegisterGraphFunctions(biml);
        // The output list is shared between runs, so what the previous one wrote has to go first.
        ProgramOutput().clear();
        biml.Run("var a, b; begin\n" + body + "\nend;");
        if (!biml.ErrorText.empty()) return biml.ErrorText;
        std::string joined;
        for (size_t i = 0; i < ProgramOutput().size(); ++i) joined += (i ? "," : "") + ProgramOutput()[i];
        return joined;
    }
    static int Flags(int index) { return MeigaraList->Rec[index].ChumokuFlags; }
    static TColor Chart(int x, int y) { return MainState.ChartBox.Canvas().GetPixel(x, y); }
    static TColor User(int x, int y) { return UserCanvasBox.Canvas().GetPixel(x, y); }
    std::string DataFile(const std::string& name) const { return PathText(fs::path(data_.path().toStdString()) / name); }

    QTemporaryDir data_;
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    std::unique_ptr<TMainState> savedState_;
};

}  // namespace

TEST_F(CanvasMediaBuiltinsTest, CanvasClearFillsTheSurface) {
    EXPECT_EQ(Run("CanvasClear(1, 2, 3, 4);"), "実行エラー: CanvasClear関数の範囲指定は色も指定する必要があります。");
    EXPECT_EQ(Run("CanvasClear(Red);"), "");
    // Without a range a border of one pixel keeps its old colour: the fill covers 1 to W - 2 and 1
    // to H - 2.
    EXPECT_EQ(Chart(0, 0), White);
    EXPECT_EQ(Chart(1, 1), clRed);
    EXPECT_EQ(Chart(W - 2, H - 2), clRed);
    EXPECT_EQ(Chart(W - 1, H - 1), White);
    // Two or three arguments are ignored: the chart background colour.
    EXPECT_EQ(Run("CanvasClear(Red, 5);"), "");
    EXPECT_EQ(Chart(10, 10), 0xE8E8E8);
    Fill(MainState.ChartBox);
    EXPECT_EQ(Run("CanvasClear(Blue, 10, 10, 20, 30);"), "");
    EXPECT_EQ(Chart(10, 10), clBlue);
    // The right and bottom edges are exclusive: 10 to 20 paints the columns 10 to 19, and 10 to 30
    // the rows 10 to 29.
    EXPECT_EQ(Chart(19, 29), clBlue);
    EXPECT_EQ(Chart(20, 29), White);
    EXPECT_EQ(Chart(9, 10), White);

    // On the user canvas the colour becomes its background; with ORGALLCHART the chart is cleared.
    MainState.MacroRunState.UseUserCanvas = 1;
    MainState.MacroRunState.OrgAllChart = false;
    Fill(MainState.ChartBox);
    EXPECT_EQ(Run("CanvasClear(Blue);"), "");
    EXPECT_EQ(User(1, 1), clBlue);
    EXPECT_EQ(User(78, 58), clBlue);
    EXPECT_EQ(Chart(5, 5), White);
    EXPECT_EQ(MainState.MacroRunState.UserCanvasBkColor, clBlue);
    EXPECT_EQ(GetSettingColor(91), clBlue);
    MainState.MacroRunState.OrgAllChart = true;
    EXPECT_EQ(Run("CanvasClear(Lime);"), "");
    EXPECT_EQ(Chart(5, 5), clLime);
    // The chart took the colour this time although UseUserCanvas is still 1, so the user canvas
    // keeps its blue.
    EXPECT_EQ(User(5, 5), clBlue);
}

TEST_F(CanvasMediaBuiltinsTest, LinesCirclesPixelsAndThePenPosition) {
    // The end point is limited to the width and height, one beyond the last pixel, and the pen
    // position shows the limited value: 129, 99 becomes 120, 90.
    EXPECT_EQ(Run("CanvasPen(Red, 1); CanvasLine(5, 5, ChartW + 9, ChartH + 9); PenPos(a, b); out(a, b);"),
              std::to_string(W) + " " + std::to_string(H));
    EXPECT_EQ(Chart(5, 5), clRed);
    EXPECT_EQ(Run("CanvasLine(0, 3, 500, 3); PenPos(a, b); out(a, b);"), std::to_string(W) + " 3");
    EXPECT_EQ(Chart(W - 1, 3), clRed);
    EXPECT_EQ(Run("CanvasLine(0, 0, 30, 40); PenPos(a, b); out(a, b);"), "30 40");
    EXPECT_EQ(Run("CanvasPixel(3, 80, Green);"), "");
    EXPECT_EQ(Chart(3, 80), clGreen);
    // The radius is limited by the width: a circle around (60, 45) of radius 120 falls
    // wholly off the image but for its inside.
    Fill(MainState.ChartBox);
    EXPECT_EQ(Run("CanvasPen(Blue, 1); CanvasCircle(60, 45, 1000); PenPos(a, b); out(a, b);"), "60 45");
    EXPECT_EQ(Chart(60, 45), White);  // the brush of the image, white
    // Pen styles and modes pass on: XOR twice restores the picture.
    Fill(MainState.ChartBox);
    EXPECT_EQ(Run("CanvasPen(Red, 1, PS_SOLID, PM_XOR); CanvasLine(0, 10, 50, 10);"), "");
    // Red is 0x0000FF, with the red part in the low byte; XOR with white, 0xFFFFFF, leaves
    // 0xFFFF00.
    EXPECT_EQ(Chart(20, 10), 0xFFFF00);
    EXPECT_EQ(Run("CanvasLine(0, 10, 50, 10);"), "");
    EXPECT_EQ(Chart(20, 10), White);
    // A style or mode the pen cannot take leaves the pen's own (XOR still).
    EXPECT_EQ(Run("CanvasPen(Red, 1, 99, -3); CanvasLine(0, 10, 50, 10);"), "");
    // Had the refused mode reset the pen to plain drawing, this pixel would be red.
    EXPECT_EQ(Chart(20, 10), 0xFFFF00);

    // Under the user canvas condition: its own size and pen position.
    MainState.MacroRunState.UseUserCanvas = 1;
    // The chart drawing above moved the pen, so it is set back before the user canvas is tried.
    MainState.PenPosX = MainState.PenPosY = 0;
    EXPECT_EQ(Run("CanvasLine(1, 1, 500, 500); PenPos(a, b); out(a, b);"), "80 60");
    EXPECT_EQ(Run("CanvasPen(Red); CanvasLine(1, 20, 500, 20);"), "");
    EXPECT_EQ(User(79, 20), clRed);
    EXPECT_EQ(Chart(60, 20), White);
}

TEST_F(CanvasMediaBuiltinsTest, TextMeasures) {
    const std::string plain = Run("out(Textwidth('ABC'), Textheight('ABC'), Textwidth(''));");
    const std::string large = Run("out(Textwidth('ABC', 30), Textheight('ABC', 30), Textwidth('ABC', 0));");
    // The starting values would fail the checks below, so a pass has to come from the parsed
    // output; empty starts at -1 because 0 is its expected value.
    int w = 0, h = 0, empty = -1, w30 = 0, h30 = 0, w0 = 0;
    ASSERT_EQ(sscanf(plain.c_str(), "%d %d %d", &w, &h, &empty), 3) << plain;
    ASSERT_EQ(sscanf(large.c_str(), "%d %d %d", &w30, &h30, &w0), 3) << large;
    EXPECT_GT(w, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_GT(w30, w);
    EXPECT_GT(h30, h);
    EXPECT_EQ(w0, w);  // size 0 measures at the current size, which stays
    // Measuring at size 30 must not leave that size in the font of the chart.
    EXPECT_EQ(MainState.ChartBox.Canvas().Font.Size, 9);
}

TEST_F(CanvasMediaBuiltinsTest, WriteChumokuSetsAWatchList) {
    Settings.DataKind = 3;
    AllocateListBlocks();
    ClearMeigaraTables();
    MeigaraList->Rec[1].Code = 1301;
    MeigaraList->Rec[2].Code = 1000;
    MeigaraCount = 2;
    // None of these may set a flag or raise an error: 1000 is refused although it is in the list,
    // the second call names no watch list, K lies beyond J, the last letter taken, and 1302 is not
    // listed.
    EXPECT_EQ(Run("WriteChumoku(1000, 'A'); WriteChumoku(1301, ''); WriteChumoku(1301, 'K'); WriteChumoku(1302, 'A');"), "");
    EXPECT_EQ(Flags(1), 0);
    EXPECT_EQ(Flags(2), 0);
    EXPECT_EQ(Run("WriteChumoku(1301, 'c'); WriteChumoku(1301, 'Jx');"), "");
    // A lower-case letter counts like the capital and only the first character matters: c sets bit
    // 2 and Jx bit 9, together 516.
    EXPECT_EQ(Flags(1), (1 << 2) | (1 << 9));
    // TearDown does not touch these tables, so the test empties them itself.
    ClearMeigaraTables();
}

TEST_F(CanvasMediaBuiltinsTest, LoadImageDrawsBitmapsOnly) {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(DataFile("pic.bmp")), "BMP"));
    ASSERT_TRUE(picture.save(QString::fromStdString(DataFile("pic.png")), "PNG"));
    std::ofstream(DataFile("broken.bmp")) << "BM not really";

    EXPECT_EQ(Run("LoadImage('" + DataFile("pic.bmp") + "', 10, 20);"), "");
    EXPECT_EQ(Chart(10, 20), clBlue);
    EXPECT_EQ(Chart(13, 22), clBlue);
    // The picture is 4 by 3 pixels, so at 10, 20 it covers columns 10 to 13 and rows 20 to 22.
    EXPECT_EQ(Chart(14, 22), White);
    EXPECT_EQ(Run("LoadImage('" + DataFile("pic.bmp") + "', 50, 50, 70, 60);"), "");
    // Two more numbers give the opposite corner, and the picture is stretched to it, again without
    // the edge itself.
    EXPECT_EQ(Chart(69, 59), clBlue);
    EXPECT_EQ(Chart(70, 60), White);
    // Files that exist but are no bitmap draw nothing and raise nothing.
    Fill(MainState.ChartBox);
    EXPECT_EQ(Run("LoadImage('" + DataFile("pic.png") + "', 0, 0); LoadImage('" + DataFile("broken.bmp") + "', 0, 0);"), "");
    EXPECT_EQ(Chart(1, 1), White);

    const std::string missing = "実行エラー: LoadImage関数指定のImageファイルがありません。";
    EXPECT_EQ(Run("LoadImage('" + DataFile("none.bmp") + "', 0, 0);"), missing);
    // Outside the folders a macro may read, the file counts as missing.
    QTemporaryDir outside;
    const std::string elsewhere = outside.path().toStdString() + "/pic.bmp";
    // A valid bitmap, so the location alone can be the cause of the refusal.
    ASSERT_TRUE(picture.save(QString::fromStdString(elsewhere), "BMP"));
    EXPECT_EQ(Run("LoadImage('" + elsewhere + "', 0, 0);"), missing);
    EXPECT_EQ(Chart(1, 1), White);
}

TEST_F(CanvasMediaBuiltinsTest, SoundWaveStartsAPlayerWithoutWaiting) {
    // A player on the search path of this test only.
    QTemporaryDir bin;
    const fs::path player = fs::path(bin.path().toStdString()) / "aplay";
    // The script needs only to exist and be executable, because the starter set below records the
    // call instead of running it.
    std::ofstream(player) << "#!/bin/sh\n";
    fs::permissions(player, fs::perms::owner_all);
    TScopedEnv path("PATH", bin.path().toStdString());
    std::vector<std::pair<std::string, std::vector<std::string>>> starts;
    // The function holds a reference to starts, so it is taken out again at the end, before that
    // vector goes.
    SetSoundStarter([&](const std::string& program, const std::vector<std::string>& arguments) {
        starts.push_back({program, arguments});
    });
    std::ofstream(DataFile("ding.wav")) << "RIFF";
    const std::string quoted = DataFile("it's.wav");
    std::ofstream(quoted) << "RIFF";

    // Inside a macro text a quote is written twice, so it''s.wav names the file it's.wav.
    EXPECT_EQ(Run("SoundWave('" + DataFile("ding.wav") + "'); SoundWave('" + DataFile("it''s.wav") + "');"), "");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].first, player.string());
    EXPECT_EQ(starts[0].second, (std::vector<std::string>{DataFile("ding.wav")}));
    EXPECT_EQ(starts[1].second, (std::vector<std::string>{quoted}));  // one argument, no shell

    const std::string missing = "実行エラー: SoundWave関数指定のWaveファイルがありません。";
    EXPECT_EQ(Run("SoundWave('" + DataFile("none.wav") + "');"), missing);
    // A path outside the allowed folders gets the same message as a missing file, and the
    // unchanged count below shows that no player was started.
    EXPECT_EQ(Run("SoundWave('/etc/hostname');"), missing);
    EXPECT_EQ(starts.size(), 2u);
    // Without a player nothing is started and nothing is reported.
    {
        // PATH points to a folder that does not exist, so the search finds no player; the earlier
        // value returns at the end of the block.
        TScopedEnv empty("PATH", data_.path().toStdString() + "/nothing");
        EXPECT_EQ(Run("SoundWave('" + DataFile("ding.wav") + "');"), "");
    }
    EXPECT_EQ(starts.size(), 2u);
    SetSoundStarter(nullptr);

    EXPECT_EQ(Run("Beep;"), "");
    EXPECT_EQ(DefaultMessageRecorder().BeepCount(), 1);
}
