#pragma once
// What each drawn cell of a row shows, worked out apart from any canvas: the cell kinds of
// the painter (text, marks, end marks, dependence characters, keywords, marked characters),
// the mark texts that stand in for tab, indentation and end cells, and which words are
// keywords. The control turns kinds into colours and draws runs of equal colours.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "macroui/editor/edit_attrs.h"

// What the control shows (the ViewOpt bits).
enum : int {
    voDependence = 1,
    voHankana = 2,
    voCr = 4,
    voAnsiSpace = 8,
    voTab = 16,
    voIndent = 32,
    voColIndicate = 64,
    voKeyWord = 128,
    voRowNum = 256,
    voWrapLine = 512,
    voFoldMark = 1024,
};

enum TCellKind : std::uint8_t {
    ckText = 0,
    ckMark = 1,       // tab, indentation and full-width space marks
    ckEndMark = 2,    // CR, fold and end-of-text marks
    ckDependence = 4,
    ckKeyword = 5,
    ckMarked = 7,
};

struct TPlanCell {
    int Col = 0;         // display column of the cell's first byte
    int RawCol = 0;      // raw byte index (negative inside the indentation)
    std::string Text;    // the bytes drawn from this cell on (a mark may be wider)
    TCellKind Kind = ckText;
    bool CrBitmap = false;  // the CR mark is a bitmap, not text
    bool Alone = false;     // drawn as its own run
    TColor MarkedColor = 0;
    std::uint8_t MarkedStyle = 0;
};

struct TRowPlanInput {
    std::string_view Disp;  // the display string with the LF of a row without CR
    int Indent = 0;
    bool LastRow = false;
    int ViewOpt = 0;
    const std::bitset<256>* WordChars = nullptr;
    std::function<bool(std::string_view word)> IsKeyword;
    std::function<bool(unsigned char lead, unsigned char trail)> IsDependence;
    const TColAttrList* ColAttrs = nullptr;
    const TBlkAttrList* Blocks = nullptr;
    int Row = 0;
};

// The first and last-plus-one display columns to draw for the columns [from, to): widened
// so that words and tabs are drawn whole and never start on a trail byte.
void WidenPaintRange(std::string_view disp, const std::bitset<256>& wordChars, int& from, int& to);

// The cells of [from, to), one entry per character or mark.
std::vector<TPlanCell> PlanRowCells(const TRowPlanInput& in, int from, int to);

// The display string of a row as painted: a row without CR ends with LF, which stands for
// the end marks. (Tab and indentation cells without their marks are drawn blank.)
std::string PaintedDispText(std::string disp, bool hasCr);
