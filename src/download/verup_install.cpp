/*
 * Moves downloaded files from VerupState.TempDir into their destination folders. ExtractLzhToTemp
 * checks an archive, unpacks it into the same work folder and records the written names in
 * VerupState.InstallList; InstallVerupFile is then called for one name at a time. That call
 * decides by name, content, existence and date whether the file is left waiting, skipped or
 * copied, and a copied file may need its records relinked afterwards. DeleteVerupTempFiles belongs
 * after the installs, since the copies read their source from the work folder.
 */
#include "download/verup_install.h"

#include "core/main_ini.h"
#include "data/archive_extract.h"
#include "data/data_paths.h"
#include "data/system_queries.h"
#include "download/archiver_loader.h"
#include "download/post_install.h"
#include "download/verup_list.h"
#include "download/verup_state.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Members of the archives the server publishes are data files of at most this many bytes
// together.
constexpr uint64_t kMaxUnpackedBytes = 1ull << 30;

// The comparison is case-sensitive, so callers pass an upper-cased name. The size test comes first
// because text.size() - n would wrap around for a text shorter than the tail.
bool EndsWith(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

std::string TempFile(const std::string& f) { return JoinPath(VerupState.TempDir, f); }

// True when every member of the archive is a plain file with a plain name.
bool PlainMembers(const std::string& path, std::string& bad) {
    // The smart pointer frees the reader on each of the return paths below.
    std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
    if (!a) return false;
    archive_read_support_format_lha(a.get());
    if (archive_read_open_filename(a.get(), SysPath(path).c_str(), 16384) != ARCHIVE_OK) return false;
    archive_entry* entry = nullptr;
    while (true) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) return true;
        // A warning still delivers a usable header, so only results worse than ARCHIVE_WARN end
        // the check as a failure.
        if (r < ARCHIVE_WARN) return false;
        const char* name = archive_entry_pathname(entry);
        // Set before the test, so that the caller's message can name the refused member. It stays
        // empty when the archive cannot even be opened.
        bad = name ? name : "";
        if (archive_entry_filetype(entry) != AE_IFREG || !IsPlainVerupName(bad)) return false;
    }
}

// Copies the work file over the destination (through a temporary file beside it), keeping
// the work file's date as a copy does.
bool CopyIntoPlace(const std::string& f, const std::string& folder) {
    std::string contents;
    const fs::path source = SysPath(TempFile(f));
    if (!ReadWholeFile(source, contents)) return false;
    const fs::path target = SysPath(JoinPath(folder, f));
    if (!WriteFileAtomically(target, contents)) return false;
    struct stat st {};
    if (::stat(source.c_str(), &st) == 0) {
        // UTIME_OMIT leaves the access time alone and only the modification time is carried over.
        // The result is not checked: a copy whose date could not be set still counts as installed.
        const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    }
    return true;
}

// The main settings file from the server keeps the programs it starts and the folders of
// the file it replaces: those are the user's, never the server's.
bool CopyMainIniIntoPlace(const std::string& f, const std::string& folder) {
    const std::string work = TempFile(f);
    const std::string target = JoinPath(folder, f);
    {
        // Both settings objects live in this block only, so they are gone before the work file is
        // copied. The merge is done in the work file; if saving it fails, the target has not been
        // touched.
        TMemIniFile incoming(work);
        const TMemIniFile current(target);
        for (const char* key : {"editor_name", "term_name", "other_name"}) {
            // Deleted first, so that a key missing from the current file does not survive with the
            // server's value.
            incoming.DeleteKey("file", key);
            if (current.ValueExists("file", key))
                incoming.WriteString("file", key, current.ReadString("file", key, ""));
        }
        // The whole section is dropped and refilled from the current file, so a folder key known
        // only to the server's file is lost as well.
        incoming.EraseSection("directory");
        for (const std::string& key : current.ReadSection("directory"))
            incoming.WriteString("directory", key, current.ReadString("directory", key, ""));
        if (!incoming.UpdateFile()) return false;
    }
    return CopyIntoPlace(f, folder);
}

// Gives a number for comparing two files; text that does not start with digits counts as 0, older
// than any real date.
int32_t FileDate(const std::string& path) { return std::atoi(GetFileDateText(path).c_str()); }

void LogInstalled(const std::string& f, const char* head, bool ok, const char* failHead = nullptr) {
    if (ok) LogDLMessage(clBlue, head + f);
    else LogDLMessage(clRed, (failHead ? failHead : "Failure Version Up : ") + f);
}

// The fix-ups a copied file asks for.
void RunFixUps(const std::string& f) {
    // Callers run this only after a successful copy. Names are compared upper-cased, so
    // "Sinyo.dat" is relinked like "SINYO.DAT".
    const std::string upper = Cp932Upper(f);
    if (IsPackFileName(upper)) AddPackFileToSettings(upper);
    if (upper == "SINYO.DAT" || upper == "KIGYO.DAT") RelinkRecordNumbers(upper);
}

bool CopyFile(const std::string& f, const std::string& folder) {
    return Cp932Upper(f) == "QUELBA.INI" ? CopyMainIniIntoPlace(f, folder) : CopyIntoPlace(f, folder);
}

// The rules for a file whose destination exists and is older, by upper-cased name.
void InstallMainIni(const std::string& f, const std::string& folder) {
    // This rule is reached only when an older settings file exists, so the option protects an
    // existing file but does not stop a first install.
    if (VerupState.Options.UseQuelbaIniFile) {
        LogDLMessage(clBlue, "Skip : " + f);
        return;
    }
    LogInstalled(f, "Version Up  : ", CopyFile(f, folder));
}

void InstallKabuList(const std::string& f, const std::string& folder) {
    if (VerupState.Options.UseMeigaraList) {
        LogDLMessage(clBlue, "Skip : " + f);
        return;
    }
    const bool ok = CopyFile(f, folder);
    // Relinking comes after the copy and only when it succeeded, because a failed copy leaves the
    // old list in place.
    if (ok) RelinkRecordNumbers("");
    LogInstalled(f, "Version Up : ", ok, "Failurer : ");
}

void InstallOther(const std::string& f, const std::string& folder) {
    // The match is on "KET" anywhere in the name, so "KET01.DAT" and "MARKET.DAT" are both held
    // back when the user keeps the issue list.
    if (Cp932Upper(f).find("KET") != std::string::npos && VerupState.Options.UseMeigaraList) {
        LogDLMessage(clBlue, "Skip : " + f);
        return;
    }
    const bool ok = CopyFile(f, folder);
    if (ok) RunFixUps(f);
    LogInstalled(f, "Success Version Up : ", ok);
}

struct TInstallRule {
    const char* Name;
    void (*Install)(const std::string& f, const std::string& folder);
};

// Names must be written in upper case here, since they are compared with an upper-cased file name.
// A name without a row falls to InstallOther.
const TInstallRule kInstallRules[] = {
    {"QUELBA.INI", InstallMainIni},
    {"KABU.LST", InstallKabuList},
};

}  // namespace

bool IsProgramFile(const std::string& path, const std::string& name) {
    const std::string upper = Cp932Upper(name);
    // The name alone decides first, so a file with one of these endings counts as a program even
    // if it cannot be opened.
    if (EndsWith(upper, ".EXE") || EndsWith(upper, ".DLL")) return true;
    unsigned char head[4] = {};
    std::FILE* file = std::fopen(SysPath(path).c_str(), "rb");
    if (!file) return false;
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    static const struct {
        std::size_t Size;
        unsigned char Bytes[4];
    } kMagics[] = {
        {2, {'M', 'Z'}},          {4, {0x7F, 'E', 'L', 'F'}}, {2, {'#', '!'}},
        {4, {0xFE, 0xED, 0xFA, 0xCE}}, {4, {0xFE, 0xED, 0xFA, 0xCF}}, {4, {0xCE, 0xFA, 0xED, 0xFE}},
        {4, {0xCF, 0xFA, 0xED, 0xFE}}, {4, {0xCA, 0xFE, 0xBA, 0xBE}},
    };
    // The number of bytes read is compared with the size of the entry, so a two-byte file can
    // match only two-byte entries and an empty file none.
    for (const auto& m : kMagics)
        if (n >= m.Size && std::memcmp(head, m.Bytes, m.Size) == 0) return true;
    return false;
}

bool ExtractLzhToTemp(const std::string& name) {
    TVerupState& s = VerupState;
    const std::string path = TempFile(name);
    UnlhaGetVersion();
    if (!UnlhaCheckArchive(path.c_str(), 1)) {
        LogDLMessage(clRed, "Failure : このﾌｧｲﾙは.LZHではありません (" + name + ")");
        return false;
    }
    std::string bad;
    // Runs over the whole archive before extraction starts, so one refused member stops the
    // archive before its first file is written.
    if (!PlainMembers(path, bad)) {
        LogDLMessage(clRed, "Failure : 展開できない格納ﾌｧｲﾙです (" + name + " : " + bad + ")");
        return false;
    }
    std::vector<std::string> written;
    TExtractOptions options;
    options.MaxBytes = kMaxUnpackedBytes;
    options.KeepTimes = true;
    options.Written = &written;
    try {
        ExtractArchive(path, s.TempDir, options);
    } catch (const std::exception& e) {
        LogDLMessage(clRed, "Failure : " + std::string(e.what()) + " (" + name + ")");
        return false;
    }
    // Assigned only after complete extraction. When ExtractArchive throws, the list keeps what the
    // caller left in it, which is empty in InstallLine, and nothing from the archive is installed.
    s.InstallList = written;
    return true;
}

void InstallVerupFile(const std::string& f, const std::string& folder) {
    const std::string source = TempFile(f);
    std::error_code ec;
    if (!IsPlainVerupName(f)) {
        fs::remove(SysPath(source), ec);
        LogDLMessage(clRed, "Failure Version Up : " + f);
        return;
    }
    // Tested before the destination is looked at, so a program file stays in the work folder
    // whether or not an installed one exists.
    if (IsProgramFile(source, f)) {
        LogDLMessage(clBlue, "保存 : " + f + " > 一時ﾌｧｲﾙへ");
        return;
    }
    const std::string target = JoinPath(folder, f);
    // A missing destination bypasses the date test and the rule table, and with them the options
    // that skip the settings file or the issue list.
    if (!fs::exists(SysPath(target), ec)) {
        const bool ok = CopyFile(f, folder);
        if (ok) RunFixUps(f);
        LogInstalled(f, "Version Up  : ", ok);
        return;
    }
    // Equal dates count as up to date: 20240105 against 20240105 is skipped, 20240106 against
    // 20240105 goes on. This test does not look at Options.CheckDate.
    if (FileDate(source) <= FileDate(target)) {
        LogDLMessage(clBlue, "Skip : 新しいﾌｧｲﾙがあります " + f);
        return;
    }
    const std::string upper = Cp932Upper(f);
    for (const TInstallRule& rule : kInstallRules) {
        if (upper == rule.Name) {
            rule.Install(f, folder);
            return;
        }
    }
    InstallOther(f, folder);
}

void DeleteVerupTempFiles() {
    std::error_code ec;
    const fs::path folder = SysPath(VerupState.TempDir);
    if (!fs::is_directory(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = PathText(entry.path().filename());
        // The same test as in InstallVerupFile, so the files left waiting there are the ones kept
        // here.
        if (entry.is_regular_file(ec) && IsProgramFile(PathText(entry.path()), name)) continue;
        // The removal is not recursive: a subfolder with content stays, and then the work folder
        // stays too.
        fs::remove(entry.path(), ec);
    }
    fs::remove(folder, ec);  // stays while a program file waits in it
}
