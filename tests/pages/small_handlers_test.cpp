#include "pages/small_handlers.h"

#include "chart/chart_fixture.h"
#include "fixtures/scoped_env.h"
#include "platform/html_help.h"
#include "platform/message_handler.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>

class SmallHandlersTest : public ChartFixture {
protected:
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    void Answer(const char* text) { Messages.InputAnswers.push_back({text, false}); }
    std::string Caption(const char* item) { return MainState.MenuItemStates.CaptionOf(item); }
};

TEST_F(SmallHandlersTest, InputBoxesKeepTheirLeastValues) {
    Settings.DataArea = 200;
    Answer("80");
    DataAreaWidthClick();
    EXPECT_EQ("200", Messages.Inputs[0].Text);
    EXPECT_EQ(120, Settings.DataArea);
    EXPECT_EQ("ﾃﾞｰﾀｴﾘｱ(画面左)の幅設定( 120 )", Caption("mnDataAreaWidth"));

    Answer("10");
    GraphAreaWidthClick();
    EXPECT_EQ(20, Settings.GraphAreaPercent);
    EXPECT_FLOAT_EQ(0.2f, MainState.GraphAreaRate);
    EXPECT_EQ("ｸﾞﾗﾌｴﾘｱ(決算)の幅設定( 20%)", Caption("mnGraphAreaWidth"));
    EXPECT_EQ(2, Services.Count("LayoutMainWindow(0,1)"));
    EXPECT_EQ(0, Services.Count("FormPaint"));

    // A smoothing period below 1 would reach the indicator.
    for (const char* answer : {"0", "-5", "x"}) {
        Answer(answer);
        SetTrinClick();
        EXPECT_EQ(1, Settings.TraderParameter) << answer;
    }
    Answer("13");
    SetTrinClick();
    EXPECT_EQ(13, Settings.TraderParameter);
    EXPECT_EQ("　　　〃　　平滑パラメータ(13)", Caption("mnSetTrin"));
}

TEST_F(SmallHandlersTest, TranslucencyRateOutsideItsRangeBecomes150) {
    Services.Translucent = true;
    TomeikaOfFormClick();
    EXPECT_TRUE(Settings.TomeikaOfForm && MainState.mnTomeikaOfForm);
    for (const char* answer : {"20", "300"}) {
        Answer(answer);
        TomeikaRateClick();
        EXPECT_EQ(150, Settings.TomeikaRate) << answer;
        EXPECT_EQ(150, MainState.WindowAlpha) << answer;
    }
    Answer("200");
    TomeikaRateClick();
    EXPECT_EQ(200, MainState.WindowAlpha);
    EXPECT_EQ("　　〃　　透明化率の設定(200)", Caption("mnTomeikaRate"));
    TomeikaOfFormClick();
    EXPECT_FALSE(Settings.TomeikaOfForm);
    EXPECT_EQ(255, MainState.WindowAlpha);
    // Where the window system cannot, the switch stays off.
    Services.Translucent = false;
    TomeikaOfFormClick();
    EXPECT_FALSE(Settings.TomeikaOfForm || MainState.mnTomeikaOfForm);
}

TEST_F(SmallHandlersTest, ManualsOpenFromTheProgramFolderOrSayTheyAreMissing) {
    QTemporaryDir dir;
    TScopedEnv home("QUELBA_HOME", dir.path().toStdString());
    std::vector<std::string> opened;
    SetHelpViewer([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    Quelbachm1Click();
    EXPECT_EQ((std::vector<std::string>{"Quelbaのフォルダーにマニュアル(Quelba.chm)がありません。"}), Messages.Texts());
    std::ofstream(dir.filePath(QStringLiteral("Macro.chm")).toStdString()) << "x";
    Macrochm1Click();
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find("Macro.chm"));
    EXPECT_EQ(1, Services.Count("FormPaint"));
    SetHelpViewer({});
}
