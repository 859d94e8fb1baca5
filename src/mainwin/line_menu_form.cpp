/*
 * Builds the line tool window's buttons and lends the window to the line tool code through shared
 * hooks. The line commands can then show or hide it, ask for a colour or ask for a line style
 * without knowing the dialogs. The hooks hold this window's pointer, so they are set in the
 * constructor and cleared in the destructor.
 */
#include "mainwin/line_menu_form.h"

#include "chart/line_tool_commands.h"
#include "chart/line_tool_hooks.h"
#include "controls/dialog_runner.h"
#include "mainwin/line_style_form.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QToolButton>

#include <string>

TLineMenuForm* LineMenuForm = nullptr;

// Built at the first call, since a widget can only be made once the QApplication exists.
TColorPickerDialog& MainColorDialog() {
    static TColorPickerDialog dialog;
    return dialog;
}

TLineMenuForm::TLineMenuForm(QWidget* mainWindow) : TFloatingToolForm(mainWindow, "LineMenuForm") {
    setObjectName(QStringLiteral("LineMenuForm"));
    setToolTip(ToQt(std::string("ドラッグでラインを作成、各ポイントをドラッグで修正可能です")));
    static const TToolButtonRow rows[] = {
        {"RestoreBtn", "戻", "操作を一つ元に戻します。", LineMenuRestore},
        {"CopyBtn", "写", "選択したラインをコピーします。", LineMenuCopy},
        {"PasteBtn", "複", "現在選択しているラインを複写します。", LineMenuPaste},
        {"DeleteOneBtn", "削", "指定したラインを削除します。", LineMenuDeleteOne},
        {"DeleteallBtn", "全", "画面上の全てのラインを削除します。", LineMenuDeleteAll},
        {"ColorBtn", "色", "指定したラインの色を変更します。", LineMenuColor},
        {"StyleBtn", "線", "指定したラインの種別を変更します。", LineMenuStyle},
        {"ReDrawBtn", "再", "チャートを再描画します。", LineMenuRedraw},
        {"CloseBtn", "終", nullptr, LineMenuClose},
    };
    AddButtons(rows);

    TLineToolHooks& hooks = LineToolHooks();
    hooks.ShowLineMenu = [this](bool show) { setVisible(show); };
    // The caller's colour seeds the dialog and is changed only when the dialog is accepted.
    hooks.PickColor = [this](TColor& color) {
        TColorPickerDialog& dialog = MainColorDialog();
        dialog.Color = color;
        if (!dialog.Execute(this)) return false;
        color = dialog.Color;
        return true;
    };
    // Closing the picker without a choice returns 0 and also resets SelectedStyle to 0.
    hooks.PickLineStyle = [this] {
        TLineStyleForm picker(this);
        RunModal(picker);
        SelectedStyle = picker.SelectedStyle();
        return SelectedStyle;
    };
    LineMenuForm = this;
}

// An empty hook can be tested for; one left in place would call into a destroyed window.
TLineMenuForm::~TLineMenuForm() {
    TLineToolHooks& hooks = LineToolHooks();
    hooks.ShowLineMenu = nullptr;
    hooks.PickColor = nullptr;
    hooks.PickLineStyle = nullptr;
    if (LineMenuForm == this) LineMenuForm = nullptr;
}

void TLineMenuForm::Activated() { MainState.KeyIsDown = false; }
