#include "packs/keta_files.h"

#include "data/small_file_fixture.h"
#include "platform/message_handler.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class KetaFilesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        AddIssue(1, 7203, "トヨタ", 1, -2);
        AddIssue(2, 6758, "ソニー", 0, 0);
        AddIssue(3, 1301, "極洋", 0, 0);
        AddIssue(4, 0, "", 3, 4);  // an empty entry
        savedChanged_ = MainState.ListsChanged;
    }
    void TearDown() override {
        SetShellLauncher(nullptr);
        MainState.ListsChanged = savedChanged_;
        SmallFileTest::TearDown();
    }
    static void AddIssue(int32_t i, int16_t code, const char* name, int8_t price, int8_t volume) {
        MeigaraList->Rec[i].Code = code;
        MeigaraList->Rec[i].Name = name;
        MeigaraInfo->Rec[i].KabukaKeta = price;
        MeigaraInfo->Rec[i].DekidakaKeta = volume;
        MeigaraCount = 4;
    }
    static std::pair<int, int> Keta(int32_t i) {
        return {MeigaraInfo->Rec[i].KabukaKeta, MeigaraInfo->Rec[i].DekidakaKeta};
    }

private:
    bool savedChanged_ = false;
};

TEST_F(KetaFilesTest, ReadingResetsListedIssuesAndReadsNothing) {
    Write("DataDot.ket", "7203,1,-2\r\n7203-2\r\n");
    for (const std::string name : {"DataDot.ket", "missing.ket"}) {
        AddIssue(1, 7203, "トヨタ", 1, -2);
        EXPECT_FALSE(ReadKetaFile(DirText() + "/" + name)) << name;
        EXPECT_EQ(std::make_pair(0, 0), Keta(1)) << name;
        EXPECT_EQ(std::make_pair(3, 4), Keta(4)) << name;
    }
}

TEST(KetaDelta, PowersOfTenBetweenTheSources) {
    struct Case {
        std::string A, B;  // source 4: close field 8, volume 9; vendor: close 7, volume 8
        int32_t Price, Volume;
    };
    const auto a = [](const char* close, const char* volume) {
        return std::string("1,7203,x,x,1,1,1,") + close + "," + volume;
    };
    const auto b = [](const char* close, const char* volume) {
        return std::string("1,7203,t1,1,1,1,") + close + "," + volume;
    };
    const Case cases[] = {
        {a("34200", "1234000"), b("3420", "1234"), -1, -3},
        {a("34200000", "12340"), b("3420", "1234"), -4, -1},
        {a("3420", "1234"), b("3420", "1234"), 0, 0},        // the same scale
        {a("34250", "1234500"), b("3420", "1234"), 0, 0},    // no power of ten
        {a("0", "0"), b("0", "0"), 0, 0},
        {a("342000", "123400000"), b("3420", "1234"), -2, 0},  // volumes go to 10^3 only
        {a("34200", "1234000"), "1,7203", 0, 0},             // vendor line without values
    };
    for (const Case& c : cases) {
        int32_t price = 9, volume = 9;
        DeriveKetaDelta(c.A, c.B, price, volume);
        EXPECT_EQ(c.Price, price) << c.A;
        EXPECT_EQ(c.Volume, volume) << c.A;
    }
}

TEST_F(KetaFilesTest, EditOpensTheSourcesFileWithoutAShell) {
    std::vector<TShellLaunch> launches;
    SetShellLauncher([&](const TShellLaunch& l) {
        launches.push_back(l);
        return true;
    });
    MainState.ListsChanged = false;
    for (int32_t none : {0, 6}) {
        Settings.KabukaSourceNo = none;
        EXPECT_FALSE(EditKetaFile());
    }
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(MainState.ListsChanged);

    Write("not_a_program", "x");
    const std::string sh = QStandardPaths::findExecutable(QStringLiteral("sh")).toStdString();
    ASSERT_FALSE(sh.empty());
    struct Case {
        std::string Editor;
        std::string Program;  // empty: the desktop's default application
    };
    const Case cases[] = {
        {"", ""}, {"NOTEPAD.EXE", ""}, {"WORDPAD", ""}, {DirText() + "/not_a_program", ""},
        {"sh", sh}, {sh, sh},
    };
    Settings.KabukaSourceNo = 3;
    for (const Case& c : cases) {
        launches.clear();
        MainState.ListsChanged = false;
        Settings.EditorName = c.Editor;
        EXPECT_TRUE(EditKetaFile()) << c.Editor;
        ASSERT_EQ(1u, launches.size()) << c.Editor;
        EXPECT_EQ(c.Program, launches[0].Program) << c.Editor;
        EXPECT_EQ((Dir() / "Yahoo.ket").string(), launches[0].File);
        EXPECT_EQ(std::filesystem::path(launches[0].WorkDir), Dir());
        EXPECT_TRUE(MainState.ListsChanged);
    }
}

TEST_F(KetaFilesTest, ComparisonWritesTheDifferingScales) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    std::vector<std::string> labels;
    const auto show = [&](const std::string& text) { labels.push_back(text); };

    Write("temp/keta_local4.csv",
          "1,7203,x,x,1,1,1,34200,1234000\r\n"   // -1, -3
          "1,6758,x,x,1,1,1,900,500\r\n"         // the same scale
          "1,9999,x,x,1,1,1,10,10\r\n"           // not listed
          "1,1301,x,x,1,1,1,10,10\r\n");         // not in the vendor's file
    Write("temp/keta_vendor.txt",
          "1,6758,t1,1,1,1,900,500\r\n1,7203,t1,1,1,1,3420,1234\r\n1,7203,o,1,1,1,1,1\r\n"
          "1,9999,t1,1,1,1,1,1\r\n");

    messages.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(RunKetaComparison(show));
    EXPECT_EQ(std::make_pair(1, -2), Keta(1));  // nothing done
    EXPECT_FALSE(Exists("temp/keta.txt"));
    EXPECT_TRUE(labels.empty());

    messages.Answers = {TMsgAnswer::Ok};
    EXPECT_TRUE(RunKetaComparison(show));
    EXPECT_EQ("7203,-1,-3\r\n", Read("temp/keta.txt"));  // exponents reset first, then the delta
    EXPECT_EQ((std::vector<std::string>{"7203:トヨタ  -1,-3", "6758:ソニー", "終了"}), labels);

    std::filesystem::remove(Dir() / "temp/keta_vendor.txt");
    messages.Clear();
    messages.Answers = {TMsgAnswer::Ok};
    EXPECT_FALSE(RunKetaComparison(show));
    ASSERT_EQ(2u, messages.Texts().size());
    EXPECT_NE(std::string::npos, messages.Texts()[1].find("keta_vendor.txt"));
    EXPECT_EQ("7203,-1,-3\r\n", Read("temp/keta.txt"));  // the last result is kept
}

}  // namespace
