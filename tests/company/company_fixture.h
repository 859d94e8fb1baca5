/*
 * Gives the company-file tests a private folder and known global state. SetUp copies Settings
 * before replacing them, then points the results folder and QUELBA_HOME at the temporary folder.
 * Tests put record files there with the write helpers, let the code under test open them, and pick
 * records out of the bytes with RecordAt. TearDown closes the files first and restores Settings
 * last.
 */
#pragma once
// A fresh program folder with a results folder "gyoseki" per test, data kind 3, a cleared
// master list, the message recorder and a fixed date (15 November 2025). Settings, the
// company-file state and the buffers are put back afterwards.
#include "core/today.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "fixtures/scoped_env.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The steps below all build on this folder, so a failure ends the set-up here.
        ASSERT_TRUE(tmp_.isValid());
        savedSettings_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        Settings.DataKind = 3;
        Settings.KigyoDataFlag = true;
        std::filesystem::create_directory(Dir() / "gyoseki");
        Settings.GyosekiDir = GyosekiText();
        programFolder_.emplace("QUELBA_HOME", Dir().string());
        AllocateListBlocks();
        ClearMeigaraTables();
        // The order matters: TearDown puts the four flags back by their position in this array.
        saved_ = {MainState.KigyoDataOpen, MainState.Kigyo2DataOpen, MainState.Kigyo3DataOpen,
                  MainState.KigyoLinkPending};
        savedIndex_ = MainState.MeigaraIndex;
        MainState.KigyoDataOpen = MainState.Kigyo2DataOpen = MainState.Kigyo3DataOpen = true;
        ClearBuffers();
    }
    void TearDown() override {
        // The temporary folder still exists at this point, as tmp_ is removed with the fixture
        // object after TearDown.
        CloseKigyoFiles();
        ClearBuffers();
        KigyoIndex = 0;
        ClearMeigaraTables();
        MainState.KigyoDataOpen = saved_[0];
        MainState.Kigyo2DataOpen = saved_[1];
        MainState.Kigyo3DataOpen = saved_[2];
        MainState.KigyoLinkPending = saved_[3];
        MainState.MeigaraIndex = savedIndex_;
        programFolder_.reset();
        Settings = *savedSettings_;
    }

    // Zeroing by bytes is valid only as long as the three records remain plain data without owning
    // members.
    static void ClearBuffers() {
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
        std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
    }
    std::filesystem::path Dir() const { return std::filesystem::path(tmp_.path().toStdString()); }
    std::filesystem::path Gyoseki() const { return Dir() / "gyoseki"; }
    std::string GyosekiText() const { return PathText(Gyoseki()); }

    // The count grows to the highest index set and does not shrink, so issues can be set in any
    // order.
    static void SetIssue(int32_t index, int16_t code, const char* name = "") {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = name;
        if (index > MeigaraCount) MeigaraCount = index;
    }
    std::string ReadGyoseki(const std::string& name) const {
        std::string bytes;
        ReadWholeFile(Gyoseki() / name, bytes);
        return bytes;
    }
    void WriteGyoseki(const std::string& name, const std::string& bytes) const {
        // The name may contain a subfolder, which is created first.
        std::filesystem::create_directories((Gyoseki() / name).parent_path());
        // A failed ASSERT leaves this helper but not the calling test, which carries on.
        ASSERT_TRUE(WriteFileAtomically(Gyoseki() / name, bytes));
    }
    // A results-folder file by its CP932 name (Japanese names differ from their bytes on disk).
    void WriteNamed(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(WriteFileAtomically(SysPath(GyosekiText() + "/" + name), bytes));
    }
    // Joins the records exactly as they lie in memory, so TRec must be trivially copyable.
    template <class TRec>
    static std::string Bytes(const std::vector<TRec>& records) {
        std::string bytes;
        for (const TRec& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        return bytes;
    }
    // Record numbers start at 1: number 2 begins at byte sizeof rec. A record that is cut short or
    // past the end comes back zeroed, so a test sees empty fields and not a read error.
    template <class TRec>
    static TRec RecordAt(const std::string& bytes, int32_t recNo) {
        TRec rec{};
        const std::size_t at = static_cast<std::size_t>(recNo - 1) * sizeof rec;
        if (at + sizeof rec <= bytes.size()) std::memcpy(&rec, bytes.data() + at, sizeof rec);
        return rec;
    }
    static TKigyoRec CompanyRecord(int16_t code, int16_t sinyoKind = 0) {
        TKigyoRec rec{};
        rec.Code = code;
        rec.SinyoKind = sinyoKind;
        return rec;
    }
    // The chain is indexed from 1 to 6, but the returned vector starts at 0.
    static std::vector<std::string> Periods(const TKessanSlots& chain) {
        std::vector<std::string> periods;
        for (int32_t k = 1; k <= 6; ++k) periods.push_back(chain[k].Kessanki.Str());
        return periods;
    }

    TRecordingMessageHandler recorder;

private:
    QTemporaryDir tmp_;
    std::unique_ptr<TSettingsRec> savedSettings_;
    std::optional<TScopedEnv> programFolder_;
    // Being declared after recorder, it is destroyed earlier, so the handler is taken out while
    // recorder still exists.
    TScopedMessageHandler scopedHandler_{&recorder};
    TScopedToday today_{2025, 11, 15};
    std::array<bool, 4> saved_{};
    int32_t savedIndex_ = 0;
};
