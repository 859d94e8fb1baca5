/*
 * Builds the text of two macro templates and puts it on disk the first time one is asked for.
 * SampleMacroLines writes the shared parts once and branches where the templates differ;
 * EnsureSampleMacroFile joins those lines into a file and returns its path.
 */
#include "macroui/sample_macros.h"

#include "data/data_paths.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <filesystem>

namespace {

void Append(std::vector<std::string>& lines, std::initializer_list<const char*> more) {
    for (const char* line : more) lines.emplace_back(line);
}

void Blank(std::vector<std::string>& lines, int count) { lines.insert(lines.end(), static_cast<size_t>(count), std::string()); }

}  // namespace

std::vector<std::string> SampleMacroLines(int which) {
    // Any number but 1 gives the second template. EnsureSampleMacroFile picks the file name by the
    // same test, so the two must agree.
    const bool first = which == 1;
    std::vector<std::string> lines{"/--------------- マクロの説明 -----------------"};
    lines.insert(lines.end(), 5, "/");
    Append(lines, {"/----------------------------------------------", "", "/実行条件の定義", "SisuName:='指数の名前';",
                   "sisucolor1:=red;", "sisucolor2:=blue;", "sisucolor3:=fuchsia;"});
    if (first)
        Append(lines, {"/計算開始を画面左端位置から左へさらに50に設定", "SetStartDno:=50;"});
    else
        Append(lines, {"/Dnoによるﾙｰﾌﾟを抑止", "/これをoffにすると自動ﾙｰﾌﾟは行いませんので、",
                       "/全ての処理をﾕｰｻﾞｰが記述します。", "DnoLoop:=off;"});
    Blank(lines, 1);
    // Only the first template has the {$definit} and {$defresult} blocks around its body; the
    // second goes straight from begin to the body.
    if (first) {
        Append(lines, {"/----------- ここに変数宣言を記載 -----------", "", "", "begin", "",
                       "  /----- 初期値設定があればこの中に記載 -----", "  {$definit}"});
        Blank(lines, 3);
        Append(lines, {"  {$defend}", "", "  /------ マクロ本体(Dnoによるループ) -------"});
    } else {
        Append(lines, {"begin", "  /----- マクロ本体(Dnoによるループなし) ----"});
    }
    Blank(lines, 7);
    if (first) {
        Append(lines, {"  /----- 終了時処理があればこの中に記載 -----", "  {$defresult}"});
        Blank(lines, 3);
        Append(lines, {"  {$defend}"});
    }
    Append(lines, {"", "end;", "", "/------ 以下にユーザー関数を記述 ------"});
    Blank(lines, 5);
    return lines;
}

std::string EnsureSampleMacroFile(int which) {
    const std::string path = JoinPath(Settings.DataDir.Str(), which == 1 ? "sample1.s1" : "sample2.s1");
    std::error_code ec;
    // The error_code overload does not throw: a look that fails gives false, and control goes on
    // to the write.
    if (std::filesystem::exists(SysPath(path), ec)) return path;
    std::string text;
    // The last line gets its line end too.
    for (const std::string& line : SampleMacroLines(which)) text += line + "\r\n";
    return WriteFileAtomically(SysPath(path), text) ? path : std::string();
}
