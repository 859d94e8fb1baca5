#pragma once
// Runs commands against a recording handler registry and a recording window: the
// registry keeps every (handler, sender) call in order, the window its calls as texts.
#include "commands/command_handlers.h"
#include "commands/user_toolbar_items.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/pack_table.h"
#include "data/small_file_fixture.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class TCommandWindow : public TRecordingMainWindowServices {
public:
    // Toolbar button k is 40 pixels wide and starts at 100 + 40 (k - 1), except that
    // button 6 is 55 wide, so the width read can be told from the left of the button.
    TRect ToolButtonBounds(int32_t n) override {
        Calls.push_back("ToolButtonBounds(" + std::to_string(n) + ")");
        if (n < 1 || n > UserToolButtonCount) return TRect();
        const int left = 100 + 40 * (n - 1);
        return TRect{left, 4, left + (n == 6 ? 55 : 40), 29};
    }
    void EnableContextMenuAutoPopup() override { Calls.push_back("EnableContextMenuAutoPopup"); }
    void ResetStartPointMode() override { Calls.push_back("ResetStartPointMode"); }
    void ReleaseToolButtons(int32_t count) override {
        Calls.push_back("ReleaseToolButtons(" + std::to_string(count) + ")");
    }
    void MarkUserToolButton(int32_t n) override {
        Calls.push_back("MarkUserToolButton(" + std::to_string(n) + ")");
    }
    bool HasListMenu(const std::string&) override { return true; }
    void PopupListMenu(const std::string& menu, int32_t x, int32_t y) override {
        Calls.push_back("PopupListMenu(" + menu + "," + std::to_string(x) + "," +
                        std::to_string(y) + ")");
    }
    bool HasMacroEditor() override { return true; }
    void ShowMacroEditor() override { Calls.push_back("ShowMacroEditor"); }
};

using THandlerCall = std::pair<std::string, std::string>;  // handler, sender

// The handler names of the table that tests register.
inline const char* const kRecordedHandlers[] = {
    "sbBackBtnClick", "DotBtn1Click",        "FormPaint",       "mnAutoKabukaDataClick",
    "AddBookMark1Click", "DelBookMark1Click", "pmWideChumokuAClick", "mnRosokuAshiClick",
    "sbLeftAllowButtonClick", "sbTatiaiRateBtnClick", "mnTomeikaOfFormClick", "SelectAllClick",
    "mnChugensenClick", "mnDispKigyoGraphClick",
};

class CommandTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        InitMainState();
        savedPeriods_ = SisuPeriodTable;
        savedPacks_ = *PackTable;
        ClearUserToolBarItems();
        Settings.MaxToolButtonNum = 80;
        Settings.DispMode = 8;
        for (const char* name : kRecordedHandlers) {
            const std::string handler = name;
            Handlers.Register(handler, [this, handler](const std::string& sender) {
                Recorded.emplace_back(handler, sender);
                // What the handler sees of the state when it runs.
                States.push_back(MainState.LastCommandNo);
            });
        }
    }
    void TearDown() override {
        ClearUserToolBarItems();
        *PackTable = savedPacks_;
        SisuPeriodTable = savedPeriods_;
        InitMainState();
        SmallFileTest::TearDown();
    }

    // Fills toolbar slots 1..n with a command button each.
    static void UseToolButtons(int32_t n) {
        for (int32_t k = 1; k <= n; ++k) {
            UserToolBarItems[k].CommandNo = 120;
            UserToolBarItems[k].Caption = "注目A";
        }
    }

    TCommandHandlers Handlers;
    std::vector<THandlerCall> Recorded;
    std::vector<int32_t> States;
    TCommandWindow Window;
    TRecordingMessageHandler Messages;

private:
    TScopedCommandHandlers scopedHandlers_{&Handlers};
    TScopedMainWindowServices scopedWindow_{&Window};
    TScopedMessageHandler scopedMessages_{&Messages};
    decltype(SisuPeriodTable) savedPeriods_{};
    TPackTable savedPacks_{};
};
