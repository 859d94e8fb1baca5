#pragma once
// Value types of the drawing stand-in (canvas.h): TColor values, points and rectangles,
// and the pen, brush and font that a TCanvas draws with. The enumerations keep the
// numbering that macros and settings store (pen styles 0..6, pen modes 0..15, font style
// bits), so those values convert by a plain cast.
#include <QColor>
#include <QRgb>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------
// Colours

// A colour value: red in the low byte, then green, then blue (0x00BBGGRR). Negative values
// (0x80000000 | index) name a system colour; clNone and clDefault are markers.
using TColor = std::int32_t;

constexpr TColor RGB(int r, int g, int b) {
    return static_cast<TColor>((static_cast<std::uint32_t>(r) & 0xFF) |
                               ((static_cast<std::uint32_t>(g) & 0xFF) << 8) |
                               ((static_cast<std::uint32_t>(b) & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) {
    return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFF);
}
constexpr int GetGValue(TColor c) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 16) & 0xFF);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A4;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: 0x80000000 | the window system's colour index.
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// The plain RGB value of a colour (system colours resolved to fixed defaults of the
// window system, markers and palette flags masked off): always 0x00BBGGRR.
TColor ColorToRGB(TColor color);
// To and from Qt. QRgb is 0xAARRGGBB; the alpha of the result is always 0xFF.
QRgb TColorToQRgb(TColor color);
QColor TColorToQColor(TColor color);
constexpr TColor QRgbToTColor(QRgb rgb) {
    return RGB(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
               static_cast<int>(rgb & 0xFF));
}
TColor QColorToTColor(const QColor& color);

// ---------------------------------------------------------------------------------------
// Geometry

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
    friend bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
};

struct TSize {
    int cx = 0;
    int cy = 0;
};

// A rectangle whose right and bottom edges are exclusive, as the window system's.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect& a, const TRect& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
};

inline TPoint Point(int x, int y) { return TPoint{x, y}; }
inline TRect Rect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
    return TRect{left, top, left + width, top + height};
}

// ---------------------------------------------------------------------------------------
// Pen, brush, font

enum TPenStyle : std::uint8_t {
    psSolid,        // 0
    psDash,         // 1  (patterns only at width 1, as the window system's pens)
    psDot,          // 2
    psDashDot,      // 3
    psDashDotDot,   // 4
    psClear,        // 5  nothing is drawn
    psInsideFrame,  // 6  solid; closed shapes keep the line inside their bounds
};

// The sixteen binary raster operations of a pen (applied to lines and shape fills; text,
// FillRect, pixels and copies are not affected).
enum TPenMode : std::uint8_t {
    pmBlack,        // 0  black
    pmWhite,        // 1  white
    pmNop,          // 2  screen unchanged
    pmNot,          // 3  NOT screen
    pmCopy,         // 4  pen (normal drawing)
    pmNotCopy,      // 5  NOT pen
    pmMergePenNot,  // 6  pen OR NOT screen
    pmMaskPenNot,   // 7  pen AND NOT screen
    pmMergeNotPen,  // 8  NOT pen OR screen
    pmMaskNotPen,   // 9  NOT pen AND screen
    pmMerge,        // 10 pen OR screen
    pmNotMerge,     // 11 NOT (pen OR screen)
    pmMask,         // 12 pen AND screen
    pmNotMask,      // 13 NOT (pen AND screen)
    pmXor,          // 14 pen XOR screen
    pmNotXor,       // 15 NOT (pen XOR screen)
};

enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,  // shapes are not filled; text and the gaps of styled lines stay transparent
};

// Font style bits, as the settings store them (bit 0 bold, bit 1 italic ...).
using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

enum TFillStyle : std::uint8_t {
    fsSurface,  // FloodFill: fill the area that has the given colour
    fsBorder,   // FloodFill: fill up to a border of the given colour
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;  // pixels; 0 and 1 both draw one-pixel lines
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TPen& a, const TPen& b) {
        return a.Color == b.Color && a.Width == b.Width && a.Style == b.Style && a.Mode == b.Mode;
    }
    friend bool operator!=(const TPen& a, const TPen& b) { return !(a == b); }
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrush& a, const TBrush& b) {
        return a.Color == b.Color && a.Style == b.Style;
    }
    friend bool operator!=(const TBrush& a, const TBrush& b) { return !(a == b); }
};

// The default face: IPA Gothic (Japanese), falling back to any Japanese-capable face.
inline constexpr char DefaultFontName[] = "IPAGothic";

struct TFont {
    std::string Name = DefaultFontName;  // CP932 face name; Windows Japanese faces are mapped
    int Size = 9;                        // points (pixels = Size × dpi / 72, 96 dpi on images)
    TColor Color = clBlack;
    TFontStyles Style = 0;
    int Orientation = 0;  // tenths of a degree, counter-clockwise (900: text runs upward)
    friend bool operator==(const TFont& a, const TFont& b) {
        return a.Size == b.Size && a.Color == b.Color && a.Style == b.Style &&
               a.Orientation == b.Orientation && a.Name == b.Name;
    }
    friend bool operator!=(const TFont& a, const TFont& b) { return !(a == b); }
};
