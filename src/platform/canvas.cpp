#include "platform/canvas.h"

#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "platform/text_width_cache.h"
#include "platform/vector_state.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintDevice>
#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

// ---------------------------------------------------------------------------------------
// Colours

namespace {

// Windows' default system colours (index 0..30), as 0x00BBGGRR.
constexpr TColor kSystemColors[] = {
    RGB(200, 200, 200),  // 0 scroll bar
    RGB(0, 0, 0),        // 1 desktop
    RGB(153, 180, 209),  // 2 active caption
    RGB(191, 205, 219),  // 3 inactive caption
    RGB(240, 240, 240),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(100, 100, 100),  // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(0, 0, 0),        // 9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application work space
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3-D dark shadow
    RGB(227, 227, 227),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 (unused)
    RGB(0, 102, 204),    // 26 hot-tracked item
    RGB(185, 209, 234),  // 27 active caption gradient
    RGB(215, 228, 242),  // 28 inactive caption gradient
    RGB(51, 153, 255),   // 29 menu highlight
    RGB(240, 240, 240),  // 30 menu bar
};

}  // namespace

TColor ColorToRGB(TColor color) {
    if (color < 0) {
        std::uint32_t index = static_cast<std::uint32_t>(color) & 0xFF;
        return index < std::size(kSystemColors) ? kSystemColors[index] : clBlack;
    }
    return static_cast<TColor>(static_cast<std::uint32_t>(color) & 0xFFFFFF);
}

QRgb TColorToQRgb(TColor color) {
    TColor c = ColorToRGB(color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor TColorToQColor(TColor color) {
    TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor QColorToTColor(const QColor& color) { return QRgbToTColor(color.rgb()); }

// ---------------------------------------------------------------------------------------
// Helpers

namespace {

// Coordinates are kept within this box before they reach Qt; everything outside it is far
// off any image, so lines are clipped to it exactly and rectangles clamped to it.
constexpr double kLimit = 16777216.0;  // 2^24
constexpr int kIntLimit = 1 << 24;
// Images up to this size have their one-pixel lines drawn without the painter (the
// raster engine's fixed-point steps stay far from overflow on them).
constexpr int kDirectLimit = 1 << 14;

// Coordinates up to which wide upright lines are filled rather than stroked.
constexpr int kWideFillLimit = 1 << 15;
int ClampCoord(int v) { return std::clamp(v, -kIntLimit, kIntLimit); }
int SaturatedAdd(int a, int b) {
    std::int64_t s = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}

bool Is32Bit(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// Liang-Barsky: clips the segment to the box [-kLimit, kLimit]²; false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2) {
    if (std::fabs(x1) <= kLimit && std::fabs(y1) <= kLimit && std::fabs(x2) <= kLimit &&
        std::fabs(y2) <= kLimit)
        return true;
    double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + kLimit, kLimit - x1, y1 + kLimit, kLimit - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    double nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

// Sutherland-Hodgman against the box [-kLimit, kLimit]², in place.
void ClipPolygon(QPolygonF& poly) {
    auto clipEdge = [&poly](auto inside, auto intersect) {
        if (poly.isEmpty()) return;
        QPolygonF out;
        out.reserve(poly.size() + 4);
        QPointF prev = poly.last();
        bool prevIn = inside(prev);
        for (const QPointF& cur : std::as_const(poly)) {
            bool curIn = inside(cur);
            if (curIn) {
                if (!prevIn) out.append(intersect(prev, cur));
                out.append(cur);
            } else if (prevIn) {
                out.append(intersect(prev, cur));
            }
            prev = cur;
            prevIn = curIn;
        }
        poly.swap(out);
    };
    auto atX = [](double x) {
        return [x](const QPointF& a, const QPointF& b) {
            double t = (x - a.x()) / (b.x() - a.x());
            return QPointF(x, a.y() + t * (b.y() - a.y()));
        };
    };
    auto atY = [](double y) {
        return [y](const QPointF& a, const QPointF& b) {
            double t = (y - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + t * (b.x() - a.x()), y);
        };
    };
    clipEdge([](const QPointF& p) { return p.x() >= -kLimit; }, atX(-kLimit));
    clipEdge([](const QPointF& p) { return p.x() <= kLimit; }, atX(kLimit));
    clipEdge([](const QPointF& p) { return p.y() >= -kLimit; }, atY(-kLimit));
    clipEdge([](const QPointF& p) { return p.y() <= kLimit; }, atY(kLimit));
}

// GDI's binary raster operations on 0x..RRGGBB values.
inline std::uint32_t Rop2(TPenMode mode, std::uint32_t pen, std::uint32_t screen) {
    switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return ~0u;
    case pmNop: return screen;
    case pmNot: return ~screen;
    case pmCopy: return pen;
    case pmNotCopy: return ~pen;
    case pmMergePenNot: return pen | ~screen;
    case pmMaskPenNot: return pen & ~screen;
    case pmMergeNotPen: return ~pen | screen;
    case pmMaskNotPen: return ~pen & screen;
    case pmMerge: return pen | screen;
    case pmNotMerge: return ~(pen | screen);
    case pmMask: return pen & screen;
    case pmNotMask: return ~(pen & screen);
    case pmXor: return pen ^ screen;
    case pmNotXor: return ~(pen ^ screen);
    }
    return pen;
}

// One-pixel solid line written straight into a 32-bit image, with the pixels Qt's raster
// engine gives a lone drawLine of a one-pixel flat-capped pen without antialiasing (so a
// canvas drawing some lines itself and some through the painter never disagrees): the
// line is cut in floating point to the image widened by one pixel (two on the far
// sides), its ends taken in 26.6 fixed point, and it is stepped along its major axis in
// 16.16 fixed point from the pixel centre nearest its start up to, not including, the
// one nearest its end. `clip` (inside the image) limits the pixels written.
void StrokeThinLine(QRgb* bits, qsizetype pixelsPerLine, int width, int height,
                    const QRect& clip, QRgb color, double x1, double y1, double x2, double y2) {
    const double xmin = -1.0, xmax = width + 1.0, ymin = -1.0, ymax = height + 1.0;
    if (x1 < xmin) {
        if (x2 <= xmin) return;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax) return;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin) return;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax) return;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    // 26.6 fixed point, truncated toward zero.
    std::int64_t a1 = static_cast<int>(x1 * 64.0), b1 = static_cast<int>(y1 * 64.0);
    std::int64_t a2 = static_cast<int>(x2 * 64.0), b2 = static_cast<int>(y2 * 64.0);
    const bool steep = std::llabs(a2 - a1) < std::llabs(b2 - b1);
    // (u, v): u the major axis, v the minor one.
    if (steep) {
        std::swap(a1, b1);
        std::swap(a2, b2);
    } else if (a1 == a2) {
        return;
    }
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    // The 16.16 step, truncated toward zero; in double, which is exact here (the
    // dividend is far below 2^53) and quicker than a 64-bit integer division.
    const std::int64_t step = static_cast<std::int64_t>(static_cast<double>((b2 - b1) * 65536) /
                                                        static_cast<double>(a2 - a1));
    std::int64_t u = (a1 + 32) >> 6;
    const std::int64_t uEnd = (a2 + 32) >> 6;
    if (u == uEnd) return;
    std::int64_t v = b1 * 1024;
    v += (((u * 64) + (step > 0 ? 32 : 0) - a1) * step) >> 6;
    const std::int64_t cl = clip.left(), cr = clip.right(), ct = clip.top(), cb = clip.bottom();
    for (; u < uEnd; ++u, v += step) {
        const std::int64_t px = steep ? v >> 16 : u;
        const std::int64_t py = steep ? u : v >> 16;
        if (px < cl || px > cr || py < ct || py > cb) continue;
        bits[py * pixelsPerLine + px] = color;
    }
}

// The colour a pen mode gives on devices without pixel access.
QColor ModeColor(TPenMode mode, TColor color) {
    switch (mode) {
    case pmBlack: return QColor(0, 0, 0);
    case pmWhite: return QColor(255, 255, 255);
    case pmNotCopy: return QColor::fromRgb(~TColorToQRgb(color) | 0xFF000000u);
    default: return TColorToQColor(color);
    }
}

// ModeColor as a pixel value, for the fills written straight into the image.
QRgb ModeRgb(TPenMode mode, TColor color) {
    switch (mode) {
    case pmBlack: return qRgb(0, 0, 0);
    case pmWhite: return qRgb(255, 255, 255);
    case pmNotCopy: return ~TColorToQRgb(color) | 0xFF000000u;
    default: return TColorToQRgb(color);
    }
}

// Whether a fill may be written straight into the pixels the canvas holds while painting
// an RGB32 image (directBits, within its clip): not when the clip rectangle or the
// rectangle is turned inside out, which the painter takes otherwise.
bool DirectFill(const QRgb* directBits, const std::optional<QRect>& clip, const QRect& rect) {
    return directBits && (!clip || (clip->isValid() && rect.isValid()));
}

// A filled rectangle written into 32-bit pixels, within `area`.
void FillPixels(QRgb* bits, qsizetype pixelsPerLine, const QRect& area, const QRect& rect, QRgb value) {
    const QRect r = rect.intersected(area);
    if (r.isEmpty()) return;
    QRgb* row = bits + r.top() * pixelsPerLine + r.left();
    switch (r.width()) {
    case 1:  // upright lines
        for (int n = r.height(); n > 0; --n, row += pixelsPerLine) row[0] = value;
        return;
    case 3:  // volume bars, two and three pixels wide
        for (int n = r.height(); n > 0; --n, row += pixelsPerLine) row[0] = row[1] = row[2] = value;
        return;
    case 2:
        for (int n = r.height(); n > 0; --n, row += pixelsPerLine) row[0] = row[1] = value;
        return;
    default:
        for (int n = r.height(); n > 0; --n, row += pixelsPerLine) std::fill_n(row, r.width(), value);
    }
}

// Dash patterns of one-pixel pens, in pixels (on, off, ...), as GDI's.
struct TDashLengths {
    int Count = 0;
    int Lengths[6] = {};
};

TDashLengths DashLengths(TPenStyle style) {
    switch (style) {
    case psDash: return {2, {18, 6}};
    case psDot: return {2, {3, 3}};
    case psDashDot: return {4, {9, 6, 3, 6}};
    case psDashDotDot: return {6, {9, 3, 3, 3, 3, 3}};
    default: return {};
    }
}

QVector<qreal> DashPattern(TPenStyle style) {
    const TDashLengths dashes = DashLengths(style);
    QVector<qreal> pattern;
    for (int i = 0; i < dashes.Count; ++i) pattern.append(dashes.Lengths[i]);
    return pattern;
}

// A dotted or dashed one-pixel upright line drawn down or to the right, from `from` up to
// but not including `to` along the column or row `across`, written straight into a 32-bit
// image with the pixels Qt's raster engine gives it: the line is cut to the image widened
// by one pixel (two on the far side), its pattern starts at the first pixel of the cut
// line, the dashes take `pen` and, when `gap` is given (opaque gaps), the gaps take it.
// `clip` (inside the image) limits the pixels written.
void StrokeDashedUpright(QRgb* bits, qsizetype pixelsPerLine, int width, int height,
                         const QRect& clip, bool vertical, int across, int from, int to,
                         const TDashLengths& dashes, QRgb pen, const QRgb* gap) {
    if (dashes.Count == 0) return;
    const int start = std::max(from, -1);
    const int end = std::min(to, (vertical ? height : width) + 1);
    const int low = vertical ? clip.top() : clip.left();
    const int high = vertical ? clip.bottom() : clip.right();
    const bool inside = vertical ? across >= clip.left() && across <= clip.right()
                                 : across >= clip.top() && across <= clip.bottom();
    const int first = std::max(start, low);
    const int last = std::min(end - 1, high);
    if (!inside || first > last) return;
    int period = 0;
    for (int i = 0; i < dashes.Count; ++i) period += dashes.Lengths[i];
    int index = 0;
    int phase = (first - start) % period;
    while (phase >= dashes.Lengths[index]) phase -= dashes.Lengths[index++];
    const qsizetype step = vertical ? pixelsPerLine : 1;
    QRgb* pixel = vertical ? bits + first * pixelsPerLine + across : bits + across * pixelsPerLine + first;
    for (int u = first; u <= last; ++u, pixel += step) {
        if (index % 2 == 0) *pixel = pen;
        else if (gap) *pixel = *gap;
        if (++phase == dashes.Lengths[index]) {
            phase = 0;
            index = index + 1 == dashes.Count ? 0 : index + 1;
        }
    }
}

// Windows' Japanese faces and the installed faces that stand in for them.
QStringList FontFamilies(const std::string& name) {
    struct Alias {
        const char* windowsName;
        const char* family;
    };
    static const Alias aliases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},  {"MS Gothic", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
        {"MS UI Gothic", "IPAPGothic"},   {"ＭＳ 明朝", "IPAMincho"},
        {"MS Mincho", "IPAMincho"},       {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"MS PMincho", "IPAPMincho"},     {"Terminal", "IPAGothic"},
        {"System", "IPAGothic"},          {"MS Sans Serif", "IPAPGothic"},
    };
    QStringList families;
    QString mapped;
    for (const Alias& a : aliases) {
        if (name == a.windowsName) {
            mapped = QString::fromLatin1(a.family);
            break;
        }
    }
    if (mapped.isEmpty() && !name.empty()) mapped = ToQt(name);
    if (!mapped.isEmpty()) families << mapped;
    for (const char* fallback : {"IPAGothic", "IPAPGothic", "Noto Sans CJK JP", "VL Gothic",
                                 "TakaoGothic", "DejaVu Sans"}) {
        QString f = QString::fromLatin1(fallback);
        if (!families.contains(f)) families << f;
    }
    return families;
}


// CP932 to Qt, with ASCII (identical in both) taken directly.
QString TextToQt(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return ToQt(text);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Fonts made before, with their metrics: a font loads its glyph engine when first used,
// and a canvas whose size or face goes back and forth in each redraw would load it each
// time. Kept per thread, as fonts are not shared between threads.
struct TRealizedFont {
    std::string Name;
    int PixelSize;
    TFontStyles Style;
    int MetricsDpi;  // -1: metrics with no device
    QFont Font;
    QFontMetrics Metrics;
};
constexpr std::size_t kMaxRealizedFonts = 64;

std::vector<TRealizedFont>& RealizedFonts() {
    thread_local std::vector<TRealizedFont> fonts;
    return fonts;
}

// The width of text in font as fm measures it. On images (whose metrics depend on the
// font and the image's resolution only) each text is measured once per font; qtText, when
// given, is text already converted.
int MeasuredWidth(const QFontMetrics& fm, const QFont& qfont, const TFont& font, const QImage* image,
                  const std::string& text, const QString* qtText) {
    if (text.empty()) return 0;
    auto measure = [&] { return qtText ? fm.horizontalAdvance(*qtText) : fm.horizontalAdvance(TextToQt(text)); };
    if (!image) return measure();
    const TTextWidthFont key{font.Name, qfont.pixelSize(), font.Style, image->isNull() ? 0 : image->logicalDpiY()};
    int width = FindTextWidth(key, text);
    if (width < 0) {
        width = measure();
        KeepTextWidth(key, text, width);
    }
    return width;
}

// How many spaces end text that draw no pixels: spaces show only the background and the
// lines of an underlined or struck-out font, and the glyphs before them stand where they
// stand either way. Each is one character of the text in Qt's form too (no CP932 trail
// byte is a space).
qsizetype BlankTail(const std::string& text, TFontStyles style) {
    if ((style & (fsUnderline | fsStrikeOut)) != 0) return 0;
    const auto last = std::find_if(text.rbegin(), text.rend(), [](char c) { return c != ' '; });
    return static_cast<qsizetype>(last - text.rbegin());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TPixelRef

TPixelRef::operator TColor() const { return canvas_->GetPixel(x_, y_); }

TPixelRef& TPixelRef::operator=(TColor color) {
    canvas_->SetPixel(x_, y_, color);
    return *this;
}

// ---------------------------------------------------------------------------------------
// TCanvas: set-up and state

TCanvas::TCanvas(QImage* image) : device_(image), image_(image), fontDpi_(96) {}

TCanvas::TCanvas(QPaintDevice* device, int fontDpi)
    : device_(device), image_(nullptr), fontDpi_(fontDpi > 0 ? fontDpi : 96) {}

TCanvas::~TCanvas() { EndPaint(); }

bool TCanvas::Begin() {
    if (painter_.isActive()) return true;
    if (!device_ || (image_ && image_->isNull())) return false;
    if (!painter_.begin(device_)) return false;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (clip_) painter_.setClipRect(*clip_);
    ForgetPainterState();
    UpdateDirect();
    Changed();
    return true;
}

void TCanvas::Changed() {
    if (changeTold_ || !changeHook_) return;
    changeTold_ = true;
    changeHook_();
}

// The image's pixels are taken once the painter holds the image (it is not shared then:
// copies made while painting are deep ones), so lines written directly and the painter's
// drawing land in the same pixels.
void TCanvas::UpdateDirect() {
    directBits_ = nullptr;
    if (!image_ || !painter_.isActive() || image_->format() != QImage::Format_RGB32 ||
        image_->width() > kDirectLimit || image_->height() > kDirectLimit)
        return;
    directBits_ = reinterpret_cast<QRgb*>(image_->bits());
    directStride_ = image_->bytesPerLine() / 4;
    directWidth_ = image_->width();
    directHeight_ = image_->height();
    directClip_ = clip_ ? image_->rect().intersected(*clip_) : image_->rect();
}

void TCanvas::SetClipRect(const TRect& r) {
    clip_ = QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
    if (painter_.isActive()) painter_.setClipRect(*clip_);
    UpdateDirect();
}

void TCanvas::ResetClip() {
    clip_.reset();
    if (painter_.isActive()) painter_.setClipping(false);
    UpdateDirect();
}

void TCanvas::EndPaint() {
    const TUpperVectorStateFence fence;
    directBits_ = nullptr;
    if (painter_.isActive()) painter_.end();
    ForgetPainterState();
    changeTold_ = false;
}

void TCanvas::ForgetPainterState() {
    painterPenRole_ = PenRole::None;
    painterBrushState_ = -1;
    painterFontSet_ = false;
}

int TCanvas::Width() const { return device_ ? device_->width() : 0; }
int TCanvas::Height() const { return device_ ? device_->height() : 0; }

bool TCanvas::UsesLayer() const {
    return image_ && Pen.Mode != pmCopy && Is32Bit(*image_);
}

bool TCanvas::IsPatterned() const {
    return Pen.Width <= 1 && (Pen.Style == psDash || Pen.Style == psDot ||
                              Pen.Style == psDashDot || Pen.Style == psDashDotDot);
}

bool TCanvas::SolidThinPen() const {
    return (Pen.Style == psSolid || Pen.Style == psInsideFrame) && Pen.Width <= 1 &&
           Pen.Mode != pmNop && !UsesLayer();
}

bool TCanvas::OpaqueGaps() const { return IsPatterned() && Brush.Style == bsSolid; }

void TCanvas::SetShapePen(QPainter& p, PenRole role, bool cached) {
    if (cached && painterPenRole_ == role && painterPen_ == Pen &&
        (role != PenRole::Gap || painterPenColor_ == Brush.Color))
        return;
    if (Pen.Style == psClear) {
        p.setPen(Qt::NoPen);
    } else {
        TColor color = role == PenRole::Gap ? Brush.Color : Pen.Color;
        // On the layer the colour is the operand of the raster operation; directly on a
        // device without pixels the mode can only pick the colour.
        QColor qc = UsesLayer() ? TColorToQColor(color) : ModeColor(Pen.Mode, color);
        QPen pen(qc);
        if (Pen.Width > 1) {
            pen.setWidth(Pen.Width);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        } else {
            pen.setWidth(1);
            pen.setCapStyle(Qt::FlatCap);  // the end pixel is left out
            pen.setJoinStyle(Qt::MiterJoin);
            if (role == PenRole::Shape && IsPatterned()) pen.setDashPattern(DashPattern(Pen.Style));
        }
        p.setPen(pen);
    }
    if (cached) {
        painterPenRole_ = role;
        painterPen_ = Pen;
        painterPenColor_ = Brush.Color;
    }
}

void TCanvas::SetShapeBrush(QPainter& p, bool fill, bool cached) {
    int state = fill && Brush.Style != bsClear ? 1 : 0;
    if (cached && painterBrushState_ == state && (state == 0 || painterBrush_ == Brush)) return;
    if (state == 0) {
        p.setBrush(Qt::NoBrush);
    } else {
        QColor qc = UsesLayer() ? TColorToQColor(Brush.Color) : ModeColor(Pen.Mode, Brush.Color);
        p.setBrush(QBrush(qc));
    }
    if (cached) {
        painterBrushState_ = state;
        painterBrush_ = Brush;
    }
}

void TCanvas::SetTextPen(QColor color) {
    if (painterPenRole_ == PenRole::Text && painterPenColor_ == QColorToTColor(color)) return;
    painter_.setPen(QPen(color));
    painterPenRole_ = PenRole::Text;
    painterPenColor_ = QColorToTColor(color);
}

const QFont& TCanvas::RealizedFont() {
    // The colour and the orientation are applied when drawing: the font stays as it is.
    if (realizedFor_ && realizedFor_->Name == Font.Name && realizedFor_->Size == Font.Size &&
        realizedFor_->Style == Font.Style)
        return qfont_;
    realizedFor_ = Font;
    int size = Font.Size != 0 ? std::abs(Font.Size) : 9;
    size = std::min(size, 10000);
    // Points to pixels, rounded as GDI's MulDiv.
    const int pixels = std::max(1, static_cast<int>((static_cast<std::int64_t>(size) * fontDpi_ + 36) / 72));
    // Sizes are in pixels: on an empty image the device adds nothing.
    const bool plainMetrics = image_ && image_->isNull();
    const int metricsDpi = plainMetrics ? -1 : device_ ? device_->logicalDpiY() : -2;
    std::vector<TRealizedFont>& made = RealizedFonts();
    auto it = std::find_if(made.begin(), made.end(), [&](const TRealizedFont& r) {
        return r.PixelSize == pixels && r.Style == Font.Style && r.MetricsDpi == metricsDpi && r.Name == Font.Name;
    });
    if (it == made.end()) {
        QFont f;
        f.setFamilies(FontFamilies(Font.Name));
        f.setPixelSize(pixels);
        f.setBold((Font.Style & fsBold) != 0);
        f.setItalic((Font.Style & fsItalic) != 0);
        f.setUnderline((Font.Style & fsUnderline) != 0);
        f.setStrikeOut((Font.Style & fsStrikeOut) != 0);
        f.setKerning(false);
        if (made.size() >= kMaxRealizedFonts) made.erase(made.begin());
        made.push_back(TRealizedFont{Font.Name, pixels, Font.Style, metricsDpi, f,
                                     plainMetrics ? QFontMetrics(f) : QFontMetrics(f, device_)});
        it = std::prev(made.end());
    }
    qfont_ = it->Font;
    metrics_.emplace(it->Metrics);
    painterFontSet_ = false;
    return qfont_;
}

const QFontMetrics& TCanvas::Metrics() {
    RealizedFont();
    return *metrics_;
}

// ---------------------------------------------------------------------------------------
// TCanvas: figures

// Draws one figure: `draw(painter)` issues it with the painter's pen and brush. In copy
// mode it goes straight to the device; in the other pen modes it is drawn opaque on a
// layer and each of its pixels is combined once with the image. (left, top, right,
// bottom) bound the figure before the pen's width.
template <typename DrawFn>
void TCanvas::Render(double left, double top, double right, double bottom, bool fills,
                     DrawFn&& draw) {
    const TUpperVectorStateFence fence;
    const bool penDraws = Pen.Style != psClear;
    const bool brushDraws = fills && Brush.Style != bsClear;
    if (!penDraws && !brushDraws) return;
    if (Pen.Mode == pmNop) return;
    if (!Begin()) return;
    const bool gaps = penDraws && OpaqueGaps();

    if (!UsesLayer()) {
        SetShapeBrush(painter_, fills, true);
        SetShapePen(painter_, gaps ? PenRole::Gap : PenRole::Shape, true);
        draw(painter_);
        if (gaps) {
            SetShapeBrush(painter_, false, true);
            SetShapePen(painter_, PenRole::Shape, true);
            draw(painter_);
        }
        return;
    }

    double margin = std::max(1, Pen.Width) + 2.0;
    QRectF bounds(QPointF(std::floor(left - margin), std::floor(top - margin)),
                  QPointF(std::ceil(right + margin), std::ceil(bottom + margin)));
    QRect area = bounds.toAlignedRect().intersected(image_->rect());
    if (clip_) area = area.intersected(*clip_);
    if (area.isEmpty()) return;
    if (layer_.size() != image_->size())
        layer_ = QImage(image_->size(), QImage::Format_ARGB32_Premultiplied);
    if (layer_.isNull()) return;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(layer_.scanLine(y) + static_cast<size_t>(area.left()) * 4, 0,
                    static_cast<size_t>(area.width()) * 4);
    QPainter lp(&layer_);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.setClipRect(area);
    SetShapeBrush(lp, fills, false);
    SetShapePen(lp, gaps ? PenRole::Gap : PenRole::Shape, false);
    draw(lp);
    if (gaps) {
        SetShapeBrush(lp, false, false);
        SetShapePen(lp, PenRole::Shape, false);
        draw(lp);
    }
    lp.end();
    CompositeLayer(area, Pen.Mode);
}

void TCanvas::CompositeLayer(const QRect& area, TPenMode mode) {
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(layer_.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((src[x] & 0xFF000000u) == 0) continue;
            dst[x] = 0xFF000000u | (Rop2(mode, src[x], dst[x]) & 0x00FFFFFFu);
        }
    }
}

void TCanvas::FillSolid(const QRect& rect, const QColor& color) {
    // Straight into a 32-bit image (the raster engine writes into the image directly too,
    // so the two never disagree). While painting an RGB32 image its pixels are already at
    // hand, with the clip rectangle the painter has.
    if (DirectFill(directBits_, clip_, rect)) {
        FillPixels(directBits_, directStride_, directClip_, rect, color.rgb());
        return;
    }
    if (!directBits_ && !clip_ && image_ && Is32Bit(*image_) &&
        !(painter_.isActive() && painter_.hasClipping())) {
        FillPixels(reinterpret_cast<QRgb*>(image_->bits()), image_->bytesPerLine() / 4,
                   image_->rect(), rect, color.rgb());
        return;
    }
    const TUpperVectorStateFence fence;
    if (Begin()) painter_.fillRect(rect, color);
}

void TCanvas::MoveTo(int x, int y) {
    PenPos.X = x;
    PenPos.Y = y;
}

void TCanvas::LineTo(int x, int y) {
    // The pen position is read field by field (volatile keeps the compiler from merging
    // the reads): MoveTo and LineTo store it so, and a wide load of two narrow stores
    // still in the store buffer would wait until the pixels written before them are out.
    const int fromX = static_cast<const volatile int&>(PenPos.X);
    const int fromY = static_cast<const volatile int&>(PenPos.Y);
    PenPos.X = x;
    PenPos.Y = y;
    if (fromX == x && fromY == y && Pen.Width <= 1) return;  // only the left-out end pixel
    // Upright lines are fills, written straight into the pixels where the canvas may.
    const auto fillUpright = [this](const QRect& r, QRgb value) {
        if (DirectFill(directBits_, clip_, r)) FillPixels(directBits_, directStride_, directClip_, r, value);
        else FillSolid(r, QColor::fromRgb(value));
    };
    if (Pen.Width <= 1 && Pen.Mode == pmCopy && (Pen.Style == psSolid || Pen.Style == psInsideFrame) &&
        fromX != x && fromY != y && image_) {
        // Slanted one-pixel solid lines on RGB32 images: written straight into the image.
        if (!directBits_ && !painter_.isActive() && !Begin()) return;
        auto near = [](int v) { return v >= -kIntLimit && v <= kIntLimit; };
        if (directBits_ && near(fromX) && near(fromY) && near(x) && near(y)) {
            if (directClip_.isEmpty()) return;
            StrokeThinLine(directBits_, directStride_, directWidth_, directHeight_, directClip_,
                           TColorToQRgb(Pen.Color), fromX, fromY, x, y);
            return;
        }
    }
    if (fromX == x && fromY != y && (Pen.Width == 2 || Pen.Width == 3) && Pen.Style == psSolid &&
        Pen.Mode == pmCopy && image_ && !UsesLayer() && std::abs(x) <= kWideFillLimit &&
        std::abs(fromY) <= kWideFillLimit && std::abs(y) <= kWideFillLimit) {
        // Upright lines of a round-capped pen two or three pixels wide (volume bars) as the
        // fills of the pixels Qt's stroker sets: columns x-1 and x from the row above the
        // top to the bottom row, and column x+1 for a three-pixel pen between the caps.
        if (!Begin()) return;
        const int top = std::min(fromY, y), bottom = std::max(fromY, y);
        const QRgb value = ModeRgb(Pen.Mode, Pen.Color);
        if (Pen.Width == 2) {
            fillUpright(QRect(x - 1, top - 1, 2, bottom - top + 2), value);
        } else {
            fillUpright(QRect(x - 1, top - 1, 2, 1), value);
            fillUpright(QRect(x - 1, top, 3, bottom - top), value);
            fillUpright(QRect(x - 1, bottom, 2, 1), value);
        }
        return;
    }
    if ((fromX == x ? fromY < y : fromY == y && fromX < x) && IsPatterned() && Pen.Mode == pmCopy &&
        image_ && std::abs(fromX) <= kIntLimit && std::abs(fromY) <= kIntLimit &&
        std::abs(x) <= kIntLimit && std::abs(y) <= kIntLimit) {
        // Dotted and dashed upright lines (date lines, grids) drawn down or to the right.
        if (!Begin()) return;
        if (directBits_) {
            const QRgb gap = TColorToQRgb(Brush.Color);
            const bool vertical = fromX == x;
            StrokeDashedUpright(directBits_, directStride_, directWidth_, directHeight_,
                                directClip_, vertical, vertical ? x : y, vertical ? fromY : fromX,
                                vertical ? y : x, DashLengths(Pen.Style), TColorToQRgb(Pen.Color),
                                OpaqueGaps() ? &gap : nullptr);
            return;
        }
    }
    if ((fromX == x || fromY == y) && SolidThinPen()) {
        // Fast path of upright lines (wicks, grids): a one-pixel-wide fill.
        if (!Begin()) return;
        int x1 = ClampCoord(fromX), y1 = ClampCoord(fromY);
        int x2 = ClampCoord(x), y2 = ClampCoord(y);
        QRect r = x1 == x2 ? QRect(x1, y2 > y1 ? y1 : y2 + 1, 1, std::abs(y2 - y1))
                           : QRect(x2 > x1 ? x1 : x2 + 1, y1, std::abs(x2 - x1), 1);
        fillUpright(r, ModeRgb(Pen.Mode, Pen.Color));
        return;
    }
    double x1 = fromX, y1 = fromY, x2 = x, y2 = y;
    if (!ClipSegment(x1, y1, x2, y2)) return;
    QLineF line(x1, y1, x2, y2);
    Render(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), false,
           [&line](QPainter& p) { p.drawLine(line); });
}

void TCanvas::Segments(const std::vector<std::pair<TPoint, TPoint>>& segments) {
    if (segments.empty()) return;
    // Raster modes combine each segment with the picture on its own, and patterns restart
    // per segment: those draw one by one.
    // Thin solid lines on RGB32 images are written straight into the image (or filled
    // upright) by LineTo itself.
    if (!image_ || UsesLayer() || IsPatterned() || Pen.Mode == pmNop ||
        (image_->format() == QImage::Format_RGB32 && SolidThinPen())) {
        for (const auto& [from, to] : segments) {
            MoveTo(from.X, from.Y);
            LineTo(to.X, to.Y);
        }
        return;
    }
    lines_.clear();
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& [from, to] : segments) {
        if (from == to && Pen.Width <= 1) continue;
        if (from.X == to.X || from.Y == to.Y) {  // the fills of upright lines
            MoveTo(from.X, from.Y);
            LineTo(to.X, to.Y);
            continue;
        }
        double x1 = from.X, y1 = from.Y, x2 = to.X, y2 = to.Y;
        if (!ClipSegment(x1, y1, x2, y2)) continue;
        if (lines_.empty()) {
            left = std::min(x1, x2), top = std::min(y1, y2);
            right = std::max(x1, x2), bottom = std::max(y1, y2);
        } else {
            left = std::min({left, x1, x2}), top = std::min({top, y1, y2});
            right = std::max({right, x1, x2}), bottom = std::max({bottom, y1, y2});
        }
        lines_.emplace_back(x1, y1, x2, y2);
    }
    PenPos = segments.back().second;
    if (lines_.empty()) return;
    // Thin pens: one drawLines call per direction quarter. Within one call Qt's stroker
    // resets its pixel memory per line but keeps the direction of the last line, and a
    // line running opposite to it gains a pixel at its start; lines of one quarter
    // (signs of dx and dy) never run opposite, so each is drawn exactly as alone.
    // Wider pens would be stroked as one path: those stay one call per line.
    if (Pen.Width > 1) {
        Render(left, top, right, bottom, false, [this](QPainter& p) {
            for (const QLineF& line : lines_) p.drawLine(line);
        });
        return;
    }
    for (std::vector<QLineF>& quarter : quarterLines_) quarter.clear();
    for (const QLineF& line : lines_)
        quarterLines_[(line.x2() > line.x1() ? 2 : 0) + (line.y2() > line.y1() ? 1 : 0)]
            .push_back(line);
    Render(left, top, right, bottom, false, [this](QPainter& p) {
        for (const std::vector<QLineF>& quarter : quarterLines_)
            if (!quarter.empty()) p.drawLines(quarter.data(), static_cast<int>(quarter.size()));
    });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    x1 = ClampCoord(x1), y1 = ClampCoord(y1), x2 = ClampCoord(x2), y2 = ClampCoord(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    if (SolidThinPen() && (Brush.Style == bsSolid || Brush.Style == bsClear)) {
        // Fast path of the candles' bodies: fills only.
        if (!Begin()) return;
        const QColor pen = ModeColor(Pen.Mode, Pen.Color);
        const int w = x2 - x1, h = y2 - y1;
        if (Brush.Style == bsSolid && ColorToRGB(Brush.Color) == ColorToRGB(Pen.Color)) {
            FillSolid(QRect(x1, y1, w, h), pen);
            return;
        }
        if (Brush.Style == bsSolid && w > 2 && h > 2)
            FillSolid(QRect(x1 + 1, y1 + 1, w - 2, h - 2), ModeColor(Pen.Mode, Brush.Color));
        FillSolid(QRect(x1, y1, w, 1), pen);
        if (h > 1) FillSolid(QRect(x1, y2 - 1, w, 1), pen);
        if (h > 2) {
            FillSolid(QRect(x1, y1 + 1, 1, h - 2), pen);
            if (w > 1) FillSolid(QRect(x2 - 1, y1 + 1, 1, h - 2), pen);
        }
        return;
    }
    int inset = Pen.Style == psInsideFrame && Pen.Width > 1 ? Pen.Width / 2 : 0;
    QRect r(x1 + inset, y1 + inset, x2 - x1 - 1 - 2 * inset, y2 - y1 - 1 - 2 * inset);
    if (r.width() < 0 || r.height() < 0) r = QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    Render(x1, y1, x2, y2, true, [&r](QPainter& p) { p.drawRect(r); });
}

void TCanvas::FillRect(const TRect& rect) {
    if (Brush.Style == bsClear) return;
    int x1 = ClampCoord(rect.Left), y1 = ClampCoord(rect.Top);
    int x2 = ClampCoord(rect.Right), y2 = ClampCoord(rect.Bottom);
    if (x2 <= x1 || y2 <= y1) return;
    if (!Begin()) return;
    FillSolid(QRect(x1, y1, x2 - x1, y2 - y1), TColorToQColor(Brush.Color));
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    x1 = ClampCoord(x1), y1 = ClampCoord(y1), x2 = ClampCoord(x2), y2 = ClampCoord(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    int inset = Pen.Style == psInsideFrame && Pen.Width > 1 ? Pen.Width / 2 : 0;
    QRect r(x1 + inset, y1 + inset, x2 - x1 - 1 - 2 * inset, y2 - y1 - 1 - 2 * inset);
    if (r.width() < 0 || r.height() < 0) r = QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    Render(x1, y1, x2, y2, true, [&r](QPainter& p) { p.drawEllipse(r); });
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    x1 = ClampCoord(x1), y1 = ClampCoord(y1), x2 = ClampCoord(x2), y2 = ClampCoord(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    const double cx = (static_cast<double>(x1) + x2) / 2, cy = (static_cast<double>(y1) + y2) / 2;
    const double a = (static_cast<double>(x2) - x1) / 2, b = (static_cast<double>(y2) - y1) / 2;
    // Angle of the ellipse's parameter where a radial through (x, y) meets it (y up).
    auto angle = [&](double x, double y) {
        double dx = x - cx, dy = cy - y;
        if (dx == 0.0 && dy == 0.0) return 0.0;
        return std::atan2(dy * a, dx * b) * 180.0 / 3.14159265358979323846;
    };
    double start = angle(x3, y3);
    double span = angle(x4, y4) - start;
    while (span <= 0.0) span += 360.0;
    int start16 = static_cast<int>(std::lround(start * 16.0));
    int span16 = static_cast<int>(std::lround(span * 16.0));
    QRect r(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    Render(x1, y1, x2, y2, false,
           [&](QPainter& p) { p.drawArc(r, start16, span16); });
}

void TCanvas::Polygon(const TPoint* points, int count) {
    if (!points || count < 2) return;
    polygon_.resize(count);
    bool far = false;
    double l = kLimit, t = kLimit, r = -kLimit, b = -kLimit;
    for (int i = 0; i < count; ++i) {
        polygon_[i] = QPointF(points[i].X, points[i].Y);
        far = far || std::abs(static_cast<double>(points[i].X)) > kLimit ||
              std::abs(static_cast<double>(points[i].Y)) > kLimit;
    }
    if (far) ClipPolygon(polygon_);
    if (polygon_.size() < 2) return;
    for (const QPointF& p : std::as_const(polygon_)) {
        l = std::min(l, p.x()), t = std::min(t, p.y());
        r = std::max(r, p.x()), b = std::max(b, p.y());
    }
    Render(l, t, r, b, true, [this](QPainter& p) { p.drawPolygon(polygon_, Qt::OddEvenFill); });
}

void TCanvas::Polyline(const TPoint* points, int count) {
    if (!points || count < 2) return;
    bool far = false;
    for (int i = 0; i < count && !far; ++i)
        far = std::abs(static_cast<double>(points[i].X)) > kLimit ||
              std::abs(static_cast<double>(points[i].Y)) > kLimit;
    if (far) {
        // Rare: draw the segments one by one, each clipped, keeping the pen position.
        TPoint saved = PenPos;
        for (int i = 1; i < count; ++i) {
            PenPos = points[i - 1];
            LineTo(points[i].X, points[i].Y);
        }
        PenPos = saved;
        return;
    }
    polygon_.resize(count);
    double l = kLimit, t = kLimit, r = -kLimit, b = -kLimit;
    for (int i = 0; i < count; ++i) {
        polygon_[i] = QPointF(points[i].X, points[i].Y);
        l = std::min<double>(l, points[i].X), t = std::min<double>(t, points[i].Y);
        r = std::max<double>(r, points[i].X), b = std::max<double>(b, points[i].Y);
    }
    Render(l, t, r, b, false, [this](QPainter& p) { p.drawPolyline(polygon_); });
}

// ---------------------------------------------------------------------------------------
// TCanvas: text

TSize TCanvas::TextExtent(const std::string& text) {
    const QFontMetrics& fm = Metrics();
    return TSize{MeasuredWidth(fm, qfont_, Font, image_, text, nullptr), fm.height()};
}


int TCanvas::TextHeight(const std::string&) {
    return Metrics().height();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    const TUpperVectorStateFence fence;
    const QFontMetrics& fm = Metrics();
    if (text.empty()) {
        PenPos = TPoint{x, y};
        return;
    }
    QString s = TextToQt(text);
    const int w = MeasuredWidth(fm, qfont_, Font, image_, text, &s);
    const int h = fm.height();
    PenPos = TPoint{SaturatedAdd(x, w), y};
    if (std::abs(static_cast<double>(x)) > kLimit || std::abs(static_cast<double>(y)) > kLimit)
        return;
    if (!Begin()) return;
    if (!painterFontSet_) {
        painter_.setFont(qfont_);
        painterFontSet_ = true;
    }
    SetTextPen(TColorToQColor(Font.Color));
    const bool opaque = Brush.Style == bsSolid;
    if (Font.Orientation % 3600 == 0) {
        if (opaque) FillSolid(QRect(x, y, w, h), TColorToQColor(Brush.Color));
        const qsizetype blank = BlankTail(text, Font.Style);
        if (blank < s.size()) {
            s.chop(blank);
            painter_.drawText(QPoint(x, y + fm.ascent()), s);
        }
        return;
    }
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-Font.Orientation / 10.0);
    if (opaque) painter_.fillRect(QRect(0, 0, w, h), TColorToQColor(Brush.Color));
    painter_.drawText(QPoint(0, fm.ascent()), s);
    painter_.restore();
}

// ---------------------------------------------------------------------------------------
// TCanvas: pixels and flood fill

TColor TCanvas::GetPixel(int x, int y) const {
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return -1;
    return QRgbToTColor(image_->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (!image_) {
        const TUpperVectorStateFence fence;
        if (Begin()) painter_.fillRect(QRect(x, y, 1, 1), TColorToQColor(color));
        return;
    }
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    Changed();
    if (Is32Bit(*image_)) {
        reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = TColorToQRgb(color);
    } else {
        image_->setPixel(x, y, TColorToQRgb(color));
    }
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
    if (!image_ || !Is32Bit(*image_) || Brush.Style == bsClear) return;
    const int w = image_->width(), h = image_->height();
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    Changed();
    const QRgb target = TColorToQRgb(color) & 0x00FFFFFFu;
    const QRgb fill = TColorToQRgb(Brush.Color);
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    auto row = [&](int yy) { return reinterpret_cast<QRgb*>(bits + yy * stride); };
    auto inside = [&](QRgb px) {
        bool same = (px & 0x00FFFFFFu) == target;
        return style == fsSurface ? same : !same;
    };
    if (!inside(row(y)[x])) return;

    visited_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    auto seen = [&](int xx, int yy) -> std::uint8_t& {
        return visited_[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)];
    };
    fillStack_.clear();
    fillStack_.push_back(static_cast<std::int64_t>(y) * w + x);
    while (!fillStack_.empty()) {
        std::int64_t seed = fillStack_.back();
        fillStack_.pop_back();
        int sy = static_cast<int>(seed / w), sx = static_cast<int>(seed % w);
        QRgb* line = row(sy);
        if (seen(sx, sy) || !inside(line[sx])) continue;
        int lx = sx, rx = sx;
        while (lx > 0 && !seen(lx - 1, sy) && inside(line[lx - 1])) --lx;
        while (rx < w - 1 && !seen(rx + 1, sy) && inside(line[rx + 1])) ++rx;
        for (int i = lx; i <= rx; ++i) {
            seen(i, sy) = 1;
            line[i] = fill;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            QRgb* other = row(ny);
            bool inRun = false;
            for (int i = lx; i <= rx; ++i) {
                bool open = !seen(i, ny) && inside(other[i]);
                if (open && !inRun) fillStack_.push_back(static_cast<std::int64_t>(ny) * w + i);
                inRun = open;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// TCanvas: copies

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    // The source's image is read as it stands; its painter may stay active (the raster
    // engine writes straight into the image).
    if (source.image_) CopyImage(dest, *source.image_, sourceRect);
}

void TCanvas::CopyImage(const TRect& dest, const QImage& source, const TRect& sourceRect) {
    const TUpperVectorStateFence fence;
    if (source.isNull()) return;
    double dw = static_cast<double>(dest.Right) - dest.Left;
    double dh = static_cast<double>(dest.Bottom) - dest.Top;
    double sw = static_cast<double>(sourceRect.Right) - sourceRect.Left;
    double sh = static_cast<double>(sourceRect.Bottom) - sourceRect.Top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    QRectF target(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
                  std::fabs(dw), std::fabs(dh));
    QRectF from(std::min(sourceRect.Left, sourceRect.Right),
                std::min(sourceRect.Top, sourceRect.Bottom), std::fabs(sw), std::fabs(sh));
    if (!target.intersects(QRectF(0, 0, Width(), Height()))) return;
    QRect inSource = from.toAlignedRect().intersected(source.rect());
    if (inSource.isEmpty()) return;
    if (!Begin()) return;

    // Copying within one image: take the part that is read first.
    const QImage* src = &source;
    QImage snapshot;
    if (image_ && source.constBits() == image_->constBits()) {
        snapshot = source.copy(inSource);
        from.translate(-inSource.left(), -inSource.top());
        src = &snapshot;
    }

    if (!mirrorX && !mirrorY) {
        painter_.drawImage(target, *src, from);
        return;
    }
    painter_.save();
    painter_.setTransform(QTransform(mirrorX ? -1 : 1, 0, 0, mirrorY ? -1 : 1,
                                     mirrorX ? 2 * target.left() + target.width() : 0,
                                     mirrorY ? 2 * target.top() + target.height() : 0));
    painter_.drawImage(target, *src, from);
    painter_.restore();
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const QImage& image = bitmap.Image();
    Draw(x, y, image);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
    const QImage& image = bitmap.Image();
    StretchDraw(dest, image);
}

void TCanvas::Draw(int x, int y, const QImage& image) {
    StretchDraw(TRect{x, y, SaturatedAdd(x, image.width()), SaturatedAdd(y, image.height())},
                image);
}

void TCanvas::StretchDraw(const TRect& dest, const QImage& image) {
    CopyImage(dest, image, TRect{0, 0, image.width(), image.height()});
}

// ---------------------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap()
    : image_(std::make_unique<QImage>()), canvas_(std::make_unique<TCanvas>(image_.get())) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::TBitmap(const TBitmap& other) : TBitmap() { *this = other; }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    const TUpperVectorStateFence fence;
    if (this == &other) return *this;
    other.canvas_->EndPaint();
    canvas_->EndPaint();
    *image_ = other.image_->copy();  // a deep copy: each bitmap paints on its own pixels
    canvas_->Pen = other.canvas_->Pen;
    canvas_->Brush = other.canvas_->Brush;
    canvas_->Font = other.canvas_->Font;
    canvas_->PenPos = other.canvas_->PenPos;
    canvas_->Changed();
    return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept : TBitmap() { *this = std::move(other); }

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    std::swap(image_, other.image_);
    std::swap(canvas_, other.canvas_);
    // Each bitmap keeps its own hook, which now hears of the picture moved in.
    std::swap(canvas_->changeHook_, other.canvas_->changeHook_);
    for (TCanvas* c : {canvas_.get(), other.canvas_.get()}) {
        c->changeTold_ = false;
        c->Changed();
    }
    return *this;
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return image_->width(); }
int TBitmap::Height() const { return image_->height(); }

void TBitmap::SetSize(int width, int height) {
    const TUpperVectorStateFence fence;
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == image_->width() && height == image_->height()) return;
    canvas_->EndPaint();
    QImage next;
    if (width > 0 && height > 0) {
        next = QImage(width, height, QImage::Format_RGB32);
        if (!next.isNull()) {
            next.fill(0xFFFFFFFFu);
            if (!image_->isNull()) {
                QPainter p(&next);
                p.drawImage(0, 0, *image_);
            }
        }
    }
    *image_ = std::move(next);
    canvas_->Changed();
}

const QImage& TBitmap::Image() const {
    canvas_->EndPaint();
    return *image_;
}

void TBitmap::Assign(const QImage& image) {
    const TUpperVectorStateFence fence;
    canvas_->EndPaint();
    *image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    canvas_->Changed();
}

void TBitmap::SetChangeHook(std::function<void()> hook) {
    canvas_->changeHook_ = std::move(hook);
    canvas_->changeTold_ = false;
}

bool TBitmap::LoadFromFile(const std::filesystem::path& path) {
    QImageReader reader(QFile::decodeName(QByteArray(path.c_str())));
    QImage image = reader.read();
    if (image.isNull()) return false;
    Assign(image);
    return true;
}

bool TBitmap::SaveToFile(const std::filesystem::path& path) const {
    canvas_->EndPaint();
    if (image_->isNull()) return false;
    QByteArray format = QByteArray(path.extension().c_str()).mid(1).toLower();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        format = QByteArrayLiteral("bmp");
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image_->save(&buffer, format.constData())) return false;
    return WriteFileAtomically(path, std::string_view(data.constData(),
                                                      static_cast<size_t>(data.size())));
}
