#include "mainwin/higara_menu_form.h"

#include "chart/higara_commands.h"
#include "chart/line_tool_hooks.h"
#include "platform/text_codec.h"

#include <QToolButton>

#include <string>

THigaraMenuForm* HigaraMenuForm = nullptr;

THigaraMenuForm::THigaraMenuForm(QWidget* mainWindow)
    : TFloatingToolForm(mainWindow, "HigaraMenuForm") {
    setObjectName(QStringLiteral("HigaraMenuForm"));
    setWindowTitle(QStringLiteral("HigaraMenuForm"));
    setToolTip(ToQt(std::string("新ボタンと指定位置のマウスダウンで新規、各ポイントドラッグで修正可能です。")));
    const std::string makeNewHint = "新規日柄ラインを作成、ボタンを繰りいく後、任意の位置でクリック。";
    struct TRow {
        const char* Name;
        const char* Caption;
        const char* Hint;
        void (*Command)();
    };
    static const TRow rows[] = {
        {"MakenewBtn1", "新1", nullptr, [] { HigaraMenuMakeNew(1); }},
        {"MakenewBtn2", "新2", nullptr, [] { HigaraMenuMakeNew(2); }},
        {"MakeNewBtn3", "新3", nullptr, [] { HigaraMenuMakeNew(3); }},
        {"DeleteBtn", "削", "日柄ラインを全て削除します。", HigaraMenuDelete},
        {"HigaraParaBtn", "設定", "日柄の日数計算に両端の日にちを含めてカウントします()トグル。",
         HigaraMenuPara},
        {"RestoreBtn", "戻", "操作を一つ前に戻します。", HigaraMenuRestore},
        {"ReDrawBtn", "再", "チャートを再描画します(画面にゴミが残ったらクリック)。", HigaraMenuRedraw},
        {"CloseBtn", "終", "日柄ライン編集を終了します。", HigaraMenuClose},
    };
    for (const TRow& row : rows) {
        QToolButton* button = AddButton(row.Name, row.Caption, row.Hint ? row.Hint : makeNewHint);
        Bind(button, row.Command);
        if (row.Command == HigaraMenuClose) CloseBtn = button;
    }
    adjustSize();
    LineToolHooks().ShowHigaraMenu = [this](bool show) { setVisible(show); };
    HigaraMenuForm = this;
}

THigaraMenuForm::~THigaraMenuForm() {
    LineToolHooks().ShowHigaraMenu = nullptr;
    if (HigaraMenuForm == this) HigaraMenuForm = nullptr;
}

void THigaraMenuForm::Activated() {
    HigaraMenuActivate();
    if (CloseBtn != nullptr) CloseBtn->setFocus();
}
