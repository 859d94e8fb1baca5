#include "download/post_install.h"

#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/record_files.h"
#include "data/small_file_fixture.h"
#include "download/verup_state.h"
#include "fixtures/sinyo_fixture.h"
#include "platform/ini_file.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class PostInstallTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        VerupState = TVerupState{};
        Settings.SinyoDir = DirText() + "/SINYO";
        Settings.GyosekiDir = DirText() + "/GYOSEKI";
        std::filesystem::create_directories(Dir() / "SINYO");
        std::filesystem::create_directories(Dir() / "GYOSEKI");
    }
    void TearDown() override {
        VerupState = TVerupState{};
        SmallFileTest::TearDown();
    }

    void WriteSinyo(const std::vector<int16_t>& codes) {
        std::string bytes;
        for (int16_t code : codes) {
            const TSinyoRec rec = MakeSinyoFixtureRec(code, {{"240517", 100, 50}});
            bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
        }
        Write("SINYO/Sinyo.DAT", bytes);
    }
    void WriteKigyo(const std::vector<std::pair<int16_t, int16_t>>& codeKinds) {
        std::string bytes;
        for (const auto& [code, kind] : codeKinds) {
            TKigyoRec rec{};
            rec.Code = code;
            rec.SinyoKind = kind;
            bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
        }
        Write("GYOSEKI/Kigyo.dat", bytes);
    }

    struct TEntry {
        int16_t Code;
        int16_t Kind;
        int32_t SinyoRecNo;
        int32_t KigyoRecNo;
    };
    void WriteKabuList(const std::vector<TEntry>& entries) {
        ClearMeigaraTables();
        int i = 0;
        for (const TEntry& e : entries) {
            ++i;
            MeigaraList->Rec[i].Code = e.Code;
            MeigaraList->Rec[i].Name = "N" + std::to_string(e.Code);
            MeigaraInfo->Rec[i].TaishakuKind = e.Kind;
            MeigaraInfo->Rec[i].SinyoRecNo = e.SinyoRecNo;
            MeigaraInfo->Rec[i].KigyoRecNo = e.KigyoRecNo;
        }
        Settings.DataKind = 5;
        ASSERT_TRUE(SaveKabuList(true, DirText()));
        Settings.DataKind = 3;
        ClearMeigaraTables();
    }
    std::vector<TEntry> ReadKabuList() {
        Settings.DataKind = 5;
        const int32_t n = LoadKabuList(DirText());
        std::vector<TEntry> out;
        for (int32_t i = 1; i <= n; ++i)
            out.push_back({MeigaraList->Rec[i].Code, MeigaraInfo->Rec[i].TaishakuKind,
                           MeigaraInfo->Rec[i].SinyoRecNo, MeigaraInfo->Rec[i].KigyoRecNo});
        return out;
    }
};

TEST_F(PostInstallTest, PackNamesAndRanges) {
    for (const char* name : {"K01", "q99", "Q10", "k08"}) EXPECT_TRUE(IsPackFileName(name)) << name;
    for (const char* name : {"K00", "Q1", "Q100", "X01", "QA1", ""}) EXPECT_FALSE(IsPackFileName(name)) << name;
    struct {
        const char* Text;
        int32_t Low, High;
    } cases[] = {{"K03-K07", 3, 7}, {"K05", 5, 0}, {"Q12-Q24", 12, 24}, {"Q1-Q2-Q3", 0, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        int32_t low = -1, high = -1;
        ParsePackRange(c.Text, low, high);
        EXPECT_EQ(low, c.Low) << c.Text;
        EXPECT_EQ(high, c.High) << c.Text;
    }
}

TEST_F(PostInstallTest, NewPackFileWidensTheListOfItsKind) {
    struct {
        const char* Key;
        const char* List;
        const char* Name;
        const char* Expected;
        bool Logged;
    } cases[] = {
        {"dpac_day_file", "K03-K07", "K08", "K03-K08", true},
        {"dpac_day_file", "K03-K07", "k02", "K02-K07", true},
        {"dpac_day_file", "K03-K07", "K04", "K03-K07", true},
        {"qpac_day_file", "Q00,Q30", "Q31", "Q00,Q30-Q31", true},
        {"qpac_day_file", "Q12", "Q11", "Q11-Q12", true},
        {"qpac_day_file", "Q00,Q12-Q24", "Q25", "Q00,Q12-Q25", true},
        {"qpac_day_file", "Q01,Q02,Q03,Q04-Q05", "Q06", "Q01,Q02,Q03,Q04-Q05", false},
        {"qpac_day_file", "Q01-Q05", "KABU.LST", "Q01-Q05", false},
    };
    for (const auto& c : cases) {
        VerupState.Log.clear();
        Write("Quelba.ini", std::string("[file]\r\n") + c.Key + "=" + c.List + "\r\n");
        AddPackFileToSettings(c.Name);
        const TMemIniFile ini(Dir() / "Quelba.ini");
        EXPECT_EQ(ini.ReadString("file", c.Key, "?"), c.Expected) << c.List << " + " << c.Name;
        const auto& field = std::string(c.Key) == "qpac_day_file" ? Settings.QpacDayFile : Settings.DpacDayFile;
        if (IsPackFileName(c.Name)) EXPECT_EQ(field.Str(), c.Expected);
        EXPECT_EQ(VerupState.Log.size(), c.Logged ? 1u : 0u) << c.List << " + " << c.Name;
    }
    VerupState.Log.clear();
    Write("Quelba.ini", "[file]\r\ndpac_day_file=K03-K07\r\n");
    AddPackFileToSettings("K04");
    ASSERT_EQ(VerupState.Log.size(), 1u);
    EXPECT_EQ(VerupState.Log[0].Text, "株価ﾌｧｲﾙ追加 : K04をﾊﾟﾗﾒｰﾀに追加。");
    EXPECT_EQ(VerupState.Log[0].Color, clBlue);
}

TEST_F(PostInstallTest, MarginRecordsRelinkOnlyMarginIssues) {
    WriteSinyo({1301, 7203, 6758});
    WriteKabuList({{1301, 0x12, 0, 0}, {7203, 0x02, 5, 0}, {9999, 0x04, 3, 0}, {6758, 0, 17, 0}});
    RelinkRecordNumbers("sinyo.dat");
    EXPECT_EQ(Settings.DataKind, 3);
    const std::vector<TEntry> list = ReadKabuList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].SinyoRecNo, 1);
    EXPECT_EQ(list[1].SinyoRecNo, 2);
    EXPECT_EQ(list[2].SinyoRecNo, 0);   // no record of its code
    EXPECT_EQ(list[3].SinyoRecNo, 17);  // not a margin issue: kept
}

TEST_F(PostInstallTest, CompanyRecordsRelinkAndBringTheMarginKind) {
    WriteSinyo({7203});
    WriteKigyo({{6758, 0x10}, {7203, 0x02}});
    WriteKabuList({{7203, 0x02, 0, 0}, {6758, 0, 0, 9}, {9999, 0x04, 0, 7}});
    RelinkRecordNumbers("");
    const std::vector<TEntry> list = ReadKabuList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].KigyoRecNo, 2);
    EXPECT_EQ(list[0].Kind, 0x02);
    EXPECT_EQ(list[0].SinyoRecNo, 1);
    EXPECT_EQ(list[1].KigyoRecNo, 1);
    EXPECT_EQ(list[1].Kind, 0x10);
    EXPECT_EQ(list[2].KigyoRecNo, 0);
    EXPECT_EQ(list[2].Kind, 0x04);  // no record: the kind stays
}

TEST_F(PostInstallTest, UnreadableRecordFileLeavesTheListAlone) {
    WriteKabuList({{7203, 0x02, 5, 6}, {6758, 0x02, 8, 9}});
    const std::string before = Read("kabu.lst") + Read("Userkabu.ini");
    RelinkRecordNumbers("SINYO.DAT");  // no Sinyo.DAT at all
    EXPECT_EQ(Read("kabu.lst") + Read("Userkabu.ini"), before);
    WriteSinyo({6758, 7203});
    {
        TScopedRecordReadFault fault;
        RelinkRecordNumbers("");
    }
    EXPECT_EQ(Read("kabu.lst") + Read("Userkabu.ini"), before);
    RelinkRecordNumbers("SINYO.DAT");
    EXPECT_NE(Read("kabu.lst") + Read("Userkabu.ini"), before);
}

}  // namespace
