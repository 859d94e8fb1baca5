// Sounds play through a player program found on the search path, started with the file as
// its one argument and never waited for; the next sound stops the one still playing.
#include "platform/sound_player.h"

#include "fixtures/scoped_env.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits up to five seconds for the file to hold text.
std::string WaitForText(const fs::path& path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        const std::string text = ReadAll(path);
        if (!text.empty()) return text;
        QThread::msleep(20);
    }
    return {};
}

}  // namespace

TEST(SoundPlayerTest, StartsThePlayerWithTheFileAndStopsTheLastOne) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // The player writes its argument, then plays for a long time.
    const fs::path player = root / "paplay";
    std::ofstream(player) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\nexec sleep 30\n";
    fs::permissions(player, fs::perms::owner_all);
    TScopedEnv path("PATH", root.string() + ":/usr/bin:/bin");

    QElapsedTimer timer;
    timer.start();
    PlaySoundAsync(root / "a b;$(x).wav");
    EXPECT_LT(timer.elapsed(), 2000);  // no waiting for the sound
    EXPECT_EQ(WaitForText(root / "paplay.args"), (root / "a b;$(x).wav").string());
    fs::remove(root / "paplay.args");
    PlaySoundAsync(root / "second.wav");
    EXPECT_EQ(WaitForText(root / "paplay.args"), (root / "second.wav").string());
    EXPECT_LT(timer.elapsed(), 10000);  // the first player was stopped, not waited for
}
