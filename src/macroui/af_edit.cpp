/*
 * Measures and paints a text edit control laid out on a grid of equal cells, and links its scroll
 * bars, clipboard and view position to the editing calls. Text is held as CP932 bytes and each
 * byte takes one cell, so a two-byte character spans two. CalcMetrics derives the cell size and
 * TextRect from the font, and the painting code turns rows and columns into pixels through these
 * with TopRow and LeftCol. Painting runs from paintEvent through PaintRow, which plans a row's
 * cells and joins equal ones into runs, to DrawCells. Colours and fonts are cached, so a new font
 * has to go through ApplyFont, which empties what depends on it.
 */
#include "macroui/af_edit.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <sstream>

#include "macroui/editor/edit_cells.h"
#include "platform/text_codec.h"

namespace {

// The font colour applied last, shared by every control: rows still in it follow a new one.
TColor LastFontColor = 0;

// Characters that other systems may not show alike.
const char kDefaultDependenceChar[] =
    "㈲㊥㈹㊤㊧㈱㊦㊨㍼㍽㍾㍻㌻㍊㌫㌣㌦㌍㍗㍑㌶㌃㌧㌘㍍㌢㌔㍉℡№㎜㎎㎡㎞㏍㎏㎝㏄⑳⑲⑱⑰⑯⑮⑭⑬⑫⑪Ⅹ⑩Ⅸ⑨Ⅷ⑧Ⅶ⑦Ⅵ⑥Ⅴ⑤Ⅳ④Ⅲ③Ⅱ②Ⅰ①⊿⊥≡≒∵∮∫∪∩∠∟√∑〟〝";

}  // namespace

// The font is set before CalcMetrics because all cell sizes come from it. The control ends up
// holding one empty row; PaintRulerOn reads the attributes of row 0 at the least, so a row has to
// exist before the first paint.
TAFEdit::TAFEdit(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Qt no longer erases the background before a paint event, so the ruler, the rows, the left
    // margin and the area below the last row must each be filled by the painting code.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    BanHead = "、。，．？！゛゜…‥’”）〕］｝〉》」』】≫ぁぃぅぇぉっゃゅょァィゥェォッャュョ)]},.;:";
    BanEnd = "（［｛「〔《『【〈≪‘“({[";
    viewport()->setMouseTracking(true);
    // While this timer runs, DragTo is repeated every 40 ms with the stored pointer position, so a
    // drag can go on without new mouse events.
    dragScroll_.setInterval(40);
    connect(&dragScroll_, &QTimer::timeout, this, [this]() { DragTo(dragPointer_); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        // Indexed by Qt's slider action: 0 is no action, 1 and 2 are single steps, 3 and 4 pages,
        // 5 and 6 the ends, 7 a slider move. A page step forward (3) thus becomes SB_PAGEDOWN.
        static const int codes[] = {-1, SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP, SB_TOP, SB_BOTTOM, SB_THUMBTRACK};
        const int code = action >= 0 && action < 8 ? codes[action] : -1;
        if (code < 0) return;
        // The bar's own move is replaced by the control's.
        const int pos = verticalScrollBar()->sliderPosition();
        VScroll(code, pos);
        // Qt emits this signal after moving the slider position but before taking it over as the
        // value, so writing TopRow here makes the bar settle on the row that VScroll chose. During
        // a thumb drag the position stays with the pointer.
        if (code != SB_THUMBTRACK) verticalScrollBar()->setSliderPosition(TopRow);
    });
    verticalScrollBar()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this]() {
        VScroll(SB_THUMBPOSITION, verticalScrollBar()->sliderPosition());
        VScroll(SB_ENDSCROLL);
    });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        // The same action index as for the vertical bar, but the jumps to either end give -1 and
        // never reach HScroll. Code 5, the slider move, is the one after which the position is not
        // written back.
        static const int codes[] = {-1, 1, 0, 3, 2, -1, -1, 5};
        const int code = action >= 0 && action < 8 ? codes[action] : -1;
        if (code < 0) return;
        HScroll(code, horizontalScrollBar()->sliderPosition());
        if (code != 5) horizontalScrollBar()->setSliderPosition(LeftCol);
    });
    // The timer only flips the flag and invalidates the caret's rectangle; the drawing itself is
    // left to paintEvent, which calls PaintCaret after the rows.
    connect(&blink_, &QTimer::timeout, this, [this]() {
        caretOn_ = !caretOn_;
        viewport()->update(CaretRect());
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DependenceChar = kDefaultDependenceChar;
    resize(200, 100);
    QFont f(QStringLiteral("IPAGothic"), 10);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    setFont(f);
    viewport()->setFont(f);
    CalcMetrics(false);
    BuildWordChars();
    SetUndoMax(-1);
    UndoBuff.UndoClearAll();
    AddRow(std::string(), MakeRowAttr(0, 0, DefWrapPos));
}

TAFEdit::~TAFEdit() = default;

// ---------------------------------------------------------------------------------------
// Metrics and geometry

void TAFEdit::CalcMetrics(bool repaint) {
    const QFontMetrics fm(font());
    // The text height of "あ": the font's cell height, as the window system measures text.
    CharHeight = fm.height();
    fontAscent_ = fm.ascent();
    RowHeight = CharHeight + RowPich;
    // Half the character height, rounded up, so that two cells hold a full-width character: a
    // height of 13 and no extra pitch give 7. The minimum of 1 keeps the divisions by CellWidth
    // defined.
    CellWidth = (CharHeight + 1) / 2 + CharPich;
    if (CellWidth < 1) CellWidth = 1;
    std::fill(CellDx.begin(), CellDx.end(), CellWidth);
    if (ViewOpt & voRowNum) {
        // The margin must hold the number of row 100 in the current format. It is only ever
        // widened here; switching row numbers off does not narrow it again.
        const int need = static_cast<int>(FormatRowNumber(RowDspFmt, 100).size()) * CellWidth;
        if (LeftMgn < need) LeftMgn = need;
    }
    TextRect.Left = LeftMgn;
    TextRect.Top = ((ViewOpt & voColIndicate) ? RowHeight : 0) + TopMgn;
    UpdateTextRectSize();
    if (repaint) Paint();
}

// Only the right and bottom edges depend on the viewport, so a resize needs no new font metrics.
// Left and Top are set by CalcMetrics.
void TAFEdit::UpdateTextRectSize() {
    TextRect.Right = viewport()->width();
    TextRect.Bottom = viewport()->height();
}

// Counts whole rows only: a text area 100 high with rows of 15 gives 6, and the 10 pixels left
// show part of a seventh. Painting loops therefore run past this count.
int TAFEdit::VisibleRows() const {
    return RowHeight > 0 ? std::max(0, TextRect.Bottom - TextRect.Top) / RowHeight : 0;
}

int TAFEdit::VisibleCols() const {
    return CellWidth > 0 ? std::max(0, TextRect.Right - TextRect.Left) / CellWidth : 0;
}

// The rectangle starts at x 0 and so takes in the left margin as well as the text. Rows scrolled
// off above TopRow get a y above the text area.
QRect TAFEdit::RowRect(int row) const {
    return QRect(0, (row - TopRow) * RowHeight + TextRect.Top, TextRect.Right, RowHeight);
}

void TAFEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateTextRectSize();
    UpdateScrollBars();
}

void TAFEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) viewport()->update();
}

void TAFEdit::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    viewport()->unsetCursor();
}

// ---------------------------------------------------------------------------------------
// Colours and fonts

QColor TAFEdit::ResolveColor(TColor c) const {
    // Negative values are system colours with their index in the low byte. The ones listed come
    // from the widget's palette and so follow the theme; all the rest, clNone and clDefault
    // included, go to TColorToQColor.
    if (c < 0 && c != clNone && c != clDefault) {
        const QPalette& pal = palette();
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);
        case 18: return pal.color(QPalette::ButtonText);
        default: break;
        }
    }
    return TColorToQColor(c);
}

TColor TAFEdit::Rgb(TColor c) const {
    if (c >= 0) return c & 0xFFFFFF;
    const unsigned index = static_cast<unsigned>(c) & 0x1F;
    // Only indexes below 32 have a cache slot. Without this test a low byte of 0x25 would be
    // masked to 5 and share the slot of another colour.
    if (c == clNone || c == clDefault || (static_cast<unsigned>(c) & 0xFF) >= 32) return QColorToTColor(ResolveColor(c));
    // One bit for each index tells whether its slot is filled. paintEvent clears the bits, so a
    // resolved colour is kept no longer than until the next paint and a palette change is picked
    // up.
    if (!(systemKnown_ & (1u << index))) {
        systemRgb_[index] = QColorToTColor(ResolveColor(c));
        systemKnown_ |= 1u << index;
    }
    return systemRgb_[index];
}

TColor TAFEdit::MarkColorOf(TColor windowRgb) {
    // Each channel is darkened by 0x40 and stops at 0, so white (255) gives a grey of 191 and a
    // channel of 0x30 gives 0 instead of a negative value.
    auto down = [](int v) { return v >= 0x40 ? v - 0x40 : 0; };
    return RGB(down(GetRValue(windowRgb)), down(GetGValue(windowRgb)), down(GetBValue(windowRgb)));
}

void TAFEdit::SyncPaletteColors() {
    MarkColor = MarkColorOf(QColorToTColor(ResolveColor(clWindow)));
}

QFont TAFEdit::FontFor(std::uint8_t style, bool keyword) const {
    QFont f = font();
    if (keyword) style = KeywordStyle;
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    return f;
}

const QRawFont& TAFEdit::RawFontFor(std::uint8_t style, bool keyword) {
    // The 0x100 bit keeps keyword fonts apart from plain ones of the same style. KeywordStyle is
    // part of the key, so changing it leads to a new entry, while a new base font needs the cache
    // cleared, as ApplyFont does.
    const int key = (keyword ? 0x100 : 0) | (keyword ? KeywordStyle : style);
    auto it = rawFonts_.find(key);
    if (it == rawFonts_.end()) it = rawFonts_.emplace(key, QRawFont::fromFont(FontFor(style, keyword))).first;
    return it->second;
}

// Rows whose text colour equals the last applied colour take the new one; rows coloured
// differently keep theirs. The caches are emptied after the font is set and before anything is
// measured or drawn with it.
void TAFEdit::ApplyFont(const QFont& f, TColor color) {
    if (color != LastFontColor) {
        for (int i = 0; i < RowCount(); ++i)
            if (RowAttr(i).TextColor == LastFontColor) RowAttr(i).TextColor = color;
        LastFontColor = color;
    }
    FontColor = color;
    setFont(f);
    viewport()->setFont(f);
    rawFonts_.clear();
    // Zero means not measured yet; PaintRow measures a keyword's last character again in the new
    // font when it meets one.
    std::fill(std::begin(keywordWidth_), std::end(keywordWidth_), 0);
    CalcMetrics(false);
    // Forces BuildCrMarks past its early return, so the marks are drawn again even if the new font
    // has the same height.
    crHeight_ = 0;
    BuildCrMarks(ColCr, Color);
}

void TAFEdit::BuildWordChars() {
    // The set works on bytes, not characters: letters, the underscore and every byte that occurs
    // in a keyword. A digit counts as part of a word only if some keyword contains it.
    WordChars.reset();
    for (int c = 'A'; c <= 'Z'; ++c) WordChars.set(static_cast<std::size_t>(c));
    for (int c = 'a'; c <= 'z'; ++c) WordChars.set(static_cast<std::size_t>(c));
    WordChars.set('_');
    for (const std::string& k : keywords_)
        for (unsigned char c : k) WordChars.set(c);
}

void TAFEdit::SetKeywords(std::vector<std::string> words) {
    // Sorted by upper-case form; stable, so words that differ only in case keep the order they
    // were given in. The upper-case keys make IsKeyword ignore case, and BuildWordChars comes last
    // because it reads keywords_.
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return Cp932Upper(a) < Cp932Upper(b);
    });
    keywords_ = std::move(words);
    keywordKeys_.clear();
    for (const std::string& k : keywords_) keywordKeys_.insert(Cp932Upper(k));
    BuildWordChars();
}

bool TAFEdit::IsKeyword(std::string_view word) const {
    return !word.empty() && keywordKeys_.count(Cp932Upper(word)) != 0;
}

// The return-arrow mark: a stroke down at the right turning left into an arrow head.
void TAFEdit::BuildCrMarks(TColor crColor, TColor backColor) {
    if (CharHeight == crHeight_ && crColor == crColor_ && backColor == crBack_) return;
    ColCr = crColor;
    crHeight_ = CharHeight;
    crColor_ = crColor;
    crBack_ = backColor;
    // The mark is drawn at one of three sizes and then scaled to the character height: a height of
    // 14 uses 11, 16 uses 16, and 24 uses 32.
    const int s = CharHeight <= 14 ? 11 : (CharHeight <= 20 ? 16 : 32);
    auto draw = [&](TColor back) {
        QImage src(s, s, QImage::Format_RGB32);
        src.fill(ResolveColor(back));
        QPainter p(&src);
        const int w = std::max(1, s / 11);
        p.setPen(QPen(ResolveColor(crColor), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // For size 11 the pen is 1 wide and right is 9, bottom 7, left 2 and head 2: the stroke
        // falls from (9,1) to (9,7), runs left to (2,7) and opens into a head two pixels up and
        // down.
        const int right = s - 2 - w / 2;
        const int bottom = s * 7 / 10;
        const int left = s / 5;
        const int head = std::max(2, s / 4);
        p.drawLine(right, s / 8, right, bottom);
        p.drawLine(right, bottom, left, bottom);
        p.drawLine(left, bottom, left + head, bottom - head);
        p.drawLine(left, bottom, left + head, bottom + head);
        p.end();
        return CharHeight > 0 ? src.scaled(CharHeight, CharHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              : src;
    };
    crNormal_ = draw(backColor);
    crSel_ = draw(ColSelBrush);
}

// ---------------------------------------------------------------------------------------
// Scroll bars and scrolling

void TAFEdit::UpdateScrollBars() {
    // Before CalcMetrics has set a row height no row count can be worked out, so an early call
    // leaves the bars alone.
    if (RowHeight == 0) return;
    QScrollBar* v = verticalScrollBar();
    const int vis = VisibleRows();
    const bool vertical = ScrollBars == ssBoth || ScrollBars == ssVertical;
    const bool horizontal = ScrollBars == ssBoth || ScrollBars == ssHorizontal;
    if (RowCount() >= vis || TopRow > 0 || CaretPos.Row >= vis) {
        // The range covers the last row, the end of the current view and the caret's row,
        // whichever is furthest. With 50 rows, 20 visible and TopRow 45 it ends at 64, so the
        // value set below always lies inside it.
        const int max = std::max({RowCount() - 1, vis + TopRow - 1, CaretPos.Row});
        // With its signals blocked, the bar does not report these changes back as scrolling.
        const QSignalBlocker block(v);
        v->setRange(0, max);
        v->setPageStep(std::max(1, vis));
        v->setValue(TopRow);
        setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QScrollBar* h = horizontalScrollBar();
    const int w = std::max(DefWrapPos, MaxRowWidth);
    const int cols = VisibleCols();
    if (cols < w || LeftCol > 0) {
        const QSignalBlocker block(h);
        h->setRange(0, std::max(w, CaretPos.Col));
        h->setPageStep(std::max(1, cols));
        h->setValue(LeftCol);
        setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void TAFEdit::scrollContentsBy(int, int) {
    // Scrolling goes through the scroll codes (VScroll, HScroll), never by moving pixels.
}

void TAFEdit::SetTopRow(int row) {
    // Scrolling may go on until about half a page of text is left: 100 rows with 20 visible stop
    // at 90. With 3 rows the limit is -7, which the outer max turns into 0.
    TopRow = std::max(0, std::min(RowCount() - VisibleRows() / 2, row));
    UpdateScrollBars();
    Paint();
}

// ---------------------------------------------------------------------------------------
// Painting

void TAFEdit::Paint() { viewport()->update(); }

// Once TopRow differs from the one last painted, every row has moved on screen and single rows
// would not do. Otherwise only dirty rows and the last row are invalidated. The Dirty flag is
// cleared later by PaintRow, since update only schedules the painting.
void TAFEdit::RepaintDirtyRows() {
    if (TopRow != lastPaintedTop_) {
        Paint();
    } else {
        const int last = static_cast<int>(RowAttrs.Count()) - 1;
        for (int r = TopRow; r <= TopRow + VisibleRows() && r < RowCount(); ++r)
            if (RowAttr(r).Dirty || r == last) viewport()->update(RowRect(r));
    }
    PaintRuler();
}

void TAFEdit::PaintRuler() {
    if (UpdateLock) return;
    viewport()->update(QRect(0, 0, TextRect.Right, TextRect.Top));
}

// The order matters: the colour cache is emptied first, then the colours and marks that the rows
// use are brought up to date, and the caret and the dragged marker go over the finished rows.
// paintRect_ carries the current rectangle to PaintRow, which skips rows outside it.
void TAFEdit::paintEvent(QPaintEvent* event) {
    systemKnown_ = 0;
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing, !(font().styleStrategy() & QFont::NoAntialias));
    SyncPaletteColors();
    if (crHeight_ != CharHeight) BuildCrMarks(ColCr, Color);
    for (const QRect& r : event->region()) {
        paintRect_ = r;
        if (r.top() < TextRect.Top) PaintRulerOn(p);
        if (UpdateLock) continue;
        // Goes beyond the whole rows to reach the one cut off at the bottom edge; PaintRow returns
        // at once for a row that does not touch paintRect_.
        for (int row = TopRow; row <= TopRow + VisibleRows() + 1; ++row) PaintRow(p, row);
    }
    paintRect_ = event->rect();
    PaintCaret(p);
    if (markerLine_) {
        // The dragged marker: an inverted line over the text area's height.
        const int x = (SelArea.DragCol - LeftCol) * CellWidth + TextRect.Left;
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(x, TextRect.Top, 1, TextRect.Bottom - TextRect.Top), Qt::white);
    }
    lastPaintedTop_ = TopRow;
}

// Each number replaces dots so that its last digit stands on its own column. With LeftCol 0 and
// room for 12 cells, nine dots follow the 1, then 10 replaces one of them, and dropping one more
// at the end gives "1.......10...", with the 0 in the tenth cell.
std::string TAFEdit::RulerText() const {
    const int width = TextRect.Right - TextRect.Left;
    int n = CellWidth > 0 ? width / CellWidth : 0;
    if (CellWidth > 0 && width % CellWidth > CellWidth / 2) ++n;
    std::string s = "1";
    for (int k = LeftCol + 1; k <= LeftCol + n + 1; ++k) {
        if (k % 10 != 0) {
            s += '.';
            continue;
        }
        const std::size_t del = k >= 100 ? 2 : 1;
        if (s.size() >= 2) s.erase(s.size() - 2, std::min(del, s.size() - (s.size() - 2)));
        s += std::to_string(k);
    }
    if (s.size() >= 2) s.erase(1, 1);
    return s;
}

// The column counts from 0 and the result repeats what the ruler shows in that cell: column 9
// gives "0", column 8 the tens digit "1" before it, column 18 gives "2", and columns between the
// numbers a dot.
std::string TAFEdit::CaretColumnMark(int column) {
    if (column == 0) return "1";
    const int m = (column + 1) % 10;
    if (m == 0) return "0";
    if (m != 9) return ".";
    return std::to_string((column + 1) / 10 % 10 + 1).substr(0, 1);
}

void TAFEdit::PaintRulerOn(QPainter& p) {
    if (UpdateLock) return;
    const bool shown = (ViewOpt & voColIndicate) != 0;
    const TColor brush = shown ? ColColumnIndi : Color;
    p.fillRect(QRect(0, 0, TextRect.Right, std::max(0, TextRect.Top - 1)), ResolveColor(brush));
    if (TextRect.Top > 0) p.fillRect(QRect(0, TextRect.Top - 1, TextRect.Right, 1), ResolveColor(Color));
    if (!shown) return;
    if (OnDrawColIndi) OnDrawColIndi(TRect{0, 0, TextRect.Right, TextRect.Top - 1}, true);
    TRunColors ruler;
    ruler.Font = QColorToTColor(ResolveColor(ColColumnNo));
    ruler.Brush = QColorToTColor(ResolveColor(brush));
    DrawCells(p, TextRect.Left, 0, RulerText(), TextRect.Left, ruler);
    if (Options & aoAutoFormat) {
        // The first selected row supplies the wrap and indent columns, or the caret's row if no
        // rows are selected. It is clamped below because SetCaretPos stores a row without checking
        // it against RowCount.
        int r = SelArea.HasRowSel() ? std::min(SelArea.SelFirstRow(), RowCount() - 1) : CaretPos.Row;
        r = std::max(0, std::min(r, RowCount() - 1));
        TRunColors mark = ruler;
        mark.Font = QColorToTColor(ResolveColor(ColCr));
        const TRowAttr a = RowAttr(r);
        DrawCells(p, (a.WrapPos - LeftCol) * CellWidth + TextRect.Left, 0, " ", TextRect.Left, mark);
        const int xi = (a.Indent - LeftCol) * CellWidth + TextRect.Left;
        if (xi >= TextRect.Left - CellWidth) DrawCells(p, xi, 0, " ", TextRect.Left, mark);
    }
    TRunColors caret;
    // A ruler in the plain window text colour shows the caret's cell in the highlight colours; any
    // other ruler shows it with its own two colours swapped.
    if (ColColumnNo == clWindowText) {
        caret.Font = QColorToTColor(ResolveColor(clHighlightText));
        caret.Brush = QColorToTColor(ResolveColor(clHighlight));
    } else {
        caret.Font = QColorToTColor(ResolveColor(ColColumnIndi));
        caret.Brush = QColorToTColor(ResolveColor(ColColumnNo));
    }
    const int x = (CaretPos.Col - LeftCol) * CellWidth + TextRect.Left;
    if (x >= TextRect.Left) DrawCells(p, x, 0, CaretColumnMark(CaretPos.Col), TextRect.Left, caret);
}

void TAFEdit::PaintLeftMgn(QPainter& p, int row, std::string text) {
    QRect rc(0, (row - TopRow) * RowHeight + TextRect.Top, TextRect.Left, RowHeight);
    // The first row's strip reaches up by TopMgn to cover the gap between the ruler and the text,
    // which belongs to no row.
    if (row == TopRow) rc.setTop(rc.top() - TopMgn);
    p.fillRect(rc, ResolveColor(ColLeftMgn));
    bool defaultDraw = true;
    if (OnDrawLeftMgn)
        OnDrawLeftMgn(row, TRect{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1}, text, defaultDraw);
    if (!defaultDraw || !(ViewOpt & voRowNum)) return;
    TRunColors c;
    c.Font = QColorToTColor(ResolveColor(ColRowNo));
    c.Brush = QColorToTColor(ResolveColor(ColLeftMgn));
    DrawCells(p, rc.left(), rc.top(), text, rc.left(), c);
}

// x is the left edge of the first byte and may lie left of clipLeft, which cuts off what is
// scrolled out. The background always spans CellWidth for each byte; dx moves only the characters
// within it.
void TAFEdit::DrawCells(QPainter& p, int x, int y, const std::string& text, int clipLeft,
                        const TRunColors& colors, const int* dx) {
    if (text.empty()) return;
    // Long texts go out in pieces, each at its own cells.
    constexpr std::size_t kPiece = 65536;
    if (text.size() > kPiece) {
        std::size_t at = 0;
        int px = x;
        while (at < text.size()) {
            std::size_t n = std::min(kPiece, text.size() - at);
            // A piece must not end between the two bytes of a character: if the byte at 65536 is a
            // trail byte, the piece stops at 65535 and the whole character starts the next one.
            if (at + n < text.size() && IsTrailAt(text, at + n)) --n;
            DrawCells(p, px, y, text.substr(at, n), clipLeft, colors, dx ? dx + at : nullptr);
            px += static_cast<int>(n) * CellWidth;
            at += n;
        }
        return;
    }
    const int left = std::max(clipLeft, x);
    const int right = x + static_cast<int>(text.size()) * CellWidth;
    if (right <= left) return;
    const QRect rc(left, y, right - left, RowHeight);
    p.fillRect(rc, ResolveColor(colors.Brush));
    // The paint event's region still clips underneath this clip.
    p.setClipRect(rc);
    p.setPen(ResolveColor(colors.Font));
    const QRawFont& raw = RawFontFor(colors.Style, colors.KeywordFont);
    const QString qs = ToQt(text);
    // Characters of the text, each at the x of its first byte.
    std::size_t charCount = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLenAt(text, i)) ++charCount;
    // If every character became exactly one UTF-16 unit, the converted string can be indexed by
    // character. Otherwise each character is converted on its own, which is slower but keeps bytes
    // and characters in step.
    const bool oneToOne = qs.size() == static_cast<qsizetype>(charCount);
    if (!dx) {
        // Between calls every entry of CellDx equals CellWidth. PaintRow narrows some entries for
        // a keyword and must restore them after drawing, or later texts would shift.
        if (CellDx.size() < text.size()) CellDx.resize(text.size(), CellWidth);
        dx = CellDx.data();
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(charCount));
    positions.reserve(static_cast<qsizetype>(charCount));
    int off = 0;
    std::size_t si = 0;
    const int baseline = y + fontAscent_;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLenAt(text, i);
        const QString ch = oneToOne ? QString(qs.at(static_cast<qsizetype>(si))) : ToQt(text.substr(i, len));
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Control codes and DEL draw nothing but still advance by their cell, so the characters
        // after them keep their columns.
        if (b >= 0x20 && !(len == 1 && b == 0x7F)) {
            // Characters in the raw font are gathered and drawn as one glyph run after the loop.
            // The others are drawn at once with drawText, where Qt can fall back to another font.
            if (ch.size() == 1 && raw.supportsCharacter(ch.at(0))) {
                const QList<quint32> g = raw.glyphIndexesForString(ch);
                if (!g.isEmpty()) {
                    glyphs.push_back(g.front());
                    positions.push_back(QPointF(x + off, baseline));
                }
            } else {
                p.setFont(FontFor(colors.Style, colors.KeywordFont));
                p.drawText(QPoint(x + off, baseline), ch);
            }
        }
        for (std::size_t k = 0; k < len; ++k) off += dx[i + k];
        i += len;
        ++si;
    }
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        run.setUnderline((colors.Style & fsUnderline) != 0);
        run.setStrikeOut((colors.Style & fsStrikeOut) != 0);
        p.drawGlyphRun(QPointF(0, 0), run);
    }
    // The clip is dropped so that later fills in the same paint event, such as the wrap line and
    // the left margin, are not limited to this text.
    p.setClipping(false);
}

// A selected row counts as selected in every column, its indent and the space after the text
// included. A selection by position covers only the columns from the indent up to the end of the
// text.
bool TAFEdit::ColSelected(int column, int row, int dispLen, int indent) const {
    if (SelArea.RowSelected(row)) return true;
    return SelArea.PosSelected(TEditPos{column, row}) && column >= indent && column < dispLen;
}

// Decides in a fixed order: the selection first, then a block attribute, then the kind of cell.
// PaintRow also compares the results to find neighbouring cells that can be drawn together.
TAFEdit::TRunColors TAFEdit::SetRunColors(int column, int row, int rawCol, TCellKind kind, const TPlanCell* cell,
                                          int dispLen, int indent) {
    auto rgb = [this](TColor c) { return Rgb(c); };
    const TRowAttr& a = RowAttr(row);
    TRunColors out;
    out.Style = a.Style;
    out.Brush = rgb(a.BackColor);
    if (ColSelected(column, row, dispLen, indent)) {
        // A row with a background of its own is shown selected by swapping its two colours, so it
        // still stands out from rows selected in the common colours.
        if (a.BackColor != Color) {
            out.Font = rgb(a.BackColor);
            out.Brush = rgb(a.TextColor);
        } else if (kind == ckDependence) {
            out.Font = rgb(ColDependence);
            out.Brush = rgb(ColSelBrush);
        } else if (kind == ckKeyword) {
            // Equal colours cancel out: if the font and selected text colours match, the keyword
            // colour stays as it is. With black text, keyword 0xFF0000 and selected text 0xFFFFFF
            // the result is 0x00FFFF.
            out.Font = rgb(FontColor) ^ rgb(ColKeyWord) ^ rgb(ColSelText);
            out.Brush = rgb(ColSelBrush);
            out.Style = KeywordStyle;
            out.KeywordFont = true;
        } else {
            out.Font = rgb(ColSelText);
            out.Brush = rgb(ColSelBrush);
        }
        return out;
    }
    TColor blockColor = 0;
    std::uint8_t blockStyle = 0;
    if (BlkAttrs.BlkLookup(rawCol, row, blockColor, blockStyle)) {
        out.Font = rgb(blockColor);
        out.Style = blockStyle;
        return out;
    }
    switch (kind) {
    case ckMark: out.Font = MarkColor; break;
    case ckEndMark: out.Font = rgb(ColCr); break;
    case ckDependence: out.Font = rgb(ColDependence); break;
    case ckKeyword:
        out.Font = rgb(ColKeyWord);
        out.Style = KeywordStyle;
        out.KeywordFont = true;
        break;
    case ckMarked:
        out.Font = rgb(cell ? cell->MarkedColor : a.TextColor);
        out.Style = cell ? cell->MarkedStyle : a.Style;
        break;
    default: out.Font = rgb(a.TextColor); break;
    }
    return out;
}

void TAFEdit::PaintRow(QPainter& p, int row) {
    if (UpdateLock) return;
    if (row < TopRow || row > TopRow + VisibleRows() + 1) return;
    const QRect full = RowRect(row);
    const QRect isect = full & paintRect_;
    if (isect.isEmpty()) return;
    if (row >= RowCount()) {
        p.fillRect(isect, ResolveColor(Color));
        return;
    }
    // Must come before the attributes are copied below: a row with wrap position 0 first gets
    // fresh ones with DefWrapPos, and the rest of the painting uses these.
    if (RowAttr(row).WrapPos == 0) RowAttrs.Store(static_cast<std::size_t>(row), MakeRowAttr(1, 0, DefWrapPos));
    ++PaintRowCalls;
    const TRowAttr attr = RowAttr(row);
    const int indent = std::max<int>(0, attr.Indent);
    const QRect textPart = isect & QRect(TextRect.Left, full.top(), TextRect.Right - TextRect.Left, RowHeight);
    const std::string disp = PaintedDispText(DispText(row), RowHasCR(row));
    const int dispLen = static_cast<int>(disp.size());
    if (!textPart.isEmpty()) {
        p.fillRect(textPart, ResolveColor(SetRunColors(0, row, -indent, ckEndMark, nullptr, dispLen, indent).Brush));
    }
    bool defaultDraw = true;
    if (OnDrawLine) {
        const TRect rr{TextRect.Left, full.top(), TextRect.Right, full.top() + RowHeight};
        OnDrawLine(row, rr, disp, defaultDraw);
        // A handler that clears defaultDraw takes over the whole row: the left margin is not drawn
        // either.
        if (!defaultDraw) return;
    }
    const bool last = row == RowCount() - 1;
    if (!textPart.isEmpty()) {
        // The left edge is rounded down and the right edge up, so cells touched only in part are
        // included. With cells of 8, pixels 4 to 13 of the text area give 0 and 2, that is cells 0
        // and 1.
        int from = (textPart.left() - TextRect.Left) / CellWidth + LeftCol;
        int to = (textPart.left() + textPart.width() - TextRect.Left + CellWidth - 1) / CellWidth + LeftCol;
        WidenPaintRange(disp, WordChars, from, to);
        TRowPlanInput in;
        in.Disp = disp;
        in.Indent = indent;
        in.LastRow = last;
        in.ViewOpt = ViewOpt;
        in.WordChars = &WordChars;
        in.IsKeyword = [this](std::string_view w) { return IsKeyword(w); };
        const std::unordered_set<unsigned>& dep = dependence_;
        // The set is filled once, on the first paint that needs it, with lead byte * 256 + trail
        // byte for each two-byte character; 0x87 0x40 gives 0x8740. A later change of
        // DependenceChar is taken up only after dependence_ has been emptied.
        if (dependence_.empty() && !DependenceChar.empty()) {
            for (std::size_t i = 0; i + 1 < DependenceChar.size(); i += CharLenAt(DependenceChar, i))
                if (CharLenAt(DependenceChar, i) == 2)
                    dependence_.insert(static_cast<unsigned char>(DependenceChar[i]) * 256u +
                                       static_cast<unsigned char>(DependenceChar[i + 1]));
        }
        in.IsDependence = [&dep](unsigned char l, unsigned char t) { return dep.count(l * 256u + t) != 0; };
        in.ColAttrs = RowAttrs.ColAttrs(static_cast<std::size_t>(row));
        in.Blocks = &BlkAttrs;
        in.Row = row;
        const std::vector<TPlanCell> cells = PlanRowCells(in, from, to);
        const int y = full.top();
        auto xOf = [&](int col) { return (col - LeftCol) * CellWidth + TextRect.Left; };
        std::size_t i = 0;
        while (i < cells.size()) {
            const TPlanCell& c0 = cells[i];
            const TRunColors colors = SetRunColors(c0.Col, row, c0.RawCol, c0.Kind, &c0, dispLen, indent);
            if (c0.CrBitmap) {
                const bool sel = ColSelected(c0.Col, row, dispLen, indent);
                // The mark images carry their background colour, so a row with another background
                // needs them built again before its mark is drawn.
                if (attr.BackColor != crBack_) BuildCrMarks(ColCr, attr.BackColor);
                const int x = xOf(c0.Col);
                if (x >= TextRect.Left) p.drawImage(x, y, CrMark(sel));
                ++i;
                continue;
            }
            std::string text = c0.Text;
            std::size_t j = i + 1;
            if (!c0.Alone) {
                // Neighbouring cells join one run while their colours and style agree and both or
                // neither belong to a keyword. Cells marked Alone and mark images always stand by
                // themselves.
                while (j < cells.size() && !cells[j].Alone && !cells[j].CrBitmap &&
                       (cells[j].Kind == ckKeyword) == (c0.Kind == ckKeyword) &&
                       SetRunColors(cells[j].Col, row, cells[j].RawCol, cells[j].Kind, &cells[j], dispLen, indent) ==
                           colors) {
                    text += cells[j].Text;
                    ++j;
                }
            }
            int squeezed = 0;
            const bool wordEnds = j >= cells.size() || cells[j].Kind != ckKeyword;
            if (c0.Kind == ckKeyword && wordEnds && text.size() > 1) {
                // A wider keyword style is squeezed into the word's cells.
                int& adv = keywordWidth_[static_cast<unsigned char>(text.back())];
                if (adv == 0) adv = 1 + QFontMetrics(FontFor(0, true)).horizontalAdvance(ToQt(text.substr(text.size() - 1)));
                const int w = adv;
                if (w > CellWidth) {
                    const int n = static_cast<int>(text.size());
                    // Spreads the excess over the word's first cells so that the wide last letter
                    // fits. With cells of 7, a letter of 10 and five letters, h is 1 and k is 3:
                    // three cells lose a pixel each and the end moves left by 3.
                    const int h = std::max(1, (w - CellWidth) / n);
                    const int k = std::min(n, (w - CellWidth) / h);
                    if (CellDx.size() < text.size()) CellDx.resize(text.size(), CellWidth);
                    for (int q = 0; q < k; ++q) CellDx[static_cast<std::size_t>(q)] -= h;
                    squeezed = k;
                }
            }
            DrawCells(p, xOf(c0.Col), y, text, TextRect.Left, colors);
            for (int q = 0; q < squeezed; ++q) CellDx[static_cast<std::size_t>(q)] = CellWidth;
            i = j;
        }
        // Drawn after the text so that the line stays visible over characters that reach the wrap
        // column.
        if ((Options & aoAutoFormat) && (ViewOpt & voWrapLine)) {
            const int x = xOf(attr.WrapPos);
            if (x >= TextRect.Left) p.fillRect(QRect(x, y, 1, RowHeight), ResolveColor(MarkColor));
        }
    }
    PaintLeftMgn(p, row, FormatRowNumber(RowDspFmt, static_cast<long long>(row) + 1));
    if (last) {
        const int bottom = full.top() + RowHeight;
        if (bottom < TextRect.Bottom)
            p.fillRect(QRect(0, bottom, TextRect.Right, TextRect.Bottom - bottom), ResolveColor(Color));
    }
    RowAttr(row).Dirty = 0;
}

// ---------------------------------------------------------------------------------------
// Properties

void TAFEdit::SetColor(TColor color) {
    // Rows still in the old background follow the new one, and rows with a colour of their own
    // keep it. The loop must run before Color is replaced, as it compares with the old value.
    for (int i = 0; i < RowCount(); ++i)
        if (RowAttr(i).BackColor == Color) RowAttr(i).BackColor = color;
    Color = color;
    Paint();
}

void TAFEdit::SetDefWrapPos(int wrapPos) {
    // Only rows at the old default move: going from 80 to 100 changes rows at 80 and leaves one at
    // 60 alone. The text itself is not wrapped again here.
    for (int i = 0; i < RowCount(); ++i)
        if (RowAttr(i).WrapPos == DefWrapPos) RowAttr(i).WrapPos = static_cast<std::int16_t>(wrapPos);
    DefWrapPos = wrapPos;
}

void TAFEdit::SetViewOpt(int viewOpt) {
    ViewOpt = viewOpt;
    // Under UpdateLock only the option is stored; the margin and TextRect keep their old values
    // until CalcMetrics runs again.
    if (!UpdateLock) CalcMetrics(true);
}

void TAFEdit::Loaded() {
    ApplyFont(font(), FontColor);
    UndoBuff.UndoClearAll();
    FireUndoChange(false, false);
    if (RowCount() == 0) AddRow(std::string(), MakeRowAttr(0, 0, DefWrapPos));
    UndoBuff.UndoClearAll();
    CaretPos = TEditPos{0, 0};
    UpdateCaret();
}

// The position is stored as given, without a check against the rows or the row's width;
// UpdateScrollBars allows for a caret beyond the text by extending its ranges.
void TAFEdit::SetCaretPos(TEditPos pos) {
    CaretPos = pos;
    UpdateCaret();
}

QCursor TAFEdit::RevCursor() {
    // The standard arrow's shape, mirrored: the tip at the upper right.
    static const QCursor cursor = []() {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const QPolygon arrow(QList<QPoint>{{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
        p.setPen(Qt::white);
        p.setBrush(Qt::black);
        p.drawPolygon(arrow);
        p.end();
        // Mirroring a 32 pixel image moves the arrow's tip from x 0 to x 31, hence the hot spot.
        // The cursor is built on the first call and not at program start, because a QPixmap needs
        // the running application.
        return QCursor(QPixmap::fromImage(img.mirrored(true, false)), 31, 0);
    }();
    return cursor;
}

// ---------------------------------------------------------------------------------------
// Editing operations

void TAFEdit::CopyToClipboard(bool asDisplayed) {
    std::string text;
    if (CopyText(asDisplayed, text)) QGuiApplication::clipboard()->setText(ToQt(text));
}

void TAFEdit::PasteFromClipboard() {
    const std::string text = FromQt(QGuiApplication::clipboard()->text());
    if (text.empty()) return;
    PasteText(text);
    const int vis = VisibleRows();
    // Keeps one row visible below the caret. With 20 visible rows from TopRow 0, a caret in row 19
    // gives 20 < 21, so TopRow becomes 1 and the caret stands in the last row but one.
    if (TopRow + vis < CaretPos.Row + 2) {
        TopRow = std::max(0, CaretPos.Row - vis + 2);
        Paint();
    } else {
        RepaintDirtyRows();
    }
    UpdateScrollBars();
    ScrollToCaret();
    UpdateCaret();
}

void TAFEdit::CutToClipboard() {
    if (ReadOnly) return;
    // A new undo group keeps the cut apart from the edits before it. The copy has to come before
    // DeleteSelection, which removes the text it reads.
    ++UndoGroup;
    CopyToClipboard(false);
    DeleteSelection();
    // If the deletion put the caret above the view, the view moves up to it, and RepaintDirtyRows
    // then sees the changed TopRow and repaints everything.
    TopRow = std::min(TopRow, std::max(0, CaretPos.Row));
    RepaintDirtyRows();
    UpdateCaret();
    if (OnDisSelect) OnDisSelect();
}

void TAFEdit::Undo() {
    UndoRecords();
    const int vis = VisibleRows();
    // A caret above the view is shown with one row of text over it, where there is one; a caret
    // below is handled as after a paste.
    if (CaretPos.Row < TopRow) TopRow = std::max(CaretPos.Row - 1, 0);
    if (TopRow + vis < CaretPos.Row + 2) TopRow = std::max(0, CaretPos.Row - vis + 2);
    UpdateScrollBars();
    Paint();
    UpdateCaret();
}

void TAFEdit::SelectAll() {
    SelArea.SetRowSelA(0);
    SelArea.SetRowSelB(RowCount() - 1);
    SelArea.SelIndentRange([this](int r) { return static_cast<int>(RowAttr(r).Indent); },
                           [this](int r) { return static_cast<int>(RowAttr(r).WrapPos); });
    SelChangeNotify();
    Paint();
}

// The history is cleared again after the empty row is added, so that undo cannot go back behind
// it.
void TAFEdit::ClearText() {
    ClearRowsAndHistory();
    TopRow = 0;
    AddRow(std::string(), MakeRowAttr(0, 0, DefWrapPos));
    UndoBuff.UndoClearAll();
    FireUndoChange(false, false);
    // Reset before UpdateScrollBars, which takes the larger of this and DefWrapPos as the width to
    // scroll; the old text's widest row would otherwise still count.
    MaxRowWidth = 0;
    UpdateScrollBars();
    Paint();
    CaretPos = TEditPos{0, 0};
    UpdateCaret();
}

void TAFEdit::SetText(const std::string& text) {
    std::istringstream in(text);
    LoadFromStream(in, 0);
}

// Moves only the view back to the first row and column; the text, the caret position and the
// selection stay as they are.
void TAFEdit::TextReset() {
    TopRow = 0;
    LeftCol = 0;
    Paint();
    UpdateCaret();
    UpdateScrollBars();
}
