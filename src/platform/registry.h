#pragma once
// The program's own key under the current user ("Software\Quelba" on the old desktop
// platform), seen the ini way: a section is a subkey, a value is named by its key.
//
// The key is kept by QSettings in its native format: on this system an ini-style file
// Quelba/Quelba.conf in the user's configuration folder ($XDG_CONFIG_HOME, by default
// ~/.config), never in the program folder. Texts are CP932 inside the program and Unicode
// in the file; they are converted here and nowhere else.
//
// Section and key names match without regard to letter case, as the registry's do; a
// write to a name that exists in another case keeps the stored spelling.
//
// Reads never fail: a missing key, section or file, or a value that does not convert,
// gives the caller's default. Writes are kept in memory and written when the object is
// destroyed or on UpdateFile(); the file is replaced whole (QSettings writes a new file
// beside it and renames it over the old one), so a failed write leaves the old file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QSettings;
class QString;

class TRegistryIniFile {
public:
    TRegistryIniFile();
    ~TRegistryIniFile();  // writes what is still pending
    TRegistryIniFile(const TRegistryIniFile&) = delete;
    TRegistryIniFile& operator=(const TRegistryIniFile&) = delete;

    // Where the key is stored.
    std::filesystem::path FilePath() const;

    bool ValueExists(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal with an optional sign.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // An integer: 0 is false, anything else true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // An empty section or key name is refused (false).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);  // 1 / 0

    // Writes pending changes; false when the file could not be written or read.
    bool UpdateFile();

private:
    // The stored spelling of a section and key, or the given one when neither exists.
    QString StoredKey(std::string_view section, std::string_view key) const;

    std::unique_ptr<QSettings> settings_;
};
