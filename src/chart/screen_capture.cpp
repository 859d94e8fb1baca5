/*
 * Takes pictures through source functions installed from outside and passes them on to the
 * clipboard or to a BMP file. The sources sit in one function-local static, so a capture uses the
 * set that SetCaptureSources stored last. Failure travels as a null QImage, which the clipboard
 * and the save routine each test for themselves.
 */
#include "chart/screen_capture.h"

#include "core/message_box.h"
#include "data/data_paths.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

TCaptureSources& Sources() {
    static TCaptureSources sources;
    return sources;
}

QImage Take(const std::function<QImage()>& source) { return source ? source() : QImage(); }

}  // namespace

void SetCaptureSources(TCaptureSources sources) { Sources() = std::move(sources); }

QImage CaptureMainWindow() { return Take(Sources().MainWindow); }

QImage CaptureScreenOrWindow() {
    const QImage screen = Take(Sources().Screen);
    return screen.isNull() ? CaptureMainWindow() : screen;
}

QImage CaptureClientArea() { return Take(Sources().ClientArea); }

void PutPictureOnClipboard(const QImage& picture) {
    if (picture.isNull()) return;
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setImage(picture);
}

bool SaveBitmapFile(const QImage& picture, const std::string& promptLead, bool cancelSavesDefault) {
    const std::string dir = Settings.DataDir.Str();
    const std::string defaultName = JoinPath(dir, "temp.bmp");
    bool confirmed = false;
    const std::string name = InputBox("保存BMPﾌｧｲﾙ名入力)", promptLead + dir, defaultName, &confirmed);
    // A cancelled box gets past this line only with cancelSavesDefault, and then with the text
    // InputBox returned, which must still be non-empty.
    if (!confirmed && !cancelSavesDefault) return false;
    if (name.empty()) return false;
    // With an error code the existence check cannot throw on a file system error; such an error
    // counts as "no such file" and skips the question.
    std::error_code ec;
    if (std::filesystem::exists(SysPath(name), ec)) {
        TMsgRequest ask;
        ask.Text = "同名のﾌｧｲﾙがあります。\r\n削除していいですか？";
        ask.Buttons = TMsgButtons::OkCancel;
        ask.Icon = TMsgIcon::Question;
        if (ShowMessageRequest(ask) != TMsgAnswer::Ok) return false;
    }
    const QString path = QString::fromStdString(SysPath(name).string());
    if (picture.isNull() || !picture.save(path, "BMP")) {
        ShowMsgBox("BMPﾌｧｲﾙの保存は出来ません。", "", 1);
        return false;
    }
    return true;
}
