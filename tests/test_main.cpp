// Every test executable runs with a QApplication on the offscreen platform, so drawing,
// fonts and widgets work with no display, and with the recording message handler, so no
// dialog ever blocks.
//
// The whole run sees a fresh temporary home: HOME and the XDG folders (and with them the
// program folder's default, the registry stand-in and the password key) point inside it,
// so no test can touch the user's own folders. It is removed when the run ends.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::filesystem::path MakeTemporaryHome() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "quelba-test-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

void PointHomeAt(const std::filesystem::path& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // A test that needs its own program folder sets it itself.
    unsetenv("QUELBA_HOME");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path home = MakeTemporaryHome();
    PointHomeAt(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return result;
}
