#pragma once
// The maker's data-preparation tools of the acquisition window's tool tabs 2 and 3 and of
// its portal tab: the exchange's weekly investor-category statistics into "投資家別.csv",
// the JPX-Nikkei 400 membership from a member file, the four checks of the issue list
// against the vendor's files, and the portal fetch of every issue's page.
#include <string>

class TSheetReader;

// A number text with "," separators divided by 1000, as a whole number ("12,345,000" gives
// "12345"); rounded to the nearest unit. False for a text that is no number.
bool ThousandsText(const std::string& text, std::string& result);
std::string ThousandsText(const std::string& text);

// The row of "投資家別.csv" from the weekly workbook's sheet "東証1部": the first two
// characters of getDate, the week's "MM/DD" of cell (25, 8) without its "/", then the eight
// values of row 25 in thousands. False when a cell is missing or no number.
bool BumonbetuRow(const TSheetReader& sheet, const std::string& getDate, std::string& row);

namespace KabukaDataTools {

// "（８）東証投資部門別売買状況の取得": the week of BumonGetDate.
void BumonbetuDataClick();
// "（９）JPX日経インデックス400構成銘柄": the member file JpxIndexGetDate.
void JpxIndexClick();
// "参照" beside it: chooses the member file into JpxIndexGetDate; false when cancelled.
bool Label84Click();
// The four check buttons of tab 3 by their names: "CheckMeigaraName" (names and sectors),
// "CheckNikkei225list" (Nikkei 225 marks), "CheckJojoHaisi" (delisted marks),
// "CheckGyoshubetuData" (sector series); any other sender only beeps.
void CheckJojoHaisiClick(const std::string& sender);
// "(1) Yahooの銘柄毎のページからデータ取得": every issue's page into SaveFolderYahoo.
void GetFromYahooAtEachPageClick();

}  // namespace KabukaDataTools
