/*
 * Turns a row's display string into the cells to draw for a range of columns. PaintedDispText
 * supplies the end cell of a row without CR, WidenPaintRange stretches a range to whole words and
 * tabs, and PlanRowCells classifies the characters in it. The widening matters because a keyword
 * is looked up from the cells inside the range, so a word cut by its edge would be compared in
 * part. Nothing is kept between calls.
 */
#include "macroui/editor/row_paint_plan.h"

#include "macroui/editor/edit_cells.h"

namespace {

// The index must be the start of a character, since CharLenAt would take a trail byte for a
// character of its own.
bool IsRunByte(std::string_view d, std::size_t i, const std::bitset<256>& wordChars) {
    const unsigned char b = static_cast<unsigned char>(d[i]);
    return CharLenAt(d, i) == 1 && (b == kTabByte || b == kTabFiller || wordChars[b]);
}

}  // namespace

// In "if foo" with letters as word characters, the range 4 to 5 becomes 3 to 6, the whole of
// "foo". Tab cells count as part of a run, so a word and the tab beside it are widened together.
void WidenPaintRange(std::string_view d, const std::bitset<256>& wordChars, int& from, int& to) {
    const int len = static_cast<int>(d.size());
    // Character starts are found from the row's start: a trail byte may look like a lead.
    std::vector<bool> start(d.size() + 1, false);
    for (std::size_t i = 0; i < d.size(); i += CharLenAt(d, i)) start[i] = true;
    start[d.size()] = true;
    auto runByte = [&](std::size_t i) { return start[i] && IsRunByte(d, i, wordChars); };
    if (from < 0) from = 0;
    if (from > 0 && from < len) {
        std::size_t f = static_cast<std::size_t>(from);
        // On a trail byte the range starts one byte earlier, at the lead; column 0 is a start, so
        // this cannot drop below zero.
        if (!start[f]) --f;
        if (runByte(f))
            while (f > 0 && runByte(f - 1)) --f;
        from = static_cast<int>(f);
    }
    // A range that starts behind the text still takes in the last cell, where the end mark stands.
    if (from >= len && len > 0) from = len - 1;
    if (to < len) {
        std::size_t t = static_cast<std::size_t>(to < 0 ? 0 : to);
        // The end is exclusive, so on a trail byte it moves forward to include the whole
        // character.
        if (!start[t]) ++t;
        if (t < d.size() && (d[t] == kLfByte || d[t] == kCrByte)) {
            ++t;
        } else {
            while (t < d.size() && runByte(t)) ++t;
        }
        to = static_cast<int>(t);
    }
    if (to > len) to = len;
}

std::string PaintedDispText(std::string disp, bool hasCr) {
    if (!hasCr) disp.push_back(kLfByte);
    return disp;
}

// Each character takes the first case that fits, so the order of the tests decides what wins.
// Keywords are settled late: word cells are added as plain text and changed once the word has
// ended.
std::vector<TPlanCell> PlanRowCells(const TRowPlanInput& in, int from, int to) {
    std::vector<TPlanCell> cells;
    const std::string_view d = in.Disp;
    const int len = static_cast<int>(d.size());
    if (to > len) to = len;
    if (from < 0) from = 0;
    const int vo = in.ViewOpt;
    std::size_t wordStart = 0;  // index into cells of the pending word's first cell
    bool inWord = false;
    // Must run before the current cell is added, as everything from wordStart to the end of the
    // list is taken as the word.
    auto checkKeyword = [&]() {
        if (inWord && (vo & voKeyWord) && in.IsKeyword) {
            std::string word;
            for (std::size_t k = wordStart; k < cells.size(); ++k) word += cells[k].Text;
            if (in.IsKeyword(word))
                for (std::size_t k = wordStart; k < cells.size(); ++k) cells[k].Kind = ckKeyword;
        }
        inWord = false;
    };
    // The value -10000 means that no boundary is left; it also keeps the loop from using Blocks
    // when there is none.
    int nextBoundary = in.Blocks ? in.Blocks->BlkBoundary(0, in.Row) : -10000;
    std::size_t c = static_cast<std::size_t>(from);
    if (c < d.size()) c = CharStartOf(d, c);
    // Raw columns run on from here: a cell's raw column is its display column less the
    // fillers before it and the indentation (fillers share their tab byte's column).
    int fillersBefore = 0;
    for (std::size_t k = 0; k < c && k < d.size(); ++k)
        if (d[k] == kTabFiller) ++fillersBefore;
    while (static_cast<int>(c) < to) {
        const unsigned char b = static_cast<unsigned char>(d[c]);
        const std::size_t clen = CharLenAt(d, c);
        TPlanCell cell;
        cell.Col = static_cast<int>(c);
        // With an indentation of 2 and a four-cell tab, columns 2 to 5 all give 0 and column 6
        // gives 1. A filler is counted after its own column is worked out, so it does not lower
        // itself.
        cell.RawCol = static_cast<int>(c) - fillersBefore - in.Indent;
        if (b == static_cast<unsigned char>(kTabFiller)) ++fillersBefore;
        const int r = cell.RawCol;
        // A block boundary ends the pending word, so the parts on either side are looked up
        // separately. The test is >= because a double-byte character advances the raw column by 2
        // and can step over the boundary.
        if (nextBoundary != -10000 && r >= nextBoundary) {
            checkKeyword();
            inWord = false;
            nextBoundary = in.Blocks->BlkBoundary(r + 1, in.Row);
        }
        const TColAttr* marked = nullptr;
        // Cells of the indentation have negative raw columns and so carry no attributes.
        if (in.ColAttrs && r >= 0 && static_cast<std::size_t>(r) < in.ColAttrs->Count()) {
            const TColAttr& e = const_cast<TColAttrList*>(in.ColAttrs)->Item(static_cast<std::size_t>(r));
            if (e.Marked) marked = &e;
        }
        cell.Text.assign(d.substr(c, clen));
        if (b == static_cast<unsigned char>(kIndentCell)) {
            checkKeyword();
            cell.Text = (vo & voIndent) ? "." : " ";
            cell.Kind = (vo & voIndent) ? ckMark : ckText;
        } else if ((b == static_cast<unsigned char>(kTabByte) || b == static_cast<unsigned char>(kTabFiller)) &&
                   !(vo & voTab)) {
            checkKeyword();
            cell.Text = " ";
        } else if (marked) {
            // Standing before the double-byte and word cases, a mark wins over both and splits a
            // word that runs through it.
            checkKeyword();
            cell.Kind = ckMarked;
            cell.MarkedColor = marked->Color;
            cell.MarkedStyle = marked->Style;
        } else if (clen == 2) {
            checkKeyword();
            const unsigned char t = static_cast<unsigned char>(d[c + 1]);
            // The full-width space is tested before IsDependence, so with both options on it shows
            // as a mark.
            if ((vo & voAnsiSpace) && b == 0x81 && t == 0x40) {
                cell.Text = "□";
                cell.Kind = ckMark;
                cell.Alone = true;
            } else if ((vo & voDependence) && in.IsDependence && in.IsDependence(b, t)) {
                cell.Kind = ckDependence;
                cell.Alone = true;
            }
        } else if (b == static_cast<unsigned char>(kCrByte)) {
            checkKeyword();
            cell.Kind = ckEndMark;
            cell.Text = " ";
            cell.CrBitmap = (vo & voCr) != 0;
            cell.Alone = true;
        } else if (b == static_cast<unsigned char>(kLfByte)) {
            checkKeyword();
            cell.Kind = ckEndMark;
            cell.Alone = true;
            // The LF itself is not drawn: it becomes the end-of-text mark, the fold mark or an
            // empty text.
            if (in.LastRow) cell.Text = "< ";
            else if (vo & voFoldMark) cell.Text = "←";
            else cell.Text.clear();
        } else if (b == static_cast<unsigned char>(kTabByte) && (vo & voTab)) {
            checkKeyword();
            cell.Text = ">";
            cell.Kind = ckMark;
        } else if (b == static_cast<unsigned char>(kTabFiller) && (vo & voTab)) {
            checkKeyword();
            // As the fillers come before the tab byte, a four-cell tab reads "--->".
            cell.Text = "-";
            cell.Kind = ckMark;
        } else if ((vo & voHankana) && b >= 0x81) {
            // Double-byte characters were handled above, so this sees single bytes from 0x81 up;
            // with the option on they do not reach the word test.
            checkKeyword();
            cell.Kind = ckDependence;
            cell.Alone = true;
        } else if (in.WordChars && (*in.WordChars)[b]) {
            if (!inWord) {
                inWord = true;
                // The cell is added after these tests, so the current size is the index it will
                // get.
                wordStart = cells.size();
            }
        } else {
            checkKeyword();
        }
        cells.push_back(std::move(cell));
        c += clen;
    }
    // Closes a word that runs up to the end of the range.
    checkKeyword();
    return cells;
}
