#pragma once
// Runs the same loop in another language's interpreter (lua5.4, python3) as a child
// process, so that its figure comes from the same machine in the same bench run. The
// script times only the loop itself, in CPU time, over several rounds, and prints one line
// per round: the seconds and, where it measures it, the bytes the loop's data holds. A
// missing program gives no figure (NaN), never a failed bench.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

struct TPeerFigure {
    double Seconds = std::nan("");  // the median round
    double Bytes = std::nan("");    // the median round, where the script reports it
};

inline double MedianOf(std::vector<double> values) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What the program printed on its standard output; empty when it could not be run or
// failed. The script goes as an argument (program flag script), never through a shell.
inline std::string PeerOutput(const std::string& program, const std::string& flag, const std::string& script) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> args{program, flag, script};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

// The medians of the rounds a peer script printed, measured once per script and kept for
// the rest of the bench run (the bench functions are called several times).
inline TPeerFigure PeerFigure(const std::string& program, const std::string& flag, const std::string& script) {
    static std::map<std::string, TPeerFigure> known;
    const std::string key = program + '\n' + script;
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::vector<double> seconds, bytes;
    std::istringstream lines(PeerOutput(program, flag, script));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        double s = 0, b = 0;
        if (!(fields >> s)) continue;
        seconds.push_back(s);
        if (fields >> b) bytes.push_back(b);
    }
    TPeerFigure figure{MedianOf(seconds), MedianOf(bytes)};
    known.emplace(key, figure);
    return figure;
}

// Lua 5.4: body runs rounds times in a function of its own (its variables locals, as a
// Lua programmer writes them); the data it leaves in the global `kept` is measured while
// it is alive.
inline TPeerFigure LuaFigure(const std::string& body, int rounds = 7) {
    const std::string script =
        "local function loop()\n" + body +
        "\nend\n"
        "for r = 1, " + std::to_string(rounds) +
        " do\n"
        "  kept = nil; collectgarbage(); collectgarbage()\n"
        "  local before = collectgarbage('count')\n"
        "  local t = os.clock(); loop(); local e = os.clock() - t\n"
        "  collectgarbage(); collectgarbage()\n"
        "  io.write(string.format('%.9f %.0f\\n', e, (collectgarbage('count') - before) * 1024))\n"
        "end\n";
    return PeerFigure("lua5.4", "-e", script);
}

// CPython: body (indented by four spaces per line) runs rounds times in a function of its
// own.
inline TPeerFigure PythonFigure(const std::string& body, int rounds = 7) {
    std::string indented;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) indented += "    " + line + "\n";
    const std::string script = "import time\n"
                               "def loop():\n" +
                               indented +
                               "for r in range(" + std::to_string(rounds) +
                               "):\n"
                               "    t = time.process_time(); loop(); e = time.process_time() - t\n"
                               "    print('%.9f' % e)\n";
    return PeerFigure("python3", "-c", script);
}
