/*
 * Drives the chart window's utility commands: deleting and opening memos, switching displays
 * inside the chart, opening editors and saving pictures. A test sets Settings and MainState, calls
 * a command, then reads the outcome from the state, from the service calls counted in Services,
 * and from the messages and input boxes recorded in Messages. A temporary folder serves as the
 * data folder, and pictures come from functions put in by the tests, so no real screen is needed.
 * Counts add up through a test, so later expectations include earlier clicks.
 */
#include "chart/chart_utility_commands.h"

#include "chart/screen_capture.h"
#include "chart_fixture.h"
#include "data/memo_files.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_window_services.h"

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ChartUtilityCommandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body, so nothing is written when the
        // folder could not be created.
        ASSERT_TRUE(dir_.isValid());
        Settings.DataDir = dir_.path().toStdString();
    }
    void TearDown() override {
        // The capture sources outlive the test object. Left in place, a lambda that refers to a
        // test's local image would dangle in the next test.
        SetCaptureSources(TCaptureSources());
        ChartFixture::TearDown();
    }
    std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
    static bool Exists(const std::string& path) { return std::filesystem::exists(SysPath(path)); }
    // The temporary stream closes at the end of the statement, so the file is on disk when this
    // returns.
    static void Touch(const std::string& path) { std::ofstream(SysPath(path)) << "memo\n"; }

    // Must stay declared before MessagesScope, which holds its address. Members are destroyed in
    // reverse order, so the scope ends while the recorder still exists.
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    QTemporaryDir dir_;
};

TEST_F(ChartUtilityCommandsTest, DeletingAMemo) {
    // Without a memo file: flag and place go, no message.
    TMeigaraRec& r = MeigaraList->Rec[1];
    r.HasMemo = 1;
    r.MemoPosX = 30;
    r.MemoPosY = 40;
    MEMOdeleteClick();
    EXPECT_EQ(0, r.HasMemo);
    EXPECT_EQ(0, r.MemoPosX);
    EXPECT_EQ(0, r.MemoPosY);
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_EQ(1, Services.Count("FormPaint"));
    EXPECT_TRUE(Messages.Events.empty());

    // With one: the file "1301.MEM" goes too.
    ASSERT_EQ(Path("1301.MEM"), MemoFileName(1));
    Touch(Path("1301.MEM"));
    r.HasMemo = 1;
    MEMOdeleteClick();
    EXPECT_FALSE(Exists(Path("1301.MEM")));
    EXPECT_EQ(0, r.HasMemo);

    // The composite display only beeps.
    Touch(Path("1301.MEM"));
    Settings.DispMode = 6;
    MEMOdeleteClick();
    EXPECT_TRUE(Exists(Path("1301.MEM")));
    // The recorder was not cleared, so a total of one also shows that the two deletions before
    // made no beep.
    EXPECT_EQ(1, Messages.BeepCount());
}

TEST_F(ChartUtilityCommandsTest, MemoWindowOnlyForItsDataKinds) {
    for (uint8_t kind : {0, 1, 3, 4, 5, 6, 7}) {
        Settings.DataKind = kind;
        MEMOClick();
    }
    // Seven kinds are tried and four calls get through. The test fixes the number, not which kinds
    // they are.
    EXPECT_EQ(4, Services.Count("OpenMemoForm"));
    EXPECT_EQ(4, Services.Count("ShowMeigaraChart"));
}

TEST_F(ChartUtilityCommandsTest, InChartDataSwitches) {
    // The indicator values need the data box.
    MainState.mnDispSisuInChart = Settings.SisuInChartFlag = true;
    DispSisuInChartClick();
    EXPECT_FALSE(MainState.mnDispSisuInChart);
    EXPECT_FALSE(Settings.SisuInChartFlag);
    // A plain toggle from true would also give false. The empty call list is what shows that the
    // click led to no layout or repaint.
    EXPECT_TRUE(Services.Calls.empty());

    // Not in the multi-issue display.
    Settings.DispMode = 4;
    DispDataInChartClick();
    EXPECT_FALSE(MainState.mnDispDataInChart);
    Settings.DispMode = 8;
    DispDataInChartClick();
    EXPECT_TRUE(MainState.mnDispDataInChart);
    EXPECT_TRUE(Settings.DataInChartFlag);
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(1,1)"));
    // Set to 1 so that the 0 expected below must come from the command and not from the starting
    // value.
    MainState.SuppressPaint = 1;
    DispSisuInChartClick();
    EXPECT_TRUE(Settings.SisuInChartFlag);
    EXPECT_EQ(0, MainState.SuppressPaint);

    ZigZagClick();
    EXPECT_TRUE(Settings.ZigzagFlag);
    ZigZagClick();
    EXPECT_FALSE(MainState.mnZigZag);
    EXPECT_EQ(3, Services.Count("FormPaint"));
}

TEST_F(ChartUtilityCommandsTest, EditorsOpenedFromTheChart) {
    std::vector<std::string> opened;
    TModalFormTable table;
    for (const char* name : {"TBookMarkForm", "TTextListForm", "TKessanForm"})
        table[name] = [&opened, name] { opened.push_back(name); };
    TScopedModalForms forms(table);
    Settings.DispMode = 4;
    EditBookMarkClick();
    KigyoDataBaseClick();
    // Two commands are clicked in mode 4, but one message is expected in all, and no form opens.
    EXPECT_EQ(std::vector<std::string>{"複数、連続表示などからは実行出来ません。\r\n標準のチャートモードで実行してください。"},
              Messages.Texts());
    EXPECT_TRUE(opened.empty());
    Settings.DispMode = 8;
    EditBookMarkClick();
    TextListClick();
    KigyoDataBaseClick();
    EXPECT_EQ((std::vector<std::string>{"TBookMarkForm", "TTextListForm", "TKessanForm"}), opened);
    EXPECT_EQ(3, Services.Count("FormPaint"));
}

TEST_F(ChartUtilityCommandsTest, WindowToBitmapFile) {
    QImage small(8, 6, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage picture = small;
    // The picture is captured by reference, so assigning a new one below changes what the next
    // save writes. The sizes, 8 by 6 and 4 by 4, tell which save reached the file.
    SetCaptureSources(TCaptureSources{{}, {}, [&picture] { return picture; }});

    // A cancelled name box saves under the default name.
    ChartToBMPFileClick();
    ASSERT_EQ(1u, Messages.Inputs.size());
    EXPECT_EQ("保存BMPﾌｧｲﾙ名入力)", Messages.Inputs[0].Title);
    EXPECT_EQ("ﾃﾞﾌｫﾙﾄの出力ﾌｫﾙﾀﾞｰは" + Settings.DataDir.Str(), Messages.Inputs[0].Prompt);
    const std::string temp = Path("temp.bmp");
    EXPECT_EQ(temp, Messages.Inputs[0].Text);
    EXPECT_EQ(QSize(8, 6), QImage(QString::fromStdString(temp)).size());

    // The overwrite question cancelled: the old file stays.
    picture = QImage(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    ChartToBMPFileClick();
    EXPECT_EQ(std::vector<std::string>{"同名のﾌｧｲﾙがあります。\r\n削除していいですか？"}, Messages.Texts());
    EXPECT_EQ(QSize(8, 6), QImage(QString::fromStdString(temp)).size());
    // Answered OK: replaced.
    Messages.Clear();
    Messages.Answers.push_back(TMsgAnswer::Ok);
    ChartToBMPFileClick();
    EXPECT_EQ(QSize(4, 4), QImage(QString::fromStdString(temp)).size());

    // A name in a missing folder cannot be saved.
    Messages.Clear();
    Messages.InputAnswers.push_back({Path("missing/x.bmp")});
    ChartToBMPFileClick();
    // The text list holds this message alone, so the overwrite question did not appear.
    EXPECT_EQ(std::vector<std::string>{"BMPﾌｧｲﾙの保存は出来ません。"}, Messages.Texts());

    // The mouse capture's cancel saves nothing.
    Messages.Clear();
    EXPECT_FALSE(SaveBitmapFile(small, ".ﾃﾞﾌｫﾙﾄの出力ﾌｫﾙﾀﾞｰは", false));
    // The picture passed in is 8 by 6, so a file still 4 by 4 was not overwritten.
    EXPECT_EQ(QSize(4, 4), QImage(QString::fromStdString(temp)).size());
}

TEST_F(ChartUtilityCommandsTest, ScreenFallsBackToTheWindow) {
    QImage window(5, 5, QImage::Format_RGB32);
    window.fill(Qt::green);
    SetCaptureSources(TCaptureSources{[&window] { return window; }, [] { return QImage(); }, {}});
    // The second source returns a null image, so a 5 by 5 result can only come from the first.
    EXPECT_EQ(QSize(5, 5), CaptureScreenOrWindow().size());
    SetCaptureSources(TCaptureSources());
    EXPECT_TRUE(CaptureScreenOrWindow().isNull());
    EXPECT_TRUE(CaptureClientArea().isNull());
}
