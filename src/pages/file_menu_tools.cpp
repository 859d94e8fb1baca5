/*
 * Starts outside programs, opens list and data files in a viewer, and checks data kind and display
 * mode before chart or window commands run. Handlers that serve several menu items receive the
 * sender's name and pick the file, filter or required kind from it. File paths stay CP932 until
 * ShowInViewer converts them for the launch. InShohinKind can change the current data kind as a
 * side effect, so handlers call it before they test anything that depends on the kind.
 */
#include "pages/file_menu_tools.h"

#include "chart/chart_kind.h"
#include "chart/command_steps.h"
#include "chart/paint_entry.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/memo_files.h"
#include "data/record_files.h"
#include "platform/program_folder.h"
#include "platform/shell_launch.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <QStringList>

#include <filesystem>
#include <string_view>

using namespace command_steps;
using namespace page_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

std::string Utf8Path(const std::string& cp932Path) { return SysPath(cp932Path).u8string(); }

// A registered program (CP932 path or name) started with no argument in its own folder.
bool StartRegisteredProgram(const std::string& name) {
    // False covers both a program that is not installed and a failed launch; callers answer either
    // with a beep.
    TShellLaunch launch;
    launch.Program = InstalledProgramPath(name);
    if (launch.Program.empty()) return false;
    launch.WorkDir = std::filesystem::path(launch.Program).parent_path().string();
    return ShellLaunch(launch);
}

void RunRegisteredProgram(const std::string& name) {
    // An empty registration gets a message, while a registered program that does not start only
    // beeps.
    if (name.empty())
        ShowMsgBox("ソフトは登録されていません。", "エラー", 3);
    else if (!StartRegisteredProgram(name))
        WarningBeep();
    Repaint();
}

// The commodity commands work in the commodity data kind, switching to it first.
bool InShohinKind() { return S().DataKind == 6 || ChangeDataKind(6, S().AshiKind); }

// Item is the sender name that DayFileRequest looks up. Patterns are written in upper case only,
// because the lower-case forms are added there.
struct TDayFileFilter {
    const char* Item;
    const char* Caption;
    const char* Patterns;  // ";" between patterns
};

const TDayFileFilter kDayFileFilters[] = {
    {"mnCheckHTextData", "株価ﾃｷｽﾄﾌｧｲﾙ(H*.DAT)", "H*.DAT"},
    {"mnCheckNTextData", "株価ﾃｷｽﾄﾌｧｲﾙ(N*.DAT)", "N*.DAT"},
    {"mnCheckSTextData", "株価ﾃｷｽﾄﾌｧｲﾙ(S*.DAT)", "S*.DAT"},
    {"NKDAT1", "企業ﾃﾞｰﾀﾌｧｲﾙ", "NK*.DAT;G*.DAT;J*.DAT"},
    {"mnCFileData", "商品ﾃｷｽﾄﾌｧｲﾙ(C*.DAT)", "C*.DAT"},
    {"mnFFileData", "商品ﾃｷｽﾄﾌｧｲﾙ(F*.DAT)", "F*.DAT"},
};

}  // namespace

bool ShowInViewer(const std::string& file, const std::string& workDir) {
    TShellLaunch launch;
    // An empty program path is passed on here instead of being refused as in
    // StartRegisteredProgram, which leaves the choice of viewer to the launcher. The handlers in
    // this file ignore the result.
    launch.Program = InstalledProgramPath(S().EditorName.Str());
    launch.File = Utf8Path(file);
    launch.WorkDir = Utf8Path(workDir);
    return ShellLaunch(launch);
}

std::string ShohinDataFileName(int32_t code, const std::string& name) {
    if (name.empty()) return std::string();
    // Code 7 with the name "GOLD" gives "007GOLD"; with a name that starts with a double-byte
    // character it gives "0070000".
    const std::string code3 = ZeroPadNumber(3, static_cast<float>(code));
    // The cast matters where char is signed: a lead byte such as 0x83 would otherwise arrive as a
    // negative number.
    const bool wide = IsSjisLeadByte(static_cast<unsigned char>(name[0]));
    return JoinListFileName(S().ShohinDir.View(), code3 + (wide ? std::string("0000") : name), "");
}

TFileRequest DayFileRequest(const std::string& from) {
    // With no matching row the Filter stays empty, and CheckDayFileClick takes that as nothing to
    // do.
    TFileRequest request;
    request.Folder = ToQt(S().ChokanDir.Str());
    for (const TDayFileFilter& f : kDayFileFilters) {
        if (from != f.Item) continue;
        // The day files come in either letter case.
        QStringList patterns;
        // Each pattern is followed by its lower-case form, so "NK*.DAT;G*.DAT;J*.DAT" becomes six
        // patterns starting with NK*.DAT and nk*.dat.
        for (const QString& p : ToQt(std::string(f.Patterns)).split(QLatin1Char(';'))) patterns << p << p.toLower();
        request.Filter = ToQt(std::string(f.Caption)) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                         QStringLiteral(")");
    }
    return request;
}

void NotepadClick() {
    // The desktop has no empty editor to start: the registered editor, when installed.
    if (!StartRegisteredProgram(S().EditorName.Str())) WarningBeep();
    Repaint();
}

void DoTermClick() {
    if (FullCanvasRefused()) return;
    RunRegisteredProgram(S().TermName.Str());
}

void DoOtherSoftClick() { RunRegisteredProgram(S().OtherName.Str()); }

void EditCommentListClick() {
    Window().EndLineEdit();
    if (FullCanvasRefused()) return;
    bool shown = false;
    // The data folder comes before the program folder, and only the first COMMENT.LST found is
    // opened, with its own folder as working folder.
    for (const std::string& folder : {S().DataDir.Str(), ProgramFolder()}) {
        const std::string file = JoinPath(folder, "COMMENT.LST");
        if (!RecordFileExists(file)) continue;
        ShowInViewer(file, folder);
        shown = true;
        break;
    }
    if (!shown) ShowMsgBox("COMMENT.LSTが見つかりません。", "", 3);
    // The list is read again even when no file was found, so CommentOn follows the present result
    // of the load.
    M().CommentOn = LoadCommentList();
    Repaint();
}

void EditQuelbaIniClick(const std::string& from) {
    Window().EndLineEdit();
    if (FullCanvasRefused() || Refuse(S().DataKind == 3 || S().DataKind == 6)) return;
    ShowMsgBox("Quelba.iniはQuelba管理用の重要なファイルです。", "ユーザーによる変更はお勧めしません。", 3);
    // Only this sender opens Shohin.ini; any other name leads to the main ini file, for which the
    // list menus are rebuilt before the viewer starts.
    const bool shohinIni = from == "mnEditShohinIni";
    const std::string file = shohinIni ? JoinPath(ProgramFolder(), "Shohin.ini") : MainIniFileName();
    if (!shohinIni) Window().BuildListMenus();
    ShowInViewer(file, ProgramFolder());
    Repaint();
}

void CloseAndLogOffClick() {
    // A program cannot log the desktop's user off here: the window only closes.
    Window().PostCloseMainWindow();
}

void EditDpacListClick() {
    if (S().DataKind != 3 && S().DataKind != 5) {
        ShowMsgBox("QPACフォーマット専用です。", "", 3);
        return;
    }
    if (S().DispMode != 8) {
        ShowMsgBox("複数、連続表示などからは実行出来ません。\r\n標準のチャートモードで実行してください。", "", 3);
        return;
    }
    RewindWidePage();
    Repaint();
}

void EditShohinListClick() {
    if (!InShohinKind()) return;
    ShowModalForm("TShohinListForm");
}

void DispSayaInSisuClick() {
    // The switch to kind 6 comes first, so the display mode is tested as it stands after the
    // switch. A failed switch ends the click without reaching Refuse.
    if (!InShohinKind() || Refuse(S().DispMode != 8)) return;
    if (ToggleBoth(&TSettingsRec::SayaFlag, &TMainState::mnDispSayaInSisu)) {
        // Counterpart of RiskSisuClick, which clears the saya flag when it turns the risk
        // indicator on.
        SetBoth(&TSettingsRec::RiskSisuFlag, &TMainState::mnRiskSisu, false);
        ShowMsgBox("指定限月間のサヤ表示を行います。\r\n限月の指定は、商品銘柄・データ管理(入力・建玉・サヤ)で指定します。"
                   "\r\nサヤ表示は指定限月のどちらかを表示中のみです。",
                   "", 2);
    }
    Repaint();
}

void ShohinOresenClick() {
    if (S().DataKind != 6) {
        ShowMsgBox("商品データ専用です。", "", 3);
        return;
    }
    // Mode 3 is turned into the standard mode 8 and so passes the next test; other modes are still
    // refused. Unlike DispSayaInSisuClick, this command never switches the data kind itself.
    if (S().DispMode == 3) S().DispMode = 8;
    if (Refuse(S().DispMode != 8)) return;
    ToggleBoth(&TSettingsRec::AllGengetuFlag, &TMainState::mnShohinOresen);
    Layout();
    SetChartKind(0, S().KabukaIdoFlag);
}

void EditNowKabuDataClick() {
    const int kind = S().DataKind;
    // Other display modes and kinds outside 3 to 6 end the click silently, with no message or
    // repaint.
    if (S().DispMode != 8 || kind < 3 || kind > 6) return;
    const int32_t index = M().MeigaraIndex;
    // List positions start at 1. Rec is read only once this holds, because a missing list or an
    // index of 0 would make the access invalid.
    const bool listed = MeigaraList != nullptr && index >= 1 && index <= MaxMeigaraCount;
    if (kind <= 5) {
        // The order of the test matters: the code is looked at only for a listed issue. A code of
        // 0 or below is refused too.
        if (Refuse(!listed || MeigaraList->Rec[index].Code <= 0)) return;
        ShowModalForm("TDataForm");
    } else {
        // An unlisted position gives an empty name, which ends in the same message as a name that
        // ShohinDataFileName turns down.
        const std::string file =
            listed ? ShohinDataFileName(MeigaraList->Rec[index].Code, MeigaraList->Rec[index].Name.Str()) : "";
        if (file.empty())
            ShowMsgBox("ﾃﾞｰﾀﾌｧｲﾙをｵｰﾌﾟﾝできません。", "データエラー", 3);
        else
            ShowInViewer(file, S().ShohinDir.Str());
    }
    // Both branches reach these resets, also after the error message; only the early returns above
    // leave the range start and issue numbers alone.
    S().RangeStartDno = 0;
    NowMeigaraNo = 0;
    S().OtherDataMeigaraNo = 0;
    Repaint();
}

void CheckDayFileClick(const std::string& from) {
    const bool shohin = from == "mnCFileData" || from == "mnFFileData";
    // Commodity items bring the program into kind 6 and do not test the display mode; the others
    // require mode 8 and keep the kind.
    if (shohin ? !InShohinKind() : S().DispMode != 8) return;
    const TFileRequest request = DayFileRequest(from);
    if (request.Filter.isEmpty()) return;
    const std::string chosen = ChooseFile(request);
    // An empty choice opens nothing, but the chart is still repainted.
    if (!chosen.empty()) ShowInViewer(chosen, S().ChokanDir.Str());
    Repaint();
}

void ErrorListClick(const std::string& from) {
    // "CpacErrList" needs kind 6 and opens CPACERR.LST; any other sender needs kind 3 and opens
    // DPACERR.LST.
    const bool shohin = from == "CpacErrList";
    if (S().DataKind != (shohin ? 6 : 3)) {
        ShowMsgBox(shohin ? "商品データ専用です。" : "株価データ(Qpac)専用です。", "", 3);
        return;
    }
    const std::string folder = S().DataDir.Str();
    ShowInViewer(JoinPath(folder, shohin ? "CPACERR.LST" : "DPACERR.LST"), folder);
    Repaint();
}

void EditKigyoDataClick() {
    if (S().DataKind < 3 || S().DataKind > 5) {
        ShowMsgBox("株価データ専用です。", "", 3);
        return;
    }
    ShowModalForm("TKigyoForm");
}

const std::vector<TSenderCommand>& FileMenuToolCommands() {
    // Entries in plain braces hold handlers that take the sender's name, while Command wraps those
    // without an argument. Three names share CheckDayFileClick, which tells the items apart by
    // that sender.
    static const std::vector<TSenderCommand> commands = {
        Command("KNOTEPADEXE1Click", NotepadClick),
        Command("DoTermClick", DoTermClick),
        Command("DoOtherSoftClick", DoOtherSoftClick),
        Command("EditCommentListClick", EditCommentListClick),
        {"EditQuelbaIniClick", EditQuelbaIniClick},
        Command("KWINDOWS3Click", CloseAndLogOffClick),
        Command("EditDpacListClick", EditDpacListClick),
        Command("EditShohinListClick", EditShohinListClick),
        Command("mnDispSayaInSisuClick", DispSayaInSisuClick),
        Command("mnShohinOresen1Click", ShohinOresenClick),
        Command("EditNowKabuDataClick", EditNowKabuDataClick),
        {"CheckHtextDataClick", CheckDayFileClick},
        {"NKDAT1Click", CheckDayFileClick},
        {"CFileDataClick", CheckDayFileClick},
        {"DpacErrListClick", ErrorListClick},
        Command("EditKigyoDataClick", EditKigyoDataClick),
    };
    return commands;
}
