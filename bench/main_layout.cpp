// One resize step of the main window at about 1920x1080: the layout arithmetic, the chart
// images resized to their boxes and the result applied to the window's controls (no chart
// drawing). Each iteration alternates between two sizes so that every control moves. The
// step must stay well under 5 ms for a dragged window edge to follow the mouse smoothly;
// measured at about 2.9 ms (most of it the chart images reallocated at their new sizes).
#include "chart/main_layout.h"
#include "state/settings_record.h"
#include "mainwin/main_controls.h"
#include "state/main_state.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

QWidget* Window() {
    static std::unique_ptr<QApplication> app;
    static std::unique_ptr<QWidget> client;
    static TMainControls controls;
    if (!client) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static std::string name = "bench_main_layout";
        static int argc = 1;
        static char* argv[] = {name.data(), nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        InitMainState();
        Settings.DispMode = 8;
        Settings.SisuPaneMode = 2;
        Settings.ChartAreaPercent = 60;
        Settings.GraphAreaPercent = 24;
        Settings.DispDataFlag = true;
        Settings.DispCommentFlag = true;
        Settings.DataArea = 200;
        client = std::make_unique<QWidget>();
        client->resize(1920, 1040);
        controls.Create(client.get());
        client->show();
        QApplication::processEvents();
        client->setProperty("controls", QVariant::fromValue<void*>(&controls));
    }
    return client.get();
}

void BM_MainWindowResizeStep(benchmark::State& state) {
    QWidget* client = Window();
    auto* controls = static_cast<TMainControls*>(client->property("controls").value<void*>());
    TMainLayoutInput in;
    in.OuterWidth = 1920;
    in.ClientHeight = 1040;
    in.PageTabHeight = 25;
    in.ScaleTextWidth = 50;
    TMainLayout layout;
    int step = 0;
    for (auto _ : state) {
        in.ClientWidth = step % 2 == 0 ? 1920 : 1900;
        in.ClientHeight = step % 2 == 0 ? 1040 : 1020;
        ++step;
        ComputeMainLayout(in, 1, layout);
        benchmark::DoNotOptimize(controls->Apply(layout));
    }
}
BENCHMARK(BM_MainWindowResizeStep)->Unit(benchmark::kMicrosecond);

}  // namespace
