/*
 * Fills the floating tool window with the day-count buttons and connects it to the line tools. The
 * ShowHigaraMenu hook shows and hides this one instance, and the global pointer lets other forms
 * find it; the constructor sets both and the destructor clears both.
 */
#include "mainwin/higara_menu_form.h"

#include "chart/higara_commands.h"
#include "chart/line_tool_hooks.h"
#include "platform/text_codec.h"

#include <QToolButton>

#include <string>

THigaraMenuForm* HigaraMenuForm = nullptr;

namespace {

constexpr char kMakeNewHint[] = "新規日柄ラインを作成、ボタンを繰りいく後、任意の位置でクリック。";

}  // namespace

THigaraMenuForm::THigaraMenuForm(QWidget* mainWindow)
    : TFloatingToolForm(mainWindow, "HigaraMenuForm") {
    setObjectName(QStringLiteral("HigaraMenuForm"));
    setWindowTitle(QStringLiteral("HigaraMenuForm"));
    setToolTip(ToQt(std::string("新ボタンと指定位置のマウスダウンで新規、各ポイントドラッグで修正可能です。")));
    // The lambdas capture nothing, so they convert to the plain function pointers a row needs;
    // each carries its list number 1 to 3 as a constant.
    static const TToolButtonRow rows[] = {
        {"MakenewBtn1", "新1", kMakeNewHint, [] { HigaraMenuMakeNew(1); }},
        {"MakenewBtn2", "新2", kMakeNewHint, [] { HigaraMenuMakeNew(2); }},
        {"MakeNewBtn3", "新3", kMakeNewHint, [] { HigaraMenuMakeNew(3); }},
        {"DeleteBtn", "削", "日柄ラインを全て削除します。", HigaraMenuDelete},
        {"HigaraParaBtn", "設定", "日柄の日数計算に両端の日にちを含めてカウントします()トグル。",
         HigaraMenuPara},
        {"RestoreBtn", "戻", "操作を一つ前に戻します。", HigaraMenuRestore},
        {"ReDrawBtn", "再", "チャートを再描画します(画面にゴミが残ったらクリック)。", HigaraMenuRedraw},
        {"CloseBtn", "終", "日柄ライン編集を終了します。", HigaraMenuClose},
    };
    AddButtons(rows);
    CloseBtn = Button("CloseBtn");
    LineToolHooks().ShowHigaraMenu = [this](bool show) { setVisible(show); };
    HigaraMenuForm = this;
}

// The hook holds this, so it has to go before the object does; a later call would reach a dead
// window.
THigaraMenuForm::~THigaraMenuForm() {
    LineToolHooks().ShowHigaraMenu = nullptr;
    if (HigaraMenuForm == this) HigaraMenuForm = nullptr;
}

// Called by the base class after the place is restored. Focus goes to the close button each time,
// whichever button had it before.
void THigaraMenuForm::Activated() {
    HigaraMenuActivate();
    if (CloseBtn != nullptr) CloseBtn->setFocus();
}
