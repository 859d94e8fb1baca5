#include "data/comment_panel.h"

#include "core/color_table.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/price_model.h"
#include "state/main_window_services.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr const char* CommentFontName = "ＭＳ ゴシック";
constexpr int SpaceSample = 100;

std::string_view TrimBlanksRight(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// The close of bar n, 0 for a bar outside the series.
double CloseOfBar(int32_t n) {
    if (KabukaData == nullptr || n < 0 || n > MaxBarCount) return 0.0;
    return KabukaData->Rec[n].Close;
}

// "終値：" with the close of the last bar shown and its change from the bar before.
std::string ClosePriceTail() {
    const int32_t r = Settings.RangeEndDno;
    const double close = CloseOfBar(r);
    std::string tail = "終値：";
    tail += TrimBlanks(FormatCommaNumber(15, close));
    if (r >= 2 && CloseOfBar(r - 1) != 0) {
        const double change = close - CloseOfBar(r - 1);
        const std::string amount(TrimBlanks(FormatCommaNumber(12, std::fabs(change))));
        if (change > 0) {
            tail += "(▲" + amount + ")";
        } else if (change < 0) {
            tail += "(▼" + amount + ")";
        } else {
            tail += "(" + amount + ")";
        }
    }
    return tail;
}

}  // namespace

void ShowCommentPanelText(TCommentPanel& panel, TColor fontColor, const std::string& leftText,
                          const std::string& message) {
    if (message.empty()) return;
    const std::string left(TrimBlanks(leftText));
    const std::string text(TrimBlanks(message));

    TCanvas& canvas = MainState.ChartBox.Canvas();
    canvas.Font.Size = Settings.FontSize;
    const int l = canvas.TextWidth(left);
    const int m = canvas.TextWidth(text);
    // The width of one space as a run of spaces lays them out: glyph advances may be
    // fractional, and the line holds hundreds of spaces. A font whose space has no width
    // would leave nothing to divide by.
    const double s = std::max(canvas.TextWidth(Spaces(SpaceSample)) / double{SpaceSample}, 1.0);
    const double a = Settings.DispMode == 3 ? MainState.PrinterPageWidth : panel.Width;

    // Enough spaces to put the message about in the middle of the panel.
    const long long k =
        static_cast<long long>(std::nearbyint(((a - m) / 2.0 - l) / s)) + 3;
    std::string line;
    if (left.empty()) {
        line = Spaces(MainState.mnKasoTrade ? k + 2 : k) + text;
    } else {
        line = left + Spaces(k) + text;
    }

    const std::string tail = Settings.DispEndPriceFlag ? std::string() : ClosePriceTail();
    const double d = a - canvas.TextWidth(std::string(TrimBlanksRight(line)));
    if (canvas.TextWidth(tail) + 20 < d) {
        const auto fit = static_cast<long long>(std::floor(d / s));
        line += Spaces(fit - static_cast<long long>(tail.size()) - 2);
        line += tail;
    }

    if (panel.Text != line) {
        panel.Color = GetSettingColor(ciBkComment);
        panel.Font.Name = CommentFontName;
        panel.Font.Color = fontColor == panel.Color ? clGray : fontColor;
        panel.Font.Size = Settings.FontSize;
        panel.Font.Style = Settings.FontStyle;
        if (panel.Width < canvas.TextWidth(line)) line = std::string(TrimBlanks(line));
        panel.Text = line;
    }
    MainWindowServices().RepaintCommentPanel();
}
