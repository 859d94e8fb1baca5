/*
 * Decides which lines of the server's file list may be downloaded, and supplies the checks that
 * the list and its files must pass. The caller is expected to verify the signature of the list
 * first and then call ReadVerupList, which does not check it itself. Each line is split into
 * trimmed fields, tested for usable names and a known folder kind, and compared with the installed
 * file's date and the user's options. Surviving lines go unchanged into VerupState.UpdateList,
 * where later steps split them again. Sha256Matches and FileSha256Hex serve the check of each file
 * after its download.
 */
#include "download/verup_list.h"

#include "core/field_split.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/system_queries.h"
#include "download/verup_state.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/settings_record.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The maker's release key. This build carries none (the update server address is an
// installation setting too), so no list verifies until the release build puts it here.
constexpr TVerupPublicKey kBuiltInKey{};

// Verification reads this variable and not the constant, which is what lets a test swap the key
// and put it back.
TVerupPublicKey PublicKey = kBuiltInKey;

struct TKindFolder {
    const char* Kind;
    // A pointer to member is resolved against Settings at each lookup, so a folder changed in the
    // settings takes effect without touching the table.
    ShortString<100> TSettingsRec::*Folder;  // null: the program folder
};

// This table is the complete set of accepted kinds. Kinds are compared exactly, so new rows need
// upper-case names.
const TKindFolder kKindFolders[] = {
    {"QUELBA", nullptr},
    {"DPAC", &TSettingsRec::DpacDir},
    {"QPAC", &TSettingsRec::QpacDir},
    {"SHOHIN", &TSettingsRec::ShohinDir},
    {"GYOSEKI", &TSettingsRec::GyosekiDir},
    {"SINYO", &TSettingsRec::SinyoDir},
    {"DATA", &TSettingsRec::DataDir},
    {"TEXTDATA", &TSettingsRec::TextDir},
    {"CHOKAN", &TSettingsRec::ChokanDir},
};

// The file-kind box that gates a kind; null for kinds never gated.
const bool* KindGate(const std::string& kind) {
    // A pointer is returned to tell "not gated" (null) from "switched off" (false). QUELBA, DATA
    // and CHOKAN get null here.
    const TVerupOptions& o = VerupState.Options;
    if (kind == "DPAC" || kind == "QPAC") return &o.KabuData;
    if (kind == "TEXTDATA") return &o.TextData;
    if (kind == "SINYO") return &o.SinyoData;
    if (kind == "GYOSEKI") return &o.KigyoData;
    if (kind == "SHOHIN") return &o.ShohinData;
    return nullptr;
}

// Counts from 1, as the list format is described: Field(fields, 5) is the size. A number outside
// the line gives an empty text, so short lines need no test of their own.
std::string Field(const std::vector<std::string>& fields, std::size_t n) {
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

void LogFormatError(const std::string& line) {
    LogDLMessage(clRed, "Failure : フォーマットエラー(" + line + ")");
}

// Which lines are taken at all: plain names and a known kind, else a red line.
bool AcceptedLine(const std::vector<std::string>& fields, std::string& folder) {
    // Both the server name and the installed name are tested, because both become part of a path.
    for (std::size_t n : {1u, 2u}) {
        if (!IsPlainVerupName(Field(fields, n))) {
            LogDLMessage(clRed, "Failure : ﾌｧｲﾙ名が使えません (" + Field(fields, n) + ")");
            return false;
        }
    }
    const std::string kind = Cp932Upper(Field(fields, 3));
    if (!VerupKindFolder(kind, folder)) {
        LogDLMessage(clRed, "Failure : ﾌｫﾙﾀﾞｰの種類が使えません (" + kind + ")");
        return false;
    }
    return true;
}

}  // namespace

bool VerifyVerupListSignature(std::string_view list, std::string_view signature) {
    // The length is tested before the call because libsodium reads 64 bytes without knowing the
    // length. sodium_init returns 1 when it has already run, so only a negative result is a
    // failure.
    if (signature.size() != crypto_sign_BYTES || sodium_init() < 0) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(list.data()),
                                       list.size(), PublicKey.data()) == 0;
}

void SetVerupPublicKeyForTest(const TVerupPublicKey& key) { PublicKey = key; }

void ResetVerupPublicKey() { PublicKey = kBuiltInKey; }

std::string FileSha256Hex(const std::string& path) {
    if (sodium_init() < 0) return std::string();
    std::FILE* file = std::fopen(SysPath(path).c_str(), "rb");
    if (!file) return std::string();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    unsigned char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) crypto_hash_sha256_update(&state, buffer, n);
    // fread returns 0 at the end of the file and on an error alike. Without this test the digest
    // of a partly read file would pass for the whole.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::string();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    // Two digits for each of the 32 bytes and the closing zero, 65 characters together.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool Sha256Matches(std::string_view field, const std::string& digestHex) {
    // FileSha256Hex returns an empty text on failure, so the length test also makes an unreadable
    // file a mismatch.
    if (field.size() != 64 || digestHex.size() != 64) return false;
    for (std::size_t i = 0; i < 64; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(field[i]))) return false;
        // Only the field is lowered; the digest must already be in lower case, as FileSha256Hex
        // delivers it.
        if (std::tolower(static_cast<unsigned char>(field[i])) != digestHex[i]) return false;
    }
    return true;
}

bool IsPlainVerupName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and the character test below rules out path
    // separators and drive colons.
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The ASCII test comes before isalnum, which could accept bytes from 0x80 up as letters in
        // some locales.
        if (!(u < 0x80 && (std::isalnum(u) || c == '.' || c == '_' || c == '-'))) return false;
    }
    return true;
}

bool VerupKindFolder(const std::string& kind, std::string& folder) {
    for (const TKindFolder& row : kKindFolders) {
        if (kind != row.Kind) continue;
        folder = row.Folder ? (Settings.*row.Folder).Str() : ProgramFolder();
        // An unset folder would leave the bare name, that is the current folder.
        return !folder.empty();
    }
    return false;
}

int32_t ParseVerupDate(std::string_view text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    const std::string s(text);
    if (s.size() != 10 || s[4] != '/' || s[7] != '/') return 0;
    if (std::sscanf(s.c_str(), "%4d/%2d/%2d%c", &y, &m, &d, &tail) != 3) return 0;
    // sscanf accepts signs and blanks within a number, so "2024/+1/05" gets past it and is refused
    // only here.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
    // "2024/01/05" becomes 20240000 + 100 + 5 = 20240105, so later dates are larger numbers. Days
    // are checked only up to 31, whatever the month: "2024/02/31" gives 20240231.
    return y * 10000 + m * 100 + d;
}

std::string VerupDateText(int32_t ymd) {
    char text[16];
    // For 20240105 the month is 202401 % 100 = 1, printed as "01". A date of 0 prints as
    // "0000/00/00".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", static_cast<int>(ymd / 10000),
                  static_cast<int>(ymd / 100 % 100), static_cast<int>(ymd % 100));
    return text;
}

std::vector<std::string> VerupFields(std::string_view line) {
    std::vector<std::string_view> views;
    SplitFieldViews(',', line, views);
    std::vector<std::string> fields;
    for (std::string_view v : views) fields.emplace_back(TrimBlanks(v));
    return fields;
}

bool ReadVerupList(std::string& confirmation) {
    TVerupState& s = VerupState;
    s.UpdateList.clear();
    confirmation.clear();
    std::string text;
    if (!ReadWholeFile(SysPath(JoinPath(s.TempDir, "verup.lst")), text)) return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line feed. The carriage return of a CR LF ending is removed
        // below.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = VerupFields(line);
        if (TrimBlanks(line).empty() || fields.size() < 4) continue;
        std::string folder;
        if (!AcceptedLine(fields, folder)) continue;
        const std::string kind = Cp932Upper(fields[2]);
        const std::string local = JoinPath(folder, fields[1]);
        std::error_code ec;
        const bool exists = std::filesystem::exists(SysPath(local), ec);
        const int32_t localDate = exists ? std::atoi(GetFileDateText(local).c_str()) : 0;
        // A date of 0 for an existing file means it could not be read. Going on would make that
        // file look older than any server date.
        if (exists && localDate == 0) {
            LogDLMessage(clRed, "使用中のファイルの比較ができません。(" + fields[0] + ")");
            continue;
        }
        // The installed name decides, not the server name. The program file is gated by ExeData in
        // place of the box of its folder kind.
        const bool program = Cp932Upper(fields[1]) == "QUELBA.EXE";
        if (!program) {
            const bool* gate = KindGate(kind);
            if (gate && !*gate) continue;
        } else if (!s.Options.ExeData) {
            continue;
        }
        // A missing data file needs no comparison and is taken even with an unusable date. The
        // program file is compared even when missing: its local date is then 0, so any valid
        // server date is newer.
        const bool compare = s.Options.CheckDate && (exists || program);
        const int32_t serverDate = ParseVerupDate(fields[3]);
        if (compare && serverDate == 0) {
            LogFormatError(line);
            continue;
        }
        // Equal dates are skipped. The program file is passed over without a log line.
        if (compare && serverDate <= localDate) {
            if (!program)
                LogDLMessage(clBlue, "Skip Already exists new file :  " + VerupDateText(localDate) +
                                         "  " + fields[1]);
            continue;
        }
        s.UpdateList.push_back(line);
        confirmation += "\r\n" + fields[0] + "( " + Field(fields, 5) + "K )";
        if (program && !Field(fields, 6).empty()) confirmation += "\r\n\r\n" + Field(fields, 6);
    }
    return true;
}
