/*
 * Encrypts and decrypts texts under a per-user key and manages the file that holds it.
 * ProtectSecret and UnprotectSecret both get the key through LoadKey, which reads it from disk on
 * each call; only ProtectSecret lets a missing key be created. The output text is cleared at the
 * start and filled after the last step that can fail.
 */
#include "core/secret_store.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* KeyFileName = "settings.key";
constexpr int Base64Variant = sodium_base64_VARIANT_ORIGINAL;

// The key, wiped when it goes out of scope.
struct TSecretKey {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> Bytes{};
    ~TSecretKey() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

// One read may return fewer bytes than asked, so the loop goes on until size reaches zero; an end
// of file before that counts as failure.
bool ReadFull(int fd, unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFull(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads the key file; missing tells that it does not exist. A key file of the wrong size,
// kind or owner is refused; one that others may read is closed to them first.
bool ReadKeyFile(const fs::path& path, TSecretKey& key, bool& missing) {
    missing = false;
    // O_NOFOLLOW makes the open fail on a symbolic link. That error is not ENOENT, so missing
    // stays false and LoadKey creates nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    struct stat st {};
    // The checks look at the opened descriptor, not the path, so they describe the very file that
    // is read below.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              st.st_size == static_cast<off_t>(key.Bytes.size());
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
    if (ok) ok = ReadFull(fd, key.Bytes.data(), key.Bytes.size());
    ::close(fd);
    return ok;
}

bool MakeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    // Only this last folder is given mode 0700. One that exists already is accepted as it is,
    // while lstat refuses a symbolic link in its place.
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes a new random key to a private temporary file and links it into place, so the
// key file is never seen half written; when another run made it first, that key stays.
bool CreateKeyFile(const fs::path& path) {
    TSecretKey key;
    randombytes_buf(key.Bytes.data(), key.Bytes.size());
    // The temporary file lies in the key's own folder because a hard link cannot cross file
    // systems.
    std::string temp = (path.parent_path() / ".settings.key.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());  // mode 0600
    if (fd < 0) return false;
    const bool written = WriteFull(fd, key.Bytes.data(), key.Bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    bool ok = false;
    bool linkUnsupported = false;
    if (written) {
        // EEXIST counts as success since LoadKey reads the file back afterwards and so picks up
        // the key that was there first.
        ok = ::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
        linkUnsupported = !ok && (errno == EPERM || errno == ENOTSUP || errno == EXDEV);
    }
    ::unlink(temp.c_str());
    if (!linkUnsupported) return ok;
    // A file system without hard links: create the file exclusively in place instead.
    const int direct = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
    if (direct < 0) return errno == EEXIST;
    ok = WriteFull(direct, key.Bytes.data(), key.Bytes.size()) && ::fsync(direct) == 0;
    ::close(direct);
    // A partial key would be refused for its size on later runs and yet block the making of a new
    // one, so it is removed.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool LoadKey(TSecretKey& key, bool create) {
    if (sodium_init() < 0) return false;
    const fs::path path = SecretKeyFilePath();
    if (path.empty()) return false;
    bool missing = false;
    if (ReadKeyFile(path, key, missing)) return true;
    // A key file that exists but was refused is not replaced: values protected under the old key
    // could not be opened with a new one.
    if (!missing || !create) return false;
    if (!MakeFolder(path.parent_path()) || !CreateKeyFile(path)) return false;
    return ReadKeyFile(path, key, missing);
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

fs::path SecretKeyFilePath() {
    fs::path folder;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        folder = fs::path(xdg) / "quelba";
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        folder = fs::path(home) / ".config" / "quelba";
    } else {
        return fs::path();
    }
    return folder / KeyFileName;
}

bool IsProtectedSecret(std::string_view stored) {
    return stored.substr(0, ProtectedSecretPrefix.size()) == ProtectedSecretPrefix;
}

bool ProtectSecret(std::string_view plain, std::string& stored) {
    stored.clear();
    if (plain.empty()) return true;
    TSecretKey key;
    if (!LoadKey(key, true)) return false;

    // The box holds the nonce, then the authentication code and the ciphertext. An 8-byte text
    // takes 24 + 16 + 8 = 48 bytes, which is 64 characters of base64.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   plain.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, Bytes(plain), plain.size(),
                          nonce, key.Bytes.data());

    std::string base64(sodium_base64_ENCODED_LEN(box.size(), Base64Variant), '\0');
    sodium_bin2base64(base64.data(), base64.size(), box.data(), box.size(), Base64Variant);
    // The encoded length counts the terminating zero, which is cut off here.
    base64.resize(std::strlen(base64.c_str()));
    stored = std::string(ProtectedSecretPrefix) + base64;
    return true;
}

bool UnprotectSecret(std::string_view stored, std::string& plain) {
    plain.clear();
    if (!IsProtectedSecret(stored)) {
        plain = stored;
        return true;
    }
    if (sodium_init() < 0) return false;
    const std::string_view base64 = stored.substr(ProtectedSecretPrefix.size());
    std::vector<unsigned char> box(base64.size() + 1);
    size_t boxSize = 0;
    if (sodium_base642bin(box.data(), box.size(), base64.data(), base64.size(), nullptr,
                          &boxSize, nullptr, Base64Variant) != 0) {
        return false;
    }
    constexpr size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A shorter value would make the unsigned subtractions below wrap around.
    if (boxSize < overhead) return false;
    TSecretKey key;
    if (!LoadKey(key, false)) return false;

    std::string opened(boxSize - overhead, '\0');
    const unsigned char* nonce = box.data();
    // Decrypts into a local string, so plain stays empty when authentication fails.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(opened.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   boxSize - crypto_secretbox_NONCEBYTES, nonce,
                                   key.Bytes.data()) != 0) {
        return false;
    }
    plain = std::move(opened);
    return true;
}
