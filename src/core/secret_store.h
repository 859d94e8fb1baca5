#pragma once
// The protected form in which settings files keep the vendor passwords: authenticated
// encryption (libsodium's secretbox) under a random key of the user's own. The key lives
// in a file of mode 0600 in the user's configuration folder ($XDG_CONFIG_HOME/quelba, else
// ~/.config/quelba, made with mode 0700), never beside the settings. A protected value is
// ProtectedSecretPrefix followed by the base64 of the nonce and the ciphertext.
//
// Nothing here logs or shows a secret.
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr std::string_view ProtectedSecretPrefix = "{secretbox}";

// Where the key is kept; empty when neither $XDG_CONFIG_HOME nor $HOME names a folder.
std::filesystem::path SecretKeyFilePath();

bool IsProtectedSecret(std::string_view stored);

// The protected form of a plain text, with a fresh nonce each time; the key is made on
// first use. The empty text stays empty. False (and stored empty) when no key can be read
// or made.
bool ProtectSecret(std::string_view plain, std::string& stored);

// The plain text of a stored value. A value without the prefix is the plain value of an
// older file and is taken as it stands. False (and plain empty) when a protected value
// cannot be opened: no key, another key, or a damaged value.
bool UnprotectSecret(std::string_view stored, std::string& plain);
