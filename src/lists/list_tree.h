#pragma once
// The list tree of the data book's "ﾘｽﾄ" tab: the ten watch lists (50 issues at most each)
// and today's rankings (15 issues each) as a two-level tree in MainState.TreeView1, which
// the window mirrors; a click or the arrow keys show an issue. Also the data book's tab
// change and the press on the indicator image.
#include <cstdint>
#include <string>

// The text of an issue node: the code followed by the first 8 bytes of the short name
// (whole characters), with no separator.
std::string TreeIssueNodeText(int32_t index);

// Rebuilds the tree from the watch lists and the rankings (reading Rank.ini when the
// 東証1部 rise table is empty) and asks the window to show it.
void BuildListTree();
// Adds the list node `caption` with the issue nodes of watch list 1..10: its members in
// master-list order that are not delisted, 50 at most.
void AddTreeChumokuNode(const std::string& caption, int32_t list);
// The absolute index of node `node` counted from its list node: the list node's own index
// plus the steps from it, for the nodes of the watch lists and the rankings; 0 for a node
// under any other kind of list node.
int32_t TreeNodeListIndex(int32_t node);

// The keys the tree's key handler tells apart.
enum class TTreeKey { Up, Down, Other };
// A key pressed on the tree before the tree moves its selection: shows the issue of the
// node the arrow key goes to.
void TreeView1KeyDown(TTreeKey key);
// A click on the tree: `selected` is the node selected when the click is handled,
// `underPointer` the node under the pointer (-1 for none). The issue of an issue node is
// shown in the stock data kind, with its first watch list as the walked list.
void TreeView1MouseDown(int32_t selected, int32_t underPointer);
// The window's item drawing asks this for each node: true when the node is to be drawn in
// the tree's text colour and a plain style (the shown issue's node in the stock data kind
// whose list index is not its own).
bool TreeNodeDrawnPlain(int32_t node);

// The data book's tab change (while the main window is visible) to page 0 "株式", 1 "単独",
// 2 "連結", 3 "ﾘｽﾄ" or 4 "Prn".
void DataBookClick(int32_t pageIndex);
// A mouse button pressed on the indicator image: stops the slide show; the right button
// also unticks the day-count-and-rate item.
void SisuBoxMouseDown(bool rightButton);
