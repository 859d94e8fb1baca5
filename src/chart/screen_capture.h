#pragma once
// Pictures of the main window and of the screen for the capture commands, and the saving
// of a picture as a bitmap file that the menu item and the mouse capture share. The window
// installs the picture sources at start-up; without them every picture is null.
#include <QImage>

#include <functional>
#include <string>

struct TCaptureSources {
    std::function<QImage()> MainWindow;  // the main window with its frame, as shown
    std::function<QImage()> Screen;      // the whole screen; null where the system refuses
    std::function<QImage()> ClientArea;  // the main window's client area
};

// Installs the sources (empty members give null pictures).
void SetCaptureSources(TCaptureSources sources);

QImage CaptureMainWindow();
// The screen, or the main window where the window system refuses a screen grab.
QImage CaptureScreenOrWindow();
QImage CaptureClientArea();
// Puts the picture on the clipboard; a null picture changes nothing.
void PutPictureOnClipboard(const QImage& picture);

// Asks for the file name (default "temp.bmp" in the data folder; the prompt is promptLead
// followed by the data folder), asks before replacing a file of that name and saves the
// picture as BMP. A cancelled name box saves under the default name when cancelSavesDefault
// is set and saves nothing otherwise; an empty name saves nothing. False when nothing was
// saved.
bool SaveBitmapFile(const QImage& picture, const std::string& promptLead, bool cancelSavesDefault);
