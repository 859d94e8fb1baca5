// The general library's watch-list functions run in macros against a small master list:
// membership tests with the letters of all lists, changes, the messages, and the refresh.
#include "data/meigara_list.h"
#include "ext_library_fixture.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

namespace {

// Each test works on three issues at indices 1 to 3, the third marked delisted through Haishi.
// Settings is global, so it is copied before the test and put back after it.
class ExtWatchListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Settings;
        // The blocks must exist before the tables are cleared and the records written, since both
        // reach them through pointers.
        AllocateListBlocks();
        ClearMeigaraTables();
        Settings.DataKind = 3;
        MeigaraList->Rec[1].Code = 7203;
        MeigaraList->Rec[2].Code = 6758;
        MeigaraList->Rec[3].Code = 9984;
        MeigaraList->Rec[3].Haishi = 1;
        MeigaraCount = 3;
    }
    void TearDown() override {
        ClearMeigaraTables();
        Settings = saved_;
    }
    static uint16_t Flags(int index) { return MeigaraList->Rec[index].ChumokuFlags; }
    static void SetFlags(int index, uint16_t flags) { MeigaraList->Rec[index].ChumokuFlags = flags; }

    TSettingsRec saved_;
};

// Appends a word per call, so the string shows the order of the calls as well as their number.
struct TRefreshCounter : TNullMainWindowServices {
    std::string Calls;
    void RebuildChumokuMenus() override { Calls += "menus;"; }
    void UpdateChumokuCaptions() override { Calls += "captions;"; }
};

}  // namespace

TEST_F(ExtWatchListsTest, CheckGivesMembershipAndLetters) {
    // Bit n stands for the letter n places after A: bit 1 is B and bit 9 is J, hence the text BJ
    // below.
    SetFlags(1, (1 << 1) | (1 << 9));  // B and J
    // With a valid letter and a listed code, v receives all the letters even when the answer is 0,
    // and an empty text when there are none. An invalid letter or unknown code leaves v as it was.
    RunExtCases({
        {"var v; begin out(CheckChumoku('7203', 'j', v), v) end", "1 BJ"},
        {"var v; begin v := 'x'; out(CheckChumoku('7203', 'K', v), v) end", "0 x"},
        {"var v; begin v := 'x'; out(CheckChumoku('7203', 'a', v), v, CheckChumoku('7203', 'B')) end", "0 BJ 1"},
        {"var v; begin v := 'x'; out(CheckChumoku('6758', 'A', v) + '[' + v + ']') end", "0[]"},
        {"var v; begin v := 'x'; out(CheckChumoku('1111', 'B', v), v) end", "0 x"},
        {"begin CheckChumoku('7203') end", "実行エラー: CheckChumoku関数はパラメーターが２、３個必要です"},
    });
}

TEST_F(ExtWatchListsTest, SetAndReset) {
    // 0x3FF sets bits 0 to 9, all ten letters A to J.
    SetFlags(1, 0x3FF);
    EXPECT_EQ(RunExtMacro("begin ResetChumoku('7203', 'ALL') end"), "");
    EXPECT_EQ(Flags(1), 0);

    // SetChumoku passes over the letter Z, the delisted issue and the empty code without an error.
    // The two valid letters add up to 4 + 16 = 20.
    EXPECT_EQ(RunExtMacro("begin SetChumoku('6758', 'c'); SetChumoku('6758', 'e'); SetChumoku('6758', 'Z'); "
                          "SetChumoku('9984', 'A'); SetChumoku('', 'A') end"),
              "");
    EXPECT_EQ(Flags(2), (1 << 2) | (1 << 4));
    EXPECT_EQ(Flags(3), 0);  // delisted
    // Only the bit of C goes: 20 becomes 16.
    EXPECT_EQ(RunExtMacro("begin ResetChumoku('6758', 'C') end"), "");
    EXPECT_EQ(Flags(2), 1 << 4);

    SetFlags(1, 1 << 4);
    SetFlags(2, 1 << 4);
    EXPECT_EQ(RunExtMacro("begin ResetChumokuAll('e') end"), "");
    EXPECT_EQ(Flags(1) | Flags(2), 0);

    // Unlike SetChumoku, the reset functions report a bad letter, and ResetChumoku also a bad
    // code.
    RunExtCases({
        {"begin ResetChumoku('123', 'A') end", "実行エラー: ReSetChumoku関数のコード指定が不正です"},
        {"begin ResetChumoku('1111', 'A') end", "実行エラー: ReSetChumoku関数のコード指定が不正です"},
        {"begin ResetChumoku('7203', 'K') end", "実行エラー: ReSetChumoku関数の注目指定は、'A'-'J'が必要です。"},
        {"begin ResetChumoku('7203', 'A', 1) end", "実行エラー: ReSetChumoku関数には２つの引数が必要です。"},
        {"begin ResetChumokuAll('') end", "実行エラー: ReSetChumokuAll関数の注目指定は、'A'-'J'が必要です。"},
        {"begin SetChumoku('7203', 'A', 1) end", "実行エラー: SetChumoku関数にはパラメーターが２つ必要です"},
    });
}

TEST_F(ExtWatchListsTest, RefreshRebuildsMenusThenCaptions) {
    TRefreshCounter services;
    // Declared after services, so it is destroyed first and never outlasts the object it points
    // to.
    TScopedMainWindowServices scoped(&services);
    EXPECT_EQ(RunExtMacro("begin RefreshChumoku end"), "");
    EXPECT_EQ(services.Calls, "menus;captions;");
}
