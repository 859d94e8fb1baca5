/*
 * Builds small archives in memory, writes them to a temporary folder, unpacks them and compares
 * the files found on disk. ZIP and 7z archives come from WrittenArchive, while LZH and RAR ones
 * are put together byte by byte here. ExtractZipToFolder reports trouble by throwing EInOutError,
 * UnpackDayArchive by returning false. The last two tests need no folder: they check the archiver
 * functions, which throw until their library is loaded, and the texts for result codes. Loading is
 * global state and a second load throws, so a test that loads must also unload.
 */
#include "download/archive_unpack.h"

#include "data/small_file_fixture.h"
#include "download/archiver_loader.h"
#include "download/kabuka_data_state.h"
#include "fixtures/archive_fixture.h"
#include "platform/faults.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes the low byte first, the order both archive formats use: 0x8000 becomes the bytes 00 80.
void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so 0x58AA0000 becomes 00 00 AA 58: the time word, then the date word.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
uint32_t Crc32(const std::string& s) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// LZH with one stored entry: a level-0 header (method "-lh0-"), its byte sum, the data's
// CRC-16 (polynomial 0xA001), then the data and the end mark.
std::string LzhArchive(const std::string& name, const std::string& data) {
    // The checksum starts at 0 and takes each byte lowest bit first, which is why the register
    // shifts right and the polynomial is applied when a 1 drops out.
    uint16_t crc16 = 0;
    for (unsigned char c : data) {
        crc16 ^= c;
        for (int bit = 0; bit < 8; ++bit) crc16 = (crc16 & 1) ? (crc16 >> 1) ^ 0xA001 : crc16 >> 1;
    }
    // h leaves out the two bytes that open the header, its length and its sum. Both are worked out
    // from h and can only be put in front once h is complete.
    std::string h = "-lh0-";
    // A stored entry is not compressed, so the packed and original sizes are the same number.
    Put32(h, static_cast<uint32_t>(data.size()));  // packed
    Put32(h, static_cast<uint32_t>(data.size()));  // original
    // The date word 0x58AA splits into 7 bits of year, 4 of month and 5 of day: 44, 5 and 10, with
    // years counted from 1980.
    Put32(h, 0x58AA0000);                          // 2024-05-10 00:00, DOS time then date
    h += '\x20';                                   // attribute: archive
    // A character, not a string literal: appending "\0" as a C string would add no byte and shift
    // every later field.
    h += '\0';                                     // header level 0
    // Name length and header length are one byte each. The header holds 22 bytes besides the name,
    // so the name may have at most 233; "D240510.csv" with 11 gives a header length of 33.
    h += static_cast<char>(name.size());
    h += name;
    Put16(h, crc16);
    uint8_t sum = 0;
    // The sum covers every byte of h modulo 256, the CRC-16 included, so nothing may be added to h
    // after this loop.
    for (unsigned char c : h) sum = static_cast<uint8_t>(sum + c);
    // The expression starts with a std::string so that each + joins text; two plain chars would be
    // added as numbers. The last zero byte reads as a header of length 0, which ends the archive.
    return std::string(1, static_cast<char>(h.size())) + static_cast<char>(sum) + h + data +
           std::string(1, '\0');
}

// RAR (1.5 to 4 layout) with one stored entry: the marker block, the archive header, a
// file header with method 0x30, each header's CRC the low half of its CRC-32, and the end
// block.
std::string RarArchive(const std::string& name, const std::string& data) {
    // Puts the 16-bit CRC in front of a header. The sizes written inside the headers count these
    // two bytes as well, although they are not part of body.
    auto block = [](const std::string& body) {  // body from the type byte on
        std::string b;
        Put16(b, Crc32(body) & 0xFFFF);
        return b + body;
    };
    std::string main;
    main += '\x73';
    Put16(main, 0);   // flags
    // 2 bytes of CRC, 1 of type, 2 of flags, 2 of size and the 6 zero bytes below make 13.
    Put16(main, 13);  // header size
    Put16(main, 0);
    Put32(main, 0);
    std::string file;
    file += '\x74';
    Put16(file, 0x8000);  // the data follow the header
    // The fixed fields, CRC included, take 32 bytes and the name follows them. A field added or
    // removed below changes this number.
    Put16(file, static_cast<uint32_t>(32 + name.size()));
    Put32(file, static_cast<uint32_t>(data.size()));  // packed
    Put32(file, static_cast<uint32_t>(data.size()));  // unpacked
    file += '\0';                                     // host: MS-DOS
    // The content has its own full 32-bit CRC here, because the header CRC from block does not
    // cover the data.
    Put32(file, Crc32(data));
    Put32(file, 0x58AA0000);
    file += '\x14';  // version 2.0 to unpack
    file += '\x30';  // stored
    Put16(file, static_cast<uint32_t>(name.size()));
    Put32(file, 0x20);
    file += name;
    std::string end;
    end += '\x7B';
    Put16(end, 0x4000);
    Put16(end, 7);
    // The marker ends in a zero byte, so its length 7 is given explicitly; without it the string
    // would stop one byte short. The data go between the blocks without passing through block.
    return std::string("Rar!\x1A\x07\x00", 7) + block(main) + block(file) + data + block(end);
}

class ArchiveUnpackTest : public SmallFileTest {
protected:
    // KabukaDataState is global, so it is reset before and after each test, and DayFolder then
    // names a folder that really exists.
    void SetUp() override {
        SmallFileTest::SetUp();
        KabukaDataState = TKabukaDataState{};
        KabukaDataState.DayFolder = DirText() + "/day";
        std::filesystem::create_directories(Dir() / "day");
    }
    void TearDown() override {
        KabukaDataState = TKabukaDataState{};
        SmallFileTest::TearDown();
    }
    std::string Path(const std::string& name) const { return DirText() + "/" + name; }
    // The message of the extraction's error; empty when it succeeded.
    std::string ExtractError(const std::string& zip, const std::string& folder) {
        // Only EInOutError becomes a message. An exception of another type leaves the helper and
        // fails the test.
        try {
            ExtractZipToFolder(Path(zip), Path(folder));
        } catch (const EInOutError& e) {
            return e.what();
        }
        return "";
    }
};

// The target folder and its parent do not exist beforehand, so the extraction has to create both.
// Three bytes of content, "abc", come out as five because CR LF is added.
TEST_F(ArchiveUnpackTest, ZipEntriesKeepTheirFoldersAndEndWithALineBreak) {
    Write("in.zip", WrittenArchive({{"sub/a.txt", "abc"}, {"empty/", ""}, {"b.csv", "1,2"}},
                                   false));
    EXPECT_EQ(ExtractError("in.zip", "out/deeper"), "");
    EXPECT_EQ(Read("out/deeper/sub/a.txt"), "abc\r\n");
    EXPECT_EQ(Read("out/deeper/b.csv"), "1,2\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(Dir() / "out/deeper/empty"));

    // Backslashes separate folders too.
    Write("back.zip", WrittenArchive({{"x\\y.txt", "q"}}, false));
    EXPECT_EQ(ExtractError("back.zip", "out2"), "");
    EXPECT_EQ(Read("out2/x/y.txt"), "q\r\n");
}

// The target lies two levels down so that an escaping entry would land where the test can look:
// "../x.txt" would become in/x.txt, and "a/../../z.txt" would become in/z.txt.
TEST_F(ArchiveUnpackTest, EntriesThatPointOutsideTheFolderAreRefused) {
    for (const char* name : {"../x.txt", "/abs.txt", "..\\y.txt", "a/../../z.txt", "\\w.txt",
                             "c:w.txt", "C:\\v.txt"}) {
        SCOPED_TRACE(name);
        Write("bad.zip", WrittenArchive({{"fine.txt", "ok"}, {name, "evil"}}, false));
        // The error names the entry (the ZIP reader shows "\" as "/").
        const std::string full = name;
        // Only the last part of the name is compared, since the separators may have changed. For
        // "c:w.txt" nothing is found, and npos + 1 wraps to 0, so the whole name is taken.
        const std::string leaf = full.substr(full.find_last_of("/\\") + 1);
        const std::string error = ExtractError("bad.zip", "in/target");
        EXPECT_NE(error.find(leaf), std::string::npos) << error;
        for (const char* outside : {"x.txt", "y.txt", "z.txt", "w.txt", "in/x.txt", "in/z.txt"})
            EXPECT_FALSE(Exists(outside)) << outside;
        EXPECT_FALSE(Exists("/abs.txt"));
    }
    // Two dots matter as a path part of their own; inside a longer part they are ordinary
    // characters.
    EXPECT_TRUE(IsSafeArchiveEntryName("a..b/c..txt"));
    EXPECT_FALSE(IsSafeArchiveEntryName(""));

    // A link already inside the folder does not carry an entry out of it.
    std::filesystem::create_directories(Dir() / "elsewhere");
    std::filesystem::create_directories(Dir() / "linked");
    std::filesystem::create_directory_symlink(Dir() / "elsewhere", Dir() / "linked/l");
    // The entry name itself has no ".." and no root, so a check of names alone would let it
    // through; the folders on disk have to be looked at too.
    Write("via.zip", WrittenArchive({{"l/x.txt", "evil"}}, false));
    EXPECT_NE(ExtractError("via.zip", "linked"), "");
    EXPECT_FALSE(Exists("elsewhere/x.txt"));

    // Link entries are refused as well.
    archive* a = archive_write_new();
    // Written with libarchive directly because WrittenArchive takes only names and contents, not a
    // file type. The buffer must outlive the writer, and used is final only after the close, which
    // writes the ZIP directory.
    archive_write_set_format_zip(a);
    std::vector<char> buffer(4096);
    std::size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "link");
    archive_entry_set_filetype(e, AE_IFLNK);
    archive_entry_set_symlink(e, "/etc/passwd");
    archive_write_header(a, e);
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
    Write("link.zip", std::string(buffer.data(), used));
    EXPECT_NE(ExtractError("link.zip", "lk"), "");
    // is_symlink looks at the link itself, so it would also notice one whose target does not
    // exist.
    EXPECT_FALSE(std::filesystem::is_symlink(Dir() / "lk/link"));
}

TEST_F(ArchiveUnpackTest, DamagedEntriesAndWriteErrorsReachTheCaller) {
    // One byte of the stored content altered after writing: the CRC no longer matches.
    std::string zip = WrittenArchive({{"a.txt", "abcdefgh"}}, false);
    const auto at = zip.find("abcdefgh");
    // Without this stop a failed search would go on with npos, and npos + 3 wraps to 2, damaging
    // the start of the archive instead of the content.
    ASSERT_NE(at, std::string::npos);
    zip[at + 3] = 'X';
    Write("crc.zip", zip);
    EXPECT_NE(ExtractError("crc.zip", "crc"), "");
    EXPECT_FALSE(Exists("crc/a.txt"));

    // A plain file stands where an entry's folder must go: the error ends the run and no
    // partial file is left; the entry before it stays written.
    Write("block/sub", "a file");
    // The middle entry fails, which shows both sides of the rule: the entry before it is on disk
    // and the one after it is never reached.
    Write("w.zip", WrittenArchive({{"first.txt", "1"}, {"sub/a.txt", "abc"}, {"last.txt", "2"}},
                                  false));
    EXPECT_NE(ExtractError("w.zip", "block").find("sub/a.txt"), std::string::npos);
    EXPECT_EQ(Read("block/first.txt"), "1\r\n");
    EXPECT_FALSE(Exists("block/last.txt"));
    EXPECT_EQ(Read("block/sub"), "a file");

    // A file that is no ZIP.
    Write("text.zip", "just text");
    EXPECT_NE(ExtractError("text.zip", "t"), "");
}

TEST_F(ArchiveUnpackTest, DayArchivesOfEveryKindUnpackIntoTheDayFolder) {
    const std::string day = "240510,7203,1,3400,3450,3380,3420,120000\r\n";
    Write("day/D240510.lzh", LzhArchive("D240510.csv", day));
    Write("day/d7.7z", WrittenArchive({{"T240510.csv", day}}, true));
    Write("day/r.rar", RarArchive("Y240510.csv", day));
    EXPECT_TRUE(UnpackDayArchive(KabukaDataState.DayFolder, "D240510.lzh"));
    EXPECT_EQ(KabukaDataState.Prompt, "D240510.lzh - 解凍中...");
    // A folder that already ends in a backslash must work as well as one without.
    EXPECT_TRUE(UnpackDayArchive(KabukaDataState.DayFolder + "\\", "d7.7z"));
    EXPECT_TRUE(UnpackDayArchive(KabukaDataState.DayFolder, "r.rar"));
    EXPECT_EQ(Read("day/D240510.csv"), day);
    EXPECT_EQ(Read("day/T240510.csv"), day);
    EXPECT_EQ(Read("day/Y240510.csv"), day);

    // The entry would land one level above the day folder, as X.csv. Here the refusal arrives as
    // false, not as an exception.
    Write("day/X.lzh", LzhArchive("../X.csv", day));
    EXPECT_FALSE(UnpackDayArchive(KabukaDataState.DayFolder, "X.lzh"));
    EXPECT_FALSE(Exists("X.csv"));
    // The extension says LZH but the content does not, so the result must depend on the bytes.
    Write("day/E240510.lzh", "this is text, not an archive");
    EXPECT_FALSE(UnpackDayArchive(KabukaDataState.DayFolder, "E240510.lzh"));
    EXPECT_FALSE(UnpackDayArchive("", "D240510.lzh"));
    EXPECT_FALSE(UnpackDayArchive(KabukaDataState.DayFolder, "absent.lzh"));

    // The UNLHA32 stand-in recognises the same LZH.
    LoadUnlhaDll();
    EXPECT_TRUE(UnlhaCheckArchive(Path("day/D240510.lzh").c_str(), 0));
    EXPECT_FALSE(UnlhaCheckArchive(Path("day/E240510.lzh").c_str(), 0));
    // Left loaded, the library would break the loader test, which expects the functions to throw
    // at its start.
    UnloadUnlhaDll();
}

// Follows the functions through their states: throwing before the load, working while loaded,
// throwing again after the unload. The helper turns an exception into its message, and "no error"
// marks a call that did not throw.
TEST(ArchiverLoader, LoadingBindsTheStandInAndUnloadingPutsTheStubsBack) {
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const EPanArchiveError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([] { Unlha(nullptr, "x", nullptr, 0); }), "Unlhaは使えない");
    EXPECT_THROW(UnlhaGetVersion(), EUnlhaNoImplement);
    // The same call is checked against two types because callers may catch the general one;
    // EXPECT_THROW also accepts a class derived from the type it is given.
    EXPECT_THROW(UnlhaGetVersion(), EPanArchNoImplement);
    EXPECT_EQ(message([] { IshFileList(nullptr, "", nullptr, 0); }), "IshFileListは使えない");
    EXPECT_THROW(IshGetRunning(), EIshNoImplement);

    LoadUnlhaDll();
    EXPECT_EQ(UnlhaGetVersion(), 70);
    // Loading does not make every function usable: this one goes on throwing its own name.
    EXPECT_EQ(message([] { UnlhaFindNext(nullptr, nullptr); }), "UnlhaFindNextは使えない");
    EXPECT_EQ(message(LoadUnlhaDll), "既にUNLHA32.DLLはロードされています");
    EXPECT_THROW(LoadUnlhaDll(), EUnlhaAlreadyLoaded);
    // The two refused loads above are not counted, so one unload is enough.
    UnloadUnlhaDll();
    EXPECT_FALSE(IsUnlhaLoaded());
    EXPECT_EQ(message([] { UnlhaGetVersion(); }), "UnlhaGetVersionは使えない");
    LoadUnlhaDll();
    EXPECT_TRUE(IsUnlhaLoaded());
    UnloadUnlhaDll();

    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the text after the line break open.
    EXPECT_EQ(message(LoadIshDll).rfind("ISH32.DLLをロードできません\r\n", 0), 0u);
    EXPECT_THROW(LoadIshDll(), EIshError);
    EXPECT_FALSE(IsIshLoaded());
}

TEST(ArchiverLoader, ResultAndVersionTexts) {
    // The number counts hundredths, and the part after the point always has two digits: 105 is
    // "1.05", not "1.5".
    EXPECT_EQ(ArchiverVersionText(70), "0.70");
    EXPECT_EQ(ArchiverVersionText(36), "0.36");
    EXPECT_EQ(ArchiverVersionText(105), "1.05");
    EXPECT_EQ(ArchiverVersionText(100), "1.00");

    // Covers the kinds of result: 0 is success, the small number 3 is a count of files not
    // unpacked, and 0x8040 is a code without a text of its own, shown in hex. Some texts contain
    // the library name or the archive name passed in.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "NO ERROR"},
        {3, "解凍しなかった数 : 3"},
        {0x8040, "UNLHA32 Error(code=$8040)"},
        {0x8005, "解凍する為のディスクの空きが足りません。"},
        {0x8014, "a.lzh ファイルのハフマンコードが壊れています。"},
        {0x801B, "指定されたファイルは a.lzh ファイルではありません。"},
        {0x801F, "既に UNLHA32.DLL が動作中です。"},
        {0x8023, "UNLHA32.DLL でサポートされていない API が使用されました。"},
        {0x8032, "ログファイルのエラーです"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ArchiverResultText(code, "UNLHA32", "a.lzh", false), text) << code;
    // For 0x8016 the last argument chooses the wording, CRC when true and checksum when false.
    EXPECT_EQ(ArchiverResultText(0x8016, "UNLHA32", "a.lzh", true),
              "a.lzh ファイルのヘッダのＣＲＣが合っていません。");
    EXPECT_EQ(ArchiverResultText(0x8016, "UNLHA32", "a.lzh", false),
              "a.lzh ファイルのヘッダのチェックサムが合っていません。");
}

}  // namespace
