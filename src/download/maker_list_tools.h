#pragma once
// The maker's list tools of the acquisition window's first two tool tabs: the list files
// shipped with the program ("ETF.lst", "REIT.lst", "日経225.lst", "信用銘柄.lst") rebuilt
// from outside pages and workbooks, the index-membership and margin marks of the issue
// list set on the way, and the buttons that start the corporate-action checks.
//
// Every list is gathered in memory and written whole at the end, so a failed run leaves
// the old file. Fields cut from pages lose "," and line breaks before they reach a list.
#include <cstdint>
#include <string>
#include <vector>

// Keys of section "data" of the main settings file for the pages these tools read.
inline constexpr char kNikkei225PageKey[] = "nikkei225pageads";  // Nikkei 225 members page
inline constexpr char kNikkei300PageKey[] = "nikkei300pageads";  // Nikkei 300 members page
inline constexpr char kReitListPageKey[] = "reitlistpageads";    // the REIT list page (ReitURL)
inline constexpr char kOsakaExchangeKey[] = "osakaexchangeads";  // the second exchange's host
inline constexpr char kToolDownloadFolderKey[] = "tooldownloadfolder";

// The folder the tools' file choices start in: the setting, else Settings.ChokanDir.
std::string ToolDownloadFolder();
// Asks for a file of the download folder (filter as the file dialog shows it) into target;
// false, target unchanged, when none is chosen.
bool ChooseToolFile(const std::string& filter, std::string& target);

// A field cut from a page as a list file may hold it: no ",", CR or LF, blanks trimmed.
std::string ListFieldText(const std::string& text);

// The first line of lines whose first ","-field equals code; its index into lineIndex.
bool FindListCode(const std::string& code, int32_t& lineIndex, const std::vector<std::string>& lines);

// The handlers of the acquisition window's tool tabs; each asks what it must ask through
// the message handler and reads its boxes from KabukaDataView.
namespace KabukaDataTools {

// "（１）ETF銘柄情報(ETF.lst)の更新と保存": the portal's ETF list pages into ETF.lst.
void ETFJohouCheckBtnClick();
// "（２）ＲＥＩＴ銘柄情報(REIT.lst)の更新と保存": the saved REIT list page into REIT.lst.
void Button4Click();
// "参照": a saved REIT page into ReitMeigaraFile; false when the choice was cancelled.
bool Button5Click();
// The REIT list page's address that the label ReitURL shows (empty without a usable one)
// and its click, which opens only an http or https address in the browser.
std::string ReitURLText();
void ReitURLClick();
// "（３）日経２２５、３００銘柄情報(日経225.lst)の更新".
void nikkei225meigaraClick();
// "（４）信用、貸借銘柄の更新(信用銘柄.lst)".
void SinyoTaishakuClick();
// The check buttons: "（５－１）IPO", "（５－２）ETF_IPO", "（６）株式分割情報のチェック",
// "（７）合併、併合交換、移転のチェック". Each closes the window afterwards.
void Button6Click();
void Button7Click();
void CheckKabusikiBunkatuClick();
void CheckKabusikiHeigoClick();

}  // namespace KabukaDataTools
