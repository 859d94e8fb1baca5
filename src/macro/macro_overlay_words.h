#pragma once
// Program overlays that a macro switches on by naming them in its text: the HL band's
// marks and the price moving averages (with the parabolic when named), computed over the
// drawn range before the macro runs.
#include <string>

class TCanvas;

// text: the macro text, upper case. quotedNames: the averages follow 'KH', 'IDO', 'KAIRI'
// and 'PARABOLIC' only in quotes (KABU and HLBAND stand alone in either case). canvas: the
// chart image's canvas to draw on; none computes only.
void DrawMacroOverlayWords(const std::string& text, bool quotedNames, TCanvas* canvas);
