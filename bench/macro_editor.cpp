// The macro editor control: a full paint of a 50-row, 120-column view of a keyword-rich
// macro (target under 5 ms); the repaint after one row of a 5,000-row text changes against
// painting that row alone (only the changed row may be drawn, so within 2x); and the row
// primitives on a 5,000-row text against a 10-row one (they must cost the same); one
// character typed at the end of a 10,000-row text with line breaking on against a 10-row
// one (within 2x); loading a 5 MB plain text of 100,000 lines against reading its bytes and
// splitting them at line ends (within 3x); a 2,000-line paste and its undo (under 50 ms).
#include "macroui/af_edit.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

void EnsureApp() {
    static std::unique_ptr<QApplication> app;
    if (app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::string name = "bench_macro_editor";
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    app = std::make_unique<QApplication>(argc, argv);
}

const std::vector<std::string> kKeywords = {"if", "then", "else", "for", "to", "do", "begin", "end",
                                            "Close", "Open", "High", "Low", "Volume", "Average",
                                            "Plot", "Plot3D", "ORGCHART", "OFF", "ON", "DrawLine"};

std::string MacroRow(int i) {
    std::string row = "\tif Close[" + std::to_string(i) + "] > Average(Close, 25) then begin Plot(High - Low);";
    row += " DrawLine(Open, Volume, " + std::to_string(i * 7) + ") end else Plot3D(Low, High, 1);";
    while (row.size() < 118) row += " x";
    return row + "\r";
}

std::unique_ptr<TAFEdit> MakeEdit(int rows, int width, int height) {
    EnsureApp();
    auto edit = std::make_unique<TAFEdit>();
    edit->SetKeywords(kKeywords);
    edit->ReplaceRowAsStep(0, MacroRow(0));
    for (int i = 1; i < rows; ++i) edit->AddRow(MacroRow(i), edit->MakeRowAttr(0, 0, 60));
    edit->resize(width, height);
    edit->show();
    QApplication::processEvents();
    return edit;
}

void BM_FullPaint50x120(benchmark::State& state) {
    auto probe = MakeEdit(1, 100, 100);
    const int w = probe->LeftMgn + 120 * probe->CellWidth + 20;
    const int h = probe->TextRect.Top + 50 * probe->RowHeight + 20;
    auto edit = MakeEdit(60, w, h);
    QImage img(edit->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        edit->viewport()->render(&img);
        benchmark::DoNotOptimize(img.bits());
    }
    state.counters["visible_rows"] = edit->VisibleRows();
    state.counters["visible_cols"] = edit->VisibleCols();
}
BENCHMARK(BM_FullPaint50x120)->Unit(benchmark::kMillisecond);

// One row of row 1,000 changed, then the control's repaint of what is dirty.
void BM_RepaintAfterEdit(benchmark::State& state) {
    auto edit = MakeEdit(5000, 1200, 900);
    edit->SetTopRow(990);
    QApplication::processEvents();
    int n = 0;
    const long long before = edit->PaintRowCalls;
    for (auto _ : state) {
        edit->ReplaceRowAsStep(1000, MacroRow(n++ % 2));
        edit->RepaintDirtyRows();
        QApplication::processEvents();
    }
    state.counters["rows_painted_per_edit"] =
        static_cast<double>(edit->PaintRowCalls - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RepaintAfterEdit)->Unit(benchmark::kMicrosecond);

// The same row painted alone, as the reference for the repaint above.
void BM_PaintOneRow(benchmark::State& state) {
    auto edit = MakeEdit(5000, 1200, 900);
    edit->SetTopRow(990);
    QApplication::processEvents();
    const QRect row(0, (1000 - edit->TopRow) * edit->RowHeight + edit->TextRect.Top, edit->TextRect.Right,
                    edit->RowHeight);
    for (auto _ : state) {
        edit->viewport()->update(row);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PaintOneRow)->Unit(benchmark::kMicrosecond);

struct TBenchModel : TAFEditModel {
    explicit TBenchModel(int rows) {
        for (int i = 0; i < rows; ++i) AddRow(MacroRow(i), MakeRowAttr(0, 0, 60));
        UndoBuff.UndoClearAll();
    }
};

void BM_InsertAndDeleteRow(benchmark::State& state) {
    TBenchModel m(static_cast<int>(state.range(0)));
    const int at = m.RowCount() / 2;
    const TRowAttr attr = m.MakeRowAttr(0, 0, 60);
    for (auto _ : state) {
        m.InsertRow(at, "x := 1;\r", attr);
        m.DeleteRow(at);
    }
}
BENCHMARK(BM_InsertAndDeleteRow)->Arg(10)->Arg(5000);

void BM_ReplaceRow(benchmark::State& state) {
    TBenchModel m(static_cast<int>(state.range(0)));
    const int at = m.RowCount() / 2;
    int n = 0;
    for (auto _ : state) m.ReplaceRowAsStep(at, (n++ & 1) ? "x := 1;\r" : "y := 2;\r");
}
BENCHMARK(BM_ReplaceRow)->Arg(10)->Arg(5000);

void BM_UndoPush(benchmark::State& state) {
    TBenchModel m(static_cast<int>(state.range(0)));
    const TRowAttr attr = m.MakeRowAttr(0, 0, 60);
    m.SetUndoMax(1000);
    int g = 0;
    for (auto _ : state) m.UndoBuff.UndoPush(++g, 3, ukReplaced, "a\r", "b\r", attr, attr, {0, 0});
}
BENCHMARK(BM_UndoPush)->Arg(10)->Arg(5000);

void BM_TypeAtTheEnd(benchmark::State& state) {
    TBenchModel m(static_cast<int>(state.range(0)));
    m.Options = aoAutoFormat | aoJpnBanBreak;
    m.AppendLine("x := 1;");
    const int last = m.RowCount() - 1;
    for (auto _ : state) {
        m.CaretPos = {static_cast<int>(m.Rows(last).size()), last};
        m.InsertText("a");
        m.CaretPos = {static_cast<int>(m.Rows(last).size()) - 1, last};
        m.DeleteAtCaret();
    }
}
BENCHMARK(BM_TypeAtTheEnd)->Arg(10)->Arg(10000);

std::string PlainText() {
    std::string text;
    for (int i = 0; text.size() < 5000000; ++i) {
        std::string line = "\tif Close > Average(Close, " + std::to_string(i % 200) + ") then Plot(High);";
        line.resize(48, ' ');
        text += line + "\r\n";
    }
    return text;
}

void BM_LoadPlain5MB(benchmark::State& state) {
    const std::string text = PlainText();
    TBenchModel m(1);
    for (auto _ : state) {
        std::istringstream in(text);
        m.LoadFromStream(in, 4);
    }
    state.counters["rows"] = m.RowCount();
}
BENCHMARK(BM_LoadPlain5MB)->Unit(benchmark::kMillisecond);

// The reference: the same bytes read and split at line ends.
void BM_ReadAndSplit5MB(benchmark::State& state) {
    const std::string text = PlainText();
    for (auto _ : state) {
        std::istringstream in(text);
        std::vector<std::string> lines;
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t at = 0;
        for (std::size_t lf; (lf = all.find('\n', at)) != std::string::npos; at = lf + 1)
            lines.push_back(all.substr(at, lf - at));
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReadAndSplit5MB)->Unit(benchmark::kMillisecond);

void BM_Paste2000AndUndo(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Plot(Close[" + std::to_string(i) + "]);\r\n";
    TBenchModel m(10);
    for (auto _ : state) {
        m.CaretPos = {0, 5};
        m.PasteText(text);
        m.UndoRecords();
    }
}
BENCHMARK(BM_Paste2000AndUndo)->Unit(benchmark::kMillisecond);

}  // namespace
