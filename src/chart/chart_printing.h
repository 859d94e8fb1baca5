#pragma once
// Printing the chart of the shown issue, or of every issue of a watch list, one page per
// issue: the page is laid out in printer pixels, the window goes into the printing display
// mode (3) and the ordinary chart redraw draws onto the printer's canvas.
//
// The print dialog is a seam: the program installs the real dialogs, tests install one
// that points the printer at a PDF file and answers at once. Without one nothing prints.
#include <QPrinter>

#include <cstdint>
#include <functional>

class TCanvas;

struct TPrintDialogs {
    // The print dialog: true to print with the printer as the dialog left it.
    std::function<bool(QPrinter& printer)> Print;
    // The printer setup dialog of the hard copy: true to print.
    std::function<bool(QPrinter& printer)> PrinterSetup;
};
void SetPrintDialogs(TPrintDialogs dialogs);
const TPrintDialogs& PrintDialogs();

// The program's one printer object.
QPrinter& ProgramPrinter();

// Chart kinds the printing lays out: candles, ARMS, line, bar charts, point and figure,
// ichimoku and the two 八重咲く菊 charts.
bool IsPrintableChartKind(int32_t chartKind);

// Prints, through the print dialog, the chart of the shown issue, or with listLetter 'A'..'J'
// the chart of every issue of that watch list in ascending code order (codes 1000..9999),
// one page each, in landscape or portrait. Any other letter prints the shown issue.
// meigaraIndex is not used: the shown issue is MainState.MeigaraIndex. Refuses (a beep and
// a message) in the multi-issue and composite displays, with a user chart or a simulation
// on, for chart kinds that cannot be printed and with the Shinohara ratio on. Settings the
// printing changes come back afterwards and the chart is shown again on the screen.
// True when something was printed.
bool PrintMeigaraChart(int32_t meigaraIndex, char listLetter, bool landscape);

// One page of the job on the canvas over printer: the frames and reference lines of the
// layout and the chart of MainState.MeigaraIndex. newPage starts a further page of the job.
void PrintChartPage(QPrinter& printer, TCanvas& canvas, bool newPage);
