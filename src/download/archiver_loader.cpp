/*
 * Fills the function-pointer slots through which archiver calls are made and turns archiver result
 * codes into text. Each slot starts with a throwing stub of its own signature, so a caller can
 * call through it at any time and gets an exception instead of a null call. LoadUnlhaDll swaps two
 * slots for functions built on libarchive and sets a flag; UnloadUnlhaDll clears the flag and
 * restores the stubs. The result and version texts need no loaded library.
 */
#include "download/archiver_loader.h"

#include "platform/sys_path.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>

namespace {

// A stub raises the library's not-implemented error with the function's name.
template <typename Error, const char* Name, typename Proc>
struct TStub;
// Matching on the slot's function-pointer type recovers its return and parameter types, so Call
// has exactly that signature and its address can be assigned to the slot. The throw is the whole
// body, which is why no value is returned.
template <typename Error, const char* Name, typename R, typename... A>
struct TStub<Error, Name, R (*)(A...)> {
    static R Call(A...) { throw Error(std::string(Name) + "は使えない"); }
};

// The names are arrays because a string literal cannot be a template argument, while the address
// of a static array can. The macro appends Name to the slot, so Unlha gives UnlhaName holding
// "Unlha".
#define QUELBA_SLOT_NAME(slot) constexpr char slot##Name[] = #slot;
QUELBA_SLOT_NAME(Unlha)
QUELBA_SLOT_NAME(UnlhaGetVersion)
QUELBA_SLOT_NAME(UnlhaCheckArchive)
QUELBA_SLOT_NAME(UnlhaOpenArchive)
QUELBA_SLOT_NAME(UnlhaCloseArchive)
QUELBA_SLOT_NAME(UnlhaFindFirst)
QUELBA_SLOT_NAME(UnlhaFindNext)
QUELBA_SLOT_NAME(Ish)
QUELBA_SLOT_NAME(IshEx)
QUELBA_SLOT_NAME(IshGetVersion)
QUELBA_SLOT_NAME(IshCheckArchive)
QUELBA_SLOT_NAME(IshGetRunning)
QUELBA_SLOT_NAME(IshFileList)
#undef QUELBA_SLOT_NAME

#define QUELBA_STUB(Error, slot) &TStub<Error, slot##Name, decltype(slot)>::Call

void SetUnlhaStubs() {
    // Every slot is set, not just the two that loading binds, so a slot bound later needs no
    // change here.
    Unlha = QUELBA_STUB(EUnlhaNoImplement, Unlha);
    UnlhaGetVersion = QUELBA_STUB(EUnlhaNoImplement, UnlhaGetVersion);
    UnlhaCheckArchive = QUELBA_STUB(EUnlhaNoImplement, UnlhaCheckArchive);
    UnlhaOpenArchive = QUELBA_STUB(EUnlhaNoImplement, UnlhaOpenArchive);
    UnlhaCloseArchive = QUELBA_STUB(EUnlhaNoImplement, UnlhaCloseArchive);
    UnlhaFindFirst = QUELBA_STUB(EUnlhaNoImplement, UnlhaFindFirst);
    UnlhaFindNext = QUELBA_STUB(EUnlhaNoImplement, UnlhaFindNext);
}

void SetIshStubs() {
    Ish = QUELBA_STUB(EIshNoImplement, Ish);
    IshEx = QUELBA_STUB(EIshNoImplement, IshEx);
    IshGetVersion = QUELBA_STUB(EIshNoImplement, IshGetVersion);
    IshCheckArchive = QUELBA_STUB(EIshNoImplement, IshCheckArchive);
    IshGetRunning = QUELBA_STUB(EIshNoImplement, IshGetRunning);
    IshFileList = QUELBA_STUB(EIshNoImplement, IshFileList);
}

// The stand-in's entry points.
uint16_t StandInUnlhaGetVersion() { return UnlhaStandInVersion; }

// True when libarchive reads an LZH header from the file. The mode (how thoroughly the
// DLL checks) does not matter here: a header read means a readable archive.
bool StandInUnlhaCheckArchive(const char* fileName, int32_t) {
    if (fileName == nullptr) return false;
    // The deleter frees the reader on each return path, also after a failed open.
    std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
    if (!a) return false;
    // LHA is the one format enabled, so an archive of another kind yields no header and the check
    // gives false.
    archive_read_support_format_lha(a.get());
    if (archive_read_open_filename(a.get(), SysPath(fileName).c_str(), 16384) != ARCHIVE_OK)
        return false;
    archive_entry* entry = nullptr;
    // libarchive's error codes fall with severity: ARCHIVE_OK is 0, ARCHIVE_WARN -20,
    // ARCHIVE_FAILED -25. A header read with a warning therefore still counts, a failed one does
    // not.
    return archive_read_next_header(a.get(), &entry) >= ARCHIVE_WARN;
}

// The slots are never null, so the loaded state cannot be read from them and is kept in these
// flags.
bool UnlhaLoaded = false;
bool IshLoaded = false;

}  // namespace

// The address of a static function is a constant, so the slots hold their stubs before any
// constructor of a static object runs. decltype takes the type from the extern declaration in the
// header; the slot's own value is not read here.
TArcCommandProc Unlha = QUELBA_STUB(EUnlhaNoImplement, Unlha);
TArcGetVersionProc UnlhaGetVersion = QUELBA_STUB(EUnlhaNoImplement, UnlhaGetVersion);
TArcCheckArchiveProc UnlhaCheckArchive = QUELBA_STUB(EUnlhaNoImplement, UnlhaCheckArchive);
TArcOpenArchiveProc UnlhaOpenArchive = QUELBA_STUB(EUnlhaNoImplement, UnlhaOpenArchive);
TArcCloseArchiveProc UnlhaCloseArchive = QUELBA_STUB(EUnlhaNoImplement, UnlhaCloseArchive);
TArcFindFirstProc UnlhaFindFirst = QUELBA_STUB(EUnlhaNoImplement, UnlhaFindFirst);
TArcFindNextProc UnlhaFindNext = QUELBA_STUB(EUnlhaNoImplement, UnlhaFindNext);

TArcCommandProc Ish = QUELBA_STUB(EIshNoImplement, Ish);
TArcCommandProc IshEx = QUELBA_STUB(EIshNoImplement, IshEx);
TArcGetVersionProc IshGetVersion = QUELBA_STUB(EIshNoImplement, IshGetVersion);
TArcCheckArchiveProc IshCheckArchive = QUELBA_STUB(EIshNoImplement, IshCheckArchive);
TArcGetRunningProc IshGetRunning = QUELBA_STUB(EIshNoImplement, IshGetRunning);
TArcFileListProc IshFileList = QUELBA_STUB(EIshNoImplement, IshFileList);
#undef QUELBA_STUB

void LoadUnlhaDll() {
    // Both throws come before the first assignment, so a failed load leaves slots and flag as they
    // were. A second load needs an unload first.
    if (UnlhaLoaded) throw EUnlhaAlreadyLoaded("既にUNLHA32.DLLはロードされています");
    // The stand-in always has its version function; the check stays for the day it reports
    // an older one.
    if (StandInUnlhaGetVersion() < 70)
        throw EUnlhaVersionError("UNLHA32.DLL ver " + ArchiverVersionText(70) +
                                 "以降を使用してください");
    UnlhaGetVersion = &StandInUnlhaGetVersion;
    UnlhaCheckArchive = &StandInUnlhaCheckArchive;
    UnlhaLoaded = true;
}

void UnloadUnlhaDll() {
    // Also works with nothing loaded: the stubs are simply set again.
    UnlhaLoaded = false;
    SetUnlhaStubs();
}

void LoadIshDll() {
    // Each path ends in an exception derived from EPanArchiveError, so callers must be ready to
    // catch it.
    if (IshLoaded) throw EIshAlreadyLoaded("既にISH32.DLLはロードされています");
    throw EIshError(std::string("ISH32.DLLをロードできません\r\n") +
                    "このシステムにはISH32.DLLに代わるライブラリがありません");
}

void UnloadIshDll() {
    IshLoaded = false;
    SetIshStubs();
}

bool IsUnlhaLoaded() { return UnlhaLoaded; }
bool IsIshLoaded() { return IshLoaded; }

namespace {

// Which name a result text carries between its two pieces.
enum class TResultArg { None, File, Library };

// A text is Head, the chosen name, then Tail; with None the name is empty and Head stands alone.
struct TResultRow {
    int32_t Code;
    const char* Head;
    TResultArg Arg;
    const char* Tail;
};

// Searched from the top for an equal code, so each code may appear once; a second row with the
// same code would never be reached.
constexpr TResultRow ResultRows[] = {
    {0x8005, "解凍する為のディスクの空きが足りません。", TResultArg::None, ""},
    {0x8006, "解凍先のファイルはリードオンリーです。", TResultArg::None, ""},
    {0x8007, "ユーザーによって解凍をスキップされました。", TResultArg::None, ""},
    {0x8008, "ERROR UNKNOWN TYPE", TResultArg::None, ""},
    {0x8009, "ERROR METHOD", TResultArg::None, ""},
    {0x800A, "ERROR PASSWORD FILE", TResultArg::None, ""},
    {0x800B, "ERROR VERSION", TResultArg::None, ""},
    {0x800C, "格納ファイルのＣＲＣが合っていません。", TResultArg::None, ""},
    {0x800D, "解凍時にファイルを開けませんでした。", TResultArg::None, ""},
    {0x800E, "より新しいファイルが解凍先に存在しています。", TResultArg::None, ""},
    {0x800F, "ファイルは解凍先に存在していません。", TResultArg::None, ""},
    {0x8010, "ファイルはすでに存在しています。", TResultArg::None, ""},
    {0x8011, "ファイルが多すぎます", TResultArg::None, ""},
    {0x8012, "ディレクトリが作成できません。", TResultArg::None, ""},
    {0x8013, "解凍中に書き込みエラーが生じました。", TResultArg::None, ""},
    {0x8014, "", TResultArg::File, " ファイルのハフマンコードが壊れています。"},
    {0x8015, "", TResultArg::File, " ファイルのコメントヘッダが壊れています。"},
    // 0x8016 depends on the header-CRC flag: see ArchiverResultText.
    {0x8017, "", TResultArg::File, " ファイルのヘッダが壊れています。"},
    {0x8018, "", TResultArg::File, " ファイルを開く事が出来ません。"},
    {0x8019, "", TResultArg::File, " ファイル名の指定がされていません。"},
    {0x801A, "", TResultArg::File, " ファイルの読み込み時に読み込みエラーが出ました。"},
    {0x801B, "指定されたファイルは ", TResultArg::File, " ファイルではありません。"},
    {0x801C, "コマンド指定が間違っています。", TResultArg::None, ""},
    {0x801D, "作業用のためのヒープメモリが不足しています。", TResultArg::None, ""},
    {0x801E, "(グローバル)メモリが不足しています。", TResultArg::None, ""},
    {0x801F, "既に ", TResultArg::Library, ".DLL が動作中です。"},
    {0x8020, "解凍を中断しました。", TResultArg::None, ""},
    {0x8021, "OpenArchiveが呼ばれていません。", TResultArg::None, ""},
    {0x8022, "Search Modeではありません。", TResultArg::None, ""},
    {0x8023, "", TResultArg::Library, ".DLL でサポートされていない API が使用されました。"},
    {0x8024, "日付及び時間の指定形式が間違っています。", TResultArg::None, ""},
    {0x8025, "作業ファイルがオープンできません。", TResultArg::None, ""},
    {0x8026, "ディレクトリのパスが長すぎます。", TResultArg::None, ""},
    {0x8027, "書き込み専用属性の書庫ファイルに対する操作はできません。", TResultArg::None, ""},
    {0x8028, "すでに同じ名前のファイルが書庫に格納されています。", TResultArg::None, ""},
    {0x8029, "指定されたディレクトリには ", TResultArg::File, " ファイルがありませんでした。"},
    {0x802A, "レスポンスファイルの読み込み時にエラーが発生しました。", TResultArg::None, ""},
    {0x802B, "ファイル名の指定が必要です。", TResultArg::None, ""},
    {0x802C, "テンポラリファイルがコピーできません。", TResultArg::None, ""},
    {0x802D, "書庫データが欠落しています", TResultArg::None, ""},
    {0x802E, "このSFX書庫への操作は行えません", TResultArg::None, ""},
    {0x802F, "作業ファイルの書戻しに必要なディスクの空きがありません", TResultArg::None, ""},
    {0x8030, "ファイルへのアクセスが許可されていません", TResultArg::None, ""},
    {0x8031, "ファイルが見つかりません", TResultArg::None, ""},
    {0x8032, "ログファイルのエラーです", TResultArg::None, ""},
};

}  // namespace

std::string ArchiverResultText(int32_t code, const std::string& library,
                               const std::string& fileName, bool headerCrc) {
    // Handled before the table because its wording depends on headerCrc, which a row cannot
    // express.
    if (code == 0x8016)
        return fileName + (headerCrc ? " ファイルのヘッダのＣＲＣが合っていません。"
                                     : " ファイルのヘッダのチェックサムが合っていません。");
    for (const TResultRow& row : ResultRows) {
        if (row.Code != code) continue;
        const std::string arg = row.Arg == TResultArg::File      ? fileName
                                : row.Arg == TResultArg::Library ? library
                                                                 : std::string();
        // Code 0x801F with library "UNLHA32" gives "既に UNLHA32.DLL が動作中です。". arg is a std::string,
        // which lets the two C strings be joined with +.
        return row.Head + arg + row.Tail;
    }
    if (code == 0) return "NO ERROR";
    // Comes after the table, so it catches just the high codes without a row: 0x8033 with
    // "UNLHA32" gives "UNLHA32 Error(code=$8033)".
    if (code > 32767) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
        return library + " Error(code=$" + hex + ")";
    }
    // What is left is taken as a number of files not unpacked, so 3 ends the text with "3".
    return "解凍しなかった数 : " + std::to_string(code);
}

std::string ArchiverVersionText(int32_t version) {
    // The separator carries the padding zero, which keeps the minor part at two digits: 112 gives
    // "1.12", 103 gives "1.03".
    const int32_t rest = version % 100;
    return std::to_string(version / 100) + (rest > 9 ? "." : ".0") + std::to_string(rest);
}
