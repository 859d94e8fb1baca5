#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(TextCodec, Cp932RoundTripsThroughUtf8AndQt) {
    // "表" has 0x5C as its second byte; "\" stays a backslash (Microsoft's table).
    const std::string text = "表示\\ｱｲ円";
    EXPECT_EQ(std::string("\x95\x5C", 2), text.substr(0, 2));
    std::string utf8 = Cp932ToUtf8(text);
    EXPECT_EQ(std::string(u8"表示\\ｱｲ円"), utf8);
    EXPECT_EQ(text, Utf8ToCp932(utf8));
    EXPECT_EQ(text, FromQt(ToQt(text)));
    EXPECT_EQ(QStringLiteral(u"表示\\ｱｲ円"), ToQt(text));
}

TEST(TextCodec, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ("a?b", Utf8ToCp932("a\xF0\x9F\x98\x80" "b"));    // emoji: not in CP932
    EXPECT_EQ("a?b", Utf8ToCp932("a\xC3" "b"));                 // cut sequence
    EXPECT_EQ("a?", Cp932ToUtf8("a\x82"));                       // lead byte at the end
    EXPECT_EQ("?", Utf16ToCp932(u"\U0001F600"));
    EXPECT_EQ("あ", Utf16ToCp932(u"あ"));
    EXPECT_EQ("あ", ConvertToCp932("\xA4\xA2", "EUC-JP"));
}

TEST(TextCodec, UpperCasesOnlyAsciiLettersOutsideDoubleByteCharacters) {
    // "ア" is 83 41 and "ａ" is 82 81: their trail bytes must not change.
    EXPECT_EQ("/SMALLICON", Cp932Upper("/smallIcon"));
    EXPECT_EQ("アa", std::string(Cp932Upper("アa")).substr(0, 2) + "a");
    EXPECT_EQ(std::string("\x83\x61" "A"), Cp932Upper("\x83\x61" "a"));
}

TEST(SysPath, ConvertsSeparatorsAndFindsNamesThatDifferInCase) {
    fs::path dir = fs::temp_directory_path() / "quelba_syspath_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "kabu.lst") << "x";
    std::ofstream(dir / u8"表.txt") << "x";
    std::ofstream(dir / "Data" / "q07") << "x";
    std::ofstream(dir / "Data" / "aB") << "x";
    std::string base = PathText(dir);

    EXPECT_EQ(dir / "Data" / "kabu.lst", SysPath(base + "\\DATA\\Kabu.lst"));
    EXPECT_EQ(dir / u8"表.txt", SysPath(base + "/表.txt"));
    // A missing name keeps the text it was given.
    EXPECT_EQ(dir / "Data" / "New.lst", SysPath(base + "/data/New.lst"));
    EXPECT_TRUE(SysPath("").empty());
    // Only the last name cased otherwise or missing, under folders as written or not.
    const struct {
        const char* Given;
        fs::path Found;
    } cases[] = {
        {"/Data/KABU.LST", dir / "Data" / "kabu.lst"},
        {"/Data/none.lst", dir / "Data" / "none.lst"},
        {"/Data/../Data/Kabu.lst", dir / "Data" / ".." / "Data" / "kabu.lst"},
        {"/DATA/../Data/kabu.LST", dir / "Data" / ".." / "Data" / "kabu.lst"},
        {"/data/", dir / "Data" / ""},
        {"/Data/kabu.lst/x", dir / "Data" / "kabu.lst" / "x"},
        // Names of one or two letters, there in another case or not at all.
        {"/Data/Q07", dir / "Data" / "q07"},
        {"/Data/Q08", dir / "Data" / "Q08"},
        {"/Data/ab", dir / "Data" / "aB"},
        {"/Data/AC", dir / "Data" / "AC"},
        {"/DATA/q08", dir / "Data" / "q08"},
        {"/Data/q07/x", dir / "Data" / "q07" / "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Found.native(), SysPath(base + c.Given).native()) << c.Given;
    fs::remove_all(dir);
}

TEST(SysPath, OfAMissingNameIsWhatSysPathGives) {
    fs::path dir = fs::temp_directory_path() / "quelba_syspath_missing_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "kabu.lst") << "x";
    std::ofstream(dir / "Data" / "q07") << "x";
    std::ofstream(dir / "Data" / "aB") << "x";
    std::ofstream(dir / "Data" / "q10") << "x";
    // Names that an open finds missing although they are there: links to nothing, one
    // of them beside another case of its name.
    fs::create_symlink(dir / "nowhere", dir / "Data" / "Q09");
    fs::create_symlink(dir / "nowhere", dir / "Data" / "Q10");
    const std::string base = PathText(dir);
    for (const char* given : {"/Data/Q07", "/Data/Q08", "/Data/ab", "/Data/AC", "/DATA/q08",
                              "/DATA/Kabu.lst", "/Data/none.lst", "/Data/Q09", "/Data/Q10",
                              "/None/Q01", "/Data/q07/x", "/data/"})
        EXPECT_EQ(SysPath(base + given).native(), SysPathOfMissing(base + given).native()) << given;
    EXPECT_TRUE(SysPathOfMissing("").empty());
    fs::remove_all(dir);
}
