#pragma once
// A small issue list in a temporary program folder, the local test server, and recorders
// for the message boxes, file choices and the window closing, for the acquisition
// window's tool tabs.
#include "core/main_ini.h"
#include "data/meigara_list.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TClosingWindow : public TNullKabukaDataServices {
public:
    int Closes = 0;
    void PostCloseWindow() override { ++Closes; }
};

class MakerToolsTest : public SmallFileTest {
protected:
    struct TIssue {
        int16_t Code;
        const char* Name;
        int8_t Gyoshu;
        int8_t Nikkei;
        int8_t Sijo;
    };
    // Index i + 1 holds Issues[i].
    static constexpr TIssue Issues[] = {
        {1301, "見本水産", 1, 0, 1},  {2001, "見本指数", 0, 0, 5},  {6758, "架空電子", 17, 1, 1},
        {7203, "見本自工", 5, 2, 1},  {8951, "見本ビル", 37, 0, 1}, {8952, "見本リート", 37, 0, 1},
        {9432, "見本通信", 32, 3, 1}, {9433, "架空通信", 32, 2, 1},
    };
    static int32_t IndexOf(int16_t code) {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(Issues)); ++i)
            if (Issues[i].Code == code) return i + 1;
        return 0;
    }

    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        Settings.TextDir = DirText();
        Settings.ChokanDir = DirText();
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(Issues)); ++i) {
            TMeigaraRec& rec = MeigaraList->Rec[i + 1];
            rec.Code = Issues[i].Code;
            rec.Name = Issues[i].Name;
            rec.FormalName = Issues[i].Name;
            rec.GyoshuCode = Issues[i].Gyoshu;
            MeigaraInfo->Rec[i + 1].NikkeiKind = Issues[i].Nikkei;
            MeigaraInfo->Rec[i + 1].Sijo = Issues[i].Sijo;
        }
        MeigaraCount = static_cast<int32_t>(std::size(Issues));
        KabukaDataView = TKabukaDataView{};
        KabukaDataState.Prompt.clear();
        SetFileChooser([this](const TFileRequest& request) {
            Requests.push_back(request);
            return Chosen;
        });
    }
    void TearDown() override {
        SetFileChooser(nullptr);
        server_.reset();
        SmallFileTest::TearDown();
    }

    TLocalHttpServer& Server() {
        if (!server_) server_ = std::make_unique<TLocalHttpServer>(Dir() / "site");
        return *server_;
    }
    // A site key of section "data" of the main settings file.
    static void SetSite(const char* key, const std::string& value) {
        TIniFile(MainIniFileName()).WriteString("data", key, value);
    }
    // A file of the program folder by its CP932 name, its letter case as the system finds it.
    std::string ReadFile(const std::string& name) const {
        std::string contents;
        EXPECT_TRUE(ReadWholeFile(SysPath(DirText() + "/" + name), contents)) << name;
        return contents;
    }
    void WriteFile(const std::string& name, const std::string& contents) const {
        ASSERT_TRUE(WriteFileAtomically(SysPath(DirText() + "/" + name), contents)) << name;
    }
    bool FileThere(const std::string& name) const {
        return std::filesystem::exists(SysPath(DirText() + "/" + name));
    }
    // A page as the portal sends it: UTF-8 with its byte-order mark.
    static std::string Utf8Page(const std::string& cp932) { return "\xEF\xBB\xBF" + Cp932ToUtf8(cp932); }

    TRecordingMessageHandler Messages;
    TClosingWindow Window;
    std::vector<TFileRequest> Requests;
    std::string Chosen;

private:
    TScopedMessageHandler scopedMessages_{&Messages};
    TScopedKabukaDataServices scopedWindow_{&Window};
    std::unique_ptr<TLocalHttpServer> server_;
};
