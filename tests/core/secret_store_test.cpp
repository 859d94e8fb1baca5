/*
 * Checks that ProtectSecret turns a text into a prefixed one-line value and that UnprotectSecret
 * opens it again with a key kept in a file. The fixture points XDG_CONFIG_HOME at a temporary
 * folder, so a test starts without a key and the user's own is not touched. Protecting makes the
 * key when there is none, while opening only reads it.
 */
#include "core/secret_store.h"

#include "platform/atomic_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh configuration folder per test.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // The text is copied because setenv may invalidate the pointer that getenv returned. A
        // null result leaves saved_ empty, which tells TearDown to unset the variable.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = std::make_unique<std::string>(old);
        setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    // SetUp does not create this folder, so the store has to make it along with its own subfolder.
    fs::path Config() const { return fs::path(tmp_.path().toStdString()) / "config"; }

    static std::string Protect(const std::string& plain) {
        std::string stored;
        EXPECT_TRUE(ProtectSecret(plain, stored));
        return stored;
    }

private:
    QTemporaryDir tmp_;
    std::unique_ptr<std::string> saved_;
};

TEST_F(SecretStoreTest, ProtectedValuesOpenToThePlainText) {
    // The samples cover plain ASCII, Japanese text with separators and a quote, and a longer run
    // of one letter.
    for (const std::string& plain : {std::string("hunter2-secret"), std::string("パスワード=,;\"x"),
                                    std::string(50, 'z')}) {
        const std::string stored = Protect(plain);
        EXPECT_TRUE(IsProtectedSecret(stored));
        EXPECT_EQ(stored.find(plain), std::string::npos);
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
        std::string opened;
        EXPECT_TRUE(UnprotectSecret(stored, opened));
        EXPECT_EQ(opened, plain);
    }
    // A fresh nonce each time.
    EXPECT_NE(Protect("same"), Protect("same"));
}

TEST_F(SecretStoreTest, EmptyAndOlderPlainValues) {
    EXPECT_EQ(Protect(""), "");
    EXPECT_FALSE(fs::exists(SecretKeyFilePath())) << "no key is made for nothing";

    std::string opened;
    // A value without the prefix counts as plain text: it is handed back unchanged and the call
    // succeeds.
    EXPECT_TRUE(UnprotectSecret("oldplain", opened));
    EXPECT_EQ(opened, "oldplain");
    EXPECT_TRUE(UnprotectSecret("", opened));
    EXPECT_EQ(opened, "");
}

TEST_F(SecretStoreTest, KeyFileIsPrivateAndMadeOnce) {
    const std::string first = Protect("pw");
    const fs::path key = SecretKeyFilePath();
    EXPECT_EQ(key.parent_path(), Config() / "quelba");
    EXPECT_EQ(fs::file_size(key), 32u);
    // Masking with perms::all leaves the ordinary access bits, here 0600 for the file and 0700 for
    // its folder.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(key.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    std::string keyBytes;
    ASSERT_TRUE(ReadWholeFile(key, keyBytes));
    // A second value must reuse the key, as a replaced one could no longer open the first.
    Protect("more");
    std::string again;
    ASSERT_TRUE(ReadWholeFile(key, again));
    EXPECT_EQ(again, keyBytes);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(key.parent_path())) ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";

    // A key file others could read is closed to them before use.
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
    // Opening alone has to bring the mode back from 0644 to 0600.
    std::string opened;
    EXPECT_TRUE(UnprotectSecret(first, opened));
    EXPECT_EQ(opened, "pw");
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SecretStoreTest, DamagedOrForeignValuesDoNotOpen) {
    const std::string stored = Protect("pw");
    // The starting "x" shows that a failed call clears the output.
    std::string opened = "x";

    std::string flipped = stored;
    // Choosing 'B' for 'A' and 'A' for anything else guarantees a different character. Base64
    // padding is at most two characters, so the third from the end is not padding.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(UnprotectSecret(flipped, opened));
    EXPECT_EQ(opened, "");
    EXPECT_FALSE(UnprotectSecret(std::string(ProtectedSecretPrefix) + "not base64!", opened));
    // This is valid base64 for just three bytes, so the refusal must come from a check made after
    // decoding.
    EXPECT_FALSE(UnprotectSecret(std::string(ProtectedSecretPrefix) + "AAAA", opened));
    EXPECT_FALSE(UnprotectSecret(stored.substr(0, stored.size() - 4), opened));

    // Another user's key (a new key file) cannot open it, and reading makes no key.
    fs::remove(SecretKeyFilePath());
    EXPECT_FALSE(UnprotectSecret(stored, opened));
    EXPECT_FALSE(fs::exists(SecretKeyFilePath()));
    // This makes a new key, so the next refusal comes from a key that does not match, not from an
    // absent one.
    Protect("new key");
    EXPECT_FALSE(UnprotectSecret(stored, opened));

    // A key file of the wrong size is refused rather than used or replaced.
    ASSERT_TRUE(WriteFileAtomically(SecretKeyFilePath(), std::string(5, 'k')));
    std::string refused;
    EXPECT_FALSE(ProtectSecret("pw", refused));
    EXPECT_EQ(refused, "");
}

}  // namespace
