/*
 * Handles pictures, sounds and watch-list marks for macros. LoadImage and SoundWave both resolve
 * their file through ExistingMacroFile and end the run with an error when it cannot be used. After
 * that LoadImage is lenient: decoding and drawing run under Guarded. WriteChumoku silently ignores
 * codes and letters it does not know.
 */
#include "macro/graphlib/media_builtins.h"

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/issue_lookup.h"
#include "data/watch_lists.h"
#include "macro/biml.h"
#include "macro/builtins_file_text.h"
#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/graphlib/graph_surface.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "platform/canvas.h"
#include "platform/faults.h"
#include "platform/sound_player.h"
#include "platform/window_services.h"

namespace fs = std::filesystem;

namespace {

// Pictures larger than this are not decoded (a damaged header must not claim the memory).
constexpr int64_t MaxPicturePixels = 64LL * 1024 * 1024;

// The file a macro names when it may reach it and it exists as a file.
bool ExistingMacroFile(TBaseBiML* sender, const std::string& name, fs::path& path) {
    // Stands in for the user's picked paths when there is no interpreter; static, so its lifetime
    // is no concern.
    static const std::vector<fs::path> none;
    if (!ResolveMacroTextFile(name, path, sender ? sender->UserPickedPaths : none)) return false;
    std::error_code error;
    // The error_code form does not throw, so a path that cannot be queried counts as absent.
    return fs::is_regular_file(path, error);
}

// The file read as a BMP picture only; false when it is none or too large.
bool ReadBmpPicture(const fs::path& path, QImage& image) {
    QImageReader reader(QString::fromStdString(path.u8string()), "bmp");
    // Without this the reader could choose another format from the file's content.
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    // The size is checked before decoding, with a 64-bit product. The limit is 67,108,864 pixels:
    // 8192 by 8192 still passes, 8193 by 8192 does not.
    if (!size.isValid() || static_cast<int64_t>(size.width()) * size.height() > MaxPicturePixels) return false;
    return reader.read(&image) && !image.isNull();
}

void BuiltinLoadImage(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("SNN", true);
    fs::path path;
    if (!ExistingMacroFile(sender, ExtTextArg(args, 0), path))
        RaiseExecError(sender, "LoadImage関数指定のImageファイルがありません。");
    // A picture that cannot be read or drawn is left out; the run goes on.
    Guarded([&] {
        QImage image;
        if (!ReadBmpPicture(path, image)) return;
        TCanvas& c = ChartFamilyCanvas();
        const int32_t x1 = GraphIntArg(args, 1), y1 = GraphIntArg(args, 2);
        // With exactly five arguments the picture is stretched into the rectangle; with any other
        // count only the corner is used and it keeps its own size.
        if (BuiltinArgCount(args) == 5)
            c.StretchDraw(TRect{x1, y1, GraphIntArg(args, 3), GraphIntArg(args, 4)}, image);
        else
            c.Draw(x1, y1, image);
    });
}

void BuiltinSoundWave(TBaseBiML* sender, TArgs* args, TValue*) {
    args->CheckArgs("S", true);
    fs::path path;
    if (!ExistingMacroFile(sender, ExtTextArg(args, 0), path))
        RaiseExecError(sender, "SoundWave関数指定のWaveファイルがありません。");
    PlaySoundAsync(path);
}

void BuiltinBeep(TBaseBiML*, TArgs*, TValue*) { WarningBeep(); }

void BuiltinWriteChumoku(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("IS", true);
    const int32_t code = GraphIntArg(args, 0);
    // Codes from 1001 to 9999 go on to the lookup.
    if (code <= 1000 || code > 9999) return;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(std::to_string(code), index)) return;
    const std::string list = ExtTextArg(args, 1);
    if (list.empty()) return;
    // Only the first character counts: "c" becomes C and selects list 3, while a letter after J
    // changes nothing.
    char letter = list[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'J') SetChumokuFlag(index, letter - 'A' + 1);
}

const TChartBuiltin MediaBuiltins[] = {
    {"LoadImage", BuiltinLoadImage},
    {"SoundWave", BuiltinSoundWave},
    {"Beep", BuiltinBeep},
    {"WriteChumoku", BuiltinWriteChumoku},
};

}  // namespace

TBuiltinHandler FindMediaBuiltin(const std::string& name) { return FindChartBuiltin(MediaBuiltins, name); }
