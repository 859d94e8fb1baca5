/*
 * Runs the whole update: notice, signed list, downloads, installation and closing message.
 * VerupFormCreate must run first, since it resets the shared VerupState and sets its work folder;
 * VerupOkBtnClick then prepares that folder and calls RunVersionUp. The lines in
 * VerupState.UpdateList carry the work from step to step, and a line whose download fails is
 * emptied in place so that later steps pass over it. Installation begins only after the downloads
 * have ended and the line has been hung up where the options ask for it.
 */
#include "download/verup_run.h"

#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "download/archiver_loader.h"
#include "download/verup_install.h"
#include "download/verup_list.h"
#include "download/verup_state.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/http_client.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kTimeoutMs = 60000;
constexpr uint8_t kDpacKind = 5;

// A text shorter than eight characters is simply compared as it is and fails, since substr
// shortens the length.
bool IsHttps(const std::string& url) { return Cp932Upper(url.substr(0, 8)) == "HTTPS://"; }

void HangUpWhenSet() {
    if (VerupState.Options.CutOffInterNet) HangUpDialUp();
}

void ShowProgress(int64_t received, int64_t expected) {
    // Without a known total there is nothing to count down, so the display stays as it was.
    if (expected <= 0) return;
    // Position and remainder are in units of 1000 bytes: 500000 of 2000000 received gives position
    // 500 and "1500K" remaining.
    VerupState.ProgressPos = static_cast<int32_t>(std::lround(static_cast<double>(received) / 1000));
    VerupState.SizePrompt = "残りｻｲｽﾞ=" + std::to_string((expected - received) / 1000) + "K";
    VerupServices().RepaintStatus();
}

void ClearProgress() {
    VerupState.ProgressPos = 0;
    VerupState.SizePrompt.clear();
    VerupServices().RepaintStatus();
}

// The notice into the program folder and the notice tab.
bool TakeNotice() {
    const std::string notice = JoinPath(VerupState.TempDir, "infor.txt");
    std::string text;
    // Any failing step makes the result false, and RunVersionUp stores it as HasNotice, which
    // chooses the closing message.
    if (!ReadWholeFile(SysPath(notice), text)) return false;
    if (!WriteFileAtomically(SysPath(ProgramFolder() + "infor.txt"), text)) return false;
    if (!ReadTextLines(notice, VerupState.Notice)) return false;
    VerupServices().ShowNotice();
    return true;
}

// verup.lst checked against its detached signature.
bool SignedListArrived() {
    // When the list itself does not arrive, the signature message is not logged. From here on, a
    // missing signature, an unreadable file and a wrong signature end in the same red line.
    if (!StartVerupDownload("verup.lst", "1")) return false;
    std::string list;
    std::string signature;
    const std::string& dir = VerupState.TempDir;
    if (StartVerupDownload("verup.lst.sig", "1") &&
        ReadWholeFile(SysPath(JoinPath(dir, "verup.lst")), list) &&
        ReadWholeFile(SysPath(JoinPath(dir, "verup.lst.sig")), signature) &&
        VerifyVerupListSignature(list, signature))
        return true;
    LogDLMessage(clRed, "Failure : 署名を確認できません (verup.lst)");
    return false;
}

// Downloads one chosen line's file and checks it; the line is emptied when that fails.
void DownloadLine(std::string& line) {
    const std::vector<std::string> fields = VerupFields(line);
    // The digest is mandatory: a line without a seventh field of 64 characters is refused before
    // anything is fetched. Whether they are hex digits is tested by Sha256Matches.
    const bool hashField = fields.size() >= 7 && fields[6].size() == 64;
    if (fields.size() < 5 || !hashField) {
        LogDLMessage(clRed, "Failure : フォーマットエラー(" + line + ")");
        // Emptied and not erased, because RunVersionUp is looping over the vector that owns this
        // line.
        line.clear();
        return;
    }
    // Refers to the split copy of the line, so the name stays valid for the messages after
    // line.clear().
    const std::string& name = fields[0];
    if (!StartVerupDownload(name, fields[4])) {
        line.clear();
        return;
    }
    const std::string path = JoinPath(VerupState.TempDir, name);
    // The file is checked as it was served, before any unpacking. On a mismatch it is removed, so
    // it cannot be picked up from the work folder later.
    if (!Sha256Matches(fields[6], FileSha256Hex(path))) {
        std::error_code ec;
        fs::remove(SysPath(path), ec);
        LogDLMessage(clRed, "Failure Version Up : " + name);
        line.clear();
    }
}

void InstallLine(const std::string& line) {
    TVerupState& s = VerupState;
    // An empty line here is a download that failed or was refused, already reported in
    // DownloadLine or StartVerupDownload.
    if (line.empty()) {
        LogDLMessage(clBlue, "！！！　更新ファイルはありません。！！！");
        return;
    }
    const std::vector<std::string> fields = VerupFields(line);
    const std::string& name = fields[0];
    std::string folder;
    if (!VerupKindFolder(Cp932Upper(fields[2]), folder)) return;
    // Cleared for each line. Otherwise a failed extraction would leave the names of the previous
    // archive in the list and install them into this line's folder.
    s.InstallList.clear();
    std::error_code ec;
    const std::string upper = Cp932Upper(name);
    // The length test keeps size() - 4 from wrapping around. Anything that is not an archive is
    // installed under its own name.
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".LZH") != 0) {
        s.InstallList.push_back(name);
    } else if (fs::exists(SysPath(JoinPath(s.TempDir, name)), ec)) {
        if (ExtractLzhToTemp(name)) ShowVerupStatus(clBlue, "解凍中..." + name);
    } else {
        LogDLMessage(clRed, "Failure : ﾌｧｲﾙが存在しません (" + name + ")");
    }
    for (const std::string& f : s.InstallList)
        if (fs::exists(SysPath(JoinPath(s.TempDir, f)), ec)) InstallVerupFile(f, folder);
}

void InstallAll() {
    // Remembers who loaded the library, so that one loaded by other code is still there
    // afterwards.
    const bool loadHere = !IsUnlhaLoaded();
    try {
        if (loadHere) LoadUnlhaDll();
    } catch (const std::exception& e) {
        LogDLMessage(clRed, e.what());
        return;
    }
    // One try block surrounds the whole loop: an exception from one line ends the installation of
    // the remaining lines, but the library is still unloaded below.
    try {
        for (const std::string& line : VerupState.UpdateList) InstallLine(line);
    } catch (const std::exception& e) {
        LogDLMessage(clRed, e.what());
    }
    if (loadHere) UnloadUnlhaDll();
}

std::string SummaryText() {
    int n = 0;
    // Counts lines whose download passed its check, whether or not their files were then installed
    // or skipped.
    for (const std::string& line : VerupState.UpdateList)
        if (!line.empty()) ++n;
    std::string text = n > 0 ? "バージョンアップが終了しました。お知らせがあります。"
                       : VerupState.HasNotice ? "バージョンアップはありませんが、お知らせがあります。"
                                              : "バージョンアップ、お知らせ、共にありません。";
    if (VerupState.HasError) text += "(エラー有り)";
    return text;
}

}  // namespace

std::string VerupTempDirName() { return JoinPath(ProgramFolder(), "$QuelbaTempDir$"); }

void VerupFormCreate() {
    // Resets the whole state, so the work folder has to be set after it.
    VerupState = TVerupState{};
    VerupState.TempDir = VerupTempDirName();
    // Only an unset folder gets a default. The path is cut to 100 bytes, the capacity of the
    // setting.
    if (Settings.SinyoDir.View().empty()) Settings.SinyoDir = JoinPath(ProgramFolder(), "SINYO").substr(0, 100);
    if (Settings.GyosekiDir.View().empty())
        Settings.GyosekiDir = JoinPath(ProgramFolder(), "GYOSEKI").substr(0, 100);
}

bool VerupFormActivate() {
    VerupState.Options.CheckDate = true;
    ReadVerupSettings();
    try {
        // Loads the library only to prove that it can be found, and releases it at once;
        // InstallAll loads it again when needed.
        if (!IsUnlhaLoaded()) {
            LoadUnlhaDll();
            UnloadUnlhaDll();
        }
        return true;
    } catch (const std::exception&) {
        WarningBeep();
        ShowMessage(std::string("\r\n注1: ファイルの解凍に必要な、UNLHA32.DLLが見つかりません。\r\n") +
                    "      UNLHA32.DLLをWindowsのSystemフォルダーにコピーしてください。\r\n" +
                    "      UNLHA32.DLLの入手先は、配布元のホームページでご案内しています。");
        return false;
    }
}

void VerupOkBtnClick() {
    TVerupState& s = VerupState;
    if (s.HpAddress.empty()) {
        WarningBeep();
        ShowMessage("HPのアドレスがありません。");
        return;
    }
    VerupServices().ShowPage(TVerupPage::Settings);
    std::error_code ec;
    const fs::path dir = SysPath(s.TempDir);
    // Leftovers of an earlier run are deleted, so that an old file cannot be taken for a new
    // download. This includes program files still waiting there; subfolders are left alone.
    if (fs::is_directory(dir, ec)) {
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
    } else {
        fs::create_directories(dir, ec);
        // The folder itself is tested rather than the result of the call, which is false also when
        // nothing had to be created.
        if (!fs::is_directory(dir, ec)) {
            ShowMessage("作業用フォルダーを作成出来ません。");
            return;
        }
    }
    s.HasNotice = false;
    s.HasError = false;
    s.Log.clear();
    VerupServices().LogCleared();
    Settings.DataKind = kDpacKind;
    RunVersionUp();
    VerupServices().ShowPage(TVerupPage::Log);
}

void VerupCutOffClick() {
    HangUpWhenSet();
    LogDLMessage(clBlue, "強制切断しました。");
}

bool StartVerupDownload(const std::string& name, const std::string& sizeK) {
    TVerupState& s = VerupState;
    const int32_t size = TextToInt(sizeK);
    s.ProgressMax = size;
    s.ProgressPos = 0;
    s.FileSizeK = size;
    VerupServices().RepaintStatus();
    const std::string url = s.HpAddress + "/data/" + name;
    bool ok = false;
    // An address that is not HTTPS or a name that is not plain sends no request and ends like a
    // failed download.
    if (IsHttps(url) && IsPlainVerupName(name)) {
        THttpRequest request;
        request.Url = url;
        request.ConnectTimeoutMs = kTimeoutMs;
        request.ReadTimeoutMs = kTimeoutMs;
        ApplyProxySettings(request);
        request.OnProgress = ShowProgress;
        ok = HttpGetToFile(request, JoinPath(s.TempDir, name)).Ok;
    }
    if (ok) LogDLMessage(clBlue, "DL Success : " + name);
    else if (!s.UpdateList.empty()) LogDLMessage(clRed, "DL Failure : " + name);
    ShowVerupStatus(clBlue, name + "ダウンロード中..." + name +
                                (size == 0 ? " ( ｻｲｽﾞ=不明)" : " ( ｻｲｽﾞ=" + sizeK + "K )"));
    return ok;
}

void RunVersionUp() {
    TVerupState& s = VerupState;
    ShowVerupStatus(clBlue, "Quelbaﾎｰﾑﾍﾟｰｼﾞに接続中...");
    s.UpdateList.clear();
    s.InstallList.clear();
    // The notice is fetched first and doubles as the connection test: without it the run ends
    // before the list is asked for.
    if (!StartVerupDownload("infor.txt", "1")) {
        LogDLMessage(clRed, "接続に失敗しました。");
        HangUpWhenSet();
        return;
    }
    s.HasNotice = TakeNotice();
    std::string confirmation;
    // The order matters: the list is not read until its signature has been verified, and the other
    // conditions need the list to have been read.
    if (SignedListArrived() && ReadVerupList(confirmation) && !s.UpdateList.empty() &&
        !confirmation.empty()) {
        if (!s.Options.SkipPromptDLMessage) {
            WarningBeep();
            if (!AskOkCancel(confirmation + "\r\n\r\n上記のファイルが更新されています。\r\nＤＬしますか？"))
                s.UpdateList.clear();
        }
        for (std::string& line : s.UpdateList) DownloadLine(line);
    }
    HangUpWhenSet();
    ClearProgress();
    LogDLMessage(clBlue, "切断しました。");
    // Lines emptied by failed downloads still count as entries, so InstallAll runs even when no
    // download succeeded.
    if (!s.UpdateList.empty()) InstallAll();
    ShowVerupStatus(clBlue, "");
    s.ProgressMax = 0;
    ClearProgress();
    // Comes after the installation, which still reads its sources from the work folder.
    if (s.Options.DeleteTempFolder) DeleteVerupTempFiles();
    ShowMessage(SummaryText());
}
