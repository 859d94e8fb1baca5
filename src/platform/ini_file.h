#pragma once
// Ini files as the profile API and the ini classes of the old desktop platform saw them.
//
// Layout: "[section]" lines, then "key=value" lines. Files are CP932 text, read and written
// byte for byte; lines end with CR LF or LF when read; an existing file keeps its line ends
// and lines added to it take the ends the file already uses (CR LF for a new file).
// Section and key names match without regard to the case of ASCII letters (trail bytes of
// double-byte characters are never folded). Blanks around names and values are trimmed on
// read, one pair of enclosing quotes ("..." or '...') is removed, and a value is cut to
// 2,047 bytes. Comment lines (";...") and other lines without "=" stay in the file but are
// not keys. Where a name occurs twice, the first section and its first key count.
//
// Reads never fail: a missing file, section or key, or a value that does not convert,
// gives the caller's default. Writes return false on failure and keep the reason in
// LastError(); the file is always replaced whole through a temporary file beside it, so a
// failed write leaves the old file as it was.
//
// TIniFile writes every change through at once and rereads the file when it changed on
// disk, so several objects on one file see each other's writes. TMemIniFile reads the file
// once, keeps changes in memory and writes them with UpdateFile(): use it for writers of
// many keys.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TIniDocument;

class TCustomIniFile {
public:
    // The longest value a read returns, in bytes.
    static constexpr size_t MaxValueBytes = 2047;

    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The file name as CP932 text.
    std::string FileName() const;

    // A present key with an empty value reads as an empty text, not as the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal with an optional sign, or "$" / "0x" and up to eight hexadecimal digits.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // An integer: 0 is false, anything else true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // A decimal number with "." as the decimal point and an optional exponent.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    // Replaces the value of an existing key in place, or adds the key at the end of its
    // section, or adds the section at the end of the file. A line break in the value ends
    // it (the rest would become lines of their own). Names that cannot be read back (empty
    // key, "=" in a key, a line break) are refused.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
    bool WriteFloat(std::string_view section, std::string_view key, double value);

    // Key names of a section in file order (empty when the section is missing).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Section names in file order, each name once.
    std::vector<std::string> ReadSections() const;
    // "key=value" for every key of a section, values as ReadString gives them.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Removes every section of that name with all its lines.
    bool EraseSection(std::string_view section);
    // Removes the key (every line of it) from the section.
    bool DeleteKey(std::string_view section, std::string_view key);

    // Writes changes kept in memory; true when there is nothing to write.
    virtual bool UpdateFile() = 0;

    // Why the latest failed write failed; empty when no write failed since construction or
    // ClearError(). Lets a caller of many writes report a failure once at the end.
    const std::string& LastError() const { return lastError_; }
    void ClearError() { lastError_.clear(); }

protected:
    explicit TCustomIniFile(std::filesystem::path path);

    // Called before every read and write with the document about to be used.
    virtual void BeforeAccess() const = 0;
    // Called after every change of the document; the result is the write's result.
    virtual bool AfterChange() = 0;

    // Reads the file into the document: a missing file is an empty document; an existing
    // file that cannot be read is an empty document that refuses to be saved, so a write
    // cannot replace what could not be read.
    void Load() const;
    // Replaces the file with the document.
    bool Save();
    bool Fail(std::string reason);

    std::filesystem::path path_;
    mutable std::unique_ptr<TIniDocument> doc_;
    mutable bool unreadable_ = false;
    std::string lastError_;

private:
    template <typename Change>
    bool Modify(Change change);
};

// Writes through: every change replaces the file at once.
class TIniFile : public TCustomIniFile {
public:
    // A CP932 path text (see SysPath).
    explicit TIniFile(const std::string& cp932FileName);
    explicit TIniFile(const char* cp932FileName) : TIniFile(std::string(cp932FileName)) {}
    explicit TIniFile(const std::filesystem::path& path);
    ~TIniFile() override;

    // Nothing is kept back; true.
    bool UpdateFile() override;

protected:
    void BeforeAccess() const override;
    bool AfterChange() override;

private:
    struct TFileStamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const TFileStamp& o) const;
    };
    TFileStamp Stamp() const;

    mutable bool loaded_ = false;
    mutable TFileStamp stamp_;
};

// Buffered: reads the file once; changes stay in memory until UpdateFile(). Nothing is
// written on destruction.
class TMemIniFile : public TCustomIniFile {
public:
    // A CP932 path text (see SysPath).
    explicit TMemIniFile(const std::string& cp932FileName);
    explicit TMemIniFile(const char* cp932FileName) : TMemIniFile(std::string(cp932FileName)) {}
    explicit TMemIniFile(const std::filesystem::path& path);
    ~TMemIniFile() override;

    // Writes the file when anything changed since it was read or last written. After a
    // failure the changes stay in memory and a later call can try again.
    bool UpdateFile() override;

protected:
    void BeforeAccess() const override {}
    bool AfterChange() override;

private:
    bool dirty_ = false;
};
