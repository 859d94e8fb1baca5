/*
 * Looks for the first installed player program and passes it the sound file, either through a
 * replaced starter or as a child process. One process slot is shared by all real starts, so each
 * start first ends the player that the slot still holds. A player that has finished stays in the
 * slot until the next start or the program's end.
 */
#include "platform/sound_player.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

namespace {

TSoundStarter& Starter() {
    static TSoundStarter starter;
    return starter;
}

void StopPlayer(std::unique_ptr<QProcess>& player) {
    if (!player) return;
    if (player->state() != QProcess::NotRunning) {
        player->kill();
        // Gives the killed process up to 200 ms to be seen as ended before its QProcess is
        // destroyed.
        player->waitForFinished(200);
    }
    player.reset();
}

// The player started last; killed when the next sound starts or the program ends.
struct TRunningPlayer {
    std::unique_ptr<QProcess> Process;
    ~TRunningPlayer() { StopPlayer(Process); }
};

std::unique_ptr<QProcess>& RunningPlayer() {
    static TRunningPlayer player;
    return player.Process;
}

void StopRunningPlayer() { StopPlayer(RunningPlayer()); }

void StartPlayer(const std::string& program, const std::vector<std::string>& arguments) {
    StopRunningPlayer();
    auto player = std::make_unique<QProcess>();
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player->setStandardOutputFile(QProcess::nullDevice());
    // Returns without waiting for the sound; the QProcess must outlive this function, so the slot
    // takes it over.
    player->start(QString::fromStdString(program), list);
    RunningPlayer() = std::move(player);
}

std::string FindPlayer() {
    for (const std::string& name : SoundPlayerNames()) {
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
        if (!found.isEmpty()) return found.toStdString();
    }
    return {};
}

}  // namespace

const std::vector<std::string>& SoundPlayerNames() {
    static const std::vector<std::string> names = {"pw-play", "paplay", "aplay"};
    return names;
}

void SetSoundStarter(TSoundStarter starter) { Starter() = std::move(starter); }

void PlaySoundAsync(const std::filesystem::path& file) {
    // The search comes before the choice of starter, so a replaced starter is not called either
    // when no player is installed.
    const std::string program = FindPlayer();
    if (program.empty()) return;
    const std::vector<std::string> arguments = {file.u8string()};
    if (Starter())
        Starter()(program, arguments);
    else
        StartPlayer(program, arguments);
}
