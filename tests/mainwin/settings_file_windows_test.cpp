/*
 * Drives the settings commands of the main window through their own menu items: the toolbar and
 * shortcut editor, the export, the import and the about window. Each test builds a TMainForm on
 * the sample folder and installs a dialog runner, so that a callback works the opened dialog in
 * place of a user. The results are then checked in the written files, in globals such as Settings,
 * MainState and UserToolBarItems, and in the messages the recorder caught. Those globals outlive a
 * window, so the fixture clears the import flag and the toolbar tables around the tests.
 */
#include "mainwin/main_form.h"

#include "commands/user_toolbar.h"
#include "controls/dialog_runner.h"
#include "core/main_ini.h"
#include "core/settings_exchange.h"
#include "mainwin/about_form.h"
#include "mainwin/command_menus.h"
#include "mainwin/sample_window_fixture.h"
#include "mainwin/settings_exchange_forms.h"
#include "mainwin/tool_bar_form.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

class SettingsFileWindowsTest : public SampleWindowTest {
protected:
    void SetUp() override {
        SampleWindowTest::SetUp();
        // The flag is process-wide, so it starts off here and is cleared again in TearDown,
        // however the previous test ended.
        SetMainIniReplacedByImport(false);
    }
    void TearDown() override {
        SetMainIniReplacedByImport(false);
        UserToolButtons = {};
        ClearUserToolBarItems();
        SampleWindowTest::TearDown();
    }
    // Runs the menu item with the dialog it opens driven by drive.
    template <typename Form>
    void RunItem(TMainForm& form, const char* item, const std::function<void(Form&)>& drive) {
        bool opened = false;
        TScopedDialogRunners runners(
            [&](QDialog& dialog) {
                // The runner gets whatever dialog the item opens. One of another type is rejected
                // before drive can touch it, and opened stays false, so the check after the
                // trigger fails as well.
                auto* typed = dynamic_cast<Form*>(&dialog);
                EXPECT_NE(typed, nullptr);
                if (typed == nullptr) return int(QDialog::Rejected);
                opened = true;
                // The dialog is only shown, with no modal loop to block the test. The runner
                // returns the result that the clicks in drive left behind.
                dialog.show();
                drive(*typed);
                dialog.hide();
                return dialog.result();
            },
            nullptr);
        QAction* action = FindMenuAction(form.MenuBar, QString::fromLatin1(item));
        // A fatal failure here leaves only RunItem; the calling test goes on with its next
        // statement.
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        EXPECT_TRUE(opened) << item;
    }
    static std::string FileText(const fs::path& file) {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(file, text)) << file;
        return text;
    }

    TRecordingMessageHandler Messages;

private:
    // Declared after Messages, so it is destroyed first and the handler never points to a dead
    // recorder.
    TScopedMessageHandler scopedMessages_{&Messages};
};

TEST_F(SettingsFileWindowsTest, ToolbarDialogEditsTheToolbarAndOkKeepsItAndTheKeys) {
    TMainForm form;
    form.LoadStartIssue();
    form.show();
    QApplication::processEvents();
    // Looks the button up by its object name on every call, so no pointer is kept across a change
    // of the toolbar.
    auto button = [&](int n) {
        return form.findChild<QToolButton*>(QStringLiteral("ToolButton%1").arg(n));
    };
    RunItem<TToolBarForm>(form, "mnToolBarParameter", [&](TToolBarForm& d) {
        EXPECT_EQ(d.width(), TToolBarForm::FormWidth);
        EXPECT_EQ(d.ToolBarGrid->rowCount(), Settings.MaxToolButtonNum);
        // Grid rows count from 0 and toolbar entries from 1, so row 2 is entry 3, and its caption
        // is in column 2.
        EXPECT_EQ(d.ToolBarGrid->item(2, 2)->text(), Q("次"));
        EXPECT_EQ(d.ToolBarIndexMenu->count(), 17);
        EXPECT_FALSE(d.ToolBarMenu->isVisible());
        // A function of category 02 goes in before 次; the toolbar follows at once.
        d.SelectToolBarRow(3);
        d.ToolBarIndexMenuChange(1);
        EXPECT_TRUE(d.ToolBarMenu->isVisible());
        const auto rows = d.ToolBarMenu->findItems(Q("060:戻ボタン"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        d.ToolBarMenuClick(d.ToolBarMenu->row(rows[0]));
        // Command 60 takes entry 3, the selected one, and pushes command 59 with its caption 次 to
        // entry 4. This is checked before OK is clicked.
        EXPECT_EQ(UserToolBarItems[3].CommandNo, 60);
        EXPECT_EQ(UserToolBarItems[4].CommandNo, 59);
        EXPECT_EQ(button(4)->text(), Q("次"));
        // The caption is typed; the key page binds Ctrl+A to command 14.
        d.ToolBarGrid->item(2, 2)->setText(Q("前へ"));
        // Row 13 is command 14. Column 2 takes the modifier and column 3 the key, both typed here
        // in lower case.
        d.KeyGrid->item(13, 2)->setText(QStringLiteral("c"));
        d.KeyGrid->item(13, 3)->setText(QStringLiteral("a"));
        d.OKBtn->click();
    });
    EXPECT_EQ(button(3)->text(), Q("前へ"));
    const TIniFile ini(MainIniFileName());
    // The stored form is key, colon, modifier in capitals, so c and a become A:C. A command
    // without a key still gets its line, a bare colon.
    EXPECT_EQ(ini.ReadString("keytable", "14", "-"), "A:C");
    EXPECT_EQ(ini.ReadString("keytable", "1", "-"), ":");
    // The entry holds the command number, the typed caption and the name of the function, which
    // the new caption does not replace.
    EXPECT_EQ(ini.ReadString("toolbar", "3", "-"), "60:前へ:戻ボタン");

    // What the next start reads.
    Settings.KeyTable[14] = TKeyAssignRec{};
    // The binding was just blanked in memory, so A with C can only come back from the file.
    LoadUserToolBar();
    EXPECT_EQ(Settings.KeyTable[14].Key.Str(), "A");
    EXPECT_EQ(Settings.KeyTable[14].Modifier.Str(), "C");
    EXPECT_EQ(UserToolBarItems[3].Caption.Str(), "前へ");
    EXPECT_EQ(button(4)->text(), Q("次"));
}

TEST_F(SettingsFileWindowsTest, ToolbarCustomisationNeedsTheToolbarShown) {
    TMainForm form;
    form.LoadStartIssue();
    Settings.UseToolBarFlag = false;
    // Any dialog that reaches this runner fails the test: with the toolbar off, the item may
    // answer only with the message below.
    TScopedDialogRunners runners([](QDialog&) -> int { ADD_FAILURE(); return 0; }, nullptr);
    QAction* item = FindMenuAction(form.MenuBar, QStringLiteral("mnToolBarParameter"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(Messages.Texts(),
              std::vector<std::string>{"ツールバー表示をONにした後実行してください。\r\n"
                                       "ショートカットキーはツールバーOFFでも使用できます。"});
}

TEST_F(SettingsFileWindowsTest, ExportRefusesAMissingFolderAndCopiesIntoAnExistingOne) {
    TMainForm form;
    const fs::path backup = Root() / "backup";
    RunItem<TExPortForm>(form, "mnExtport", [&](TExPortForm& d) {
        d.FolderEdit->setText(QString::fromStdString(backup.string()));
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible());  // stays open
    });
    // The refusal is a single message, and the folder is not created on the user's behalf.
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"指定のフォルダーはありません。"});
    EXPECT_FALSE(fs::exists(backup));

    fs::create_directories(backup);
    Messages.Clear();
    RunItem<TExPortForm>(form, "mnExtport", [&](TExPortForm& d) {
        d.FolderEdit->setText(QString::fromStdString(backup.string()));
        d.OKBtn->click();
    });
    ASSERT_EQ(Messages.Texts().size(), 2u);
    EXPECT_EQ(Messages.Texts()[0],
              PathText(backup) + "へ各種設定ファイルをバックアップします。\r\nいいですか？");
    EXPECT_EQ(Messages.Texts()[1], "バックアップを終了しました。");
    EXPECT_EQ(FileText(backup / "Quelba.ini"), FileText(SysPath(MainIniFileName())));
    EXPECT_TRUE(fs::exists(SysPath(PathText(backup / "kabu.lst"))));
}

TEST_F(SettingsFileWindowsTest, ImportCopiesWhatItFindsReloadsTheListsAndSurvivesTheClose) {
    const fs::path source = Root() / "other";
    fs::create_directories(source);
    // Another user's settings: another editor, and a list of its first three lines.
    ASSERT_TRUE(WriteFileAtomically(source / "Quelba.ini", FileText(SysPath(MainIniFileName()))));
    // The copy differs from the current settings file in this one key, which makes the imported
    // file recognisable later.
    ASSERT_TRUE(TIniFile(PathText(source / "Quelba.ini"))
                    .WriteString("file", "editor_name", "/opt/other/editor"));
    std::istringstream list(FileText(SysPath(PathText(Program() / "kabu.lst"))));
    std::string lines, line;
    // getline removes only the line feed, so a carriage return stays in line and adding the line
    // feed restores the original bytes.
    for (int n = 0; n < 3 && std::getline(list, line); ++n) lines += line + "\n";
    ASSERT_TRUE(WriteFileAtomically(source / "kabu.lst", lines));
    ASSERT_TRUE(WriteFileAtomically(source / "pan.ket", "F:DSHLEK\r\n"));
    const std::string imported = FileText(source / "Quelba.ini");
    {
        // The inner scope destroys this window before the files are compared and the second window
        // is built.
        TMainForm form;
        form.LoadStartIssue();
        const int32_t before = MainState.MeigaraLastIndex;
        // Raised beforehand, so that finding it false afterwards shows that the import cleared it.
        MainState.ListsChanged = true;
        RunItem<TImPortForm>(form, "N65", [&](TImPortForm& d) {
            d.FolderEdit->setText(QString::fromStdString(source.string()));
            d.OKBtn->click();
        });
        const std::vector<std::string> texts = Messages.Texts();
        ASSERT_EQ(texts.size(), 2u);
        // The question before the copy quotes the editor command of the incoming file and warns
        // about overwriting.
        EXPECT_NE(texts[0].find("[file] editor_name = /opt/other/editor"), std::string::npos);
        EXPECT_NE(texts[0].find("既存のファイルは上書きされます。"), std::string::npos);
        EXPECT_EQ(texts[1].rfind("インポートを終了しました。再起動して下さい。", 0), 0u);
        for (const char* name : SettingFileNames) {
            const bool copied = std::string(name) == "Quelba.ini" || std::string(name) == "kabu.lst" ||
                                std::string(name) == "pan.ket";
            // The closing message names the files that were not found. A name must be absent from
            // it exactly when the file was copied, which holds for the three written above.
            EXPECT_EQ(texts[1].find(name) == std::string::npos, copied) << name;
        }
        EXPECT_FALSE(MainState.ListsChanged);
        // The imported list has three lines, so the last index falls below the sample's but stays
        // above 0.
        EXPECT_LT(MainState.MeigaraLastIndex, before);
        EXPECT_GT(MainState.MeigaraLastIndex, 0);
        form.close();
    }
    // The close wrote nothing over the imported settings file.
    EXPECT_EQ(FileText(SysPath(MainIniFileName())), imported);
    // Clearing the flag by hand stands for the restart that the message asks for, since both
    // windows live in one process.
    SetMainIniReplacedByImport(false);
    // No start issue is loaded here: the editor name must be in place once the window is
    // constructed.
    TMainForm next;
    EXPECT_EQ(Settings.EditorName.Str(), "/opt/other/editor");
}

TEST_F(SettingsFileWindowsTest, VersionItemShowsTheAboutWindowWithItsButton) {
    TMainForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quelba for Linux"));
    bool shown = false;
    TScopedDialogRunners runners(
        [&](QDialog& dialog) {
            auto* about = dynamic_cast<TAboutForm*>(&dialog);
            EXPECT_NE(about, nullptr);
            if (about == nullptr) return 0;
            dialog.show();
            // Read while the dialog is on screen; after the click on OK the button may no longer
            // be visible.
            shown = about->OKBtn->isVisible() && about->VerLabel->text().startsWith(QStringLiteral("Version "));
            about->OKBtn->click();
            return dialog.result();
        },
        nullptr);
    form.MenuBar.Action(QStringLiteral("N26"))->trigger();
    EXPECT_TRUE(shown);
}

}  // namespace
