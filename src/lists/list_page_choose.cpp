/*
 * Turns mouse work on the issue grid into a chosen issue, information lines, or changed watch-list
 * flags. A press records the button and cell in shared page state; the click, double-click and
 * popup handlers that follow read them from there, so the press must come first. Choosing reads
 * the pressed cell's text according to the selection now showing, resolves it to a master index,
 * and then hands over to the chart page. The popup handlers need data kind 3 and switch to it
 * before looking anything up. Leaving the page without a choice restores the data kind and issue
 * noted earlier.
 */
#include "lists/list_page_choose.h"

#include "chart/show_meigara_chart.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/data_kind_switch.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/watch_lists.h"
#include "download/quote_page_parse.h"
#include "lists/chumoku_menus.h"
#include "lists/list_page.h"
#include "platform/faults.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <string>
#include <string_view>

namespace {

TListPageState& Page() { return ListPageState; }
TMainWindowServices& Window() { return MainWindowServices(); }

std::string TrimmedCell(int32_t row, int32_t col) {
    return std::string(TrimBlanks(Page().Grid.Cell(row, col)));
}

// Makes the pressed cell current and gives its trimmed text; empty when its column lies
// beyond the list view's columns.
std::string PressedCellText() {
    TListPageState& p = Page();
    if (p.ListSelCol > p.ListColCount) return std::string();
    // Moving the current cell matters beyond the display: ChooseFromCell computes the text-series
    // entry from Grid.Row and Grid.Col.
    p.Grid.Row = p.ListSelRow;
    p.Grid.Col = p.ListSelCol;
    return TrimmedCell(p.ListSelRow, p.ListSelCol);
}

// Looks up the first four bytes of the text as an issue code, so a whole list cell (code, blank,
// name) can be passed as it is. On failure index keeps its value; callers therefore start it at 0
// or test the result. SijoPrefix is reset first so that a value left by earlier work does not
// carry into this lookup.
bool FindCode(std::string_view text, int32_t& index) {
    SijoPrefix = 0;
    int32_t found = 0;
    if (!MeigaraCodeToIndex(text.substr(0, 4), found) || found <= 0) return false;
    index = found;
    return true;
}

// Sets the page's own record as well as the shown issue: LeaveListPage takes a ListChosenIndex of
// 0 to mean that nothing was chosen and may then go back to the noted issue.
void Choose(int32_t index) {
    Page().ListChosenIndex = index;
    MainState.MeigaraIndex = index;
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The commodity entry of a bookmark: the front-month entry of the code, or for a contract
// month other than "0000" the entry after it that bears that month as its name.
int32_t FindCommodity(int32_t code, std::string_view month) {
    int32_t front = 0;
    for (int32_t i = 1; i < MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        // A zero code ends the list only past entry 1000; below that, entries with code 0 are gaps
        // to step over.
        if (i > 1000 && rec.Code == 0) break;
        if (front == 0) {
            if (rec.Code != code) continue;
            front = i;
            if (month == "0000") return front;
            continue;
        }
        const std::string_view name = rec.Name.View();
        // The contract months follow their front-month entry and have names that begin with a
        // digit. The first other name ends the group, and the front-month entry is returned when
        // the month was not found.
        if (name.empty() || !IsDigit(name[0])) break;
        if (name == month) return i;
    }
    return front;
}

// The issue a bookmark caption names, after switching to its data kind and bar period; 0
// when none (or the switch was refused).
int32_t BookMarkIssue(const std::string& cell) {
    // Six bytes ensure that text[0] and the name's start at offset 2 exist below.
    if (cell.size() < 6) return 0;
    const size_t open = cell.find('[');
    const size_t close = cell.find(']');
    // The code is the four bytes before "]", so a "]" nearer the start than that would make close
    // - 4 wrap round.
    if (open == std::string::npos || close == std::string::npos || close < 4) return 0;
    // The bracket positions were found in the cell but are applied to the upper-cased text, so the
    // conversion has to keep every byte offset.
    const std::string text = Cp932Upper(cell);
    const std::string code = text.substr(close - 4, 4);
    auto at = [&text](size_t k) { return k < text.size() ? text[k] : '\0'; };
    // The kind letter stands second or third after "[", depending on whether one or two characters
    // precede it: "[1C..." has it at open + 2, "[10C..." at open + 3.
    char letter = at(open + 2);
    if (!IsLetter(letter)) letter = at(open + 3);
    uint8_t kind;
    switch (letter) {
        case 'C': kind = 6; break;
        case 'Q': kind = 3; break;
        case 'T': kind = 7; break;
        case 'U': kind = 0; break;
        default: return 0;
    }
    uint8_t period = 0;
    switch (text[0]) {
        case 'W': period = 1; break;
        case 'M': period = 2; break;
        case 'Y': period = 3; break;
        default: break;
    }
    // The switch has to come before the searches below, since they read MeigaraList, which must
    // hold the entries of the bookmark's kind.
    if (!ChangeDataKind(kind, period)) return 0;
    int32_t index = 0;
    if (kind == 3) {
        FindCode(code, index);
    } else if (kind == 7) {
        // For this kind the issue is found by name: the text from offset 2 up to "[", trimmed and
        // upper-cased, against each entry treated the same way. Empty names within the first 1000
        // entries are skipped; a later one ends the search.
        const std::string name = Cp932Upper(TrimBlanks(std::string_view(text).substr(2, open > 2 ? open - 2 : 0)));
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            const std::string_view entry = TrimBlanks(MeigaraList->Rec[i].Name.View());
            if (i > 1000 && entry.empty()) break;
            if (!entry.empty() && Cp932Upper(entry) == name) return i;
        }
    } else if (kind == 0) {
        // Here the name lies between "/" and "[", so a slash missing or placed after the bracket
        // means no issue.
        const size_t slash = text.find('/');
        if (slash == std::string::npos || slash > open) return 0;
        const std::string name(TrimBlanks(std::string_view(text).substr(slash + 1, open - slash - 1)));
        for (int32_t i = 1; i <= MaxMeigaraCount && !MeigaraList->Rec[i].Name.Empty(); ++i)
            if (Cp932Upper(MeigaraList->Rec[i].Name.View()) == name) return i;
    } else {
        // Skips the kind letter, then reads three digits of code and four characters of month. In
        // "[10C1010000]" the character at open + 2 is "0", so reading starts at open + 4 and gives
        // code 101 and month "0000", the front-month entry. In "[1C1010000]" it starts at open + 3
        // with the same result.
        const size_t from = IsDigit(at(open + 2)) ? open + 4 : open + 3;
        if (from + 7 > text.size()) return 0;
        index = FindCommodity(std::stoi(text.substr(from, 3)), std::string_view(text).substr(from + 3, 4));
    }
    return index;
}

// The cell's code for the ranking lists: the four characters before its first "]", or
// its first four.
std::string RankingCode(const std::string& cell) {
    const size_t close = cell.find(']');
    // "[1301] name" has its "]" at 5 and gives "1301" from offset 1; a cell without brackets gives
    // its first four bytes.
    return close != std::string::npos && close >= 4 ? cell.substr(close - 4, 4) : cell.substr(0, 4);
}

void ChooseFromCell(const std::string& cell) {
    TListPageState& p = Page();
    TMainState& m = MainState;
    const int32_t k = Settings.MeigaraListNowNo;
    int32_t index = 0;
    if ((k >= 0 && k <= kListChumokuJ) || (k >= kListSector && k <= kListJpx)) {
        // When the code is not found MeigaraIndex stays as it was, and the window is laid out for
        // that issue.
        if (FindCode(cell, index)) Choose(index);
        Window().LayoutMainWindow(false, m.MeigaraIndex);
    } else if (k == kListUsa) {
        // The pressed row number is itself the entry here, with no offset added.
        m.MeigaraIndex = p.ListSelRow;
        Window().MarkUserToolButton(0);
        Window().LayoutMainWindow(false, m.MeigaraIndex);
    } else if (k == kListText) {
        // Entries count from 1. The detail view has one per row; the list view runs along the
        // rows, so with 5 columns row 2, column 3 is entry 2 * 5 + 3 + 1 = 14. PressedCellText
        // must have set Grid.Row and Grid.Col before this.
        m.MeigaraIndex = ListDetailView() ? p.ListSelRow + 1 : p.Grid.Row * p.ListColCount + p.Grid.Col + 1;
        Window().MarkUserToolButton(0);
        Window().LayoutMainWindow(false, m.MeigaraIndex);
    } else if (k == kListShohin) {
        m.MeigaraIndex = p.Grid.CellIndex(p.ListSelRow, p.ListSelCol);
    } else if (k >= kListBook1 && k <= kListBook3) {
        index = BookMarkIssue(cell);
        if (index > 0) {
            Choose(index);
            Window().SyncChartMenus();
            Window().LayoutMainWindow(false, m.MeigaraIndex);
        }
    } else if (k == kListRankUp || k == kListRankDn) {
        if (FindCode(RankingCode(cell), index)) Choose(index);
        Window().LayoutMainWindow(false, m.MeigaraIndex);
    } else {
        m.MeigaraIndex = 0;
    }
}

bool SingleClickMode() { return Settings.ListSelectMeigaraWithSglClickFlag; }

// The issue of the pressed cell for the popup: list view the cell, detail view the
// trimmed code of its row.
bool PopupIssue(int32_t& index, std::string& cell) {
    TListPageState& p = Page();
    // MeigaraGridMouseDown stores -1, -1 for a press on an empty cell, so the popup then has no
    // issue to work on.
    if (p.ListSelRow < 0 || p.ListSelCol < 0) return false;
    cell = ListDetailView() ? TrimmedCell(p.ListSelRow, 0) : PressedCellText();
    return !cell.empty() && FindCode(cell, index);
}

// True when data kind 3 is in force, whether it already was or the switch succeeded; the bar
// period is kept. A false result means the switch was refused and the caller must stop.
bool SwitchToQpac() {
    return Settings.DataKind == 3 || ChangeDataKind(3, Settings.AshiKind);
}

void SaveWatchLists() {
    RebuildChumokuMenus();
    MainState.ListsChanged = true;
    SaveMeigaraList(true);
}

std::string CommaNumber(double x) { return std::string(TrimBlanks(FloatToCommaText(x))); }

}  // namespace

// Makes the pressed cell's issue the shown one and opens the chart page. A press on an empty cell
// beeps and leaves the list page up, but a cell whose code is not found still goes on to the chart
// with the previous issue. ListsChanged is cleared at the start, so a caller that needs its value
// must save it first.
void ChooseListIssue() {
    Guarded([] {
        TListPageState& p = Page();
        TMainState& m = MainState;
        m.ListsChanged = false;
        if (p.ListSelRow < 0 || p.ListSelCol < 0) {
            WarningBeep();
            return;
        }
        // In the detail view of kind 3 the code is in column 0, so a press on any column of a row
        // below the first chooses that row's issue.
        if (Settings.DataKind == 3 && ListDetailView() && p.ListSelRow > 0) {
            int32_t index = 0;
            if (FindCode(TrimmedCell(p.ListSelRow, 0), index)) Choose(index);
        } else {
            std::string cell = PressedCellText();
            while (!cell.empty() && cell.back() == ' ') cell.pop_back();
            if (!cell.empty()) ChooseFromCell(cell);
        }
        ShowChartControls();
        int32_t select = 0;
        if (Settings.DataKind == 3) {
            const int32_t list = GetChumokuNo(m.MeigaraIndex);
            // Lists 1 to 5 keep their number and higher ones get 100 added: list 3 gives 3, list 6
            // gives 106, no list gives 0.
            select = list == 0 ? 0 : (list <= 5 ? list : 100 + list);
        }
        Settings.SelectMeigara = select;
        MainPageState.ListPageActive = false;
        Window().ShowChartPage();
        m.SuppressPaint = 0;
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
    });
}

void MeigaraGridMouseDown(int32_t button, int32_t row, int32_t col) {
    TListPageState& p = Page();
    // Stored before the early return, because the click handlers that follow test which button was
    // pressed.
    MainPageState.MeigaraGridButton = button;
    // A column past the list view's columns counts as the one to its left: with 5 columns,
    // numbered 0 to 4, a press on column 5 is taken as column 4.
    if (col >= p.ListColCount && col > 0) col = col - 1;
    if (col < 0 || row < 0) return;
    if (!TrimBlanks(p.Grid.Cell(row, col)).empty()) {
        p.ListSelRow = row;
        p.ListSelCol = col;
    } else {
        p.ListSelRow = p.ListSelCol = -1;
        WarningBeep();
    }
}

// Acts in single-click mode on the left button, using the cell MeigaraGridMouseDown recorded.
// MeigaraGridDblClick tests the opposite mode, so one of the two handlers chooses and the other
// does nothing.
void MeigaraClick() {
    if (!SingleClickMode() || MainPageState.MeigaraGridButton != kGridLeftButton) return;
    ChooseListIssue();
    Window().FormPaint();
}

void MeigaraGridDblClick() {
    if (SingleClickMode() || MainPageState.MeigaraGridButton != kGridLeftButton) return;
    ChooseListIssue();
    Window().ShowMeigaraChart();
}

// Fills the two information lines for the issue under the pointer, in the list view of the active
// page. Both lines are emptied first, so an empty cell or an unknown code leaves them blank rather
// than showing the issue passed before.
void MeigaraGridMouseMove(int32_t row, int32_t col) {
    TListPageState& p = Page();
    if (!MainPageState.ListPageActive || ListDetailView()) return;
    Guarded([&] {
        p.Label1.clear();
        p.Label2.clear();
        const std::string cell = p.Grid.Cell(row, col).substr(0, 4);
        int32_t i = 0;
        if (TrimBlanks(cell).empty() || !FindCode(cell, i)) return;
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        const TMeigaraInfoRec& info = MeigaraInfo->Rec[i];
        if (rec.Haishi) {
            p.Label1 = "上場廃止";
            return;
        }
        std::string sector;
        GetGyoshuName(i, sector);
        const std::string name = rec.FormalName.Empty() ? rec.Name.Str() : rec.FormalName.Str();
        p.Label1 = GetSijoName(info.Sijo) + "   " + sector + "   " + name;
        const TMainState& m = MainState;
        if (!(m.mnDispKigyoGraph || m.mnDispKigyoData) || info.KigyoRecNo <= 0) return;
        // KigyoRec is shared, so its contents may be used when the read for this issue succeeds or
        // when KigyoIndex shows that the record held is already this issue's.
        if (!((m.KigyoDataOpen || Settings.KigyoDataFlag) && ReadKigyoData(i, 0)) && KigyoIndex != i) return;
        const TKigyoRec& k = KigyoRec;
        // Dividing by 100 turns millions of yen into 億 (100 million): a Sihon of 12345 is shown as
        // 123.45億.
        if (!rec.FormalName.Empty() && k.Sihon > 0)
            p.Label1 += "   資本金 " + CommaNumber(k.Sihon / 100.0) + "億   ";
        if (k.Sihon > 0 && k.Tjugyoin > 0)
            p.Label2 = std::string(CutAtCharBoundary(k.Tokushoku.View(), 59)) + "\t   従業員" +
                       CommaNumber(k.Tjugyoin) + "人  年齢" + FloatToText1(static_cast<float>(k.Nenrei)) +
                       "歳  年収" + CommaNumber(k.Shunyu) + "千円";
    });
    if (p.Changed) p.Changed();
}

void ListComment2Click() {
    const std::string prompt = std::string("1:左シングルクリックでチャート表示、") + "\n" +
                               "  右クリックのポップアップで注目設定後、" + "\n" + "  チャート表示。" + "\n" + "\n" +
                               "2:左ダブルクリックでチャート表示、" + "\n" + "  右クリックで銘柄選択、注目設定。";
    const std::string answer = InputBox("クリック操作の指定", prompt, SingleClickMode() ? "1" : "2");
    const std::string_view a = TrimBlanks(answer);
    // Accepts a half-width or full-width 1; any other answer selects double-click mode.
    const bool single = a == "1" || a == "１";
    Settings.ListSelectMeigaraWithSglClickFlag = single;
    Page().Comment2 = single ? "クリック選択（シングル）" : "クリック選択（ダブル）";
    Page().Comment2Maroon = true;
    if (Page().Changed) Page().Changed();
}

// Items 1 to 10 put the issue on that watch list, 11 takes it off all of them, 12 opens its quote
// page and 13 sets the background colour. Item 12 returns early because it changes nothing that
// needs saving. The data kind is switched before PopupIssue, whose code lookup depends on the
// loaded list.
void ListPopupSetClick(int32_t item) {
    Guarded([item] {
        TListPageState& p = Page();
        if (!SwitchToQpac()) return;
        ShowChartControls();
        int32_t index = 0;
        std::string cell;
        if (!PopupIssue(index, cell)) return;
        if (item >= 1 && item <= 10) {
            SetChumokuFlag(index, item);
        } else if (item == 11) {
            MeigaraList->Rec[index].ChumokuFlags = 0;
        } else if (item == 12) {
            // The issue's own code, never the cell's text, goes into the address.
            const int32_t code = MeigaraList->Rec[index].Code;
            if (code >= 1000 && code <= 9999)
                OpenWebAddress(QuoteSiteAddress() + QuotePage::DetailPath + std::to_string(code));
            return;
        } else if (item == 13) {
            AskMeigaraListBkColor();
            ApplyListBkColor();
        } else {
            return;
        }
        // Limited to the list view: in the detail view the cell variable holds the code from
        // column 0, which would overwrite whatever column was pressed.
        if (!ListDetailView() && p.ListSelCol <= p.ListColCount) p.Grid.SetCell(p.ListSelRow, p.ListSelCol, cell, index);
        SaveWatchLists();
        MainState.SuppressPaint = 0;
        if (SingleClickMode()) {
            // ChooseListIssue clears ListsChanged, which SaveWatchLists has just set, so the flag
            // is carried across the call.
            const bool changed = MainState.ListsChanged;
            ChooseListIssue();
            MainState.ListsChanged = changed;
            Window().FormPaint();
        }
    });
    if (Page().Changed) Page().Changed();
}

void ListPopupUnsetClick(int32_t item) {
    Guarded([item] {
        TMainState& m = MainState;
        // Read before the switch, which clears the shown issue. This handler works on the issue of
        // the chart, not on the pressed cell.
        const int32_t shown = m.MeigaraIndex;
        if (!SwitchToQpac()) return;
        // Keeps the index within the master list before Rec is read with it; 0 means no issue is
        // shown.
        if (shown < 1 || shown > MaxMeigaraCount) return;
        int32_t index = 0;
        if (!FindCode(std::to_string(MeigaraList->Rec[shown].Code), index)) return;
        // The last menu item passes 0 instead of a list number: with 4 items, item 4 passes 0
        // while item 2 passes 2.
        const int32_t last = m.PopupMenuDelChumoku.Count();
        if (item == last || item < 1 || item > 10)
            ClearChumokuFlag(index, 0);
        else
            ClearChumokuFlag(index, item);
        SaveWatchLists();
        Window().DrawChartTitle();
        m.SuppressPaint = 0;
        Window().RepaintMainWindow();
    });
}

void LeaveListPage() {
    Guarded([] {
        TMainState& m = MainState;
        const TMainPageState& noted = MainPageState;
        // Goes back when no issue was chosen and the data kind has changed since it was noted. If
        // the switch is refused, the list and the shown issue stay as they are.
        if (Page().ListChosenIndex == 0 && Settings.DataKind != noted.NotedDataKind &&
            ChangeDataKind(static_cast<uint8_t>(noted.NotedDataKind), Settings.AshiKind)) {
            m.MeigaraLastIndex = ReloadMeigaraList();
            // Set after the switch, which clears the shown issue.
            m.MeigaraIndex = noted.NotedMeigaraIndex;
        }
    });
    // These resets apply whether or not the data kind was switched back.
    MainPageState.ListPageActive = false;
    NowMeigaraNo = 0;
    MainState.mnReadDataWithinChart = Settings.ReadDataWithinChartFlag;
}
