/*
 * Fills MainState.TreeView1 with a flat run of nodes, in which a level 0 caption is followed by
 * its level 1 issues, and turns keys and clicks on those nodes into the issue shown on the chart.
 * A node carries no issue number, only text, so the handlers cut the first four bytes and look
 * them up again through IssueOfCode. The text made by TreeIssueNodeText is therefore a format the
 * handlers depend on. Handlers that find no usable node or issue return without changing the shown
 * one. The data book's page change and the press on the indicator image only set state and redraw.
 */
#include "lists/list_tree.h"

#include "chart/chart_surfaces.h"
#include "chart/data_book.h"
#include "chart/show_meigara_chart.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "data/chumoku_members.h"
#include "data/data_kind_switch.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/rankings.h"
#include "data/watch_lists.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace {

constexpr int32_t ChumokuNodeLimit = 50;
constexpr int32_t RankNodeLimit = 15;
// Counted in bytes, so a name written in two-byte characters shows at most four of them.
constexpr std::size_t NodeNameBytes = 8;

bool IsNode(int32_t node) {
    return node >= 0 && node < static_cast<int32_t>(MainState.TreeView1.Nodes.size());
}

const TTreeNodeModel* NodeAt(int32_t node) {
    return IsNode(node) ? &MainState.TreeView1.Nodes[node] : nullptr;
}

// The push order is the hierarchy: an issue node belongs to the nearest level 0 node before it, so
// the caption must be added first.
void AddNode(std::string text, int32_t level) {
    MainState.TreeView1.Nodes.push_back(TTreeNodeModel{std::move(text), level});
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The issue of a code text, 0 when the master list has none.
int32_t IssueOfCode(std::string_view code) {
    int32_t index = 0;
    // The range test keeps 0 free to mean "none" and lets callers index the master list with any
    // other result.
    if (!MeigaraCodeToIndex(code, index) || index < 1 || index > MaxMeigaraCount) return 0;
    return index;
}

// A ranking table counts as present when its first row has a code.
template <class Table>
void AddRankingNodes(const char* caption, const Table& table) {
    // Rows count from 1. An empty table adds no caption either, unlike a watch list, which shows
    // its caption even without members.
    if (table[1].Code == 0) return;
    AddNode(caption, 0);
    for (int32_t row = 1; row <= RankNodeLimit; ++row) {
        // A ranked code that the master list lacks is passed over without a replacement, so a
        // ranking can show fewer than 15 issues.
        const int32_t index = IssueOfCode(NumToText(static_cast<float>(table[row].Code)));
        if (index > 0) AddNode(TreeIssueNodeText(index), 1);
    }
}

}  // namespace

std::string TreeIssueNodeText(int32_t index) {
    // An index outside the list gives an empty text, which the key and click handlers reject by
    // its length.
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return std::string();
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    return NumToText(static_cast<float>(rec.Code)) +
           std::string(CutAtCharBoundary(rec.Name.View(), NodeNameBytes));
}

void BuildListTree() {
    TListTreeModel& tree = MainState.TreeView1;
    tree.Nodes.clear();
    // An index kept from the old nodes would point at an unrelated new one. With -1 the key
    // handler does nothing until a node is selected again.
    tree.Selected = -1;
    tree.Color = GetSettingColor(83);
    tree.FontColor = GetSettingColor(88);
    tree.PenColor = GetSettingColor(5);
    tree.FontSize = Settings.FontSize - 1;
    for (int32_t list = 1; list <= ChumokuListCount; ++list)
        AddTreeChumokuNode(std::string("注目:") + ChumokuLetters[list], list);
    // One table stands for all the rankings here. The load must precede the calls below, because a
    // table still empty then is left out of the tree.
    if (RankTables[RankTosho1Up][1].Code == 0) LoadRankIni();
    AddRankingNodes("全銘柄Up", RankTables[RankAllUp]);
    AddRankingNodes("全銘柄Dn", RankTables[RankAllDn]);
    AddRankingNodes("東１Up", RankTables[RankTosho1Up]);
    AddRankingNodes("東１Dn", RankTables[RankTosho1Dn]);
    AddRankingNodes("出来高", RankDekiTable);
    MainWindowServices().ShowListTree();
}

void AddTreeChumokuNode(const std::string& caption, int32_t list) {
    AddNode(caption, 0);
    if (!MeigaraList) return;
    int32_t added = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount && added < ChumokuNodeLimit; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        // A zero code ends the scan only from entry 1000 on; an empty entry at 500, say, does not
        // hide the members after it.
        if (i > 999 && rec.Code == 0) break;
        // Skipped issues do not count towards the limit, so 50 means nodes added and not entries
        // looked at.
        if (rec.Haishi != 0 || !IsChumokuMeigara(i, list)) continue;
        AddNode(TreeIssueNodeText(i), 1);
        ++added;
    }
}

// Every list node is followed by exactly the issue nodes added under it, so counting the
// steps back to the list node gives the node's own index, however long the list is.
int32_t TreeNodeListIndex(int32_t node) {
    if (!IsNode(node)) return 0;
    int32_t top = node;
    while (top >= 0 && MainState.TreeView1.Nodes[top].Level != 0) --top;
    // With the list node at 5 and the node at 7 the sum is 5 + 2 = 7; a node with no level 0 node
    // at or before it gives 0.
    return top < 0 ? 0 : node;
}

void TreeView1KeyDown(TTreeKey key) {
    const int32_t selected = MainState.TreeView1.Selected;
    if (!IsNode(selected)) return;
    int32_t i = TreeNodeListIndex(selected);
    if (key == TTreeKey::Down) ++i;
    if (key == TTreeKey::Up) --i;
    // A step past either end of the tree gives no node, and the shown issue stays.
    const TTreeNodeModel* node = NodeAt(i);
    if (node == nullptr || node->Text.size() < 4) return;
    // A caption node takes the same path and stops at the next test when its first four bytes are
    // no known code.
    const int32_t index = IssueOfCode(std::string_view(node->Text).substr(0, 4));
    if (index == 0) return;
    MainState.MeigaraIndex = index;
    NowMeigaraNo = 0;
    ShowMeigaraChart();
}

void TreeView1MouseDown(int32_t selected, int32_t underPointer) {
    TMainState& m = MainState;
    TMainWindowServices& window = MainWindowServices();
    const TTreeNodeModel* chosen = NodeAt(selected);
    if (chosen == nullptr || chosen->Text.empty() || chosen->Level == 0) return;
    // The selected node only has to be an issue node; the issue shown comes from the node under
    // the pointer.
    const TTreeNodeModel* node = NodeAt(underPointer);
    if (node == nullptr) return;
    // The length test comes first because the fifth byte is read too. "1234" plus a name passes,
    // while "0123" plus a name or a text starting "12345" does not.
    const std::string& t = node->Text;
    // A four-digit code followed by the name.
    if (t.size() <= 4 || t[0] < '1' || t[0] > '9' || !IsDigit(t[1]) || !IsDigit(t[2]) ||
        !IsDigit(t[3]) || IsDigit(t[4]))
        return;
    try {
        // No switch is tried when kind 3 is already active, and a failed one ends the click before
        // the shown issue is replaced here.
        if (Settings.DataKind != 3 && !ChangeDataKind(3, Settings.AshiKind)) return;
        const int32_t index = IssueOfCode(std::string_view(t).substr(0, 4));
        if (index == 0) return;
        const int32_t list = GetChumokuNo(index);
        // Lists 1 to 5 keep their number and higher ones move up by 100, so list 3 gives 3 and
        // list 7 gives 107; an issue in no list gives 0.
        Settings.SelectMeigara = list == 0 ? 0 : list <= 5 ? list : list + 100;
        window.ShowChartPage();
        m.ChartPageActive = true;
        m.SuppressPaint = 0;
        m.MeigaraIndex = index;
        Settings.RangeStartDno = 0;
        NowMeigaraNo = 0;
        KigyoIndex = 0;
    } catch (...) {
    }
    // Reached after an exception as well, so the window is repainted with whatever state was set;
    // the early returns above skip it.
    window.FormPaint();
}

bool TreeNodeDrawnPlain(int32_t node) {
    const TTreeNodeModel* n = NodeAt(node);
    if (Settings.DataKind != 3 || n == nullptr || n->Text.size() < 4) return false;
    const std::string_view code = std::string_view(n->Text).substr(0, 4);
    if (!IsDigit(code[0]) || !IsDigit(code[3])) return false;
    // std::stoi throws on a text without a leading number, which the digit test on the first byte
    // prevents. A text like "12x4" parses as 12 and falls to the range test.
    const int32_t value = std::stoi(std::string(code));
    if (value < 1000 || value > 9999) return false;
    const int32_t index = IssueOfCode(code);
    return index != 0 && index == MainState.MeigaraIndex && TreeNodeListIndex(node) != node;
}

void DataBookClick(int32_t pageIndex) {
    TMainState& m = MainState;
    m.DataBookPageIndex = pageIndex;
    m.DataBookActivePage = pageIndex;
    m.DataPageChosen = true;
    // The boxes are cleared before the switch, since pages 1 and 2 may draw into them right after.
    ClearDataBoxes();
    m.ListTabShown = false;
    switch (pageIndex) {
    case 1:
    case 2:
        if (Settings.DispMode == 8)
            DrawKigyoInfoPanel(pageIndex == 1 ? &m.DataBox2.Canvas() : &m.DataBox3.Canvas(),
                               pageIndex == 1 ? KigyoRec.Tandoku : KigyoRec.Renketu, 1, m.MeigaraIndex);
        // Stored whether or not the panel was drawn, so the choice between the two pages is kept
        // in other display modes too.
        Settings.KigyoGraphKind = pageIndex;
        break;
    case 3:
        m.TreeView1.Color = GetSettingColor(83);
        m.TreeView1.FontColor = GetSettingColor(88);
        m.TreeView1.FontSize = Settings.FontSize;
        m.ListTabShown = true;
        MainWindowServices().ShowListTree();
        break;
    default: break;
    }
    m.CursorTableDrawn = false;
}

void SisuBoxMouseDown(bool rightButton) {
    MainState.SlideShowOn = false;
    if (rightButton) MainState.mnHigaraAndRate = false;
}
