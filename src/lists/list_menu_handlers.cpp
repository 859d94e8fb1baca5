/*
 * Turns clicks on the list menus into a new chart state: the shown issue, or the market, sector or
 * group to walk, followed by a layout or repaint. A sender name or caption is first reduced to a
 * number or a master-list index, where 0 means not found and ends the selection. The data kind is
 * checked or switched before a selection is stored, because indexes refer to the list of the
 * current kind. When a market or sector click throws, the handler still repaints, which also lifts
 * the paint lock.
 */
#include "lists/list_menu_handlers.h"

#include "chart/chart_surfaces.h"
#include "chart/paint_entry.h"
#include "chart/show_meigara_chart.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "lists/bookmarks.h"
#include "lists/list_kinds.h"
#include "lists/list_tree.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace {

TWideListOpener WideListOpener;

constexpr int32_t SijoItemCount = 10;
constexpr int32_t GyoshuItemCount = 36;
constexpr int32_t GroupCount = 30;

// n for a sender `prefix` + n (n = 1..last); 0 for any other sender.
int32_t NumberAfter(const std::string& sender, const char* prefix, int32_t last) {
    const std::size_t n = std::strlen(prefix);
    if (sender.size() <= n || sender.size() > n + 3 || sender.compare(0, n, prefix) != 0)
        return 0;
    int32_t value = 0;
    for (std::size_t i = n; i < sender.size(); ++i) {
        if (sender[i] < '0' || sender[i] > '9') return 0;
        // At most three digits get this far, so the value stays below 1000 and cannot overflow.
        value = value * 10 + (sender[i] - '0');
    }
    return value >= 1 && value <= last ? value : 0;
}

// The item's place (from 1) in the popup, found by its caption; 0 when it is not there.
int32_t PlaceInPopup(const TMenuModel& popup, const TMenuItemModel& item) {
    // Of equal captions the first place wins.
    for (int32_t i = 0; i < popup.Count(); ++i)
        if (popup.Items[i].Caption == item.Caption) return i + 1;
    return 0;
}

// Takes the first four bytes of the caption as the code. SijoPrefix is cleared before the lookup
// and stays cleared even when the code proves unknown; only a caption under four bytes leaves it
// alone.
int32_t IssueOfCaption(const std::string& caption) {
    if (caption.size() < 4) return 0;
    SijoPrefix = 0;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(std::string_view(caption).substr(0, 4), index) || index < 1 ||
        index > MaxMeigaraCount)
        return 0;
    return index;
}

// Every stock list works on the issues of data kind 3.
bool SwitchToStockList() {
    return Settings.DataKind == 3 || ChangeDataKind(3, Settings.AshiKind);
}

void LayOutAndShow(int32_t index) {
    MainState.SuppressPaint = 0;
    MainWindowServices().LayoutMainWindow(false, index);
    ShowMeigaraChart();
}

void Repaint() {
    MainState.SuppressPaint = 0;
    MainWindowServices().FormPaint();
}

// k is 0 for a sender that is no market item: the chart page still comes up and the wide page is
// rewound, but nothing is selected. In DispMode 4 the click only beeps.
void SijoItem(int32_t k) {
    if (Settings.DispMode == 4) {
        WarningBeep();
        return;
    }
    BringChartPage();
    if (!CheckListStockData(false)) return;
    RewindWidePage();
    if (k == 0) return;
    // Market and sector exclude each other: this branch clears the sector, and GyoshuItem clears
    // the market prefix.
    SijoPrefix = k;
    SelectGyoshuNo = 0;
    MainWindowServices().MarkUserToolButton(0);
    Repaint();
}

void GyoshuItem(int32_t sector) {
    if (Settings.DispMode == 4) {
        WarningBeep();
        return;
    }
    BringChartPage();
    if (!CheckListStockData(true)) return;
    ShowChartControls();
    if (sector == 0) return;
    SelectGyoshuNo = sector;
    SijoPrefix = 0;
    // The old position belongs to another sector, so the walk starts again at 0.
    MainState.GyoshuPos = 0;
    Settings.SelectMeigara = 17;
    Repaint();
}

// The bookmark list 1..3 of the sender, else of the command that ran the handler; 0 none.
int32_t BookMarkListOf(const std::string& sender) {
    for (const char* prefix : {"AddBookMark", "DelBookMark"})
        if (const int32_t n = NumberAfter(sender, prefix, 3)) return n;
    int32_t number = NumberAfter(sender, "cmd", 999);
    if (number == 0) number = MainState.LastCommandNo;
    // Adding and deleting each run through lists 1 to 3 in order, so the remainder gives the list:
    // for 278, (278 - 274) % 3 + 1 = 2.
    return number >= 274 && number <= 279 ? (number - 274) % 3 + 1 : 0;
}

// Works in the single chart (DispMode 8) only. The tree is rebuilt at once only while its tab is
// shown.
void ChangeBookMark(const std::string& sender, void (*change)(int32_t)) {
    if (Settings.DispMode != 8) return;
    const int32_t list = BookMarkListOf(sender);
    if (list == 0) return;
    change(list);
    if (MainState.ListTabShown) BuildListTree();
}

}  // namespace

void SetWideListOpener(TWideListOpener opener) { WideListOpener = std::move(opener); }

void BringChartPage() {
    MainWindowServices().ShowChartPage();
    MainState.ChartPageActive = true;
    MainState.SuppressPaint = 0;
}

// Stores the choice and resets what hangs on the issue, but leaves the drawing to the caller, as
// ChumokuItemClick does with LayOutAndShow.
void SelectMeigaraFromList(int32_t index) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    Settings.DispMode = 8;
    m.sbWideDown = false;
    m.MeigaraIndex = index;
    window.SyncChartMenus();
    ResetForIssueChange();
    // DispMode has been overwritten above, so PaintedDispMode is what still tells that the last
    // painting was in mode 4.
    if (m.PaintedDispMode == 4) ClearMainFormCanvas(0);
    window.MarkUserToolButton(0);
}

// Tests the price file, then the kind, then the switch, and stops at the first that fails, so the
// user gets one message at most from here. ChangeDataKind is called even though the kind is
// already the current one.
bool CheckListStockData(bool quietOnDpac) {
    const uint8_t kind = Settings.DataKind;
    if (kind == 3 && Settings.QpacDayFile.Empty()) {
        ShowMessage("QPACの株価ファイルの指定がありません。");
        return false;
    }
    if (kind == 5 && Settings.DpacDayFile.Empty()) {
        if (!quietOnDpac)
            ShowMessage("株価ファイルがDPACの設定になっています。\r\nDPACは現在サポートされていません。\r\n"
                        "QPACを使用する場合は、画面左上のデータ種別で\r\nQPACを選らんで下さい。");
        return false;
    }
    if (kind != 3 && kind != 5) {
        ShowMessage("株価モードで実行して下さい。");
        return false;
    }
    if (!ChangeDataKind(kind, Settings.AshiKind)) {
        ShowMessage("データモードの変換が出来ません。");
        return false;
    }
    return true;
}

void ChumokuItemClick(int32_t list, const std::string& caption) {
    TMainState& m = MainState;
    try {
        if (list < 1 || list > ChumokuListCount || !SwitchToStockList()) return;
        ShowChartControls();
        const int32_t index = IssueOfCaption(caption);
        if (index == 0) return;
        // An issue can be in several watch lists, so the clicked list goes along to settle which
        // one is walked.
        LocateMeigaraInChumoku(index, list, Settings.SelectMeigara, m.ChumokuPos);
        m.SuppressPaint = 0;
        SelectMeigaraFromList(index);
        LayOutAndShow(index);
    } catch (...) {
    }
}

void TextListItemClick(int32_t list, int32_t itemNo) {
    TMainState& m = MainState;
    try {
        if (list < 1 || list > 10 || !SwitchToStockList()) return;
        ShowChartControls();
        const TMenuModel& menu = m.TextListMenus[list];
        // itemNo counts from 0, so a number equal to the count is already outside the submenu.
        if (itemNo < 0 || itemNo >= menu.Count()) return;
        const int32_t index = IssueOfCaption(menu.Items[itemNo].Caption);
        if (index == 0) return;
        Settings.SelectMeigara = ListKindOfTextList(list);
        m.TextListPos = itemNo;
        ResetForIssueChange();
        m.MeigaraIndex = index;
        LayOutAndShow(index);
    } catch (...) {
    }
}

void pmSj1Click(const std::string& sender) {
    int32_t k = NumberAfter(sender, "mnS", SijoItemCount);
    if (k == 0) k = NumberAfter(sender, "pmSj", SijoItemCount);
    try {
        SijoItem(k);
    } catch (...) {
        Repaint();
    }
}

void SijoPopupItemClick(const TMenuItemModel& item) {
    try {
        SijoItem(PlaceInPopup(MainState.PopupMenuSijo, item));
    } catch (...) {
        Repaint();
    }
}

void pmG1Click(const std::string& sender) {
    int32_t s = NumberAfter(sender, "mnG", GyoshuItemCount);
    if (s == 0) s = NumberAfter(sender, "pmG", GyoshuItemCount);
    try {
        GyoshuItem(s);
    } catch (...) {
        Repaint();
    }
}

void GyoshuPopupItemClick(const TMenuItemModel& item) {
    try {
        GyoshuItem(PlaceInPopup(MainState.PopupMenuGyoshu, item));
    } catch (...) {
        Repaint();
    }
}

void pmCg1Click(const std::string& sender) {
    TMainState& m = MainState;
    try {
        if (Settings.DataKind < 3 || Settings.DataKind > 5) {
            WarningBeep();
            return;
        }
        int32_t group = NumberAfter(sender, "mnCg", GroupCount);
        if (group == 0) group = NumberAfter(sender, "pmCg", GroupCount);
        if (group == 0) return;
        BringChartPage();
        SelectGyoshuNo = group;
        Settings.SelectMeigara = 26;
        // Group g owns bit g - 1 of UserValue, so group 4 tests the value 8. The group and list
        // kind set above stay even if no issue has the bit.
        const uint32_t bit = 1u << (group - 1);
        int32_t first = 0;
        if (MeigaraList) {
            for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
                const TMeigaraRec& rec = MeigaraList->Rec[i];
                if (i > 1000 && rec.Code == 0) break;
                if (rec.UserValue & bit) {
                    // The search ends at the first flagged entry; one without a code counts as
                    // nothing found, and the list is then not opened.
                    first = rec.Code != 0 ? i : 0;
                    break;
                }
            }
        }
        if (first > 0) {
            m.MeigaraIndex = first;
            // Both indexes are in place before the opener runs: for entry 120, MeigaraIndex is 120
            // and ListMeigaraIndex 119.
            m.ListMeigaraIndex = first - 1;
            if (WideListOpener) WideListOpener(sender);
        }
        Repaint();
    } catch (...) {
    }
}

void pmChumokuGyoshuListClick(const std::string&) {
    if (Settings.DispMode != 8) {
        ShowMessage("複数、連続表示などからは実行出来ません。\r\n標準のチャートモードで実行してください。");
        return;
    }
    if (!CheckListStockData(false)) return;
    ShowChartControls();
    RewindWidePage();
    Settings.DispMode = 8;
    // The editor may change the groups, so their counts and captions are rebuilt once the modal
    // form has closed.
    ShowModalForm("TChumokuGyoshuForm");
    MainWindowServices().UpdateChumokuGyoshuMenu();
    Repaint();
}

void mnRankingClick(const std::string&) {
    RewindWidePage();
    if (Settings.RankingDate.Empty()) {
        ShowMessage("ﾗﾝｷﾝｸﾞ･ﾃﾞｰﾀがありません。\r\n銘柄ﾗﾝｷﾝｸﾞは日次株価の追加ﾃﾞｰﾀを使って、\r\n"
                    "ﾗﾝｷﾝｸﾞを表示するものです\r\n\r\n(注) 入力画面で＜株価のﾗﾝｷﾝｸﾞの作成＞をﾁｪｯｸして下さい。");
        return;
    }
    Repaint();
}

void AddBookMark1Click(const std::string& sender) { ChangeBookMark(sender, AddBookMark); }
void DelBookMark1Click(const std::string& sender) { ChangeBookMark(sender, DeleteBookMark); }
