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

// Taken from the loader as it stood before the rework.
const TGolden kGolden[] = {
    {1301, 1500, {0x55d7f4af, 0x55d7f4af, 0xb5449e32, 0xb5449e32, 0x55d7f4af, 0xd0ab0b86, 0x595e7a70, 0xa8298e44, 0x626ff3cb}},
    {1332, 1500, {0x9186d178, 0x9186d178, 0xf751b6fd, 0xf751b6fd, 0x9186d178, 0xc46165b6, 0x64403fc2, 0x314e222f, 0x8466e745}},
    {1605, 1500, {0xb11280c9, 0xb11280c9, 0x93a31ed9, 0x93a31ed9, 0xb11280c9, 0x118d0507, 0xb2451f17, 0x6b65341c, 0xdc5a9338}},
    {1801, 1500, {0x015e81c0, 0x264d48dc, 0xf05f9a35, 0x77b2d0cf, 0x015e81c0, 0x880e4b86, 0x655533bc, 0x6c7d6399, 0xbff0877f}},
    {1925, 1500, {0x1fa34cda, 0x1fa34cda, 0xb2299cd7, 0xb2299cd7, 0x1fa34cda, 0x45ef7876, 0xd109568f, 0x8c2894ed, 0x1a547b2f}},
    {2502, 1500, {0x811e2d88, 0xf0b2db5f, 0xb686c30d, 0x9dc39b86, 0x811e2d88, 0x7a89efd0, 0x42161927, 0x5ab7b2b0, 0xb306e208}},
    {2914, 1500, {0xed216b8b, 0xed216b8b, 0xcd7f7ba1, 0xcd7f7ba1, 0xed216b8b, 0xb83a2c98, 0xc4a22e6c, 0x364593f1, 0x57b4c6a5}},
    {3382, 1500, {0xebbae0a4, 0xebbae0a4, 0x300fcd16, 0x300fcd16, 0xebbae0a4, 0x0f9a5938, 0x0b33251c, 0x6f69c980, 0x8f48a64c}},
    {4063, 1500, {0xe1930043, 0xe1930043, 0xfedd91ca, 0xfedd91ca, 0xe1930043, 0xc4e262ab, 0x5c6986e8, 0x1ff245f4, 0x7cfb9dc5}},
    {4502, 1500, {0xf14fb999, 0xf14fb999, 0x665c9909, 0x665c9909, 0xf14fb999, 0x5f73f53f, 0x1e43bad3, 0x76ed7383, 0x3fda1916}},
    {4661, 1500, {0xee3d5edd, 0xdc5efffa, 0x41a15262, 0x0df1706d, 0xee3d5edd, 0xc3b1dfbf, 0x08bb8a0d, 0xdf0c6023, 0x4200f609}},
    {5108, 1500, {0x816bdd74, 0x816bdd74, 0xe16c548c, 0xe16c548c, 0x816bdd74, 0x1509a6ba, 0x0749ce4f, 0xfaa5a031, 0xd8956008}},
    {5401, 1500, {0xafbdc912, 0xafbdc912, 0x40c27e19, 0x40c27e19, 0xafbdc912, 0xeca36ea7, 0xe9ec13cb, 0xc1999d3f, 0xc29285f5}},
    {6098, 1500, {0x7799e40d, 0x7799e40d, 0xd6a179ef, 0xd6a179ef, 0x7799e40d, 0xa93fe3a8, 0xe50ca8b0, 0x8ef76edf, 0x3e721e94}},
    {6501, 1500, {0x2984e615, 0x2984e615, 0xbc76a0ea, 0xbc76a0ea, 0x2984e615, 0x2d9212c8, 0x3b65d57e, 0xdf83ddb0, 0x0fb4ec16}},
    {6758, 1500, {0x77b72caa, 0x77b72caa, 0xa6210a66, 0xa6210a66, 0x77b72caa, 0x8de3b7e9, 0x98e58c3c, 0x7b445dc3, 0xd99f0638}},
    {6861, 1500, {0x5ba73888, 0x5ba73888, 0x0e9dd1af, 0x0e9dd1af, 0x5ba73888, 0x6322f03f, 0xcc931691, 0x7fe213c6, 0xe131bc3d}},
    {6902, 1500, {0xaf8bbf53, 0x5a0b306f, 0x58b5da70, 0x23b57eb1, 0xaf8bbf53, 0xc1794b8f, 0x300a8ee3, 0xf3fef382, 0xe25c60bc}},
    {6954, 1500, {0x0bd9abcb, 0x0bd9abcb, 0xc196d1e2, 0xc196d1e2, 0x0bd9abcb, 0xf59ddf2f, 0xd0322122, 0x029689f0, 0x3588121b}},
    {7203, 1500, {0x0220e711, 0x0220e711, 0x0943c70d, 0x0943c70d, 0x6b375592, 0x43e8d0ca, 0x07c8f11e, 0xf6dc3f20, 0x92ff9d1f}},
    {7267, 1500, {0xea6c2f01, 0xea6c2f01, 0x544ba646, 0x544ba646, 0xea6c2f01, 0xbfc1bb63, 0x7531f2ba, 0x975a2f1c, 0x51558e3d}},
    {7741, 1500, {0x5b9130db, 0x5b9130db, 0x949f0da1, 0x949f0da1, 0x5b9130db, 0x953e7c56, 0xc1488bf6, 0x7689d1a7, 0xd88f2a2f}},
    {7974, 1500, {0x4ccba118, 0x4ccba118, 0xbd54244e, 0xbd54244e, 0x4ccba118, 0xf8fb4151, 0xa7e8d85f, 0x76b84ff5, 0x15aa3521}},
    {8001, 1500, {0xad072f9f, 0xad072f9f, 0x758d5303, 0x758d5303, 0xad072f9f, 0x4c78333a, 0x7a0adfdf, 0x83f1f3f0, 0x5b66cfea}},
    {8031, 1500, {0xb43750f6, 0xad9206cf, 0x52405686, 0x3dbe3819, 0xb43750f6, 0xa02c1bfc, 0x954da8a6, 0xfe034c45, 0xb5e9e086}},
    {8058, 1500, {0x2e7b0ad3, 0x2e7b0ad3, 0x5e567f06, 0x5e567f06, 0x2e7b0ad3, 0x0682de9b, 0xaf268452, 0x196e277a, 0x028fb4c3}},
    {8306, 1500, {0xcf873583, 0xcf873583, 0xd61a5dcd, 0xd61a5dcd, 0xcf873583, 0x708c9a77, 0x9d303e3b, 0xcd9a2e4d, 0xc07c2856}},
    {8316, 1500, {0x522ea8c4, 0x522ea8c4, 0x70a4f620, 0x70a4f620, 0x522ea8c4, 0x73b2ebae, 0x376ed7b6, 0x4a0591dc, 0xf6603d7c}},
    {8411, 1500, {0x308b9809, 0x308b9809, 0xa80361fb, 0xa80361fb, 0x308b9809, 0x89c99dc5, 0x9263601a, 0x459c1c4e, 0x93b4c31a}},
    {8766, 1500, {0xc829f772, 0xc829f772, 0xa7d7658c, 0xa7d7658c, 0xc829f772, 0xad4db834, 0x2fcb3927, 0xd40ed7e9, 0xd66512a0}},
    {9020, 1500, {0x9cdcb34d, 0x9cdcb34d, 0x1ff225e7, 0x1ff225e7, 0x9cdcb34d, 0x9423363f, 0x1bbc7fd3, 0x4b89ab9a, 0xba695f72}},
    {9432, 1500, {0x271500c6, 0xdb1444af, 0xfdaa789b, 0xdf77f5bd, 0x271500c6, 0x81fa2221, 0x9d6cd26e, 0xb71b295c, 0x0594e2a3}},
    {9433, 1500, {0xc1c356c0, 0xc1c356c0, 0xc7399ac6, 0xc7399ac6, 0xc1c356c0, 0xfb719532, 0xf357933c, 0x10fe5971, 0xa24e2ded}},
    {9983, 1500, {0x64d6e89d, 0x64d6e89d, 0xcab425e6, 0xcab425e6, 0x64d6e89d, 0xf5b4485f, 0x0839e564, 0x378aa767, 0x95d80405}},
    {9984, 1500, {0x5f9b3a3e, 0x5f9b3a3e, 0x81c800ee, 0x81c800ee, 0x5f9b3a3e, 0xe6b426c0, 0x7409a1a5, 0x64c53585, 0x777d68da}},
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
