/*
 * Exercises the INI classes on real files and compares the resulting bytes, since layout, comments
 * and line ends matter as much as the values. A test usually puts raw bytes on disk, reads or
 * writes through an object, then looks at the file again. TIniFile writes each change to the file
 * at once, while TMemIniFile keeps changes to itself until UpdateFile. Texts are CP932, so some
 * double-byte characters are chosen for trail bytes that equal ASCII punctuation or letters.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The file at path does not exist until a test puts it
// there or writes through an object, which the missing-file test relies on.
class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quelba_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "Quelba.ini";
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    void Put(const fs::path& p, const std::string& bytes) {
        // Binary mode keeps CR and LF as given, and the temporary stream closes at the end of the
        // statement, so the bytes are on disk before the caller goes on.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Bytes(const fs::path& p) {
        std::string contents;
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // method returns a string.
        EXPECT_TRUE(ReadWholeFile(p, contents));
        return contents;
    }
    fs::path dir;
    fs::path path;
};

TEST_F(IniFile, Cp932TextsRoundTripByteForByte) {
    // "表" and "ソ" end in 0x5C, the backslash code, and "ゾ" in 0x5D, the "]" code:
    // nothing may treat them as those characters.
    ASSERT_EQ(std::string("\x95\x5C"), std::string("表"));
    ASSERT_EQ(std::string("\x83\x5C"), std::string("ソ"));
    ASSERT_EQ(std::string("\x83\x5D"), std::string("ゾ"));
    // In ゾーン the second byte is the code of "]"; a search byte by byte would end the section name
    // there, after one byte. The key 表 likewise ends in the backslash code right before its "=".
    const std::string before = "; 設定\r\n[色指定]\r\n表=ソフト\\表\r\n[ゾーン]\r\nk=1\r\n";
    Put(path, before);
    {
        TIniFile ini(path);
        EXPECT_EQ("ソフト\\表", ini.ReadString("色指定", "表", ""));
        EXPECT_EQ("1", ini.ReadString("ゾーン", "k", ""));
        EXPECT_EQ((std::vector<std::string>{"色指定", "ゾーン"}), ini.ReadSections());
        EXPECT_TRUE(ini.WriteString("表示", "表", "予定表"));
        EXPECT_TRUE(ini.WriteString("色指定", "表", "表ソ"));
    }
    EXPECT_EQ("; 設定\r\n[色指定]\r\n表=表ソ\r\n[ゾーン]\r\nk=1\r\n[表示]\r\n表=予定表\r\n",
              Bytes(path));
    TMemIniFile again(path);
    EXPECT_EQ("予定表", again.ReadString("表示", "表", ""));
    EXPECT_EQ("表ソ", again.ReadString("色指定", "表", ""));
}

TEST_F(IniFile, NamesMatchWhateverTheAsciiCase) {
    Put(path, "[Data]\r\noresendot=5\r\n[表Sec]\r\nKey表=x\r\n");
    TIniFile ini(path);
    // Blanks around the given names are ignored too, but the whole name must match: 表 does not
    // find 表Sec.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"data", "oresenDot", "5"},   {"DATA", "ORESENDOT", "5"}, {" data ", " oresendot ", "5"},
        {"表sec", "key表", "x"},       {"表SEC", "KEY表", "x"},     {"表", "key表", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ini.ReadString(c.section, c.key, "none")) << c.section << c.key;
    }
    // A write finds the line in any case and keeps the file's spelling of the key, so no second
    // oresendot appears.
    EXPECT_TRUE(ini.WriteString("DATA", "ORESENDOT", "6"));
    EXPECT_EQ("[Data]\r\noresendot=6\r\n[表Sec]\r\nKey表=x\r\n", Bytes(path));
}

TEST_F(IniFile, TrailBytesOfDoubleByteCharactersAreNotFolded) {
    // "ア" is 0x83 0x41 and "ヂ" 0x83 0x61: folding the trail byte would make them one name.
    ASSERT_EQ(std::string("\x83\x41"), std::string("ア"));
    ASSERT_EQ(std::string("\x83\x61"), std::string("ヂ"));
    Put(path, "[ア]\r\nア=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ("1", ini.ReadString("ア", "ア", "none"));
    EXPECT_EQ("none", ini.ReadString("ア", "ヂ", "none"));
    EXPECT_FALSE(ini.SectionExists("ヂ"));
    // Counts as a new key: it is added below ア=1 instead of replacing that value.
    EXPECT_TRUE(ini.WriteString("ア", "ヂ", "2"));
    EXPECT_EQ("[ア]\r\nア=1\r\nヂ=2\r\n", Bytes(path));
}

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
    {
        TIniFile ini(path);
        EXPECT_EQ("def", ini.ReadString("data", "key", "def"));
        EXPECT_EQ(7, ini.ReadInteger("data", "key", 7));
        EXPECT_TRUE(ini.ReadBool("data", "key", true));
        EXPECT_DOUBLE_EQ(2.5, ini.ReadFloat("data", "key", 2.5));
        EXPECT_FALSE(ini.SectionExists("data"));
        EXPECT_TRUE(ini.ReadSections().empty());
        EXPECT_TRUE(ini.ReadSection("data").empty());
    }
    EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";

    Put(path, "[data]\r\nempty=\r\nblank=   \r\n");
    TMemIniFile ini(path);
    EXPECT_EQ("def", ini.ReadString("data", "missing", "def"));
    EXPECT_EQ("def", ini.ReadString("other", "empty", "def"));
    EXPECT_EQ("", ini.ReadString("data", "empty", "def")) << "present but empty is not absent";
    EXPECT_EQ("", ini.ReadString("data", "blank", "def"));
    EXPECT_EQ(7, ini.ReadInteger("data", "empty", 7));
    EXPECT_FALSE(ini.ReadBool("data", "empty", false));
}

// Each row is read three ways. Integers take a sign and a 0x or $ prefix; hex may fill 32 bits, so
// $FFFFFFFF gives -1, while $100000000 needs 33 and gives the default, as does decimal 2147483648.
// Reals take no hex, and nan, 1e999 and a decimal comma give the default. Only the text 0 gives
// false here; with a default of true, a failed conversion and a nonzero number look alike.
TEST_F(IniFile, ValuesConvertOrGiveTheDefault) {
    struct Case {
        const char* text;
        int32_t integer;  // default 77
        bool boolean;     // default true
        double real;      // default -1
    } cases[] = {
        {"12", 12, true, 12},
        {"-5", -5, true, -5},
        {"+7", 7, true, 7},
        {"0", 0, false, 0},
        {"0x1F", 31, true, -1},
        {"0XfF", 255, true, -1},
        {"$FF", 255, true, -1},
        {"$FFFFFFFF", -1, true, -1},
        {"-$10", -16, true, -1},
        {"2147483647", 2147483647, true, 2147483647.0},
        {"-2147483648", INT32_MIN, true, -2147483648.0},
        {"2147483648", 77, true, 2147483648.0},
        {"$100000000", 77, true, -1},
        {"0x", 77, true, -1},
        {"12a", 77, true, -1},
        {"yes", 77, true, -1},
        {"1.5", 77, true, 1.5},
        {"-0.25", 77, true, -0.25},
        {".5", 77, true, 0.5},
        {"1e3", 77, true, 1000},
        {"1,5", 77, true, -1},
        {"nan", 77, true, -1},
        {"1e999", 77, true, -1},
        {"\"42\"", 42, true, 42},
    };
    std::string file = "[v]\r\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "k" + std::to_string(i) + "=" + cases[i].text + "\r\n";
    Put(path, file);
    TMemIniFile ini(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string key = "k" + std::to_string(i);
        EXPECT_EQ(cases[i].integer, ini.ReadInteger("v", key, 77)) << cases[i].text;
        EXPECT_EQ(cases[i].boolean, ini.ReadBool("v", key, true)) << cases[i].text;
        EXPECT_DOUBLE_EQ(cases[i].real, ini.ReadFloat("v", key, -1)) << cases[i].text;
    }

    TIniFile out(dir / "out.ini");
    EXPECT_TRUE(out.WriteInteger("n", "int", -123456));
    EXPECT_TRUE(out.WriteBool("n", "on", true));
    EXPECT_TRUE(out.WriteBool("n", "off", false));
    // The text must be short yet exact: 0.1 is stored as "0.1", and the read below is compared
    // with EXPECT_EQ, so it must return the identical double.
    EXPECT_TRUE(out.WriteFloat("n", "real", 0.1));
    EXPECT_EQ("[n]\r\nint=-123456\r\non=1\r\noff=0\r\nreal=0.1\r\n", Bytes(dir / "out.ini"));
    EXPECT_EQ(-123456, out.ReadInteger("n", "int", 0));
    EXPECT_TRUE(out.ReadBool("n", "on", false));
    EXPECT_FALSE(out.ReadBool("n", "off", true));
    EXPECT_EQ(0.1, out.ReadFloat("n", "real", 0));
}

// Blanks around the value go first, then one pair of equal quotes, so blanks inside the quotes
// stay. A lone quote has no partner and is kept, and doubled quotes lose only the outer pair. The
// line is split at its first "=", so k=a=b has the value a=b.
TEST_F(IniFile, BlanksAreTrimmedAndOnePairOfQuotesIsRemoved) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"k=plain", "plain"},
        {"  k  =  spaced out \t", "spaced out"},
        {"k=\"quoted\"", "quoted"},
        {"k='single'", "single"},
        {"k=\"  kept inside  \"", "  kept inside  "},
        {"k=\"\"", ""},
        {"k=\"", "\""},
        {"k=\"mixed'", "\"mixed'"},
        {"k=\"\"twice\"\"", "\"twice\""},
        {"k=a=b", "a=b"},
        {"k=\"表\"", "表"},
    };
    for (const Case& c : cases) {
        Put(path, std::string("[s]\r\n") + c.line + "\r\n");
        TIniFile ini(path);
        EXPECT_EQ(c.expected, ini.ReadString("s", "k", "none")) << c.line;
        EXPECT_EQ(std::vector<std::string>{std::string("k=") + c.expected},
                  ini.ReadSectionValues("s"))
            << c.line;
    }
}

TEST_F(IniFile, ReadValuesAreCutTo2047BytesWithoutSplittingACharacter) {
    const std::string ascii(3000, 'a');
    std::string kanji;  // 2046 single bytes, then double-byte characters across the limit
    kanji.append(2046, 'b');
    // The first 表 fills bytes 2047 and 2048, so a plain cut at 2047 would leave half of it; the
    // result must stop at 2046.
    for (int i = 0; i < 10; ++i) kanji += "表";
    // With its quotes this value is 2049 bytes long. It comes back whole, so the quotes must be
    // removed before the limit is applied.
    const std::string exact(2047, 'c');
    Put(path, "[s]\r\nascii=" + ascii + "\r\nkanji=" + kanji + "\r\nquoted=\"" + exact +
                  "\"\r\n");
    TMemIniFile ini(path);
    EXPECT_EQ(std::string(2047, 'a'), ini.ReadString("s", "ascii", ""));
    EXPECT_EQ(std::string(2046, 'b'), ini.ReadString("s", "kanji", ""));
    EXPECT_EQ(exact, ini.ReadString("s", "quoted", ""));

    // Writes keep the whole value in the file; only reading cuts.
    EXPECT_TRUE(ini.WriteString("s", "long", ascii));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_NE(std::string::npos, Bytes(path).find("long=" + ascii + "\r\n"));
}

// Shared by the two layout tests: it has a key with blanks around it, a line without "=", a
// section holding only a comment, and a last line without an end.
const char* const kLayout =
    "; settings\r\n"
    "[data]\r\n"
    "a=1\r\n"
    "; about b\r\n"
    "  B = 2\r\n"
    "junk line\r\n"
    "c=3\r\n"
    "\r\n"
    "[empty]\r\n"
    "; nothing yet\r\n"
    "\r\n"
    "[flag]\r\n"
    "x=9";  // no line end at the end of the file

TEST_F(IniFile, ReplacingAKeyKeepsLineOrderAndComments) {
    Put(path, kLayout);
    TIniFile ini(path);
    // The rewritten line takes the file's spelling B but loses its blanks: "  B = 2" becomes
    // "B=20".
    EXPECT_TRUE(ini.WriteString("DATA", "b", "20"));
    // The last line had no line end and gets none: a replacement leaves the end of the line as it
    // was.
    EXPECT_TRUE(ini.WriteString("flag", "X", "10"));
    EXPECT_EQ(
        "; settings\r\n[data]\r\na=1\r\n; about b\r\nB=20\r\njunk line\r\nc=3\r\n\r\n"
        "[empty]\r\n; nothing yet\r\n\r\n[flag]\r\nx=10",
        Bytes(path));
    EXPECT_EQ("20", ini.ReadString("data", "b", ""));
    EXPECT_FALSE(ini.ValueExists("data", "junk line"));
}

TEST_F(IniFile, MissingKeysGoToTheEndOfTheirSectionAndMissingSectionsToTheEnd) {
    Put(path, kLayout);
    TMemIniFile ini(path);
    // Goes after c=3 and before the blank line, so the gap above the next section stays.
    EXPECT_TRUE(ini.WriteString("data", "d", "4"));
    EXPECT_TRUE(ini.WriteString("Empty", "e", "5"));
    // x=9 must first gain a line end, or the new key would run on as part of its value.
    EXPECT_TRUE(ini.WriteString("flag", "y", "8"));
    EXPECT_TRUE(ini.WriteString("新規", "k", "v"));
    EXPECT_EQ(kLayout, Bytes(path)) << "nothing written before UpdateFile";
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(
        "; settings\r\n[data]\r\na=1\r\n; about b\r\n  B = 2\r\njunk line\r\nc=3\r\nd=4\r\n\r\n"
        "[empty]\r\n; nothing yet\r\ne=5\r\n\r\n[flag]\r\nx=9\r\ny=8\r\n[新規]\r\nk=v\r\n",
        Bytes(path));
}

TEST_F(IniFile, LineEndsOfTheFileAreKeptAndNewFilesUseCrLf) {
    TIniFile fresh(path);
    EXPECT_TRUE(fresh.WriteString("s", "k", "v"));
    EXPECT_EQ("[s]\r\nk=v\r\n", Bytes(path));

    fs::path unix = dir / "unix.ini";
    Put(unix, "[s]\nk=v\n[t]\r\nx=1");
    TIniFile ini(unix);
    EXPECT_EQ("v", ini.ReadString("s", "k", ""));
    EXPECT_EQ("1", ini.ReadString("t", "x", ""));
    // Added lines end in LF here, although the [t] line ends in CR LF and keeps that. The
    // unfinished x=1 is ended with LF before [u] follows.
    EXPECT_TRUE(ini.WriteString("s", "n", "w"));
    EXPECT_TRUE(ini.WriteString("u", "a", "b"));
    EXPECT_EQ("[s]\nk=v\nn=w\n[t]\r\nx=1\n[u]\na=b\n", Bytes(unix));
}

// A lone CR ends a line as LF and CR LF do, so a value never holds one that a write would
// cut off: what is read writes back unchanged, and what is written reads back as written.
TEST_F(IniFile, ALoneCrEndsALineForReadingAndWriting) {
    fs::path second = dir / "Quelba2.ini";
    const std::string before = "[rankingup]\r\n1=高値更新\r出来高\r\n2=x\r[s]\rk=v";
    Put(second, before);
    TIniFile ini(second);
    EXPECT_EQ("高値更新", ini.ReadString("rankingup", "1", ""));
    EXPECT_EQ("x", ini.ReadString("rankingup", "2", ""));
    EXPECT_EQ("v", ini.ReadString("s", "k", ""));
    // Writes back just what was read; the file must stay identical, including the lone CR that
    // ends the line and the 出来高 line behind it.
    ini.WriteString("rankingup", "1", ini.ReadString("rankingup", "1", ""));
    ini.WriteString("rankingup", "2", ini.ReadString("rankingup", "2", ""));
    EXPECT_EQ(before, Bytes(second));

    EXPECT_TRUE(ini.WriteString("s", "cr", "a\rb"));
    EXPECT_EQ("a", ini.ReadString("s", "cr", "")) << Bytes(second);
    // A new object reads the file from disk, showing that the key next to the cut value is intact.
    EXPECT_EQ("v", TIniFile(second).ReadString("s", "k", ""));
}

TEST_F(IniFile, SectionQueriesAndRemoval) {
    Put(path,
        "[one]\r\nk1=\"a\"\r\n; note\r\nK2 = b \r\nloose\r\n\r\n"
        "[two]\r\nz=1\r\n"
        "[ONE]\r\nhidden=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), ini.ReadSections());
    EXPECT_EQ((std::vector<std::string>{"k1", "K2"}), ini.ReadSection("One"));
    EXPECT_EQ((std::vector<std::string>{"k1=a", "K2=b"}), ini.ReadSectionValues("one"));
    EXPECT_TRUE(ini.SectionExists("TWO"));
    EXPECT_TRUE(ini.ValueExists("one", "k2"));
    EXPECT_FALSE(ini.ValueExists("one", "loose")) << "a line without = is no key";
    EXPECT_FALSE(ini.ValueExists("one", "; note"));
    EXPECT_FALSE(ini.ValueExists("one", "hidden")) << "the first of two sections counts";
    EXPECT_FALSE(ini.ValueExists("three", "z"));

    EXPECT_TRUE(ini.DeleteKey("ONE", "K1"));
    // Deleting a key that is not there succeeds, since the wanted state already holds; the same
    // goes for erasing an absent section.
    EXPECT_TRUE(ini.DeleteKey("one", "absent"));
    EXPECT_FALSE(ini.ValueExists("one", "k1"));
    EXPECT_EQ("[one]\r\n; note\r\nK2 = b \r\nloose\r\n\r\n[two]\r\nz=1\r\n[ONE]\r\nhidden=1\r\n",
              Bytes(path));

    // Both [one] and [ONE] must go: with only the first removed, hidden=1 would come into view
    // under the same name.
    EXPECT_TRUE(ini.EraseSection("one"));
    EXPECT_TRUE(ini.EraseSection("absent"));
    EXPECT_FALSE(ini.SectionExists("one")) << "every section of the name goes";
    EXPECT_EQ("[two]\r\nz=1\r\n", Bytes(path));
}

TEST_F(IniFile, WriteThroughAndBufferedObjectsSeeTheFile) {
    TIniFile a(path);
    TIniFile b(path);
    EXPECT_EQ("", b.ReadString("s", "k", ""));
    EXPECT_TRUE(a.WriteString("s", "k", "1"));
    EXPECT_EQ("1", b.ReadString("s", "k", "")) << "a write is in the file at once";
    // b must add to what the file holds now; writing from its own earlier view would lose k=1.
    EXPECT_TRUE(b.WriteString("s", "j", "2"));
    EXPECT_EQ("2", a.ReadString("s", "j", ""));

    TMemIniFile mem(path);
    EXPECT_TRUE(mem.WriteString("s", "k", "3"));
    // The object sees its own pending change at once, while a still reads 1 from the file.
    EXPECT_EQ("3", mem.ReadString("s", "k", ""));
    EXPECT_EQ("1", a.ReadString("s", "k", ""));
    EXPECT_TRUE(mem.UpdateFile());
    EXPECT_EQ("3", a.ReadString("s", "k", ""));
    EXPECT_EQ("[s]\r\nk=3\r\nj=2\r\n", Bytes(path));
}

TEST_F(IniFile, FailedWritesLeaveTheOldFileWholeAndAreReported) {
    // The folder is missing.
    TIniFile nowhere(dir / "none" / "a.ini");
    EXPECT_FALSE(nowhere.WriteString("s", "k", "v"));
    EXPECT_FALSE(nowhere.LastError().empty());
    EXPECT_EQ("def", nowhere.ReadString("s", "k", "def"));
    EXPECT_FALSE(fs::exists(dir / "none"));

    // The target is a folder.
    fs::create_directory(dir / "folder.ini");
    TIniFile folder(dir / "folder.ini");
    EXPECT_FALSE(folder.WriteString("s", "k", "v"));
    EXPECT_FALSE(folder.LastError().empty());
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));

    // An existing file whose replacement cannot be created (the temporary name beside it
    // is too long): the file and the next read stay as they were.
    fs::path longName = dir / (std::string(250, 'n') + ".ini");
    const std::string old = "[s]\r\nk=old\r\n";
    Put(longName, old);
    TIniFile existing(longName);
    EXPECT_FALSE(existing.WriteString("s", "k", "new"));
    EXPECT_FALSE(existing.WriteString("s", "added", "x"));
    EXPECT_EQ(old, Bytes(longName));
    // Neither failed write may linger in the object: reads show the file's value, not the refused
    // one.
    EXPECT_EQ("old", existing.ReadString("s", "k", ""));
    EXPECT_FALSE(existing.ValueExists("s", "added"));
    EXPECT_FALSE(existing.LastError().empty());
    existing.ClearError();
    EXPECT_TRUE(existing.LastError().empty());

    // Buffered: a failed UpdateFile keeps the changes, and a later one writes them.
    Put(path, old);
    TMemIniFile mem(path);
    EXPECT_TRUE(mem.WriteString("s", "k", "new"));
    // Moving the folder makes the target path vanish without touching the pending change; it must
    // be moved back before the retry and for TearDown to find it.
    fs::rename(dir, dir.string() + "_away");
    EXPECT_FALSE(mem.UpdateFile());
    EXPECT_FALSE(mem.LastError().empty());
    fs::rename(dir.string() + "_away", dir);
    EXPECT_EQ(old, Bytes(path));
    EXPECT_TRUE(mem.UpdateFile());
    EXPECT_EQ("[s]\r\nk=new\r\n", Bytes(path));
}

// A name is refused when the file would not give it back: a=b would read as key a, ;k as a
// comment, a blank name as no key, and a line break would start a new section.
TEST_F(IniFile, NamesThatCannotBeReadBackAreRefusedAndLineBreaksEndAValue) {
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("s", "a=b", "v"));
    EXPECT_FALSE(ini.WriteString("s", "  ", "v"));
    EXPECT_FALSE(ini.WriteString("s", ";k", "v"));
    EXPECT_FALSE(ini.WriteString("s\r\n[t]", "k", "v"));
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_FALSE(fs::exists(path));

    // Unlike a name, a value with a line break is accepted and shortened, so x=injected never
    // becomes a key.
    EXPECT_TRUE(ini.WriteString("s", "k", "line1\r\nx=injected"));
    EXPECT_EQ("line1", ini.ReadString("s", "k", ""));
    EXPECT_FALSE(ini.ValueExists("s", "x"));
    EXPECT_EQ("[s]\r\nk=line1\r\n", Bytes(path));
}

TEST_F(IniFile, Cp932FileNamesAreResolvedToTheFilesOnDisk) {
    const std::string name = PathText(dir) + "/設定.ini";
    {
        TIniFile ini(name);
        EXPECT_TRUE(ini.WriteString("s", "k", "v"));
        EXPECT_EQ(name, ini.FileName());
    }
    EXPECT_TRUE(fs::exists(dir / fs::u8path(u8"設定.ini")));

    Put(path, "[s]\r\nk=found\r\n");
    // No file of this spelling was written; the existing Quelba.ini must be found instead of the
    // read falling back to the default.
    TMemIniFile differentCase(PathText(dir) + "/QUELBA.INI");
    EXPECT_EQ("found", differentCase.ReadString("s", "k", ""));
}
