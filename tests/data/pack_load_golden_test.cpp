// The loads of every issue of the sample folder, held against figures taken from the loader
// before its reading and decoding were reworked: bars, dates, rights-off marks, the day-slot
// dates and the per-file facts of the pack table must not move by a bit.
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/kenri_file.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// FNV-1a, folded to 32 bits for the table below.
class THash {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    void Text(std::string_view text) {
        const uint32_t n = static_cast<uint32_t>(text.size());
        Bytes(&n, sizeof n);
        Bytes(text.data(), text.size());
    }
    template <typename T>
    void Value(T v) { Bytes(&v, sizeof v); }
    uint32_t Get() const { return static_cast<uint32_t>(h_ ^ (h_ >> 32)); }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Everything one load leaves behind. File names are hashed below the program folder, which
// is a new temporary folder on every run.
uint32_t LoadHash(int32_t count, std::string_view programFolder) {
    THash h;
    h.Value(count);
    for (int32_t i = 1; i <= count; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        h.Text(bar.Date.View());
        h.Text(bar.KenriDate.View());
        for (float v : {bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka}) h.Value(v);
    }
    for (int32_t s = 0; s <= MaxDaySlotCount; ++s)
        for (float v : {DateYear->Slot[s], DateMonth->Slot[s], DateDay->Slot[s]}) h.Value(v);
    const TPackTable& t = *PackTable;
    h.Value(t.Count);
    for (int32_t j = 0; j <= MaxPackFileCount; ++j) {
        std::string_view name = t.FileNames[j].View();
        if (name.substr(0, programFolder.size()) == programFolder) name.remove_prefix(programFolder.size());
        h.Text(name);
        h.Value(t.BlockPos[j]);
        h.Value(t.BarsOfFile[j]);
        h.Text(t.FirstDate[j].View());
        h.Text(t.LastDate[j].View());
        h.Text(t.PackNames[j].View());
        h.Value(t.FilesPerRange[j]);
        h.Text(t.ListEntries[j].View());
        h.Value(t.DaySlots[j]);
        h.Value(t.MarketBytes[j]);
    }
    return h.Get();
}

struct TLoadVariant {
    int32_t Mode;
    uint8_t AshiKind;
    bool HeikatuKenri;
    const char* PackList;  // empty: the sample's own list
    int32_t PackNo;        // the list entry loaded
    bool NamedFile;        // load from "Q02" by name
};

// Every mode, daily and weekly bars, with and without the rights-off rescaling, a list that
// names a file the folder does not hold, and a load from one named file.
const TLoadVariant kVariants[] = {
    {0, 0, false, "", 1, false},        {1, 0, false, "", 1, false},
    {0, 1, false, "", 1, false},        {1, 1, false, "", 1, false},
    {0, 0, true, "", 1, false},         {1, 2, true, "", 1, false},
    {0, 0, false, "Q01-Q04", 1, false}, {1, 0, false, "Q02,Q01-Q03", 2, false},
    {0, 0, false, "", 1, true},
};
constexpr int kVariantCount = sizeof kVariants / sizeof kVariants[0];

struct TGolden {
    int32_t Code;
    int32_t DailyBars;  // mode 0, daily
    uint32_t Hash[kVariantCount];
};

// Taken from the loader as it stood before the rework; the hashes were taken again when the
// sample's last pack file got 20 spare day slots (its bars did not change).
const TGolden kGolden[] = {
    {1301, 1500, {0x1437b6fb, 0x1437b6fb, 0xc6af2d42, 0xc6af2d42, 0x1437b6fb, 0x1daf9384, 0x2f2c1712, 0xf8fb39bb, 0x89221301}},
    {1332, 1500, {0x8679e8ae, 0x8679e8ae, 0x5435d8db, 0x5435d8db, 0x8679e8ae, 0x13c65a67, 0x0e2c1dd6, 0xb51cc98e, 0x4a03a83d}},
    {1605, 1500, {0xad328bec, 0xad328bec, 0x65f9f6d7, 0x65f9f6d7, 0xad328bec, 0x3a70ebe8, 0x712ea39a, 0xe0c2ba12, 0x96c835c0}},
    {1801, 1500, {0x643a38ca, 0x8f67c24e, 0xdf638faa, 0xa4331284, 0x643a38ca, 0xee32e807, 0x8d9b6a1e, 0x1081a666, 0xf0834733}},
    {1925, 1500, {0x580006e4, 0x580006e4, 0xcbf34e3b, 0xcbf34e3b, 0x580006e4, 0xe1d92596, 0x22eca8c6, 0x6406694f, 0x4fd29b6e}},
    {2502, 1500, {0x4cb8439e, 0x5799b920, 0x9a18263d, 0x4f25d16d, 0x4cb8439e, 0xf65695d6, 0x57a5145f, 0x9d2ec7fe, 0x2a89f354}},
    {2914, 1500, {0xd65cbbe7, 0xd65cbbe7, 0x6476c536, 0x6476c536, 0xd65cbbe7, 0xaf941cdc, 0x8d0f0f3f, 0xffead975, 0x22bf27da}},
    {3382, 1500, {0x43bcbb0d, 0x43bcbb0d, 0x3897a481, 0x3897a481, 0x43bcbb0d, 0x451ac16f, 0x3be6bf81, 0x869b6da8, 0xff960252}},
    {4063, 1500, {0x2fff185d, 0x2fff185d, 0x485a060e, 0x485a060e, 0x2fff185d, 0x41646060, 0xbbf763ff, 0xec7d0480, 0xd7a55307}},
    {4502, 1500, {0x4ff200be, 0x4ff200be, 0x0e963f13, 0x0e963f13, 0x4ff200be, 0xc1b1a218, 0xa1dee0ff, 0xf89db9f4, 0x09000d8a}},
    {4661, 1500, {0x41e4cf6c, 0xe0b018b3, 0xdde326fa, 0xfcb8f88b, 0x41e4cf6c, 0xd71fdbb4, 0x3fb844fa, 0xeb128429, 0x061e9db2}},
    {5108, 1500, {0xe1f77ca4, 0xe1f77ca4, 0x9c1c4fb8, 0x9c1c4fb8, 0xe1f77ca4, 0x6ddbc806, 0xd1d0053e, 0x0ba6498b, 0xcb819c34}},
    {5401, 1500, {0x488d0631, 0x488d0631, 0x09e67686, 0x09e67686, 0x488d0631, 0xc4ffbf84, 0xb99387db, 0x2e07046a, 0x382b5784}},
    {6098, 1500, {0xaba11be7, 0xaba11be7, 0xe9afc773, 0xe9afc773, 0xaba11be7, 0x912d65b9, 0x31aca598, 0x4870c988, 0x509381d7}},
    {6501, 1500, {0x308de7cf, 0x308de7cf, 0xdc1d0c6d, 0xdc1d0c6d, 0x308de7cf, 0x11766db6, 0xf73d64dd, 0x8ac40e92, 0x277319bd}},
    {6758, 1500, {0x54704fa2, 0x54704fa2, 0x6f0d00a7, 0x6f0d00a7, 0x54704fa2, 0xd2974633, 0xd7c1de56, 0x1f0c0f3e, 0x49d2226a}},
    {6861, 1500, {0x7684e375, 0x7684e375, 0x6d0089ec, 0x6d0089ec, 0x7684e375, 0x331dc3eb, 0x1a8038c3, 0x5cee613b, 0x2eb85865}},
    {6902, 1500, {0x23a40927, 0x1c7835cb, 0x26f0af83, 0x1cba4d18, 0x23a40927, 0x7a3acb1d, 0x6ba0713b, 0x6391e051, 0x8fd1c7a3}},
    {6954, 1500, {0x391c763a, 0x391c763a, 0x66f77a70, 0x66f77a70, 0x391c763a, 0xa7367fe5, 0x649eb941, 0xda0484e3, 0xef638cec}},
    {7203, 1500, {0x5208383c, 0x5208383c, 0x9610f6e7, 0x9610f6e7, 0x894bc28b, 0x702ed381, 0x2260dfbf, 0x90198666, 0xb3e952ef}},
    {7267, 1500, {0x9e3d6d52, 0x9e3d6d52, 0x08ec4dde, 0x08ec4dde, 0x9e3d6d52, 0x925babc4, 0x7a659a3a, 0x8393017a, 0xbfbe5db8}},
    {7741, 1500, {0x92c9382f, 0x92c9382f, 0x3ea74777, 0x3ea74777, 0x92c9382f, 0xf5adc87e, 0x8cad6da5, 0x41f80c42, 0xeaca01ab}},
    {7974, 1500, {0xb0877d42, 0xb0877d42, 0x0a50418e, 0x0a50418e, 0xb0877d42, 0x2882cac9, 0x8d51699b, 0x43fa0103, 0xf524191f}},
    {8001, 1500, {0x0c3ff380, 0x0c3ff380, 0x5b10d4e3, 0x5b10d4e3, 0x0c3ff380, 0x7f2f316b, 0x62c78126, 0x9c89b1e4, 0x3a67d094}},
    {8031, 1500, {0x3e10a73a, 0xd6574692, 0x1d2a6153, 0xe94dbb72, 0x3e10a73a, 0x3ce3ba9d, 0x5b26c08a, 0xa5864f24, 0xf676e25f}},
    {8058, 1500, {0xe846cc1f, 0xe846cc1f, 0x2c21d2a0, 0x2c21d2a0, 0xe846cc1f, 0x7aef9de0, 0xa83b851c, 0xca3e879c, 0xef08efe1}},
    {8306, 1500, {0x5991222c, 0x5991222c, 0x5f4d11c6, 0x5f4d11c6, 0x5991222c, 0x85e91e95, 0xae0a440d, 0x42c66003, 0xf2a1a446}},
    {8316, 1500, {0x45155bc5, 0x45155bc5, 0x010b9674, 0x010b9674, 0x45155bc5, 0xde501134, 0xc420e3bd, 0xa0a17abd, 0x5ac008f8}},
    {8411, 1500, {0xaf522b3b, 0xaf522b3b, 0x28059d04, 0x28059d04, 0xaf522b3b, 0xbf3f8964, 0xd9e44670, 0x0dc82b88, 0xfba854a9}},
    {8766, 1500, {0x2ab2dfd7, 0x2ab2dfd7, 0xfd504330, 0xfd504330, 0x2ab2dfd7, 0x916938b9, 0x14173915, 0xfbfac682, 0x670df727}},
    {9020, 1500, {0xeec7b838, 0xeec7b838, 0x73f5bbef, 0x73f5bbef, 0xeec7b838, 0xc7a1cbd7, 0x12efc3ab, 0x9bd430ff, 0x6dbfe91a}},
    {9432, 1500, {0xf62cb579, 0x981ebe2b, 0x2d1a8b0a, 0xb2696a6e, 0xf62cb579, 0x58cca959, 0x694aba92, 0x054f0365, 0x393174d4}},
    {9433, 1500, {0x923f47f3, 0x923f47f3, 0x029a01f2, 0x029a01f2, 0x923f47f3, 0x69f20aef, 0x7f4ee4de, 0x5105c565, 0x46cbd6d4}},
    {9983, 1500, {0x4c350165, 0x4c350165, 0x0ef99f8a, 0x0ef99f8a, 0x4c350165, 0x5ea849c9, 0xacac78c5, 0x769af9ee, 0x9f5ecf9c}},
    {9984, 1500, {0x169bb434, 0x169bb434, 0x545f6a58, 0x545f6a58, 0x169bb434, 0x7900778b, 0x4d95c73a, 0xa4958539, 0xf468c1d9}},
};

class PackLoadGolden : public RegistryFolderTest {};

TEST_F(PackLoadGolden, EveryIssueLoadsAsBefore) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_EQ(info.IssueCount, LoadMeigaraList());
    ASSERT_TRUE(LoadKenriIni());
    const TSettingsRec loaded = Settings;
    const std::string folder = Program().string();
    const std::string q02 = JoinPath(loaded.QpacDir.View(), "Q02");

    std::string table;
    bool allMatch = true;
    for (int32_t n = 1; n <= info.IssueCount; ++n) {
        TGolden row{MeigaraList->Rec[n].Code, 0, {}};
        for (int v = 0; v < kVariantCount; ++v) {
            const TLoadVariant& variant = kVariants[v];
            Settings = loaded;
            Settings.AshiKind = variant.AshiKind;
            if (*variant.PackList) Settings.QpacDayFile = variant.PackList;
            Settings.PackNo = variant.PackNo;
            MainState.mnHeikatuKenri = variant.HeikatuKenri;
            bool ok = false;
            const int32_t count = LoadKabukaData(variant.Mode, variant.NamedFile ? q02 : "", n, ok);
            EXPECT_TRUE(ok) << n << " " << v;
            row.Hash[v] = LoadHash(count, folder);
            if (v == 0) row.DailyBars = count;
        }
        char line[256];
        int len = std::snprintf(line, sizeof line, "    {%d, %d, {", row.Code, row.DailyBars);
        for (int v = 0; v < kVariantCount; ++v)
            len += std::snprintf(line + len, sizeof line - len, "%s0x%08x", v ? ", " : "", row.Hash[v]);
        std::snprintf(line + len, sizeof line - len, "}},\n");
        table += line;

        const TGolden* golden = nullptr;
        for (const TGolden& g : kGolden)
            if (g.Code == row.Code) golden = &g;
        const bool match = golden && golden->DailyBars == row.DailyBars &&
                           std::memcmp(golden->Hash, row.Hash, sizeof row.Hash) == 0;
        allMatch = allMatch && match;
        EXPECT_TRUE(match) << "issue " << row.Code << " loads differently: " << line;
    }
    if (!allMatch) std::printf("%s", table.c_str());
    MainState.mnHeikatuKenri = false;
    FreeMainState();
    Settings = saved;
}

// A few bars in full, so that a change shows what moved and not only that something did.
TEST_F(PackLoadGolden, MarkedAndCorrectedBarsInFull) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_EQ(info.IssueCount, LoadMeigaraList());
    ASSERT_TRUE(LoadKenriIni());

    struct TBar {
        int32_t Issue, Bar;
        const char* Date;
        float Open, High, Low, Close, Volume;
        const char* Kenri;
    };
    const TBar bars[] = {
        {20, 749, "201117", 3346, 3430, 3299, 3386, 7629100, ""},
        {20, 750, "201118", 3399, 3451, 3364, 3442, 4129200, "201118"},
        {20, 751, "201119", 691, 699, 687, 688, 5093600, ""},
        {1, 1101, "220324", 4158, 4219, 4158, 4178, 5668100, ""},
        {1, 1500, "231004", 4262, 4326, 4210, 4301, 2973800, ""},
        {4, 14, "180123", 0, 0, 0, 0, 0, ""},
        {6, 301, "190228", 0, 0, 0, 0, 0, ""},
    };
    bool ok = false;
    for (const TBar& want : bars) {
        ASSERT_GE(LoadKabukaData(0, "", want.Issue, ok), want.Bar);
        const TKabukaRec& bar = KabukaData->Rec[want.Bar];
        EXPECT_EQ(want.Date, bar.Date.View()) << want.Issue << " " << want.Bar;
        EXPECT_EQ(want.Open, bar.Open);
        EXPECT_EQ(want.High, bar.High);
        EXPECT_EQ(want.Low, bar.Low);
        EXPECT_EQ(want.Close, bar.Close);
        EXPECT_EQ(want.Volume, bar.Dekidaka);
        EXPECT_EQ(want.Kenri, bar.KenriDate.View());
    }
    FreeMainState();
    Settings = saved;
}

}  // namespace
