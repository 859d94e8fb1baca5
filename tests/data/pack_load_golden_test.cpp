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
    // The state runs on from call to call, so the result depends on the order of the calls as well
    // as on the bytes. Adding, dropping or swapping one call changes every golden figure.
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    // The length goes in ahead of the characters, so that neighbouring texts cannot run together:
    // "ab" then "c" hashes differently from "a" then "bc", and an empty text still leaves its
    // mark.
    void Text(std::string_view text) {
        const uint32_t n = static_cast<uint32_t>(text.size());
        Bytes(&n, sizeof n);
        Bytes(text.data(), text.size());
    }
    // Hashes the bytes of the value as it lies in memory, so a float counts by its exact bits: 0.0
    // and -0.0 compare equal but hash differently. T has to be a plain type without padding bytes.
    template <typename T>
    void Value(T v) { Bytes(&v, sizeof v); }
    // Mixes the upper half into the lower before cutting to 32 bits, so both halves count.
    uint32_t Get() const { return static_cast<uint32_t>(h_ ^ (h_ >> 32)); }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Everything one load leaves behind. File names are hashed below the program folder, which
// is a new temporary folder on every run.
uint32_t LoadHash(int32_t count, std::string_view programFolder) {
    THash h;
    h.Value(count);
    // Bars count from 1. Records behind the count are left out, so what they hold has no effect on
    // the hash.
    for (int32_t i = 1; i <= count; ++i) {
        const TKabukaRec& bar = KabukaData->Rec[i];
        h.Text(bar.Date.View());
        h.Text(bar.KenriDate.View());
        for (float v : {bar.Open, bar.High, bar.Low, bar.Close, bar.Dekidaka}) h.Value(v);
    }
    // All day slots go in, whatever the bar count. Anything still standing there from an earlier
    // load therefore counts too, which makes the order of issues and variants part of the figures.
    for (int32_t s = 0; s <= MaxDaySlotCount; ++s)
        for (float v : {DateYear->Slot[s], DateMonth->Slot[s], DateDay->Slot[s]}) h.Value(v);
    const TPackTable& t = *PackTable;
    h.Value(t.Count);
    // Takes entry 0 and the entries behind t.Count as well, so a write to the wrong place in the
    // table shows up.
    for (int32_t j = 0; j <= MaxPackFileCount; ++j) {
        std::string_view name = t.FileNames[j].View();
        // A name outside the program folder, or an empty one, is hashed whole; substr simply gives
        // a shorter text when the name is shorter than the prefix.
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

// The settings for one load. Its position in kVariants is also the column of its hash in TGolden,
// so new variants belong at the end, and moving one means moving its column in each golden row.
struct TLoadVariant {
    int32_t Mode;
    uint8_t AshiKind;
    bool HeikatuKenri;
    // Must not be null, since the test reads its first character to tell whether a list is given.
    const char* PackList;  // empty: the sample's own list
    // Counts from 1: with the list "Q02,Q01-Q03", 2 stands for "Q01-Q03".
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

// The fields stand in the order in which the test prints a row, so that printed rows can be used
// as initialisers in kGolden.
struct TGolden {
    int32_t Code;
    int32_t DailyBars;  // mode 0, daily
    // Equal figures within a row mean that the loads left the same state. Columns 0 and 1 differ
    // only in mode, and mode 1 leaves out days without trading: they agree for 1301 but not for
    // 1801. Columns 0 and 4 differ only in the rescaling, and 7203 is the one row where they
    // disagree.
    uint32_t Hash[kVariantCount];
};

// Taken from the loader as it stood before the rework; the hashes were taken again when the
// sample's last pack file got 20 spare day slots and again for its 5 spare issue slots (its
// bars did not change, only its block positions), and for the Nikkei average that took
// the place of the second issue.
const TGolden kGolden[] = {
    {1301, 1500, {0x17db2041, 0x17db2041, 0x4fbf4b78, 0x4fbf4b78, 0x17db2041, 0xc95a07c0, 0x557d916c, 0xf8fb39bb, 0x89221301}},
    {1010, 1500, {0x27bd7fcf, 0x27bd7fcf, 0x901b5030, 0x901b5030, 0x27bd7fcf, 0x6c478c7e, 0xc6108921, 0xb825069b, 0x8a1d5333}},
    {1605, 1500, {0xa4b869d9, 0xa4b869d9, 0x81d2c808, 0x81d2c808, 0xa4b869d9, 0xec6c305a, 0xb0897354, 0xe0c2ba12, 0x96c835c0}},
    {1801, 1500, {0x9c20ba51, 0xacac99a9, 0xc042d6b3, 0x254eef24, 0x9c20ba51, 0xcbfe4163, 0xc5ab9f81, 0x1081a666, 0xf0834733}},
    {1925, 1500, {0xa6e563ca, 0xa6e563ca, 0xa4cc8dd8, 0xa4cc8dd8, 0xa6e563ca, 0xc3b08e64, 0x6063327b, 0x6406694f, 0x4fd29b6e}},
    {2502, 1500, {0xd37efae5, 0xd13b401d, 0xac3c9a50, 0xea53904a, 0xd37efae5, 0xa8fce9eb, 0xee9b5988, 0x9d2ec7fe, 0x2a89f354}},
    {2914, 1500, {0x339fbc12, 0x339fbc12, 0x3bf7bb36, 0x3bf7bb36, 0x339fbc12, 0x5741f901, 0x834477f2, 0xffead975, 0x22bf27da}},
    {3382, 1500, {0xb5b15861, 0xb5b15861, 0x0cfe9fae, 0x0cfe9fae, 0xb5b15861, 0x3a4ace23, 0x9cf682cc, 0x869b6da8, 0xff960252}},
    {4063, 1500, {0xcad41cf2, 0xcad41cf2, 0x469fffd4, 0x469fffd4, 0xcad41cf2, 0xbe0eb323, 0x97328f95, 0xec7d0480, 0xd7a55307}},
    {4502, 1500, {0xc2167353, 0xc2167353, 0x25207124, 0x25207124, 0xc2167353, 0x4ba03bbe, 0xc538e0fe, 0xf89db9f4, 0x09000d8a}},
    {4661, 1500, {0xf89aa8de, 0xec2d253a, 0x49ac048e, 0x420acd42, 0xf89aa8de, 0x4fbcfd8b, 0x2d0dde1c, 0xeb128429, 0x061e9db2}},
    {5108, 1500, {0x9d96a1f2, 0x9d96a1f2, 0x0813b690, 0x0813b690, 0x9d96a1f2, 0x46a73f58, 0x7e0a368d, 0x0ba6498b, 0xcb819c34}},
    {5401, 1500, {0xb8e35990, 0xb8e35990, 0x844215e7, 0x844215e7, 0xb8e35990, 0x3fe59f78, 0x2f52d615, 0x2e07046a, 0x382b5784}},
    {6098, 1500, {0xe5c24ad4, 0xe5c24ad4, 0x9fcf39fc, 0x9fcf39fc, 0xe5c24ad4, 0xc5ecea93, 0x803c0a0e, 0x4870c988, 0x509381d7}},
    {6501, 1500, {0x28379454, 0x28379454, 0x6c5d98a4, 0x6c5d98a4, 0x28379454, 0xbf0a3f04, 0xe5f38814, 0x8ac40e92, 0x277319bd}},
    {6758, 1500, {0xd646a50b, 0xd646a50b, 0x2a749550, 0x2a749550, 0xd646a50b, 0xaacfbdb8, 0x885bf218, 0x1f0c0f3e, 0x49d2226a}},
    {6861, 1500, {0xf40ebc91, 0xf40ebc91, 0xd9bf6461, 0xd9bf6461, 0xf40ebc91, 0x2fb09cfa, 0x16dd8fba, 0x5cee613b, 0x2eb85865}},
    {6902, 1500, {0x6f452b6c, 0x479cf745, 0x79666561, 0xcde85ddf, 0x6f452b6c, 0x39329e56, 0xaaa02101, 0x6391e051, 0x8fd1c7a3}},
    {6954, 1500, {0xeb9d9d67, 0xeb9d9d67, 0x60faad8f, 0x60faad8f, 0xeb9d9d67, 0x09f233ee, 0x664048c7, 0xda0484e3, 0xef638cec}},
    {7203, 1500, {0xc57e8654, 0xc57e8654, 0xe443fc5e, 0xe443fc5e, 0x852b9773, 0x2cc7dfc6, 0xd5b0b29c, 0x90198666, 0xb3e952ef}},
    {7267, 1500, {0x60220498, 0x60220498, 0xd870a5a0, 0xd870a5a0, 0x60220498, 0x5aea9c6b, 0xde1da5fc, 0x8393017a, 0xbfbe5db8}},
    {7741, 1500, {0x17401167, 0x17401167, 0xb95520a3, 0xb95520a3, 0x17401167, 0x98c9b39b, 0xb4b292bd, 0x41f80c42, 0xeaca01ab}},
    {7974, 1500, {0x74b5fe59, 0x74b5fe59, 0xa648d4b6, 0xa648d4b6, 0x74b5fe59, 0x62d7919b, 0x5b52ef5a, 0x43fa0103, 0xf524191f}},
    {8001, 1500, {0x49600e61, 0x49600e61, 0x3ad56d02, 0x3ad56d02, 0x49600e61, 0xbd10ef28, 0x91825dbe, 0x9c89b1e4, 0x3a67d094}},
    {8031, 1500, {0x18ba85d7, 0x1d12b6c0, 0x78984524, 0x6f7c00c2, 0x18ba85d7, 0xcc39586d, 0x93d362a9, 0xa5864f24, 0xf676e25f}},
    {8058, 1500, {0x14b99b3c, 0x14b99b3c, 0x5b7f6c94, 0x5b7f6c94, 0x14b99b3c, 0xa28900cc, 0x7d4e271a, 0xca3e879c, 0xef08efe1}},
    {8306, 1500, {0xaf6ec7a7, 0xaf6ec7a7, 0x362bd651, 0x362bd651, 0xaf6ec7a7, 0x42083b01, 0xfc6fa07f, 0x42c66003, 0xf2a1a446}},
    {8316, 1500, {0x62007bc7, 0x62007bc7, 0xadfb60eb, 0xadfb60eb, 0x62007bc7, 0x26a9e5a7, 0xf9f2a216, 0xa0a17abd, 0x5ac008f8}},
    {8411, 1500, {0x0ecc3c59, 0x0ecc3c59, 0xf8b5174f, 0xf8b5174f, 0x0ecc3c59, 0xd9ac4ce1, 0x59d410b5, 0x0dc82b88, 0xfba854a9}},
    {8766, 1500, {0xf562bc1f, 0xf562bc1f, 0x342003b2, 0x342003b2, 0xf562bc1f, 0x873b5ec3, 0x32434169, 0xfbfac682, 0x670df727}},
    {9020, 1500, {0x2954379d, 0x2954379d, 0x7f989130, 0x7f989130, 0x2954379d, 0xa3e66d68, 0xaafce3da, 0x9bd430ff, 0x6dbfe91a}},
    {9432, 1500, {0x90938070, 0x11a3b68e, 0x2f3414c0, 0x7dc92ecf, 0x90938070, 0x950d6229, 0xf395c6b4, 0x054f0365, 0x393174d4}},
    {9433, 1500, {0xee014d91, 0xee014d91, 0xaac3b18f, 0xaac3b18f, 0xee014d91, 0x56c14c1e, 0xd135c5cf, 0x5105c565, 0x46cbd6d4}},
    {9983, 1500, {0x23a4acf6, 0x23a4acf6, 0x5b4804eb, 0x5b4804eb, 0x23a4acf6, 0x753d3268, 0xb5725e5c, 0x769af9ee, 0x9f5ecf9c}},
    {9984, 1500, {0x78915683, 0x78915683, 0x2d3ca6a2, 0x2d3ca6a2, 0x78915683, 0xccb53c73, 0x21c5b056, 0xa4958539, 0xf468c1d9}},
};

class PackLoadGolden : public RegistryFolderTest {};

// Loads each issue once per variant, builds a TGolden row from the results and compares it with
// the row of the same code. Mismatches are collected instead of ending the test, so one run
// reports every issue that changed.
TEST_F(PackLoadGolden, EveryIssueLoadsAsBefore) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    // Starts from default settings, so that nothing an earlier test left in the global record
    // survives where the ini sets no value.
    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_EQ(info.IssueCount, LoadMeigaraList());
    ASSERT_TRUE(LoadKenriIni());
    // The state after reading the ini is the starting point for each load below; it holds the
    // sample's own pack folder and pack list.
    const TSettingsRec loaded = Settings;
    const std::string folder = Program().string();
    const std::string q02 = JoinPath(loaded.QpacDir.View(), "Q02");

    std::string table;
    bool allMatch = true;
    for (int32_t n = 1; n <= info.IssueCount; ++n) {
        TGolden row{MeigaraList->Rec[n].Code, 0, {}};
        for (int v = 0; v < kVariantCount; ++v) {
            const TLoadVariant& variant = kVariants[v];
            // Undoes the variant before. Without it the list "Q02,Q01-Q03" of variant 7 would
            // still be set for variant 8, which expects the sample's own list.
            Settings = loaded;
            Settings.AshiKind = variant.AshiKind;
            if (*variant.PackList) Settings.QpacDayFile = variant.PackList;
            Settings.PackNo = variant.PackNo;
            // This flag lives outside Settings, so the reset above does not touch it and each
            // variant has to set it.
            MainState.mnHeikatuKenri = variant.HeikatuKenri;
            bool ok = false;
            const int32_t count = LoadKabukaData(variant.Mode, variant.NamedFile ? q02 : "", n, ok);
            EXPECT_TRUE(ok) << n << " " << v;
            row.Hash[v] = LoadHash(count, folder);
            // Variant 0 is the daily load in mode 0 that DailyBars stands for.
            if (v == 0) row.DailyBars = count;
        }
        // A row with four-digit code and count takes 18 characters in front, 9 x 12 - 2 = 106 for
        // the hashes and 4 at the end, 128 in all. Each further variant adds 12.
        char line[256];
        int len = std::snprintf(line, sizeof line, "    {%d, %d, {", row.Code, row.DailyBars);
        for (int v = 0; v < kVariantCount; ++v)
            len += std::snprintf(line + len, sizeof line - len, "%s0x%08x", v ? ", " : "", row.Hash[v]);
        std::snprintf(line + len, sizeof line - len, "}},\n");
        table += line;

        // Stays null for a code without a golden row; the comparison below then counts as a
        // mismatch and is not carried out on a null pointer.
        const TGolden* golden = nullptr;
        for (const TGolden& g : kGolden)
            if (g.Code == row.Code) golden = &g;
        const bool match = golden && golden->DailyBars == row.DailyBars &&
                           std::memcmp(golden->Hash, row.Hash, sizeof row.Hash) == 0;
        allMatch = allMatch && match;
        EXPECT_TRUE(match) << "issue " << row.Code << " loads differently: " << line;
    }
    // Prints all rows, the matching ones included, so the output is a complete table body.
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

    // One expected bar: Issue is the position in the issue list, not the code, and Bar the record
    // number, both from 1.
    struct TBar {
        int32_t Issue, Bar;
        const char* Date;
        float Open, High, Low, Close, Volume;
        const char* Kenri;
    };
    // Issue 20 closes at 3442 on the marked day and at 688 on the next, about a fifth, so the
    // older bars are expected unscaled. The rows of zeros are days without trading, which mode 0
    // keeps as dated bars.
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
        // Stops if the load gave fewer bars than wanted, since the record read next would then not
        // come from this load.
        ASSERT_GE(LoadKabukaData(0, "", want.Issue, ok), want.Bar);
        const TKabukaRec& bar = KabukaData->Rec[want.Bar];
        EXPECT_EQ(want.Date, bar.Date.View()) << want.Issue << " " << want.Bar;
        // Exact comparison works here: the figures are whole numbers below 2^24, which a float
        // holds without rounding.
        EXPECT_EQ(want.Open, bar.Open);
        EXPECT_EQ(want.High, bar.High);
        EXPECT_EQ(want.Low, bar.Low);
        EXPECT_EQ(want.Close, bar.Close);
        EXPECT_EQ(want.Volume, bar.Dekidaka);
        // An empty text means that the bar must carry no mark.
        EXPECT_EQ(want.Kenri, bar.KenriDate.View());
    }
    FreeMainState();
    Settings = saved;
}

}  // namespace
