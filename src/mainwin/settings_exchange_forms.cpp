/*
 * Builds one dialog in two variants, chosen by the import flag, for copying the settings files out
 * to a folder or back in. The base class lays out the widgets, fills the folder field from
 * Settings.TempDir and checks the folder. The two subclasses supply OKBtnClick, which checks,
 * asks, copies, reports and then closes the dialog. The import path also reloads the lists in
 * memory once the files are copied.
 */
#include "mainwin/settings_exchange_forms.h"

#include "core/settings_exchange.h"
#include "mainwin/startup_steps.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

QString Q(const char* text) { return ToQt(std::string(text)); }

void AddLines(QVBoxLayout* layout, std::initializer_list<const char*> lines) {
    for (const char* line : lines) layout->addWidget(new QLabel(Q(line)));
}

}  // namespace

TSettingsExchangeForm::TSettingsExchangeForm(QWidget* parent, bool import) : QDialog(parent) {
    setWindowTitle(Q(import ? "各種設定条件のインポート" : "各種設定条件のエクスポート"));
    auto* layout = new QVBoxLayout(this);
    if (import) AddLines(layout, {"指定フォルダーから各種設定条件ファイルをインポートします。", "上書きされるファイル"});
    else AddLines(layout, {"各種設定条件ファイルを指定のフォルダーにエクスポートします。", "保存されるファイル"});
    AddLines(layout, {"環境設定ファイル (Quelba.ini, UserKabu.ini, Shohin.ini, Kenri.ini)",
                      "銘柄リスト         (Kabu.lst, Shohin.lst, Textfile.lst)",
                      "各種株価桁ファイル(*.ket)、その他設定ファイル(*.cfg)"});
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(Q("フォルダー名")));
    FolderEdit = new QLineEdit(this);
    FolderEdit->setObjectName(import ? QStringLiteral("ImPortFname") : QStringLiteral("ExPortFname"));
    FolderEdit->setMinimumWidth(320);
    folderRow->addWidget(FolderEdit);
    Button1 = new QPushButton(Q("参照"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    folderRow->addWidget(Button1);
    layout->addLayout(folderRow);
    if (!import) AddLines(layout, {"フォルダー名のみ入力してください。"});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TSettingsExchangeForm::Button1Click);
    // OKBtnClick is pure virtual here; the call is resolved at the click, so the subclass's
    // version runs although the connection is made in the base constructor.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSettingsExchangeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs at each show event, so a path that was typed but not picked with the browse button
    // gives way to Settings.TempDir when the form is shown again.
    FormActivate();
}

void TSettingsExchangeForm::FormActivate() { FolderEdit->setText(ToQt(Settings.TempDir.Str())); }

void TSettingsExchangeForm::Button1Click() {
    const QString folder = QFileDialog::getExistingDirectory(this, Q("フォルダーの選択"));
    // Cancelling the picker gives an empty string; the field and Settings.TempDir then keep their
    // values.
    if (folder.isEmpty()) return;
    FolderEdit->setText(folder);
    Settings.TempDir = FromQt(folder);
}

// The folder argument is filled even when the result is false, so callers must look at the result
// before using it.
bool TSettingsExchangeForm::CheckFolder(std::string& folder) const {
    folder = FromQt(FolderEdit->text());
    if (IsExistingFolder(folder)) return true;
    ShowMessage("指定のフォルダーはありません。");
    return false;
}

TExPortForm::TExPortForm(QWidget* parent) : TSettingsExchangeForm(parent, false) {
    setObjectName(QStringLiteral("ExPortForm"));
}

void TExPortForm::OKBtnClick() {
    std::string folder;
    if (!CheckFolder(folder)) return;
    // A refusal returns without accept, so the dialog stays open with the folder still in the
    // field.
    if (!AskOkCancel(folder + "へ各種設定ファイルをバックアップします。" + "\r\n" + "いいですか？"))
        return;
    ExportSettingFiles(folder);
    ShowMessage("バックアップを終了しました。");
    accept();
}

TImPortForm::TImPortForm(QWidget* parent) : TSettingsExchangeForm(parent, true) {
    setObjectName(QStringLiteral("ImPortForm"));
}

void TImPortForm::OKBtnClick() {
    std::string folder;
    if (!CheckFolder(folder)) return;
    // The imported main settings file can name other programs and web addresses: they
    // are shown before anything is copied.
    if (!AskOkCancel(ImportQuestion(folder, ChangedOutsideLinks(folder)))) return;
    // The returned names go only into the closing message; a non-empty result does not stop the
    // reload below.
    const std::vector<std::string> missing = ImportSettingFiles(folder);
    // The lists in memory must not be written back over the imported ones.
    MainState.ListsChanged = false;
    // Has to follow the copy, because it reads the lists from disk into memory.
    LoadStartupLists();
    ShowMessage(ImportFinishedMessage(missing));
    accept();
}
