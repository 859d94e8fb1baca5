#pragma once
// The two developer tools of the company earnings data window, as the window's buttons
// run them.
#include <string>
#include <vector>

namespace KigyoFormTools {

// "データ整形": after OK, writes "kigyo.tmp", "kigyo2.tmp" and "kigyo3.tmp" into the
// results folder: the records of every list entry with a record, in list order (an entry
// that shares a record is written again). The company files and the list stay as they are.
void ChangeDataBtnClick();

// "企業、財務ファイルの誤り訂正": after OK, takes each linked issue's records from the
// copies in the results folder's "temp" folder, corrects forecast periods that disagree
// with the latest closed period, and writes them at the same record numbers into the
// company files of the results folder. The files are replaced only when every record was
// read and written. One memo line per correction goes to memo. siteName heads the question.
void Button2Click(const std::string& siteName, std::vector<std::string>& memo);

}  // namespace KigyoFormTools
