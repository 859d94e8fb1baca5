/*
 * Fills a tab page with a label and a tree, keeps that tree in step with MainState.TreeView1, and
 * turns clicks and keys into calls on the tree's logic. The model is the master: ShowTree rebuilds
 * the widget's items from it, and each item carries its model index, which is how a selection or a
 * press finds its way back to a node. Selections and tab changes arrive as Qt signals, keys and
 * the press on the indicator image through the event filter. While ShowTree runs, showing_ stops
 * the widget's own selection signals from writing into the model.
 */
#include "mainwin/data_book_view.h"

#include "lists/list_tree.h"
#include "platform/canvas.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <utility>

namespace {

// Holds the item's index into MainState.TreeView1.Nodes, set in ShowTree; the delegate and NodeOf
// read it back.
constexpr int NodeRole = Qt::UserRole;

// Gives -1 for no item, which is what the selection signal passes when the tree has no current
// item.
int NodeOf(const QTreeWidgetItem* item) { return item ? item->data(0, NodeRole).toInt() : -1; }

// The shown issue's node may be drawn plain in the tree's text colour.
class TTreeNodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the item first; run last, it would overwrite the plain
    // style. The highlighted text gets the same colour as the normal text, so the node's text does
    // not change when it is selected.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!TreeNodeDrawnPlain(index.data(NodeRole).toInt())) return;
        option->font.setBold(false);
        option->font.setItalic(false);
        option->palette.setColor(QPalette::Text, TColorToQColor(MainState.TreeView1.FontColor));
        option->palette.setColor(QPalette::HighlightedText,
                                 TColorToQColor(MainState.TreeView1.FontColor));
    }
};

}  // namespace

// Both widgets belong to listPage and this object to dataBook, so Qt's parent chain frees them
// all.
TDataBookView::TDataBookView(QTabWidget* dataBook, QWidget* listPage, QWidget* sisuBox,
                             std::function<void()> changed)
    : QObject(dataBook), dataBook_(dataBook), sisuBox_(sisuBox), changed_(std::move(changed)) {
    auto* layout = new QVBoxLayout(listPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Label1 = new QLabel(ToQt(std::string("注目:50 ﾗﾝｸ:15")), listPage);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label reads in the tree's colours: the page's own may hide it.
    Label1->setAutoFillBackground(true);
    layout->addWidget(Label1);
    TreeView1 = new QTreeWidget(listPage);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setItemDelegate(new TTreeNodeDelegate(TreeView1));
    TreeView1->setAutoFillBackground(true);
    layout->addWidget(TreeView1);
    TreeView1->installEventFilter(this);
    // The indicator image is optional: with a null sisuBox_ the filter handles the tree's keys
    // alone.
    if (sisuBox_) sisuBox_->installEventFilter(this);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!showing_) MainState.TreeView1.Selected = NodeOf(item);
    });
    // The press has selected the node already: the handler gets it with the node under
    // the pointer.
    connect(TreeView1, &QTreeWidget::itemPressed, this, [](QTreeWidgetItem* item) {
        TreeView1MouseDown(MainState.TreeView1.Selected, NodeOf(item));
    });
    // Changes of page while the window is not visible, such as those made while it is being set
    // up, do not count as clicks.
    connect(dataBook_, &QTabWidget::currentChanged, this, [this](int page) {
        if (!dataBook_->window()->isVisible()) return;
        DataBookClick(page);
        if (changed_) changed_();
    });
}

// Rebuilds the whole tree, so item pointers taken before the call are invalid after it. Selection,
// colours and font size come from the model as well.
void TDataBookView::ShowTree() {
    const TListTreeModel& model = MainState.TreeView1;
    // Must be set before clear(): that changes the current item, and the handler would store -1 in
    // model.Selected before the loop below compares against it.
    showing_ = true;
    TreeView1->clear();
    QTreeWidgetItem* top = nullptr;
    QTreeWidgetItem* selected = nullptr;
    for (int i = 0; i < static_cast<int>(model.Nodes.size()); ++i) {
        const TTreeNodeModel& node = model.Nodes[i];
        QTreeWidgetItem* item = nullptr;
        // Two levels are shown: a node of level 0 opens a new top item, and any other level hangs
        // under the latest one. Levels 0, 1, 1, 0, 1 give two top items with two children and one
        // child. A list that starts with a deeper level still gets a top item from its first node.
        if (node.Level == 0 || top == nullptr) {
            item = new QTreeWidgetItem(TreeView1);
            top = item;
        } else {
            item = new QTreeWidgetItem(top);
        }
        item->setText(0, ToQt(node.Text));
        item->setData(0, NodeRole, i);
        if (i == model.Selected) selected = item;
    }
    TreeView1->expandAll();
    // Still under showing_, so this does not write the selection back. With no matching index the
    // tree is left without a selection from the model.
    if (selected) TreeView1->setCurrentItem(selected);
    QPalette palette = TreeView1->palette();
    palette.setColor(QPalette::Base, TColorToQColor(model.Color));
    palette.setColor(QPalette::Window, TColorToQColor(model.Color));
    palette.setColor(QPalette::Text, TColorToQColor(model.FontColor));
    TreeView1->setPalette(palette);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::Window, TColorToQColor(model.Color));
    labelPalette.setColor(QPalette::WindowText, TColorToQColor(model.FontColor));
    Label1->setPalette(labelPalette);
    QFont font = TreeView1->font();
    // Qt takes only point sizes above 0; otherwise the tree keeps its present size.
    if (model.FontSize > 0) font.setPointSize(model.FontSize);
    TreeView1->setFont(font);
    showing_ = false;
}

// Both branches only watch: the call to the base class at the end lets the event go on to its
// widget.
bool TDataBookView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        // Before the tree moves its selection; the key goes on to the tree.
        const int key = static_cast<QKeyEvent*>(event)->key();
        TreeView1KeyDown(key == Qt::Key_Down ? TTreeKey::Down
                         : key == Qt::Key_Up ? TTreeKey::Up
                                             : TTreeKey::Other);
    } else if (watched == sisuBox_ && event->type() == QEvent::MouseButtonPress) {
        SisuBoxMouseDown(static_cast<QMouseEvent*>(event)->button() == Qt::RightButton);
        if (changed_) changed_();
    }
    return QObject::eventFilter(watched, event);
}
