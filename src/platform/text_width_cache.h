#pragma once
// Widths of texts already measured, per font. A chart redraw measures the same labels and
// values each time, and each measurement shapes the text again, which costs far more than
// a look-up. The widths are kept per thread, so a worker that draws needs no lock.
#include <string_view>

// What a measured width depends on besides the text: the face, its size in pixels, the
// style bits that change the glyphs, and the resolution the metrics were made for.
struct TTextWidthFont {
    std::string_view Name;
    int PixelSize = 0;
    int Style = 0;
    int Dpi = 0;
};

// The width kept for text in font; -1 when there is none.
int FindTextWidth(const TTextWidthFont& font, std::string_view text);
// Keeps a measured width; the oldest widths are forgotten once many are kept.
void KeepTextWidth(const TTextWidthFont& font, std::string_view text, int width);
