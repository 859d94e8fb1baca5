#pragma once
// The developer's "test" sub-page of the data page without its widgets: the stock-split
// import into kenri.ini, the editor save-and-load test and the spreadsheet read test. The
// handlers live in their own namespace: other windows have buttons of the same names.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace DataTestPage {

// What the sub-page shows: the progress label and the lines of the text box.
struct TView {
    std::string testPrompt;
    std::vector<std::string> RichEdit1;
};
extern TView View;

// Called whenever the view changed and should show at once (progress, each step).
using TRefresh = std::function<void()>;

// "株式分割(権利落ち)": merges "株式分割.txt" of the data folder into the rights-off list
// and writes kenri.ini of the program folder. False when the list could not be read to its
// end or the file could not be written; kenri.ini is then left as it was.
bool Button2Click(const TRefresh& refresh = TRefresh());

// "EditorのSave,Loadのテスト": the box's lines saved to "test.txt" of the data folder and
// loaded back into the box. False when either step failed.
bool Button4Click(const TRefresh& refresh = TRefresh());

// "エクセルテスト": rows 2..10, columns 1..20 of the sheet "G0608決算" (else the first
// sheet) of a workbook chosen in a file dialog into the box, one line per row with "," before each value. False when
// cancelled or the workbook could not be read (with a message).
bool Button6Click(const TRefresh& refresh = TRefresh());

// One line of the split list ("23.06.30 1→3 6758": Heisei date, old→new shares, code)
// merged into MainState.KenriList; false when the line was skipped.
bool ImportSplitLine(std::string_view line, const TRefresh& refresh = TRefresh());

}  // namespace DataTestPage
