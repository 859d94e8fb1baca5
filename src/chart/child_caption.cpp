/*
 * Composes a chart window's caption in stages, cutting the text with ShortText after each part is
 * appended: name and bracket, then the code, then the bar period.
 */
#include "chart/child_caption.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "data/meigara_list.h"
#include "state/main_state.h"

namespace {

// Capacity limits the finished caption, not Text alone.
struct TPeriodCaption {
    uint8_t AshiKind;
    const char* Text;
    std::size_t Capacity;
};

constexpr TPeriodCaption PeriodCaptions[] = {
    {0, ") 日足", 39},   {1, ") 週足", 39},     {2, ") 月足", 39},
    {5, ") 1分足", 40},  {6, ") 1０分足", 42},  {7, ") 1時間足", 42},
};

}  // namespace

void SetChildFormCaption(std::string& text) {
    const int32_t index = MainState.MeigaraIndex;
    if (index <= 0) {
        text = "銘柄なし";
        return;
    }
    // Unlike an index of 0 or less, this leaves the caller's text untouched.
    if (index > MaxMeigaraCount || MeigaraList == nullptr) return;
    for (const TPeriodCaption& p : PeriodCaptions) {
        if (p.AshiKind != Settings.AshiKind) continue;
        const TMeigaraRec& rec = MeigaraList->Rec[index];
        // A 12-byte name just keeps its bracket; a longer one loses it to the cut.
        const std::string head = ShortText(std::string(rec.Name.View()) + "(", 13);
        const std::string withCode =
            ShortText(head + FloatToText1(static_cast<float>(rec.Code)), 33);
        text = ShortText(withCode + p.Text, p.Capacity);
        return;
    }
}
