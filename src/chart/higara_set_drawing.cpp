/*
 * Draws a day-count set interval by interval from left to right and computes the end point stored
 * with it. DrawHigaraSet splits the list into cumulative day numbers, shifts them when a line is
 * being dragged, and turns the differences into pixels with the candle pitch. The label texts and
 * places go into the two label tables of MainState, so a later call with eraseLabels can repeat
 * them exactly. Those tables hold one set at a time, so an erasing call must come before another
 * set is drawn.
 */
#include "chart/higara_set_drawing.h"

#include "data/chart_pixels.h"
#include "chart/xor_drawing.h"
#include "core/field_split.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "platform/message_handler.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr double LabelScale = 1.1;
constexpr int LabelFontSize = 13;

// Day numbers 1..n of the list (element 0 is day 0); the list is split at "," when it has
// one, else at "-", else it is one number.
std::vector<int64_t> SplitDays(const std::string& list) {
    std::vector<int64_t> days{0};
    const std::string_view text = TrimBlanks(list);
    const char sep = text.find(',') != std::string_view::npos   ? ','
                     : text.find('-') != std::string_view::npos ? '-'
                                                                : 0;
    if (sep == 0) {
        days.push_back(TextToInt(text));
        return days;
    }
    std::vector<std::string_view> fields;
    SplitFieldViews(sep, text, fields);
    for (std::string_view f : fields) days.push_back(TextToInt(f));
    return days;
}

// Half the width of a label in the canvas font. Labels are a few short numbers drawn again
// on every redraw, so their widths are kept per font.
int HalfWidth(TCanvas& c, const std::string& text) {
    static std::unordered_map<std::string, int> widths;
    // The \x01 between the parts keeps keys apart that would otherwise run together, such as size
    // 1 with style 12 and size 11 with style 2.
    std::string key = c.Font.Name + '\x01' + std::to_string(c.Font.Size) + '\x01' +
                      std::to_string(c.Font.Style) + '\x01' + text;
    const auto it = widths.find(key);
    if (it != widths.end()) return it->second;
    // Bounds the memory: beyond 4096 entries the whole cache is dropped and fills again as labels
    // are drawn.
    if (widths.size() > 4096) widths.clear();
    const int half = c.TextWidth(text) / 2;
    widths.emplace(std::move(key), half);
    return half;
}

// Limits a coordinate to half the int range, so that the casts and the small offsets for flags,
// arcs and labels can't overflow.
bool Fits(int64_t v) { return v >= INT_MIN / 2 && v <= INT_MAX / 2; }

void Segment(TCanvas& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (!Fits(x1) || !Fits(y1) || !Fits(x2) || !Fits(y2)) return;
    c.MoveTo(static_cast<int>(x1), static_cast<int>(y1));
    c.LineTo(static_cast<int>(x2), static_cast<int>(y2));
}

}  // namespace

void DrawHigaraSet(TPenMode mode, bool edit, bool /*spare*/, int32_t& x, int32_t& y, TColor color,
                   std::string& dayList, bool eraseLabels, int32_t lineLength) {
    TCanvas& c = MainState.ChartBox.Canvas();
    try {
        if (x == 0 || y == 0 || TrimBlanks(dayList).empty()) return;
        std::vector<int64_t> day = SplitDays(dayList);
        const int32_t count = static_cast<int32_t>(day.size()) - 1;
        if (count <= 0) return;
        if (count > MaxHigaraDays) {
            ShowMessageRequest({"設定区関数が" + std::to_string(MaxHigaraDays) + "を超えています。",
                                std::string(), TMsgButtons::Ok, TMsgIcon::None});
            return;
        }
        // Kept from before the shift: the day labels show these numbers, while the geometry uses
        // the shifted ones.
        const std::vector<int64_t> original = day;
        const int64_t pitch = CandleDotWidth();
        const bool fromStart = Settings.CalcHigaraDateOfStartEnd;
        const int32_t k = edit ? MainState.HigaraEditDayIndex : 0;
        if (k < 0 || k > count) return;
        int64_t startX = x;
        int64_t startY = y;
        if (edit) {
            // When a later line or the line length is grabbed, the start stays at the stored base
            // point, and x tells only where the mouse is.
            if (k > 0 || MainState.HigaraLengthGrab) {
                startX = MainState.HigaraEditBase.X;
                startY = MainState.HigaraEditBase.Y;
            }
            const int32_t no = MainState.HigaraEditLineNo;
            const std::string date1 =
                LineTable && no >= 1 && no <= MaxLineCount ? LineTable->Lines[no].Date1.Str()
                                                           : std::string();
            // s becomes the bar position of the grabbed line: the start bar counted from the left
            // of the shown range, plus day[k], as the differences add up to it. Say the start is
            // bar 6, the list 9,17,26 and k = 2: s = 6 + 17 = 23. With the mouse on bar 25, d = 2
            // and the list becomes 9,19,28.
            int64_t s = static_cast<int64_t>(FindBarByDateText(date1)) - Settings.RangeStartDno + 1;
            for (int32_t i = 1; i <= k; ++i) s += day[i] - day[i - 1];
            if (pitch <= 0) return;
            const int64_t d = x / pitch - s;
            // Lines from k on move together and keep their distances. When the start bar counts as
            // day 1, a line stands one bar nearer than its number, which the extra 1 makes up for.
            for (int32_t i = k; i <= count; ++i) day[i] += fromStart ? d + 1 : d;
        }

        c.Pen.Width = 1;
        c.Pen.Mode = mode;
        c.Pen.Color = color;
        c.Font.Size = LabelFontSize;
        const int64_t len = lineLength;
        int64_t b = startX;
        const int64_t yy = startY;
        int prevHalf = 0;
        for (int32_t i = 1; i <= count; ++i) {
            // With fromStart the start bar is day 1, so a first number of 9 spans 8 bars, else 9.
            // Later intervals are plain differences: 9 to 17 is 8 bars either way.
            const int64_t days = i == 1 && fromStart ? day[1] - 1 : day[i] - day[i - 1];
            const int64_t w = days * pitch;
            if (!Fits(b) || !Fits(w) || !Fits(b + w)) break;
            // Lines before the grabbed one don't move and aren't drawn again; b still advances
            // over them.
            if (!(edit && i < k)) {
                Segment(c, b, yy, b + w, yy);
                Segment(c, b, yy, b, yy + len);
                if (i == count) Segment(c, b + w, yy, b + w, yy + len);
                Segment(c, b + w, yy - 8, b + w, yy - 30);
                // Goes on from the pen position left by the segment above, adding the 8-pixel flag
                // to the left.
                c.LineTo(static_cast<int>(b + w - 8), static_cast<int>(yy - 30));
                if (Settings.DispHigaraArc)
                    c.Arc(static_cast<int>(b), static_cast<int>(yy - 30), static_cast<int>(b + w),
                          static_cast<int>(yy + 30), static_cast<int>(b + w), static_cast<int>(yy),
                          static_cast<int>(b), static_cast<int>(yy));
            }
            THigaraLabel& interval = MainState.HigaraLabelTable1[i];
            THigaraLabel& dayLabel = MainState.HigaraLabelTable2[i];
            // Under XOR a label vanishes only if the same text is drawn at the same place, so the
            // stored entry is used, not a new calculation.
            if (eraseLabels && !interval.Text.empty()) {
                DrawStrokeText(mode, c, interval.X, interval.Text, LabelScale, interval.Y);
                DrawStrokeText(mode, c, dayLabel.X, dayLabel.Text, LabelScale, dayLabel.Y);
            } else {
                // Counts both end bars when the start is day 1: 9,17,26 is labelled 9, 9, 10 with
                // fromStart and 9, 8, 9 without.
                const int64_t gap = day[i] - day[i - 1] + (i >= 2 && fromStart ? 1 : 0);
                interval.Text = std::to_string(gap);
                interval.X = static_cast<int32_t>(b + w / 2 - prevHalf);
                interval.Y = static_cast<int32_t>(yy - 20);
                DrawStrokeText(mode, c, interval.X, interval.Text, LabelScale, interval.Y);
                dayLabel.Text = std::to_string(original[i]);
                dayLabel.X = static_cast<int32_t>(b + w - HalfWidth(c, dayLabel.Text));
                dayLabel.Y = static_cast<int32_t>(yy - 45);
                DrawStrokeText(mode, c, dayLabel.X, dayLabel.Text, LabelScale, dayLabel.Y);
                prevHalf = HalfWidth(c, interval.Text);
            }
            b += w;
        }
        c.Pen.Mode = pmCopy;
        // Writes the moved list back to the caller, joined with commas whatever separator it came
        // with. With k = 0 the list is left alone.
        if (edit && k > 0) {
            std::string list;
            for (int32_t i = 1; i <= count; ++i)
                list += (i > 1 ? "," : "") + std::to_string(day[i]);
            dayList = list;
        }
    } catch (const std::exception&) {
        c.Pen.Mode = pmCopy;
    }
}

int32_t HigaraSetEndX(int32_t x, const std::string& dayList) {
    std::vector<std::string_view> fields;
    SplitFieldViews(',', dayList, fields);
    if (fields.empty()) return 0;
    // Summed in 64 bits and checked before the cast: x = 100, "9,17,26" and a pitch of 8 give 100
    // + 52 * 8 = 516.
    int64_t sum = 0;
    for (std::string_view f : fields) sum += TextToInt(f);
    const int64_t end = x + sum * CandleDotWidth();
    return end < INT_MIN || end > INT_MAX ? 0 : static_cast<int32_t>(end);
}
