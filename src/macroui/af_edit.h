#pragma once
// The macro editor's text area: a control that draws every byte of its CP932 rows on a
// fixed cell grid (a double-byte character takes two cells), with the row numbers in the
// left margin, a column ruler, keyword colouring and marks for tabs, indentation, full-width
// spaces and row ends. The text, undo history and selection live in TAFEditModel.
#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <bitset>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "macroui/editor/edit_model.h"
#include "macroui/editor/row_paint_plan.h"

// Editing options (the Options bits).
enum : int {
    aoFreeCaret = 1,
    aoAutoIndent = 2,
    aoAutoJpnIndent = 4,
    aoAutoFormat = 8,
    aoWordWrap = 16,
    aoJpnBanBreak = 32,
    aoTabToSp = 64,
};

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

    // Properties read by painting (the rest of the control's face builds on these).
    int ViewOpt = 1023;
    int Options = aoAutoFormat;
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
    std::bitset<256> WordChars;
    const std::vector<std::string>& Keywords() const { return keywords_; }
    void SetKeywords(std::vector<std::string> words);
    bool IsKeyword(std::string_view word) const;

    std::function<void(int index, const TRect& rect, const std::string& tabExStr, bool& defaultDraw)> OnDrawLine;
    std::function<void(int index, const TRect& rect, std::string& text, bool& defaultDraw)> OnDrawLeftMgn;
    std::function<void(const TRect& rect, bool defaultDraw)> OnDrawColIndi;

    // Rows drawn since construction (a repaint after an edit draws only the dirty rows).
    long long PaintRowCalls = 0;
    // The CR mark bitmaps (normal and on the selection).
    const QImage& CrMark(bool selected) const { return selected ? crSel_ : crNormal_; }
    void BuildCrMarks(TColor crColor, TColor backColor);

protected:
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

    std::vector<std::string> keywords_;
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
