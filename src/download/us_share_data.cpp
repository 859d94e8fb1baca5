/*
 * Turns saved pages of US symbols into price files and looks after the user's symbol list. Both
 * run buttons check their input, then send symbols one at a time through FetchSymbol to
 * FetchUsHistorySeries, and EndRun closes the run. The list exists twice: the window's copy is
 * edited, and SaveUsaListClick writes it to disk and makes it the main window's list, which the
 * runs read. Two flags, modified and saved, decide whether a page change asks about saving.
 */
#include "download/us_share_data.h"

#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_handlers.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/price_history.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <filesystem>
#include <vector>

namespace {

constexpr TColor kBlack = 0x000000;
// TColor keeps red in the lowest byte, so 0x0000FF is red, not blue.
constexpr TColor kRed = 0x0000FF;
const char kNoListMessage[] = "米株の銘柄リストがありません。\r\n\r\n追加してから実行してください。";
const char kBadDateMessage[] = "取得開始の日付に誤りがあります。";

// Refusals of a run are shown only when someone is there to read them.
void Refuse(const std::string& text, bool beep = false) {
    // Silent in an unattended run; the caller still stops, since it returns together with this
    // call.
    if (MainState.AutoDataGetMode != 0) return;
    if (beep) WarningBeep();
    ShowMsgBox(text, "", 1);
}

// An empty text is not a number here, although the loop finds nothing wrong with it.
bool Digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// "YYYYMMDD" with a year of at least 1, a month 1..12 and a day 1..31 (30 February passes).
bool IsRunDate(const std::string& date) {
    // Length and digits are tested first, so the fixed cuts below exist and std::stoi cannot throw
    // on them.
    if (date.size() != 8 || !Digits(date)) return false;
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(4, 2));
    const int day = std::stoi(date.substr(6, 2));
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Changes plain ASCII letters only, independent of the locale; digits and signs such as "^" stay
// as they are.
std::string AsciiCase(std::string text, bool upper) {
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Reads the saved page of one symbol; a symbol that cannot be a file name is named on the
// prompt and passed over. False when it was passed over.
bool FetchSymbol(const std::string& symbol, const std::string& start) {
    // Tested before the symbol is used, because FetchUsHistorySeries makes file names from it.
    if (!IsUsSymbolUsable(symbol)) {
        ShowRunStatus(kRed, "使えない文字のｼﾝﾎﾞﾙを飛ばしました：" + symbol);
        return false;
    }
    // The two spellings differ: for "Abc" the state records "ABC", while the page is looked up as
    // "abc".
    KabukaDataState.LastFetchName = AsciiCase(symbol, true);
    FetchUsHistorySeries(AsciiCase(symbol, false), start);
    return true;
}

// Every line of the main window's list, by its first field; the symbols passed over are
// named on the prompt again at the end, where they stay while the closing box is up.
void FetchListedSymbols(const std::string& start) {
    std::string skipped;
    // Works on a copy, so replacing the main list during the run does not disturb the loop.
    const std::vector<std::string> lines = MainState.UsaList.Lines;
    for (const std::string& line : lines) {
        std::string first;
        GetFirstCsvField(line, first);
        if (!FetchSymbol(Trimmed(first), start)) skipped += (skipped.empty() ? "" : " ") + first;
    }
    if (!skipped.empty()) ShowRunStatus(kRed, "使えない文字のｼﾝﾎﾞﾙを飛ばしました：" + skipped);
}

void StartRun() {
    ShowConnectStatus(kBlack, "接続中...");
    ShowRunStatus(kBlack, std::string());
}

void EndRun(const char* message) {
    WarningBeep();
    // The box comes before the status line is cleared; the other way round, the names of skipped
    // symbols would be gone before the user could read them.
    ShowMsgBox(message, "", 2);
    EndOfConnectionStep();
    ShowRunStatus(kBlack, std::string());
    // The unattended start closes the window itself after its run.
    if (MainState.AutoDataGetMode == 0) KabukaDataServices().PostCloseWindow();
}

}  // namespace

// Lets through ASCII letters, digits and "^", ".", "_", "-": "^DJI" passes, "A/B" fails on the
// slash, and ".." fails the last test for having nothing but dots.
bool IsUsSymbolUsable(std::string_view symbol) {
    if (symbol.empty()) return false;
    for (char c : symbol) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '^' && c != '.' && c != '_' && c != '-') return false;
    }
    // "." and ".." alone would name folders, not files.
    return symbol.find_first_not_of('.') != std::string_view::npos;
}

// Writes the default into the setting itself, so code that reads Settings.UsaDir directly needs
// this call to have come first.
std::string UsShareFolder() {
    if (Settings.UsaDir.View().empty()) Settings.UsaDir = ProgramFolder() + "USA";
    return Settings.UsaDir.Str();
}

void HistoricalBtnClick() {
    // Exceptions stop at this handler, so EndRun and its closing of the window are reached only by
    // a run that got through.
    try {
        const TKabukaDataView& v = KabukaDataView;
        const std::string symbol = Trimmed(v.meigaraname);
        if (symbol.empty()) return Refuse("Symbol名がありません。");
        if (MainState.UsaList.Empty()) return Refuse(kNoListMessage);
        if (!IsRunDate(v.StartDate)) return Refuse(kBadDateMessage, true);
        StartRun();
        std::error_code ec;
        // The saved "^DJI.txt" stands as the sign that pages have been put in the folder; without
        // it no symbol is tried, whichever one was asked for.
        if (!std::filesystem::is_regular_file(SysPath(JoinPath(UsShareFolder(), "^DJI.txt")), ec))
            return Refuse("米国株のテキストファイルがありません。\r\nPython getusa.pyを実行して、Usa "
                          "Yahooから\r\nHPデータをDLする必要があります。\r\nサポートブログ参照");
        // "all" in any mix of cases means the whole list instead of a symbol of that name.
        if (AsciiCase(symbol, true) == "ALL")
            FetchListedSymbols(v.StartDate);
        else
            FetchSymbol(symbol, v.StartDate);
        EndRun("ヒストリカルデータの取得を終了しました。");
    } catch (...) {
    }
}

void GetNewDataBtnClick() {
    try {
        if (Settings.DataKind != 3 && Settings.DataKind != 0) return Refuse("株価モード、米株モードで実行して下さい。");
        if (MainState.UsaList.Empty()) return Refuse(kNoListMessage);
        if (!IsRunDate(KabukaDataView.NewDate)) return Refuse(kBadDateMessage, true);
        StartRun();
        // Called for its effect: it fills an empty folder setting before the symbols are read.
        UsShareFolder();
        FetchListedSymbols(KabukaDataView.NewDate);
        EndRun("データの取得を終了しました。");
    } catch (...) {
    }
}

bool SaveUsaListClick() {
    const std::vector<std::string> lines = KabukaDataView.UsaList.Lines;
    // Checked before anything is written, so a list that is too long changes neither the file nor
    // the main window's list.
    if (static_cast<int32_t>(lines.size()) > MaxUsaListLines) {
        ShowMsgBox("登録銘柄数が多すぎます。(最大" + std::to_string(MaxUsaListLines) + "です)", "", 1);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder = SysPath(UsShareFolder());
    std::filesystem::create_directories(folder, ec);
    // The folder itself is tested, because create_directories also returns false when it already
    // exists.
    if (!std::filesystem::is_directory(folder, ec)) {
        ShowMsgBox("米株用フォルダーを作成できません。", "", 1);
        return false;
    }
    const std::string path = ProgramFolder() + "Usa.Lst";
    std::vector<std::string> saved;
    // The file is read back after writing, and the main list takes those lines, so memory holds
    // what the next load would give. If either step fails, the main list keeps its old lines.
    if (!WriteFileAtomically(SysPath(path), JoinTextLines(lines)) || !ReadTextLines(path, saved)) {
        ShowMsgBox("ファイルの保存に失敗しました。", "", 1);
        return false;
    }
    MainState.UsaList.Lines = std::move(saved);
    MainWindowServices().BuildListMenus();
    // Stops the question on page changes until the next edit; UsaListModified stays set, which is
    // why both flags are tested there.
    KabukaDataState.UsaListSaved = true;
    ShowMsgBox("米株リストを保存しました。", "", 2);
    return true;
}

// Every edit withdraws the saved mark, so a change made after saving is asked about again.
void UsaListChange() {
    KabukaDataState.UsaListSaved = false;
    KabukaDataView.UsaListModified = true;
}

void PageControl3Change(int32_t page) {
    KabukaDataView.UsaPage = page;
    // Declining leaves both flags as they are, so the next page change asks again.
    if (KabukaDataView.UsaListModified && !KabukaDataState.UsaListSaved &&
        AskOkCancel("米国株リストが保存されていません。\r\n保存しますか？"))
        SaveUsaListClick();
}

void RegisterUsShareRuns() {
    SetKabukaRunSlot(TKabukaRunSlot::HistoricalBtnClick, [](const std::string&) { HistoricalBtnClick(); });
}
