// The editor control drawn offscreen: metrics, ruler, margin, marks, keyword colours and
// selections, checked on the pixels it shows.
#include "macroui/af_edit.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "macroui/editor/edit_cells.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"
#include "platform/text_codec.h"

namespace {

// The font size at which "あ" is the given height, or 0.
QFont FontOfHeight(int height) {
    for (int px = 6; px < 60; ++px) {
        QFont f(QStringLiteral("IPAGothic"));
        f.setPixelSize(px);
        f.setStyleStrategy(QFont::NoAntialias);  // whole pixels for the colour checks
        if (QFontMetrics(f).height() == height) return f;
    }
    return QFont();
}

// Replaces the control's text by the rows of a CR LF text (each paragraph one row).
void SetRows(TAFEdit& e, const std::string& text) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    for (;;) {
        const std::size_t lf = text.find("\r\n", at);
        if (lf == std::string::npos) {
            rows.push_back(text.substr(at));
            break;
        }
        rows.push_back(text.substr(at, lf - at + 1));
        at = lf + 2;
    }
    e.ReplaceRowAsStep(0, rows[0]);
    for (std::size_t i = 1; i < rows.size(); ++i) e.AddRow(rows[i], e.MakeRowAttr(0, 0, e.DefWrapPos));
    e.UndoBuff.UndoClearAll();
}

struct TPaintFixture : ::testing::Test {
    void SetUp() override {
        edit.ApplyFont(FontOfHeight(15), clBlack);
        edit.CharPich = 1;
        edit.CalcMetrics(false);
        edit.ColCr = 0x000080;
        edit.resize(600, 300);
        edit.show();
        QApplication::processEvents();
    }
    QImage Shot() {
        QApplication::processEvents();
        return edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect Cell(int col, int row, int cells = 1) const {
        return QRect((col - edit.LeftCol) * edit.CellWidth + edit.TextRect.Left,
                     (row - edit.TopRow) * edit.RowHeight + edit.TextRect.Top, cells * edit.CellWidth,
                     edit.RowHeight);
    }
    static int Count(const QImage& img, const QRect& r, TColor color, int tol = 40) {
        const QColor want = TColorToQColor(color);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                if (!img.rect().contains(x, y)) continue;
                const QColor c = img.pixelColor(x, y);
                if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                        std::abs(c.blue() - want.blue()) <= tol)
                    ++n;
            }
        return n;
    }
    TAFEdit edit;
};

TEST_F(TPaintFixture, MetricsRulerAndCaretMark) {
    EXPECT_EQ(edit.CharHeight, 15);
    EXPECT_EQ(edit.RowHeight, 17);
    EXPECT_EQ(edit.CellWidth, 9);
    EXPECT_EQ(edit.LeftMgn, 6 * 9);  // room for "%5d:" of 100
    EXPECT_EQ(edit.TextRect.Top, 17);
    edit.resize(edit.TextRect.Left + 12 * 9, 200);
    QApplication::processEvents();
    EXPECT_EQ(edit.RulerText(), "1.......10...");
    edit.resize(edit.TextRect.Left + 25 * 9, 200);
    QApplication::processEvents();
    EXPECT_EQ(edit.RulerText(), "1.......10........20......");
    struct {
        int col;
        const char* mark;
    } marks[] = {{0, "1"}, {8, "1"}, {9, "0"}, {18, "2"}, {19, "0"}, {5, "."}, {108, "1"}};
    for (const auto& m : marks) EXPECT_EQ(TAFEdit::CaretColumnMark(m.col), m.mark) << m.col;
    EXPECT_EQ(TAFEdit::MarkColorOf(0xFFFFFF), 0xBFBFBF);
    EXPECT_EQ(TAFEdit::MarkColorOf(RGB(0x30, 0x80, 0x20)), RGB(0, 0x40, 0));
}

TEST_F(TPaintFixture, KeywordsDrawInTheKeywordColourAndShapeWordChars) {
    EXPECT_FALSE(edit.WordChars['3']);
    edit.SetKeywords({"Plot3D"});
    EXPECT_TRUE(edit.WordChars['3']);
    EXPECT_FALSE(edit.WordChars['1']);
    EXPECT_TRUE(edit.IsKeyword("plot3d"));
    edit.ColKeyWord = clRed;
    edit.ApplyFont(edit.font(), clBlack);
    SetRows(edit, "x:=plot3d(1)\r\nplot3dx(plot3d");
    const QImage img = Shot();
    for (int c = 3; c < 9; ++c) EXPECT_GT(Count(img, Cell(c, 0), clRed), 2) << c;
    EXPECT_EQ(Count(img, Cell(9, 0), clRed), 0);
    EXPECT_GT(Count(img, Cell(9, 0), clBlack), 2);
    EXPECT_EQ(Count(img, Cell(0, 0), clRed), 0);
    // A longer word is no keyword; the keyword after "(" is.
    EXPECT_EQ(Count(img, Cell(0, 1, 7), clRed), 0);
    EXPECT_GT(Count(img, Cell(8, 1, 6), clRed), 10);
}

TEST_F(TPaintFixture, MarksForTabsIndentationRowEndsAndNumbers) {
    const TColor mark = TAFEdit::MarkColorOf(QColorToTColor(edit.ResolveColor(clWindow)));
    SetRows(edit, "a\tb\r\nxy");
    edit.RowAttr(1).Indent = 2;
    const QImage img = Shot();
    // "-" "-" ">" in the mark colour between a and b.
    for (int c = 1; c <= 3; ++c) EXPECT_GT(Count(img, Cell(c, 0), mark, 10), 0) << c;
    EXPECT_GT(Count(img, Cell(0, 0), clBlack), 2);
    // The CR mark bitmap in the CR colour after b.
    EXPECT_GT(Count(img, Cell(5, 0, 2), edit.ColCr, 10), 3);
    // Indentation dots, then the text, then "< " at the end of the last row.
    EXPECT_GT(Count(img, Cell(0, 1), mark, 10), 0);
    EXPECT_GT(Count(img, Cell(2, 1), clBlack), 2);
    EXPECT_GT(Count(img, Cell(4, 1), edit.ColCr, 10), 2);
    // Row numbers in the margin: "    1:" puts the digit in the fifth cell.
    const QRect digit(4 * edit.CellWidth, edit.TextRect.Top, edit.CellWidth, edit.RowHeight);
    EXPECT_GT(Count(img, digit, clBlack), 2);
    EXPECT_EQ(Count(img, QRect(0, edit.TextRect.Top, 4 * edit.CellWidth, edit.RowHeight), clBlack), 0);
    // Without the tab and CR options the cells stay blank.
    edit.ViewOpt &= ~(voTab | voCr);
    edit.RowAttr(0).Dirty = 1;
    const QImage plain = Shot();
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(Count(plain, Cell(c, 0), mark, 10), 0) << c;
    EXPECT_EQ(Count(plain, Cell(5, 0, 2), edit.ColCr, 10), 0);
}

TEST_F(TPaintFixture, SelectionColoursAndInvertedRows) {
    edit.ColSelBrush = clBlue;
    edit.ColSelText = clWhite;
    SetRows(edit, "abcdef\r\nghijkl");
    edit.RowAttr(1).BackColor = clYellow;
    edit.RowAttr(1).TextColor = clBlack;
    edit.SelArea.SetAnchor({1, 0});
    edit.SelArea.SetCurPos({3, 1});
    const QImage img = Shot();
    // Row 0: selected cells on the selection brush, cell 0 not.
    EXPECT_GT(Count(img, Cell(2, 0), clBlue, 10), 20);
    EXPECT_EQ(Count(img, Cell(0, 0), clBlue, 10), 0);
    // Row 1 has its own background: its selected part is inverted (black ground, yellow text).
    EXPECT_GT(Count(img, Cell(1, 1), clBlack, 10), 40);
    EXPECT_GT(Count(img, Cell(1, 1), clYellow, 60), 1);
    EXPECT_GT(Count(img, Cell(4, 1), clYellow, 10), 40);
    // A whole row selected from the margin.
    edit.SelArea.CollapseSel();
    edit.SelArea.SetRowSelA(0);
    edit.SelArea.SetRowSelB(0);
    edit.Paint();
    const QImage rows = Shot();
    EXPECT_GT(Count(rows, Cell(0, 0), clBlue, 10), 20);
}

TEST_F(TPaintFixture, TopRowAndScrollBars) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "row " + std::to_string(i) + "\r\n";
    SetRows(edit, text);
    edit.SetTopRow(-5);
    EXPECT_EQ(edit.TopRow, 0);
    edit.SetTopRow(1000);
    EXPECT_EQ(edit.TopRow, edit.RowCount() - edit.VisibleRows() / 2);
    QApplication::processEvents();
    EXPECT_TRUE(edit.verticalScrollBar()->isVisible());
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.TopRow);
    EXPECT_EQ(edit.verticalScrollBar()->pageStep(), edit.VisibleRows());
    EXPECT_EQ(edit.verticalScrollBar()->maximum(), std::max(edit.RowCount() - 1, edit.VisibleRows() + edit.TopRow - 1));
    edit.ScrollBars = ssNone;
    edit.UpdateScrollBars();
    QApplication::processEvents();
    EXPECT_FALSE(edit.verticalScrollBar()->isVisible());
}

TEST_F(TPaintFixture, AfterAnEditOnlyTheDirtyRowIsPainted) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "if a then b := " + std::to_string(i) + ";\r\n";
    SetRows(edit, text);
    edit.SetTopRow(100);
    QApplication::processEvents();
    const long long before = edit.PaintRowCalls;
    edit.ReplaceRowAsStep(103, "changed\r");
    edit.RepaintDirtyRows();
    QApplication::processEvents();
    EXPECT_EQ(edit.PaintRowCalls - before, 1);
    const QImage img = Shot();
    EXPECT_GT(Count(img, Cell(0, 103, 7), clBlack), 10);
}

TEST_F(TPaintFixture, RowsLongerThanTheWorkBufferPaint) {
    // 20,000 tabs expand to 80,000 cells, past a 64 KB buffer.
    std::string row(20000, '\t');
    row += "zz";
    SetRows(edit, row);
    edit.LeftCol = 80000 - 10;
    edit.Paint();
    const QImage img = Shot();
    EXPECT_GT(Count(img, Cell(80000, 0, 2), clBlack), 4);
    EXPECT_EQ(edit.DispColOf(20001, 0), 80001);
}

TEST_F(TPaintFixture, DoubleByteCharactersStartWhereTheWalkSays) {
    // 亜 (88 9F) followed by "ab": the painter must not take 9F as a lead byte.
    edit.SetKeywords({"ab"});
    edit.ColKeyWord = clRed;
    edit.ApplyFont(edit.font(), clBlack);
    SetRows(edit, "\x88\x9F\x88\x9F" "ab");
    edit.resize(edit.TextRect.Left + 40 * edit.CellWidth, 100);
    Shot();
    // Paint only from the trail byte of the second 亜 on.
    edit.RowAttr(0).Dirty = 1;
    edit.viewport()->repaint(Cell(3, 0, 3));
    const QImage img = edit.viewport()->grab(Cell(0, 0, 6)).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(Count(img, QRect(4 * edit.CellWidth, 0, 2 * edit.CellWidth, edit.RowHeight), clRed), 4);
}

// The sample folder's user chart macro with a few macro keywords.
class TSampleMacroPaint : public RegistryFolderTest {};

TEST_F(TSampleMacroPaint, ChartAShowsItsKeywordsInTheKeywordColour) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = saved;
    std::ifstream in(Program() / "Data" / "ChartA.sim", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text += "if ORGCHART = OFF then Plot3D(1, 2);";

    TAFEdit edit;
    edit.ApplyFont(FontOfHeight(17), clBlack);
    edit.SetKeywords({"SisuName", "Band", "ORGCHART", "OFF", "ON", "if", "then", "Plot3D", "Close"});
    edit.ColKeyWord = clBlue;
    edit.KeywordStyle = fsBold;
    edit.ApplyFont(edit.font(), clBlack);
    SetRows(edit, text);
    edit.resize(520, 160);
    edit.show();
    QApplication::processEvents();
    const QImage img = edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto cell = [&](int col, int row, int n) {
        return QRect(col * edit.CellWidth + edit.TextRect.Left, row * edit.RowHeight + edit.TextRect.Top,
                     n * edit.CellWidth, edit.RowHeight);
    };
    // "SisuName:=Band;": the two keywords blue, ":=" and ";" black.
    EXPECT_GT(TPaintFixture::Count(img, cell(0, 0, 8), clBlue, 10), 40);
    EXPECT_EQ(TPaintFixture::Count(img, cell(8, 0, 2), clBlue, 10), 0);
    EXPECT_GT(TPaintFixture::Count(img, cell(8, 0, 2), clBlack, 10), 4);
    EXPECT_GT(TPaintFixture::Count(img, cell(10, 0, 4), clBlue, 10), 15);
    EXPECT_EQ(TPaintFixture::Count(img, cell(14, 0, 1), clBlue, 10), 0);
    // The CR mark ends the first row.
    EXPECT_GT(TPaintFixture::Count(img, cell(15, 0, 2), edit.ColCr, 10), 3);
}

}  // namespace
