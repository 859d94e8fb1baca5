#pragma once
// The drawing stand-in of the platform layer: TCanvas draws with the Windows GDI's rules on
// a QImage (or on another Qt paint device such as a printer), and TBitmap owns an image
// with its canvas. Logic units draw on bitmaps with no window; the window's paint handler
// shows TBitmap::Image().
//
// Rules kept from GDI:
// - Integer pixel coordinates, no antialiasing of lines and shapes; rectangles exclude
//   their right and bottom edges; LineTo and Polyline leave out the last pixel.
// - Rectangle, Ellipse and Polygon fill with the brush (unless clear) and outline with the
//   pen (unless psClear); FillRect fills with the brush only.
// - The pen mode (pmXor, pmNotXor and the other raster operations) applies to lines and to
//   shape fills, each pixel of a figure combined once, so drawing a figure twice with
//   pmXor restores the picture exactly. Text, FillRect, pixels, flood fills and copies are
//   not affected by it.
// - Pen styles dash, dot, dash-dot and dash-dot-dot pattern one-pixel lines only (wider
//   pens draw solid); their gaps, like the background of text, are painted in the brush
//   colour while the brush is solid and left alone while it is clear.
// - TextOut writes CP932 text with its top-left corner at (x, y) and moves the pen
//   position to the end of the text; font sizes are points at 96 pixels per inch on
//   images (the device's resolution on other devices).
//
// A canvas keeps one QPainter active between calls. Before the image is read by another
// painter, copied, resized or shown, call EndPaint() (TBitmap does this in Image(),
// SetSize() and when it is copied); drawing again later begins a new painter.
#include "platform/canvas_types.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPaintDevice;
class TBitmap;
class TCanvas;

// Canvas.Pixels(x, y): reads and writes one pixel as a TColor.
class TPixelRef {
public:
    TPixelRef(TCanvas* canvas, int x, int y) : canvas_(canvas), x_(x), y_(y) {}
    operator TColor() const;
    TPixelRef& operator=(TColor color);
    TPixelRef& operator=(const TPixelRef& other) { return *this = static_cast<TColor>(other); }

private:
    TCanvas* canvas_;
    int x_;
    int y_;
};

class TCanvas {
public:
    // A canvas on an image that outlives it. The image should be Format_RGB32 (TBitmap's
    // format); on formats other than 32-bit ones raster pen modes draw like pmCopy and
    // flood fills do nothing.
    explicit TCanvas(QImage* image);
    // A canvas on any other paint device (printer, PDF writer): font sizes use fontDpi;
    // pixels read as -1, raster pen modes draw like pmCopy (pmNop draws nothing).
    TCanvas(QPaintDevice* device, int fontDpi);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Drawing state; set the fields directly (Canvas.Pen.Color = clRed).
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;

    void MoveTo(int x, int y);
    // Line from PenPos to (x, y), the end pixel left out; PenPos := (x, y).
    void LineTo(int x, int y);
    // Separate segments (from, to), each drawn as MoveTo(from) and LineTo(to); PenPos :=
    // the last end. Solid copy-mode pens draw the slanted ones in a few batches, the same
    // pixels as one LineTo each.
    void Segments(const std::vector<std::pair<TPoint, TPoint>>& segments);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);
    void FillRect(int x1, int y1, int x2, int y2) { FillRect(TRect{x1, y1, x2, y2}); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // The part of the ellipse in the box from the radial through (x3, y3) counter-clockwise
    // to the radial through (x4, y4); the whole ellipse when the two radials coincide.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polygon(const TPoint* points, int count);
    void Polygon(const std::vector<TPoint>& points) {
        Polygon(points.data(), static_cast<int>(points.size()));
    }
    void Polygon(std::initializer_list<TPoint> points) {
        Polygon(points.begin(), static_cast<int>(points.size()));
    }
    void Polyline(const TPoint* points, int count);
    void Polyline(const std::vector<TPoint>& points) {
        Polyline(points.data(), static_cast<int>(points.size()));
    }
    void Polyline(std::initializer_list<TPoint> points) {
        Polyline(points.begin(), static_cast<int>(points.size()));
    }

    // Text (CP932) with its top-left corner at (x, y); PenPos := (x + TextWidth, y).
    void TextOut(int x, int y, const std::string& text);
    TSize TextExtent(const std::string& text);
    int TextWidth(const std::string& text) { return TextExtent(text).cx; }
    // The font's line height, whatever the text: no shaping needed.
    int TextHeight(const std::string& text);

    // One pixel: reading outside the image (or on a device with no pixels) gives -1,
    // writing outside is ignored.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    TPixelRef Pixels(int x, int y) { return TPixelRef(this, x, y); }

    // Fills with the brush colour, 4-connected from (x, y): the area of pixels that have
    // `color` (fsSurface) or the area bounded by `color` (fsBorder).
    void FloodFill(int x, int y, TColor color, TFillStyle style);

    // Copies sourceRect of the source canvas's image into dest, scaled (nearest pixel)
    // when the sizes differ and mirrored when exactly one of the widths (or heights) is
    // negative. The source may be this canvas.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    // Draws a whole image, opaque, at (x, y) or stretched into dest.
    void Draw(int x, int y, const TBitmap& bitmap);
    void StretchDraw(const TRect& dest, const TBitmap& bitmap);
    void Draw(int x, int y, const QImage& image);
    void StretchDraw(const TRect& dest, const QImage& image);

    // Size of the device in pixels.
    int Width() const;
    int Height() const;
    // The image drawn on, or null on other devices.
    QImage* Image() const { return image_; }
    // Ends the painter (a later drawing call begins a new one).
    void EndPaint();
    // Limits every later drawing to r (right and bottom edges excluded) until ResetClip.
    void SetClipRect(const TRect& r);
    void ResetClip();
    bool IsPainting() const { return painter_.isActive(); }

private:
    friend class TBitmap;
    enum class PenRole : std::uint8_t { None, Shape, Gap, Text };

    bool Begin();
    // Tells the change hook, once until the painter ends, that the picture changes.
    void Changed();
    bool UsesLayer() const;
    template <typename DrawFn>
    void Render(double left, double top, double right, double bottom, bool fills, DrawFn&& draw);
    void SetShapePen(QPainter& p, PenRole role, bool cached);
    void SetShapeBrush(QPainter& p, bool fill, bool cached);
    void SetTextPen(QColor color);
    void ForgetPainterState();
    const QFont& RealizedFont();
    const QFontMetrics& Metrics();
    void CompositeLayer(const QRect& area, TPenMode mode);
    void CopyImage(const TRect& dest, const QImage& source, const TRect& sourceRect);
    bool OpaqueGaps() const;
    bool IsPatterned() const;
    bool SolidThinPen() const;
    void UpdateDirect();
    void FillSolid(const QRect& rect, const QColor& color);

    QPaintDevice* device_;
    QImage* image_;
    std::function<void()> changeHook_;
    bool changeTold_ = false;
    int fontDpi_;
    QPainter painter_;
    std::optional<QRect> clip_;

    // What the painter holds now (valid while it is active).
    PenRole painterPenRole_ = PenRole::None;
    TPen painterPen_;
    TColor painterPenColor_ = 0;
    int painterBrushState_ = -1;  // -1 unknown, 0 no brush, 1 Brush as painterBrush_
    TBrush painterBrush_;
    bool painterFontSet_ = false;
    // While the painter is active on an RGB32 image: its pixels, row length and size, and
    // the area lines may write (image ∩ clip); directBits_ is null otherwise.
    QRgb* directBits_ = nullptr;
    qsizetype directStride_ = 0;
    int directWidth_ = 0;
    int directHeight_ = 0;
    QRect directClip_;

    // The realized font, rebuilt when Font changes.
    std::optional<TFont> realizedFor_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;

    // Scratch space of raster pen modes and flood fills, kept between calls.
    QImage layer_;
    QPolygonF polygon_;
    std::vector<QLineF> lines_;
    std::array<std::vector<QLineF>, 4> quarterLines_;
    std::vector<std::uint8_t> visited_;
    std::vector<std::int64_t> fillStack_;
};

// A 32-bit image (QImage::Format_RGB32) with its canvas. New bitmaps and areas gained by
// resizing are white; resizing keeps the picture at the top left.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    ~TBitmap();

    int Width() const;
    int Height() const;
    // Sizes below 0 count as 0 (an empty bitmap on which drawing does nothing).
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TCanvas& Canvas() { return *canvas_; }
    // The picture, with the canvas's drawing finished (for the paint handler and tests).
    const QImage& Image() const;
    // Replaces the picture by a copy of the image (converted to RGB32).
    void Assign(const QImage& image);
    // Called when the picture starts to change after it was last read through Image()
    // (its first drawing, a resize, a new picture), so that whoever shows it can show it
    // again once the drawing is done; at most once until the next Image(). The hook stays
    // with this bitmap when pictures are moved or copied in; empty removes it.
    void SetChangeHook(std::function<void()> hook);

    // Any format Qt reads (BMP among them); false when the file cannot be read.
    bool LoadFromFile(const std::filesystem::path& path);
    // The format by the file's extension, BMP when it names none Qt knows.
    bool SaveToFile(const std::filesystem::path& path) const;

private:
    std::unique_ptr<QImage> image_;
    std::unique_ptr<TCanvas> canvas_;
};
