#pragma once
// The update server's file list "verup.lst" and how it is trusted: the list comes with a
// detached Ed25519 signature "verup.lst.sig" (64 raw bytes) made with the maker's key, each
// line names its server file's SHA-256, and only plain file names and the known folder
// kinds are accepted.
//
// A line: server file, installed file, folder kind, date "YYYY/MM/DD", size in KB, note
// (program file only), SHA-256 of the server file (64 hex digits).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TVerupPublicKey = std::array<unsigned char, 32>;

// True when the signature (64 bytes) is the key's Ed25519 signature of the list's bytes.
bool VerifyVerupListSignature(std::string_view list, std::string_view signature);
// Tests sign their lists with a key of their own; the built-in key is put back with
// ResetVerupPublicKey.
void SetVerupPublicKeyForTest(const TVerupPublicKey& key);
void ResetVerupPublicKey();

// The SHA-256 of the file as 64 lower-case hex digits; empty when it cannot be read.
std::string FileSha256Hex(const std::string& path);
// A field of 64 hex digits (either case) equal to the digest.
bool Sha256Matches(std::string_view field, const std::string& digestHex);

// Letters, digits, ".", "_" and "-" only, not starting with ".", at most 255 bytes.
bool IsPlainVerupName(std::string_view name);

// The folder of a kind (upper-case): "QUELBA" the program folder, the others their
// configured folder; false for any other kind ("WINDOWS", "SYSTEM" included).
bool VerupKindFolder(const std::string& kind, std::string& folder);

// "YYYY/MM/DD" as YYYYMMDD; 0 when the text is not such a date.
int32_t ParseVerupDate(std::string_view text);
// YYYYMMDD as "YYYY/MM/DD".
std::string VerupDateText(int32_t ymd);

// The fields of a line, each trimmed.
std::vector<std::string> VerupFields(std::string_view line);

// Chooses the lines of TempDir/verup.lst newer than the installed files (by date, unless
// CheckDate is off) and allowed by the file-kind boxes into VerupState.UpdateList, and
// builds the confirmation text. Refused names and kinds are logged in red and skipped.
// False when the list could not be read.
bool ReadVerupList(std::string& confirmation);
