/*
 * Holds the table of execution conditions and turns a set of ticked flags into macro lines.
 * JikkoJoken hands out single entries, while JikkoJokenLines gathers the lines of the ticked ones
 * in table order. Flags count from 1 and the table from 0, so both subtract 1 on access.
 */
#include "macroui/jikko_joken.h"

namespace {

// An entry's place is its flag number, so inserting or moving one renumbers those behind it.
// JikkoJokenCount must match the entries: unfilled places would have null captions and hints. The
// caption is for display; only the third part goes into a macro.
const TJikkoJoken kConditions[JikkoJokenCount] = {
    {"{$Definit}      {$DefEnd}", "変数の初期化など、計算に必要な手続きを記載します。", {"  {$DefInit}", "", "  {$DefEnd}"}},
    {"[$DefResult}  {$DefEnd}", "計算の終了後結果を出力する時など記載します。", {"  {$DefResult}", "", "  {$DefEnd}"}},
    {"BackTest", "銘柄群を指定してバックテストを実行します(サンプルを参照)。", {"BackTest:=on;"}},
    {"CalcPriod(SisuPriod)", "マクロの計算期間を指定します。", {"CalcPriod:=6month;"}},
    {"DnoLoop", "offでDnoによるループをオフにします(デフォルトはオン)。", {"DnoLoop:=off;"}},
    {"DispDekidakaBaseLine", "出来高欄の基準線を表示するかを指定します。 ", {"DispDekidakaBaseLine:=off;"}},
    {"FullCanvas", "チャート画面を全画面ユーザー画面として使用します。 ", {"FullCanvas:=on;"}},
    {"OrgAllChart", "オリジナルのチャートをすべて非表示にします。 ", {"OrgAllChart:=off;"}},
    {"OrgChart", "オリジナルチャートを非表示にする。 ", {"OrgChart:=off;"}},
    {"OrgIdoHeikin", "オリジナル株価移動平均線を非表示にします。 ", {"OrgIdoHeikin:=off;"}},
    {"OrgSisuChart  ", "オリジナル指数チャートの表示をオフにします。 ", {"OrgSisuChart:=off;"}},
    {"SisuColor1/2/3/4/5", "SisuColor1/2/3/4/5  描画する指数ラインの色、線幅を指定します。 ",
     {"SisuColor1:=red;", "SisuColor2:=blue;", "SisuColor3:=yellow;"}},
    {"SisuDispPos", "計算結果をチャート欄か出来高欄か指定します。 ", {"SisuDispPos:=sisuchart;"}},
    {"SetLeftDataNum", "指定数分画面を左へ移動します。 ", {"SetLeftDataNum:=50;"}},
    {"SetStartDno", "StartDnoによる計算の開始位置を変更します。 ", {"SetStartDno:=50;"}},
    {"SisuError", "マクロのエラー表示を抑止します。 ", {"SisuError:=off;"}},
    {"SisuMark", "指数の転換マークを表示するか指定します。 ", {"SisuMark:=off;"}},
    {"SisuMarkNo", "転換マークに使用する定義指数のNo.を指定します。 ", {"SisuMarkNo:=1;"}},
    {"SisuMemori  ", "指数の目盛りを独自に指定します。 ", {"SisuMemori:=100,0,-100;"}},
    {"SisuMemoriRate", "目盛調整などのため計算結果に乗率を指定します。 ", {"SisuMemoriRate:=1;"}},
    {"SisuName", "ユーザー定義指数に名前を付けるます。 ", {"SisuName:=';"}},
    {"TejimaAll", "未決済の手持ち玉を手仕舞いするか指定します。 ", {"TejimaiAll:=on;"}},
    {"UserCanvas", "マクロ出力をユーザーキャンバスへ行います。 ", {"UserCanvas:=on;"}},
    {"ClearChumoku", "", {"ClearChumoku:=;"}},
    {"DispDekidaka", "", {"DispDekidaka:=false;"}},
};

}  // namespace

// flag has to lie in 1 to JikkoJokenCount, as it indexes the table directly. The table is static,
// so the reference stays valid.
const TJikkoJoken& JikkoJoken(int flag) { return kConditions[flag - 1]; }

std::vector<std::string> JikkoJokenLines(const bool (&flags)[JikkoJokenCount + 1]) {
    std::vector<std::string> lines;
    for (int flag = 1; flag <= JikkoJokenCount; ++flag) {
        if (!flags[flag]) continue;
        // One flag may give several lines, blank ones included: flags 1 and 3 together give four,
        // three from the first entry and one from the third.
        for (const char* line : kConditions[flag - 1].Lines) lines.emplace_back(line);
    }
    return lines;
}
