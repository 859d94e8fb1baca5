/*
 * Calls the text and number builtins of the macro language through their handlers and compares the
 * text or the error message that comes back. A table of calls covers ordinary results, positions
 * before the start and beyond the end, and missing arguments. Separate tests cover the search in
 * Shift-JIS text, which must not mistake half a character for a match, and the names registered
 * for the C and the Pascal style. The last test writes real files and moves the allowed folders
 * through the global Settings to see what ReadText accepts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../data/small_file_fixture.h"
#include "builtins_fixture.h"
#include "macro/builtins_core.h"
#include "macro/builtins_file_text.h"
#include "macro/builtins_text.h"

namespace {

// A row whose Error is null must have a Text, because the loop then compares the result with it.
// Where Error is set, Text is not looked at and stays null.
struct TTextCase {
    TBuiltinHandler Handler;
    const char* Name;
    std::vector<TArg> Args;
    const char* Text;   // expected result, when no error
    const char* Error;  // expected message, or none
};

// The two styles count differently: Copy, Pos and Ord start at 1, while substr, index and ord
// start at 0. So "cde" in "abcdef" is position 3 for Copy but 2 for substr, and a search without a
// hit gives 0 from Pos but -1 from index.
TEST(BuiltinsText, ResultsAndErrors) {
    TTestOwner rules(true);
    // A start before the first character is moved to it and the length is kept, so Copy at -4 with
    // length 2 still gives "ab". Beyond the end Copy gives an empty text, whereas substr reports
    // an error. Round takes halves to the even number: 2.5 gives 2 and 3.5 gives 4. Chr wraps by
    // 256, so 321 and -191 both become 65, "A". Length counts bytes, which makes 3 of a
    // double-byte character and "a".
    const TTextCase cases[] = {
        {BuiltinCopyPascal, "Copy", {S("abcdef"), N(3), N(3)}, "cde", nullptr},
        {BuiltinCopyPascal, "Copy", {S("abcdef"), N(10), N(3)}, "", nullptr},
        {BuiltinCopyPascal, "Copy", {S("abcdef"), N(-4), N(2)}, "ab", nullptr},
        {BuiltinCopyPascal, "Copy", {S("abcdef"), N(5)}, "ef", nullptr},
        {BuiltinCopyPascal, "Copy", {S("abcdef"), N(2), N(-1)}, "", nullptr},
        {BuiltinCopyPascal, "Copy", {S("abc")}, nullptr, "引数が 2 個以上必要です: Copy関数"},
        {BuiltinSubstrC, "substr", {S("abcdef"), N(2), N(3)}, "cde", nullptr},
        {BuiltinSubstrC, "substr", {S("abcdef"), N(4), N(30)}, "ef", nullptr},
        {BuiltinSubstrC, "substr", {S("abcdef"), N(-2), N(2)}, "ab", nullptr},
        {BuiltinSubstrC, "substr", {S("abcdef"), N(6)}, nullptr, "第2引数は第1引数の文字数より小さくなければなりません:substr"},
        {BuiltinSubstrC, "substr", {S("abc")}, nullptr, "引数が 2 個以上必要です: substr関数"},
        {BuiltinIndexC, "index", {S("abcabc"), S("c"), N(3)}, "5", nullptr},
        {BuiltinIndexC, "index", {S("abcabc"), S("c")}, "2", nullptr},
        {BuiltinIndexC, "index", {S("abcabc"), S("x")}, "-1", nullptr},
        {BuiltinIndexC, "index", {S("abcabc"), S("")}, "-1", nullptr},
        {BuiltinIndexC, "index", {S("abcabc"), S("a"), N(-7)}, "0", nullptr},
        {BuiltinIndexC, "index", {S("abc"), S("c"), N(3)}, nullptr, "第3引数は第1引数の文字数より小さくなければなりません:index"},
        {BuiltinPosPascal, "Pos", {S("c"), S("abcabc"), N(4)}, "6", nullptr},
        {BuiltinPosPascal, "Pos", {S("x"), S("abcabc")}, "0", nullptr},
        {BuiltinPosPascal, "Pos", {S("a"), S("abcabc"), N(-3)}, "1", nullptr},
        {BuiltinPosPascal, "Pos", {S("c"), S("abc"), N(3)}, "3", nullptr},
        {BuiltinPosPascal, "Pos", {S("c"), S("abc"), N(4)}, nullptr, "第3引数は第2引数の文字数以下でなければなりません:Pos"},
        {BuiltinOrdC, "ord", {S("ABC")}, "65", nullptr},
        {BuiltinOrdC, "ord", {S("ABC"), N(1)}, "66", nullptr},
        {BuiltinOrdC, "ord", {S("ABC"), N(-5)}, "65", nullptr},
        {BuiltinOrdC, "ord", {S("ABC"), N(3)}, nullptr, "第2引数が第1引数の文字数を越えています: ord"},
        {BuiltinOrdC, "ord", {S("")}, nullptr, "第2引数が第1引数の文字数を越えています: ord"},
        {BuiltinOrdPascal, "Ord", {S("ABC")}, "65", nullptr},
        {BuiltinOrdPascal, "Ord", {S("ABC"), N(2)}, "66", nullptr},
        {BuiltinOrdPascal, "Ord", {S("ABC"), N(0)}, "65", nullptr},
        {BuiltinOrdPascal, "Ord", {S("ABC"), N(4)}, nullptr, "第2引数が第1引数の文字数を越えています: Ord"},
        {BuiltinRound, "Round", {N(2.5)}, "2", nullptr},
        {BuiltinRound, "Round", {N(3.5)}, "4", nullptr},
        {BuiltinRound, "Round", {N(-2.5)}, "-2", nullptr},
        {BuiltinInt, "Int", {N(-2.7)}, "-2", nullptr},
        {BuiltinChr, "Chr", {N(321)}, "A", nullptr},
        {BuiltinChr, "Chr", {N(-191)}, "A", nullptr},
        {BuiltinCmp, "Comp", {N(1), N(2)}, "-1", nullptr},
        {BuiltinCmp, "Comp", {N(2), N(2)}, "0", nullptr},
        {BuiltinCmp, "Comp", {N(3), N(2)}, "1", nullptr},
        {BuiltinLength, "Length", {S("表a")}, "3", nullptr},
        {BuiltinToNum, "ToNum", {S("12.5")}, "12.5", nullptr},
        {BuiltinStrComp, "StrComp", {S("abc"), S("abd")}, "-1", nullptr},
        {BuiltinStrComp, "StrComp", {S("abc"), S("abc")}, "0", nullptr},
    };
    for (const TTextCase& c : cases) {
        const TCallResult r = CallBuiltin(c.Handler, c.Name, c.Args);
        if (c.Error) {
            EXPECT_EQ(r.Error, c.Error) << c.Name;
        } else {
            EXPECT_EQ(r.Error, "") << c.Name;
            EXPECT_EQ(r.Text, c.Text) << c.Name;
        }
    }
}

TEST(BuiltinsText, SearchNeverStartsInsideADoubleByteCharacter) {
    // "表" is 0x95 0x5C: its second byte is the code of "\".
    const std::string text = "表\\";
    // The bytes are 0x95 0x5C 0x5C. The one at 1 belongs to the first character, so the match is
    // the real backslash at 2.
    EXPECT_EQ(FindSjisText(text, "\\", 0), 2);
    EXPECT_EQ(FindSjisText("表", "\\", 0), -1);
    // Starting at 1 lands between the two bytes of the character, and even then the trail byte is
    // no match.
    EXPECT_EQ(FindSjisText("表", "\\", 1), -1);
    // A lone lead byte at the end reads no further.
    EXPECT_EQ(FindSjisText(std::string("ab\x95"), "\x95", 0), 2);
    TTestOwner rules(true);
    EXPECT_EQ(CallBuiltin(BuiltinPosPascal, "Pos", {S("\\"), S("表")}).Text, "0");
}

TEST(BuiltinsText, RegistrationUsesEachStylesNames) {
    TFuncTable c(true);
    RegisterCFunctions(c);
    TFuncTable pascal(false);
    RegisterPascalFunctions(pascal);
    EXPECT_EQ(c.Handler(c.IndexOf("substr")), &BuiltinSubstrC);
    // IndexOf gives -1 for a name the table does not hold; Inc belongs to the Pascal style.
    EXPECT_EQ(c.IndexOf("Inc"), -1);
    EXPECT_EQ(c.Constant(c.IndexOf("true"))->AsNumber(), 1);
    EXPECT_EQ(pascal.Handler(pascal.IndexOf("Copy")), &BuiltinCopyPascal);
    EXPECT_EQ(pascal.Handler(pascal.IndexOf("Pos")), &BuiltinPosPascal);
    EXPECT_NE(pascal.IndexOf("Inc"), -1);
    EXPECT_EQ(pascal.Constant(pascal.IndexOf("False"))->AsNumber(), 0);
}

// Adds nothing to the fixture but a suite name for these tests.
class BuiltinsReadText : public SmallFileTest {};

TEST_F(BuiltinsReadText, ReadsInsideTheFoldersOnly) {
    TTestOwner rules(true);
    Write("macro/a.txt", "one\ntwo");
    // The file is written as macro/a.txt, so the relative name below has to be resolved from the
    // folder above MacroDir, not from MacroDir itself.
    Settings.MacroDir = PathText(Dir() / "macro");
    // Line ends come back as CR LF, and the last line gets one although the file has none.
    EXPECT_EQ(CallBuiltin(BuiltinReadText, "ReadText", {S("macro/a.txt")}).Text, "one\r\ntwo\r\n");
    EXPECT_EQ(CallBuiltin(BuiltinReadText, "ReadText", {S(PathText(Dir() / "macro/a.txt"))}).Text,
              "one\r\ntwo\r\n");

    // Outside every allowed folder: a file beside the temporary folder, reached directly,
    // through "..", and through a link inside the folder.
    QTemporaryDir outside;
    const std::filesystem::path secret = std::filesystem::path(outside.path().toStdString()) / "secret.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(secret) << "secret";
    // The path of the link lies inside the folder and its target outside, so a check of the path
    // as written would let it through.
    std::filesystem::create_symlink(secret, Dir() / "link.txt");
    const std::string refused = "ファイルアクセスでエラーが発生しました:ReadText";
    // Refused paths, a missing file, an empty name and folders share one message, so a macro
    // cannot tell from it whether a file outside exists.
    for (const std::string& name : {PathText(secret), std::string("macro/../../x.txt"), std::string("link.txt"),
                                    std::string("..\\x.txt"), std::string("missing.txt"), std::string(""),
                                    std::string("macro"), std::string(".")})
        EXPECT_EQ(CallBuiltin(BuiltinReadText, "ReadText", {S(name)}).Error, refused) << name;

    // A configured data folder elsewhere is allowed.
    Settings.TextDir = PathText(outside.path().toStdString());
    // The same path was refused above; changing Settings is enough for the next call to accept it.
    EXPECT_EQ(CallBuiltin(BuiltinReadText, "ReadText", {S(PathText(secret))}).Text, "secret\r\n");
}

}  // namespace
