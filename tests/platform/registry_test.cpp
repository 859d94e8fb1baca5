/*
 * Covers TRegistryIniFile, which keeps registry-style sections and keys in a Unicode key file
 * below the configuration folder. Several tests write through one object in an inner block and
 * read through a new one, so the values must have gone through the file and not just through
 * memory. Others put their own file contents in place, or block the folder, to see how reading and
 * saving cope.
 */
#include "platform/registry.h"

#include "fixtures/registry_fixture.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class RegistryTest : public RegistryFolderTest {
protected:
    std::string KeyFileText() const {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(KeyFile(), text));
        return text;
    }
};

// Texts go out as Unicode and come back as the same CP932 bytes, whatever QSettings
// escapes on the way (backslashes, 0x5C trail bytes, commas, quotes, leading '@').
TEST_F(RegistryTest, TextsComeBackByteForByte) {
    const std::vector<std::string> values = {
        "C:\\株価\\データ\\",           // backslash separators
        "表示ソフト\\能力",             // 0x5C as the trail byte of 表, ソ and 能
        "ﾃﾞｰﾀ/ｶﾌﾞ",                     // half-width katakana, single bytes
        "a,b , c",
        "\"quoted\"",
        "@Variant(x)",
        "  blanks  ",
        "key=value;[x]#",
        "",
    };
    {
        TRegistryIniFile reg;
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(reg.WriteString("directory", "v" + std::to_string(i), values[i]));
        ASSERT_TRUE(reg.UpdateFile());
    }
    const TRegistryIniFile reg;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(reg.ReadString("directory", "v" + std::to_string(i), "default"), values[i])
            << "value " << i;
    // The file itself holds Unicode, not the program's bytes.
    EXPECT_NE(KeyFileText().find(u8"株価"), std::string::npos);
}

TEST_F(RegistryTest, MissingValuesGiveTheDefault) {
    {
        const TRegistryIniFile reg;  // no file yet
        EXPECT_EQ(reg.ReadString("directory", "qpac", "既定"), "既定");
        EXPECT_EQ(reg.ReadInteger("data", "n", 7), 7);
        EXPECT_TRUE(reg.ReadBool("TMainform", "SmallIcon", true));
        EXPECT_FALSE(reg.ValueExists("directory", "qpac"));
    }
    {
        // No UpdateFile here: the values must have reached the file by the time the object is gone
        // at the end of the block.
        TRegistryIniFile reg;
        reg.WriteString("directory", "qpac", "q");
        reg.WriteString("data", "n", "12x");
        reg.WriteString("data", "empty", "");
    }
    const TRegistryIniFile reg;
    EXPECT_EQ(reg.ReadString("directory", "dpac", "d"), "d");   // missing key
    EXPECT_EQ(reg.ReadString("file", "qpac", "f"), "f");        // missing section
    EXPECT_EQ(reg.ReadString("", "qpac", "e"), "e");            // no names
    EXPECT_EQ(reg.ReadString("directory", "", "e"), "e");
    EXPECT_EQ(reg.ReadInteger("data", "n", 7), 7);              // not a number
    EXPECT_EQ(reg.ReadString("data", "empty", "x"), "");        // present and empty
    // Present but no number, so the integer default applies although ReadString gives the empty
    // text.
    EXPECT_EQ(reg.ReadInteger("data", "empty", 5), 5);
}

TEST_F(RegistryTest, NumbersAndSwitches) {
    {
        TRegistryIniFile reg;
        reg.WriteBool("TMainform", "SmallIcon", true);
        // Written as a difference because 2147483648 does not fit a 32-bit int; the value is the
        // lowest 32-bit integer.
        reg.WriteInteger("data", "low", -2147483647 - 1);
        reg.WriteString("data", "spaced", " 42 ");
        // One above the highest 32-bit integer, to be rejected on reading and not wrapped.
        reg.WriteString("data", "big", "2147483648");
    }
    const TRegistryIniFile reg;
    EXPECT_TRUE(reg.ReadBool("TMainform", "SmallIcon", false));
    EXPECT_EQ(reg.ReadInteger("data", "low", 0), -2147483647 - 1);
    EXPECT_EQ(reg.ReadInteger("data", "spaced", 0), 42);
    EXPECT_EQ(reg.ReadInteger("data", "big", 3), 3);  // out of range
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirSpelling) {
    {
        TRegistryIniFile reg;
        reg.WriteBool("TMainform", "SmallIcon", true);
    }
    {
        TRegistryIniFile reg;
        EXPECT_TRUE(reg.ReadBool("TMAINFORM", "smallicon", false));
        // Must change the existing entry. A second spelling beside it would leave the read below
        // to pick between true and false.
        reg.WriteBool("tmainform", "SMALLICON", false);
    }
    const TRegistryIniFile reg;
    EXPECT_FALSE(reg.ReadBool("TMainform", "SmallIcon", true));
    const std::string text = KeyFileText();
    EXPECT_NE(text.find("[TMainform]"), std::string::npos);
    EXPECT_NE(text.find("SmallIcon=0"), std::string::npos);
    EXPECT_EQ(text.find("tmainform"), std::string::npos);
    EXPECT_EQ(text.find("SMALLICON"), std::string::npos);
}

TEST_F(RegistryTest, KeyFileLivesInTheConfigurationFolder) {
    {
        TRegistryIniFile reg;
        EXPECT_EQ(reg.FilePath(), KeyFile());
        reg.WriteString("directory", "Root", "/x/");
    }
    EXPECT_TRUE(std::filesystem::exists(KeyFile()));
    // The program folder stays empty: nothing of the key file is written there.
    EXPECT_TRUE(std::filesystem::is_empty(Program()));
}

// A value that another tool wrote without quotes around its commas.
TEST_F(RegistryTest, HandEditedValuesAreRead) {
    std::filesystem::create_directories(KeyFile().parent_path());
    // QSettings takes an unquoted comma as a list separator, so /data/a,b arrives as two parts
    // that must be joined again.
    ASSERT_TRUE(WriteFileAtomically(KeyFile(), u8"[directory]\nsinyo=/data/a,b\nqpac=/q/\n"));
    const TRegistryIniFile reg;
    EXPECT_EQ(reg.ReadString("directory", "sinyo", ""), "/data/a,b");
    EXPECT_EQ(reg.ReadString("Directory", "QPAC", ""), "/q/");
}

TEST_F(RegistryTest, DamagedKeyFileReadsAsDefaults) {
    std::filesystem::create_directories(KeyFile().parent_path());
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length; as a plain C string it would end at the first
    // zero byte.
    const std::string junk = "[dir\0\xff\x81\n=\n[]\n\\\\\\\n\0\x82=\"\\x\n[directory\nqpac=\"open\n"s;
    ASSERT_TRUE(WriteFileAtomically(KeyFile(), junk));
    const TRegistryIniFile reg;
    EXPECT_EQ(reg.ReadString("data", "version", "none"), "none");
    (void)reg.ReadString("directory", "qpac", "");  // anything, but no fault
}

TEST_F(RegistryTest, UnwritableKeyReportsFailureAndKeepsNothingHalfDone) {
    // The configuration folder is a plain file: nothing can be created below it.
    const std::filesystem::path blocker = Root() / "blocker";
    ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
    // Set before the object is made, so that its file path lies below the plain file.
    PointConfigTo(blocker);
    TRegistryIniFile reg;
    reg.WriteString("directory", "qpac", "/q/");
    EXPECT_FALSE(reg.UpdateFile());
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(blocker, contents));
    // The failed save must not have replaced or emptied the file standing in the way.
    EXPECT_EQ(contents, "x");
}

}  // namespace
