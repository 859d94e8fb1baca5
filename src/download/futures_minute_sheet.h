#pragma once
// The futures history tab ("先物過去データ"): the yearly workbook archive of the futures
// data site, unpacked into the text folder, and its worksheets (one per bar length)
// converted into the minute series "NKS1M.csv" .. "NKS60M.csv" (mini: "NKS1Mm.csv" ..).
#include <string>

class TSheetReader;

// "(Ⅰ) エクセルファイルのＤＬと解凍": this year's archive ("nikkei_225.lzh" or
// "nikkei_mini.lzh" by the tab's kind) fetched and unpacked into the text folder. Today is
// "YYYYMMDD"; an empty year box takes its year.
void Nikkei225DLBtnClick(const std::string& todayYYYYMMDD);

// "(Ⅱ) Sheetの抽出とCSV変換": each checked bar length's worksheet of the unpacked
// workbook into its series.
void ChangeCSVBtnClick();

// The worksheet sheetName of folder/book + ".xls" rewritten as the series folder/fileName:
// "F:DTSHLEK", then one row per sheet row (at most the last 4,999). A workbook or sheet that
// cannot be opened is reported and leaves the series as it was. False also when a date
// cell has neither 8 nor 10 characters or a time cannot be read: the rows before it are
// written.
bool XlsSheetToMinuteCsv(const std::string& folder, const std::string& book,
                         const std::string& sheetName, const std::string& fileName);
// The same from a sheet already open into the series file seriesPath.
bool XlsSheetToMinuteCsv(const TSheetReader& sheet, const std::string& seriesPath);
