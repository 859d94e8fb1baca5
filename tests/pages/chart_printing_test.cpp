/*
 * Runs chart printing from end to end without a real printer: the print dialogs are replaced by a
 * function that turns the job into a PDF in a temporary folder, and the tests then count its
 * pages. The fixture loads the sample folder, gives the screen boxes known sizes and records
 * messages and window calls. Because printing works through the globals MainState and Settings,
 * many checks ask whether those are back to their screen values afterwards. Page geometry is
 * tested apart, on plain numbers, and one test draws a page into an image to look at its pixels.
 */
#include "chart/chart_printing.h"

#include "chart/print_page_layout.h"
#include "chart/screen_capture.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/issue_lookup.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sample_folder_test.h"
#include "pages/print_commands.h"
#include "platform/canvas.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_window_services.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

// PDF pages of a file Qt's writer made: one "/Type /Page" object each.
int PdfPageCount(const QString& file) {
    QFile f(file);
    // A file that cannot be opened gives -1, so a job that wrote nothing is not mistaken for a PDF
    // with zero pages.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    // The character after "Page" matters: the page tree node is written "/Type /Pages" and must
    // not be counted, so the name has to be followed by a line end or a space.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

// The frame keeps a margin of 1% of the width: 28 on the left and 2800 - 28 = 2772 on the right.
// Its height is 1860 - 200 = 1660; less the gap of 140 between the two areas that leaves 1520,
// which the rate 0.6 splits into 912 for the chart and 608 for the indicators. The box heights are
// picked so that the ratios come out as exact twos.
TEST(PrintPageLayoutTest, LandscapePageOfTwoThousandEightHundredPixels) {
    TPrintPageInput in;
    in.PageWidth = 2800;
    in.ClientWidth = 1000;
    in.ChartAreaRate = 0.6f;
    in.DataColumn = false;
    in.SisuPaneMode = 2;
    in.ChartBoxHeight = 456;
    in.SisuBoxHeight = 304;
    in.DataBoxHeight = 830;
    in.PaneCount = 2;
    in.SisuStepPixels = 10;
    const TPrintPageLayout page = ComputePrintPageLayout(in);
    EXPECT_EQ((TRect{28, 200, 2772, 1860}), page.Frame);
    // Without the data column its rectangle keeps the frame's left edge and height but has no
    // width.
    EXPECT_EQ((TRect{28, 200, 28, 1860}), page.DataAreaRect);
    EXPECT_EQ((TRect{224, 200, 2660, 1112}), page.ChartRect);
    ASSERT_TRUE(page.HasSisuRect);
    EXPECT_EQ((TRect{224, 1252, 2660, 1860}), page.SisuRect);
    EXPECT_FLOAT_EQ(2744.0f / 1000, page.ScaleX);
    EXPECT_FLOAT_EQ(2.0f, page.ScaleY);    // 912 / 456
    EXPECT_FLOAT_EQ(2.0f, page.ScalePen);  // 608 / 304
    EXPECT_FLOAT_EQ(2.0f, page.ScaleTitle);
    // Three lines per pane, one printed step (10 x 2) apart from the top.
    const std::vector<int32_t> lines = {1272, 1292, 1312, 1332, 1352, 1372};
    // Counted from the indicator top 1252: 1252 + 20 = 1272 is the first line and 1252 + 6 x 20 =
    // 1372 the last. The six lines for two panes form one evenly spaced run.
    EXPECT_EQ(lines, page.ReferenceLineYs);

    // The data box column, a single chart area and hidden panes.
    in.DataColumn = true;
    in.SisuPaneMode = 1;
    const TPrintPageLayout withData = ComputePrintPageLayout(in);
    // The column ends at 336, and the chart begins 196 to the right of it at 532, the same
    // distance that lay between 28 and 224 without a column.
    EXPECT_EQ((TRect{28, 200, 336, 1860}), withData.DataAreaRect);
    EXPECT_EQ(532, withData.ChartRect.Left);
    EXPECT_EQ(0.0f, withData.ScaleY);
    in.ChartAreaRate = 1.0f;
    // A rate of 1 gives the whole height to the chart, so no indicator rectangle is reported.
    EXPECT_FALSE(ComputePrintPageLayout(in).HasSisuRect);
    in.ClientWidth = 0;
    // A client width of zero has to give a scale of 0 instead of a division by zero.
    EXPECT_EQ(0.0f, ComputePrintPageLayout(in).ScaleX);
}

// Puts a PDF writer in place of the print dialogs and counts how often they are asked. A test
// steers the outcome through Answer and reads the result from the file at pdf_.
class ChartPrintingTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this one has to check
        // for it before building on the sample data.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(out_.isValid());
        pdf_ = out_.filePath(QStringLiteral("chart.pdf"));
        // Both dialogs lead to the same function. The lambdas hold this fixture's pointer, which
        // is why TearDown has to put empty dialogs back before the fixture goes away.
        SetPrintDialogs(TPrintDialogs{[this](QPrinter& printer) { return ToPdf(printer); },
                                      [this](QPrinter& printer) { return ToPdf(printer); }});
        TMainState& m = MainState;
        m.ClientWidth = 900;
        m.ChartBox.SetSize(600, 400);
        m.ChartMemoriBox.SetSize(60, 400);
        m.YYMMDateBox.SetSize(600, 20);
        m.SisuBox.SetSize(600, 200);
        m.SisuMemoriBox.SetSize(60, 200);
        m.DataBox1.SetSize(120, 620);
        m.ChartAreaRate = 0.65f;
        Settings.DispMode = 8;
        Settings.SisuPaneMode = 2;
        Settings.ChartKind = 0;
        SisuStepPixels = 15;
        // The sample's macro charts stay off: they refuse printing.
        TSettingsRec& s = Settings;
        s.UserChart1Flag = s.UserChart2Flag = s.UserChart3Flag = s.UserChart4Flag = s.UserChart5Flag = false;
        s.SgnUser1Flag = s.SgnUser2Flag = s.SgnUser3Flag = s.SgnUser4Flag = s.SgnUser5Flag = false;
    }
    void TearDown() override {
        SetPrintDialogs(TPrintDialogs());
        SetCaptureSources(TCaptureSources());
        SampleFolderTest::TearDown();
    }
    // Plays the part of the user in the dialog. The printer is set up for PDF even when Answer is
    // false, so a cancelled job is recognised by the return value alone.
    bool ToPdf(QPrinter& printer) {
        ++Dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        printer.setResolution(150);
        return Answer;
    }
    int32_t IndexOf(const char* code) {
        int32_t index = 0;
        MeigaraCodeToIndex(code, index);
        return index;
    }

    QTemporaryDir out_;
    QString pdf_;
    bool Answer = true;
    int Dialogs = 0;
    int PrintForms = 0;
    bool OpenedWithLog = true;
    TRecordingMainWindowServices Services;
    // Declared after Services, and so destroyed before it: the scope never outlives the object it
    // points to. The message handler pair below follows the same order.
    TScopedMainWindowServices servicesScope_{&Services};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler messagesScope_{&Messages};
};

TEST_F(ChartPrintingTest, WatchListCPrintsOnePagePerMemberInCodeOrder) {
    // Three pages stand for the three members of list C. The issue index is left on the last one
    // printed, while the display mode and the printer canvas must be reset.
    ASSERT_TRUE(PrintMeigaraChart(0, 'C', true));
    EXPECT_EQ(3, PdfPageCount(pdf_));
    // The last page was the highest code; the window is back to the screen chart.
    EXPECT_EQ(IndexOf("7203"), MainState.MeigaraIndex);
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_EQ(nullptr, MainState.PrinterCanvas);
    EXPECT_GE(Services.Count("ShowMeigaraChart"), 1);
    EXPECT_EQ(QPageLayout::Landscape, ProgramPrinter().pageLayout().orientation());

    // No letter: the shown issue alone.
    MainState.MeigaraIndex = IndexOf("6501");
    ASSERT_TRUE(PrintMeigaraChart(0, ' ', false));
    // The second job writes to the same path, so a count of 1 also shows that the three-page file
    // was replaced.
    EXPECT_EQ(1, PdfPageCount(pdf_));
    EXPECT_EQ(IndexOf("6501"), MainState.MeigaraIndex);
}

TEST_F(ChartPrintingTest, RefusesWhatCannotBePrinted) {
    struct Case {
        const char* What;
        // A plain function pointer takes only lambdas without captures, so each case can change
        // nothing but globals.
        void (*Set)();
        const char* Message;
    };
    const Case cases[] = {
        {"kagi", [] { Settings.ChartKind = 8; }, "このチャートは印刷出来ません。"},
        {"multi-issue", [] { Settings.DispMode = 4; }, "複数銘柄の印刷には対応していません。"},
        {"composite", [] { Settings.DispMode = 6; }, "複合足チャートの印刷には対応していません。"},
        {"user chart", [] { MainState.mnUserChart[2] = true; }, "マクロ・ユーザーチャート時の印刷は出来ません。"},
        {"simulation", [] { MainState.mnSGNUser[1] = true; }, "マクロ・シミュレーション時の印刷は出来ません。"},
        {"sinohara", [] { Settings.SinoharaFlag = true; }, "篠原レシオは印刷出来ません。"},
    };
    for (const Case& c : cases) {
        // The whole settings record is copied before each case and put back after it, so that one
        // refusal cannot cause the next. The two menu flags live in MainState, outside that copy,
        // and are cleared by hand.
        const auto kept = std::make_unique<TSettingsRec>(Settings);
        c.Set();
        Messages.Clear();
        EXPECT_FALSE(PrintMeigaraChart(0, ' ', true)) << c.What;
        // Must stop the test on failure, since the next check reads the first message.
        ASSERT_EQ(1u, Messages.Texts().size()) << c.What;
        EXPECT_EQ(c.Message, Messages.Texts()[0]);
        EXPECT_EQ(1, Messages.BeepCount());
        Settings = *kept;
        MainState.mnUserChart[2] = MainState.mnSGNUser[1] = false;
    }
    // The refusals have to come before the dialog is opened. The two calls below then bring the
    // count to 2, as the cancelled one does get as far as the dialog.
    EXPECT_EQ(0, Dialogs);
    // Point and figure prints; a cancelled dialog prints nothing.
    Settings.ChartKind = 10;
    EXPECT_TRUE(PrintMeigaraChart(0, ' ', true));
    Answer = false;
    EXPECT_FALSE(PrintMeigaraChart(0, ' ', true));
    EXPECT_EQ(2, Dialogs);
}

TEST_F(ChartPrintingTest, LogChartPrintsLinearUnlessDeveloperAndComesBack) {
    Settings.DispLogChartFlag = true;
    MainState.mnDispLogChart = true;
    Settings.GraphFlag = true;
    MainState.OneCandleMoved = true;
    MainState.sbDispData = true;
    Settings.DispDataFlag = true;
    ASSERT_TRUE(PrintMeigaraChart(0, ' ', true));
    // Both the setting and its menu flag must be on again after the job; the flags checked below
    // were likewise switched on beforehand to show that printing gives them back.
    EXPECT_TRUE(Settings.DispLogChartFlag && MainState.mnDispLogChart);
    EXPECT_TRUE(Settings.GraphFlag);
    EXPECT_TRUE(MainState.OneCandleMoved);
    EXPECT_TRUE(MainState.sbDispData);
    EXPECT_EQ(0, Settings.RangeStartDno);

    // The portrait multi-issue item leaves the log scale off.
    RegisterModalForm("TPrintForm", [this] { OpenedWithLog = Settings.DispLogChartFlag; ++PrintForms; });
    WidthPrinterTateClick();
    // Removes the callback, which holds a pointer to this fixture.
    RegisterModalForm("TPrintForm", {});
    EXPECT_EQ(1, PrintForms);
    EXPECT_FALSE(OpenedWithLog);
    EXPECT_FALSE(Settings.DispLogChartFlag || MainState.mnDispLogChart);
    EXPECT_TRUE(Settings.GraphFlag);
    EXPECT_EQ(QPageLayout::Portrait, ProgramPrinter().pageLayout().orientation());
}

TEST_F(ChartPrintingTest, PageDrawsFramesReferenceLinesAndTheChartInsideIt) {
    QPrinter& printer = ProgramPrinter();
    ASSERT_TRUE(ToPdf(printer));
    printer.setPageOrientation(QPageLayout::Landscape);
    // The image takes the printer's pixel size, so resolution and orientation have to be set
    // before width and height are read.
    QImage page(printer.width(), printer.height(), QImage::Format_RGB32);
    page.fill(Qt::white);
    MainState.MeigaraIndex = IndexOf("1301");
    Settings.MaxSisu = 2;
    Settings.AshiKind = 0;
    {
        TCanvas canvas(&page);
        // Drawing needs the canvas both as an argument and in MainState. It is taken out again
        // before the canvas ends, so the global is not left pointing to a dead object.
        MainState.PrinterCanvas = &canvas;
        Settings.DispMode = 3;
        PrintChartPage(printer, canvas, false);
        MainState.PrinterCanvas = nullptr;
        Settings.DispMode = 8;
        canvas.EndPaint();
    }
    const TRect chart = MainState.ChartRect;
    const TRect sisu = MainState.SisuRect;
    // These checks stop the test on an empty or overlapping layout, before pixel positions are
    // computed from it.
    ASSERT_GT(chart.Width(), 100);
    ASSERT_GT(sisu.Top, chart.Bottom);
    auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // The frame of the price pane, and something drawn within it.
    EXPECT_TRUE(dark(chart.Left + chart.Width() / 2, chart.Top));
    int inked = 0;
    for (int y = chart.Top + 5; y < chart.Bottom - 5; y += 2)
        for (int x = chart.Left + 5; x < chart.Right - 5; x += 2) inked += page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 50);
    // The indicator panes' frame.
    EXPECT_TRUE(dark(sisu.Left + sisu.Width() / 2, sisu.Bottom - 1) || dark(sisu.Left + sisu.Width() / 2, sisu.Bottom));
}

TEST_F(ChartPrintingTest, HardCopyPrintsTheWindowAndKeepsTheColours) {
    QImage window(400, 300, QImage::Format_RGB32);
    window.fill(Qt::blue);
    SetCaptureSources(TCaptureSources{[window] { return window; }, nullptr, nullptr});
    const int bkform = 0;
    // A light form background asks nothing.
    SetSettingColor(bkform, 0xC0C0C0);
    PrintHardCopy();
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(1, PdfPageCount(pdf_));
    // The picture runs from 15% to 80% of the page width, which is 650 pixels, and its height
    // keeps the window's proportions: 650 x 300 / 400 = 487 in whole numbers, so the bottom is
    // 537.
    EXPECT_EQ(TRect({150, 50, 800, 50 + 650 * 300 / 400}), HardCopyTargetRect(1000, 400, 300));

    // A black one asks, and the table is whole again afterwards.
    SetSettingColor(bkform, 0);
    const auto before = Settings.ColorSettings;
    PrintHardCopy();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("チャート画面の背景色が黒になっています。\r\nこれらの背景色を淡系の背景色に変更して印刷しますか？",
              Messages.Texts()[0]);
    for (int i = 0; i < ColorIndexCount; ++i)
        if (i != 91) {
            // The saved array is ordered by slot while GetSettingColor takes a colour index, hence
            // the translation.
            EXPECT_EQ(before[ColorSlotOfIndex(i)], GetSettingColor(static_cast<uint8_t>(i))) << i;
        }
    // A cancelled printer setup prints nothing.
    QFile::remove(pdf_);
    Answer = false;
    PrintHardCopy();
    EXPECT_FALSE(QFile::exists(pdf_));
}

}  // namespace
