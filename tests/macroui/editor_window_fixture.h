/*
 * Builds the world that each editor test runs in and takes it down again. SetUp saves the global
 * settings, puts known ones in their place, fills the bars, registers the macro functions on one
 * interpreter and then creates the window with that interpreter. OpenWith sends a macro through
 * the slot file and a fresh show, and the small readers return what the window then displays.
 * Since the state is global, TearDown has to put it back for the next test.
 */
#pragma once
// The macro editor window over a temporary data folder with sixty bars loaded and a
// Pascal-style interpreter carrying the general, drawing and chart libraries, as the main
// window gives it; messages, beeps and the main window's calls are recorded.
#include "../fixtures/recording_main_window_services.h"
#include "../fixtures/scoped_env.h"
#include "commands/command_handlers.h"
#include "data/chart_globals.h"
#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/extlib/ext_functions.h"
#include "macro/graphlib/graph_functions.h"
#include "macroui/af_edit.h"
#include "macroui/user_chart_form.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/macro_output.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class EditorWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t Bars = 60;

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        Settings = TSettingsRec{};
        Settings.DataDir = Dir().string();
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = Bars;
        Settings.MacroBackColor = 0xFFFFFF;
        InitMainState();
        UserChartState = TUserChartState{};
        // Each month gets 28 bars, so bar 28 is 240128, bar 29 is 240201 and bar 60 is 240304.
        // Dates keep rising with the bar number.
        for (int32_t i = 1; i <= Bars; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            const int day = (i - 1) % 28 + 1;
            r.Date = "24" + std::string(i <= 28 ? "01" : i <= 56 ? "02" : "03") + (day < 10 ? "0" : "") +
                     std::to_string(day);
            // All four prices of a bar are equal and rise by one, from 101 on bar 1 to 160 on bar
            // 60.
            r.Open = r.High = r.Low = r.Close = 100.0f + static_cast<float>(i);
        }
        KabukaCount = Bars;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = Bars;
        RegisterExtFunctions(biml_);
        RegisterGraphFunctions(biml_);
        RegisterKabuFunctions(biml_);
        RegisterInitFinalFunctions(biml_);
        Form = std::unique_ptr<TUserChartForm>(CreateUserChartForm(nullptr, &biml_));
        Form->resize(1000, 700);
    }
    void TearDown() override {
        // The window goes first, while the main state and the interpreter it was created with
        // still exist.
        Form.reset();
        MacroEditorExists = false;
        FreeMainState();
        UserChartState = TUserChartState{};
        Settings = *saved_;
    }

    std::filesystem::path Dir() const { return std::filesystem::path(dir_.path().toStdString()); }
    // Shows the window for user charts with slot A holding text (CP932 rows joined by CR LF).
    void OpenWith(const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& row : rows) text += row + "\r\n";
        ASSERT_TRUE(WriteFileAtomically(Dir() / "ChartA.sim", text));
        Settings.MacroUserChartEditNo = 1;
        // Qt sends no show event to a window that is already visible, so hiding it first lets a
        // second OpenWith in the same test count as a new show.
        Form->hide();
        MainState.MacroKind = 1;
        Form->show();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(Form->SimJoken->Text(), text);
    }
    std::string Message() const { return FromQt(Form->UserChartError->text()); }
    QColor MessageColor() const { return Form->UserChartError->palette().color(QPalette::WindowText); }
    std::string Status() const { return FromQt(Form->pnStatus->text()); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < Form->SimJoken->RowCount(); ++r) rows.push_back(Form->SimJoken->Rows(r));
        return rows;
    }

    // Declaration order matters here: home_ reads dir_, each scoped object points at the member
    // above it, and Form is destroyed before biml_, whose address it was given.
    QTemporaryDir dir_;
    TScopedEnv home_{"QUELBA_HOME", dir_.path().toStdString()};
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    TRecordingMessageHandler Messages;
    TScopedMessageHandler scopedMessages_{&Messages};
    TRecordingMainWindowServices Services;
    TScopedMainWindowServices scopedServices_{&Services};
    TCommandHandlers Handlers;
    TScopedCommandHandlers scopedHandlers_{&Handlers};
    TScopedMacroOutputSinks sinks_;
    TBiMLp biml_;
    std::unique_ptr<TUserChartForm> Form;
};
