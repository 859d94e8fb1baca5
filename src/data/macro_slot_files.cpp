/*
 * Turns macro source files into one blank-joined text for the macro code. The three public readers
 * only choose a slot kind and pass it to ReadSlot, which does the reading, cleaning and joining.
 * All of them leave lines in the shared MainState.MacroText, and only the simulation kind empties
 * it first, so user macros read in a row pile up there. ReadUserChartLeftDataNum runs the chart
 * reader for its count alone and drops the joined text.
 */
#include "data/macro_slot_files.h"

#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <cstdint>
#include <fstream>

namespace {

enum class TSlotKind { UserChart, UserSisu, Simulation };

// The digits after ":=": one non-digit right after the sign is skipped, then digits up to
// the first non-digit, read as a number (0 for none).
int32_t LeftDataNumOf(const std::string& line) {
    // The line must contain ":=", which ReadSlot checks before the call. With "SETLEFTDATANUM :=
    // 30" the blank is skipped and 30 is read; with two blanks the second stops the scan and the
    // result is 0.
    std::size_t i = line.find(":=") + 2;
    if (i < line.size() && (line[i] < '0' || line[i] > '9')) ++i;
    const std::size_t first = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return TextToInt(std::string_view(line).substr(first < line.size() ? first : line.size(), i - first));
}

void ReadSlot(TSlotKind kind, const std::string& fileName, int32_t* leftDataNum,
              std::string& joined) {
    joined.clear();
    if (leftDataNum != nullptr) *leftDataNum = 0;
    if (kind == TSlotKind::Simulation) MainState.MacroText.Clear();
    std::ifstream in(SysPath(fileName), std::ios::binary);
    if (!in) return;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string upper = Cp932Upper(raw);
        std::string line = upper;
        // In code page 932 the byte of "/" never occurs as the second half of a double-byte
        // character, so this byte search cannot cut one in two.
        const std::size_t comment = line.find("//");
        if (comment != std::string::npos) line.erase(comment);
        line = std::string(TrimBlanks(line));
        if (kind == TSlotKind::Simulation) {
            MainState.MacroText.Add(line);
            if (line.empty() || line[0] == '/' ||
                SjisByteClass(static_cast<unsigned char>(line[0])) != TSjisByteClass::Single)
                continue;
        } else {
            MainState.MacroText.Add(upper);
            if (line.empty() || line[0] == '/') continue;
            if (leftDataNum != nullptr && line.find("SETLEFTDATANUM") != std::string::npos &&
                line.find(":=") != std::string::npos)
                *leftDataNum = LeftDataNumOf(line);
        }
        joined += ' ';
        joined += line;
    }
    // Reaching the end of the file sets eof and fail but not bad, so only a real read error
    // discards the partly joined text.
    if (in.bad()) joined.clear();
}

}  // namespace

void ReadUserChartMacro(const std::string& fileName, int32_t& leftDataNum, std::string& joined) {
    ReadSlot(TSlotKind::UserChart, fileName, &leftDataNum, joined);
}

void ReadUserSisuMacro(const std::string& fileName, std::string& joined) {
    ReadSlot(TSlotKind::UserSisu, fileName, nullptr, joined);
}

void ReadSimulationMacro(const std::string& fileName, std::string& joined) {
    ReadSlot(TSlotKind::Simulation, fileName, nullptr, joined);
}

void ReadUserChartLeftDataNum() {
    for (int32_t& n : MainState.UserChartLeftDataNum) n = 0;
    for (int slot = 1; slot <= 5; ++slot) {
        if (!MainState.mnUserChart[slot]) continue;
        const std::string name = std::string("Chart") + static_cast<char>('A' + slot - 1) + ".sim";
        std::string joined;
        ReadUserChartMacro(JoinPath(Settings.DataDir.Str(), name), MainState.UserChartLeftDataNum[slot],
                           joined);
        return;
    }
}
