#pragma once
// The list dialogs over a temporary program folder (also the data folder): a fresh main
// state, an empty master list, the condition record zeroed, messages recorded, and the
// three dialogs registered for ShowModalForm. Drive runs on the shown dialog in place of
// the user; the dialog's result is what its buttons left.
#include "controls/dialog_runner.h"
#include "data/meigara_list.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_dialogs.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/tanki_sign_work.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class ListDialogTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        *saved_ = Settings;
        Settings = TSettingsRec{};
        Settings.DataKind = 3;
        Settings.DataDir = PathText(Program());
        InitMainState();
        AllocateListBlocks();
        ClearMeigaraTables();
        AllocateTankiSignWork();
        *TankiSignWork = TTankiSignWork{};
        RegisterListDialogs(nullptr);
    }
    void TearDown() override {
        ClearMeigaraTables();
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    void AddIssue(int32_t index, int16_t code, const char* name, const char* formal,
                  int8_t sijo = 0, uint8_t haishi = 0) {
        TMeigaraRec& rec = MeigaraList->Rec[index];
        rec.Code = code;
        rec.Name = name;
        rec.FormalName = formal;
        rec.Haishi = haishi;
        MeigaraInfo->Rec[index].Sijo = sijo;
        if (index > MeigaraCount) MeigaraCount = index;
    }
    // Files by their CP932 names.
    std::string ReadFile(const char* name) const {
        std::string contents;
        ReadWholeFile(Program() / SysPath(name), contents);
        return contents;
    }
    void WriteFile(const char* name, const std::string& contents) const {
        ASSERT_TRUE(WriteFileAtomically(Program() / SysPath(name), contents));
    }
    static QString Q(const std::string& cp932) { return ToQt(cp932); }

    // Opens the dialog of that class through ShowModalForm with Drive as the user.
    template <class TForm>
    void Open(const char* formClass, const std::function<void(TForm&)>& drive) {
        TScopedDialogRunners runners(
            [&drive](QDialog& dialog) {
                dialog.show();
                QApplication::processEvents();
                if (auto* form = dynamic_cast<TForm*>(&dialog)) drive(*form);
                if (dialog.isVisible()) dialog.close();
                return dialog.result();
            },
            {});
        ASSERT_TRUE(ShowModalForm(formClass));
    }

    TRecordingMessageHandler Messages;

private:
    TScopedModalForms forms_;
    TScopedMessageHandler scopedMessages_{&Messages};
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};
