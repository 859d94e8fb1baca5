/*
 * Checks how a fixed-column text table is read into RitcTable and how a name is then looked up by
 * its numeric code. Each test writes its own RITC.CFG into the program folder, reads it by bare
 * name and looks at the entries and at RitcCodeToName. The table outlives a single read, so what
 * one read leaves stays visible until the next.
 */
#include "chart/ritc_cfg.h"
#include "fixtures/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

class RitcCfgTest : public RegistryFolderTest {
protected:
    void Write(const std::string& text) {
        std::ofstream(Program() / "RITC.CFG", std::ios::binary) << text;
    }
    static std::string Blanks(size_t n) { return std::string(n, ' '); }
};

TEST_F(RitcCfgTest, FixedColumnsFillTheEntries) {
    std::memset(RitcTable, 0, sizeof RitcTable);
    EXPECT_EQ("", RitcCodeToName(12));  // before any read
    // Offsets in this line: the names start at 0 and 20, the codes at 40 and 44, Tokyo at 52 and
    // the number at 69.
    const std::string silver = "SILVER" + Blanks(14) + "SILVER-FUT" + Blanks(10) + "012" + " " + "013" +
                               Blanks(5) + "Tokyo" + Blanks(12) + "12" + " ";
    Write("; names of the contract months\r\n\r\n" + silver + "\r\n" + Blanks(20) + "GOLD" + Blanks(16) +
          "011 014\r\n" + "PLATINUM" + Blanks(32) + "012\r\n");
    ASSERT_TRUE(ReadRitcCfg("RITC.CFG"));
    const TRitcRec& r = RitcTable[0];
    EXPECT_EQ("SILVER", r.Name1.Str());
    EXPECT_EQ("SILVER-FUT", r.Name2.Str());
    EXPECT_EQ("012", r.Code1.Str());
    EXPECT_EQ("013", r.Code2.Str());
    // The digits at offset 69 count twice: Name3 keeps them as text, Num reads them as 12.
    EXPECT_EQ("Tokyo" + Blanks(12) + "12", r.Name3.Str());
    EXPECT_EQ(12, static_cast<int32_t>(r.Num));
    // Blank first columns: the second name serves for both; a short line leaves the rest empty.
    EXPECT_EQ("GOLD", RitcTable[1].Name1.Str());
    EXPECT_EQ("GOLD", RitcTable[1].Name2.Str());
    EXPECT_EQ("", RitcTable[1].Name3.Str());
    EXPECT_EQ(0, static_cast<int32_t>(RitcTable[1].Num));
    EXPECT_EQ("", RitcTable[3].Name1.Str());
    // The first entry of a code wins.
    EXPECT_EQ("SILVER", RitcCodeToName(12));
    EXPECT_EQ("GOLD", RitcCodeToName(11));
    EXPECT_EQ("", RitcCodeToName(99));
}

TEST_F(RitcCfgTest, AtMostFiftyEntriesAndLongLinesAreCut) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        char code[4];
        std::snprintf(code, sizeof code, "%03d", i + 1);
        // Name and padding together fill 40 columns, so the code lands at offset 40; the 300
        // blanks stretch the line to 343 characters, which must still give one entry.
        text += "N" + std::to_string(i + 1) + Blanks(39 - std::to_string(i + 1).size()) + code + Blanks(300) + "\n";
    }
    Write(text);
    ASSERT_TRUE(ReadRitcCfg("RITC.CFG"));
    EXPECT_EQ("N50", RitcTable[49].Name1.Str());
    EXPECT_EQ("", RitcCodeToName(51));
    EXPECT_EQ("N50", RitcCodeToName(50));
}

TEST_F(RitcCfgTest, AMissingFileLeavesAnEmptyTable) {
    Write("SILVER" + Blanks(34) + "012\n");
    ASSERT_TRUE(ReadRitcCfg("RITC.CFG"));
    // The failed read must also drop the SILVER entry loaded just before.
    EXPECT_FALSE(ReadRitcCfg("NONE.CFG"));
    EXPECT_EQ("", RitcCodeToName(12));
}

}  // namespace
