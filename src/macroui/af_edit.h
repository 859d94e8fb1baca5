#pragma once
// The macro editor's text area: a control that draws every byte of its CP932 rows on a
// fixed cell grid (a double-byte character takes two cells), with the row numbers in the
// left margin, a column ruler, keyword colouring and marks for tabs, indentation, full-width
// spaces and row ends. The text, undo history and selection live in TAFEditModel.
#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QTimer>
#include <bitset>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "macroui/editor/edit_model.h"
#include "macroui/editor/row_paint_plan.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TAFEdit : public QAbstractScrollArea, public TAFEditModel {
    Q_OBJECT
public:
    explicit TAFEdit(QWidget* parent = nullptr);
    ~TAFEdit() override;

    // Metrics and geometry.
    void CalcMetrics(bool repaint);
    int CharHeight = 0;
    int RowHeight = 0;
    int CellWidth = 0;
    std::vector<int> CellDx;  // one advance per byte; grows with the longest run drawn
    TRect TextRect;
    int TopRow = 0;
    int LeftCol = 0;
    int VisibleRows() const;
    int VisibleCols() const;
    TColor MarkColor = 0;

    // Painting.
    void Paint();
    void RepaintDirtyRows();
    void PaintRuler();
    void SetTopRow(int row);
    void UpdateScrollBars();
    void ApplyFont(const QFont& font, TColor color);
    void BuildWordChars();
    // The ruler's text for the visible columns (without the marks).
    std::string RulerText() const;
    // The ruler character that marks the caret column.
    static std::string CaretColumnMark(int column);
    // The window's colour minus $404040, each channel held at 0.
    static TColor MarkColorOf(TColor windowRgb);
    // A colour value with system colours taken from the control's palette.
    QColor ResolveColor(TColor c) const;

    // Properties. Fields without a setter take effect at the next paint.
    int AccelRate = 2;
    int ViewOpt = 1023;
    TScrollStyle ScrollBars = ssBoth;
    int RowPich = 2;
    int CharPich = 0;
    int LeftMgn = 0;
    int TopMgn = 0;
    std::string RowDspFmt = "%5d:";
    std::string DependenceChar;
    TColor ColColumnNo = clWindowText;
    TColor ColColumnIndi = clBtnFace;
    TColor ColCr = 0x000080;
    TColor ColDependence = clFuchsia;
    TColor ColKeyWord = clWindowText;
    TColor ColLeftMgn = clWindow;
    TColor ColRowNo = clWindowText;
    TColor ColSelBrush = clHighlight;
    TColor ColSelText = clHighlightText;
    TFontStyles KeywordStyle = 0;
    const std::vector<std::string>& Keywords() const { return keywords_; }
    void SetKeywords(std::vector<std::string> words);
    bool IsKeyword(std::string_view word) const;

    void SetColor(TColor color);
    void SetDefWrapPos(int wrapPos);
    void SetRowPich(int pich) { RowPich = pich; Paint(); }
    void SetCharPich(int pich) { CharPich = pich; CalcMetrics(true); }
    void SetLeftMgn(int mgn) { LeftMgn = mgn; CalcMetrics(true); }
    void SetTopMgn(int mgn) { TopMgn = mgn; CalcMetrics(true); }
    void SetViewOpt(int viewOpt);
    void SetColDependence(TColor c) { ColDependence = c; ApplyFont(font(), FontColor); }
    void SetColKeyWord(TColor c) { ColKeyWord = c; ApplyFont(font(), FontColor); }
    void SetKeywordStyle(TFontStyles s) { KeywordStyle = s; ApplyFont(font(), FontColor); }
    void SetColSelText(TColor c) { ColSelText = c; ApplyFont(font(), FontColor); }
    void SetColLeftMgn(TColor c) { ColLeftMgn = c; Paint(); }
    void SetColRowNo(TColor c) { ColRowNo = c; Paint(); }
    void SetScrollBars(TScrollStyle s) { ScrollBars = s; UpdateScrollBars(); }
    // After the owner has set the stored properties: the font applied, an empty history.
    void Loaded();
    void SetCaretPos(TEditPos pos);
    // The mirrored arrow shown over the left margin.
    static QCursor RevCursor();

    // Editing operations with the desktop clipboard and the view.
    void CopyToClipboard(bool asDisplayed);
    void PasteFromClipboard();
    void CutToClipboard();
    void Undo();
    void SelectAll();
    void ClearText();
    // The Text property: setting it loads the text as a plain stream.
    std::string Text() const { return GetText(); }
    void SetText(const std::string& text);

    // Mouse and scrolling (af_edit_mouse.cpp).
    enum : int { SB_LINEUP = 0, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_THUMBTRACK, SB_TOP,
                 SB_BOTTOM, SB_ENDSCROLL };
    TEditPos MouseToPos(int x, int y) const;
    void VScroll(int code, int position = 0);
    void HScroll(int code, int position = 0);
    void SetScrollBarPos(Qt::Orientation bar, int position);
    int MouseMode = 0;
    int ClickSlack = 3;
    int LastDragRow = -1;
    bool ThumbTrack = true;
    // Lines per vertical step while steps follow each other, shared by every control.
    static int ScrollAccel;

    // Keys, characters and the input method.
    void ScrollToCaret();
    void UpdateCaret();
    // The key-down handling of one key (repeat: the key arrived as an auto-repeat).
    void KeyDown(int key, Qt::KeyboardModifiers mods, bool repeat);
    // A typed character; true when it was handled here and not inserted.
    bool HandleSpecialChar(char ch, Qt::KeyboardModifiers mods);
    QRect CaretRect() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    const QString& Composition() const { return preedit_; }

    std::function<void(int& key, Qt::KeyboardModifiers mods)> OnKeyDown;
    std::function<void(std::string& ch)> OnKeyPress;
    std::function<void(int key)> OnKeyUp;
    std::function<void()> OnStatusChange;
    std::function<void(int index, const TRect& rect, const std::string& tabExStr, bool& defaultDraw)> OnDrawLine;
    std::function<void(int index, const TRect& rect, std::string& text, bool& defaultDraw)> OnDrawLeftMgn;
    std::function<void(const TRect& rect, bool defaultDraw)> OnDrawColIndi;

    // Rows drawn since construction (a repaint after an edit draws only the dirty rows).
    long long PaintRowCalls = 0;
    // The CR mark bitmaps (normal and on the selection).
    const QImage& CrMark(bool selected) const { return selected ? crSel_ : crNormal_; }
    void BuildCrMarks(TColor crColor, TColor backColor);

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void AfterEdit() override;
    void TextReset() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void RowsChanged() override { UpdateScrollBars(); }

private:
    struct TRunColors {
        TColor Font = 0;
        TColor Brush = 0;
        std::uint8_t Style = 0;
        bool KeywordFont = false;
        friend bool operator==(const TRunColors& a, const TRunColors& b) {
            return a.Font == b.Font && a.Brush == b.Brush && a.Style == b.Style && a.KeywordFont == b.KeywordFont;
        }
    };
    TRunColors SetRunColors(int column, int row, int rawCol, TCellKind kind, const TPlanCell* cell,
                            int dispLen, int indent);
    bool ColSelected(int column, int row, int dispLen, int indent) const;
    void PaintRow(QPainter& p, int row);
    void PaintRulerOn(QPainter& p);
    void PaintLeftMgn(QPainter& p, int row, std::string text);
    // One opaque text output at fixed advances (dx, one per byte), clipped from clipLeft.
    void DrawCells(QPainter& p, int x, int y, const std::string& text, int clipLeft, const TRunColors& colors,
                   const int* dx = nullptr);
    QRect RowRect(int row) const;
    const QRawFont& RawFontFor(std::uint8_t style, bool keyword);
    QFont FontFor(std::uint8_t style, bool keyword) const;
    void UpdateTextRectSize();
    void SyncPaletteColors();

    void PaintCaret(QPainter& p);
    void DragTo(QPoint pointer);
    void SetPointerCursor(QPoint pointer);
    void MarkRowsBetween(int a, int b);
    QTimer dragScroll_;
    QPoint dragPointer_;
    bool markerLine_ = false;
    void KeyTable(int key, Qt::KeyboardModifiers mods, bool& tail);
    void MarkSelRowsDirty();

    // A colour value as plain RGB, system colours from the palette (cached for one paint).
    TColor Rgb(TColor c) const;
    std::vector<std::string> keywords_;
    mutable TColor systemRgb_[32] = {};
    mutable unsigned systemKnown_ = 0;
    int keywordWidth_[256] = {};  // advances of single bytes in the keyword font, 0 unknown
    QTimer blink_;
    bool caretOn_ = true;
    QRect lastCaretRect_;
    int lastCaretCol_ = -1;
    int lastLeftCol_ = -1;
    int lastScrollTop_ = 0;
    int lastScrollLeft_ = 0;
    int heldKey_ = 0;
    bool lastKeyComposing_ = false;
    QString preedit_;
    std::unordered_set<std::string> keywordKeys_;
    std::unordered_set<unsigned> dependence_;
    QRect paintRect_;
    int lastPaintedTop_ = -1;
    QImage crNormal_, crSel_;
    int crHeight_ = 0;
    TColor crColor_ = 0, crBack_ = 0;
    std::unordered_map<int, QRawFont> rawFonts_;
    int fontAscent_ = 0;
};
