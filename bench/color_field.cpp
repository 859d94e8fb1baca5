// The colour picker's 256 x 256 field rendered into its image under each switch kind (a
// hue switch converts every pixel through HSB, an RGB switch only packs bytes), and the
// gradient strip.
#include "controls/color_picker_model.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ColorField(benchmark::State& state) {
    TColorPickerModel model;
    model.CellColors[0] = RGB(40, 160, 220);
    model.RefreshPicker(0);
    model.Switch = static_cast<TColorSwitch>(state.range(0));
    QImage image;
    for (auto _ : state) {
        RenderColorField(model, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ColorField)
    ->Arg(csHue)->Arg(csSaturation)->Arg(csBrightness)->Arg(csRed)
    ->Unit(benchmark::kMicrosecond);

void BM_ColorStrip(benchmark::State& state) {
    TColorPickerModel model;
    model.CellColors[0] = RGB(40, 160, 220);
    model.RefreshPicker(0);
    QImage image;
    for (auto _ : state) {
        RenderColorStrip(model, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ColorStrip)->Unit(benchmark::kMicrosecond);

}  // namespace
