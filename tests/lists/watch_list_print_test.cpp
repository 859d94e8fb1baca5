// The watch-list print dialog "複数銘柄印刷": the chosen item as the watch-list letter that
// the chart printing takes, always landscape, and stock data only.
#include "lists/print_form.h"
#include "lists/watch_list_print.h"

#include "list_dialog_fixture.h"

#include <QComboBox>
#include <QPushButton>

#include <vector>

namespace {

// Drives the print dialog through its own widgets while a hook in place of the chart printing
// records what it would print. An accepted choice becomes one entry in Calls, so the tests compare
// whole sequences. The hook captures the fixture, so TearDown clears it before the base fixture
// goes down.
struct TPrintCall {
    int32_t Index;
    char Letter;
    bool Landscape;
    bool operator==(const TPrintCall& o) const {
        return Index == o.Index && Letter == o.Letter && Landscape == o.Landscape;
    }
};

class WatchListPrintTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        MainState.MeigaraIndex = 4;
        SetPrintMeigaraChartHook(
            [this](int32_t index, char letter, bool landscape) { Calls.push_back({index, letter, landscape}); });
    }
    void TearDown() override {
        SetPrintMeigaraChartHook({});
        ListDialogTest::TearDown();
    }
    void Run(int item, bool cancel = false) {
        Open<TPrintForm>("TPrintForm", [&](TPrintForm& form) {
            EXPECT_EQ(form.ComboBox1->count(), 11);
            EXPECT_EQ(form.ComboBox1->placeholderText(), Q("注目銘柄"));
            form.ComboBox1->setCurrentIndex(item);
            (cancel ? form.CancelBtn : form.OKBtn)->click();
        });
    }
    std::vector<TPrintCall> Calls;
};

TEST_F(WatchListPrintTest, TheChosenListIsPrintedLandscapeAndNoChoicePrintsTheShownIssue) {
    Run(2);
    Run(-1);
    Run(10);
    Run(0, true);
    // The letter is 'A' plus the item: item 2 gives 'C' and item 10 gives 'K'. No selection is -1,
    // which lands on '@', the character just before 'A'. The cancelled run adds no entry.
    EXPECT_EQ(Calls, (std::vector<TPrintCall>{{4, 'C', true}, {4, '@', true}, {4, 'K', true}}));
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(WatchListPrintTest, OtherDataKindsPrintNothing) {
    for (uint8_t kind : {6, 7, 0}) {
        Settings.DataKind = kind;
        Run(1);
    }
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>(3, "株式データ専用です。"));
}

}  // namespace
