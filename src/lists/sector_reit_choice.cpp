/*
 * Checks what the sector and REIT dialogs hand over and writes it to the global Settings. The
 * dialogs pass plain texts and check states, so no window type is needed here; problems are told
 * through ShowMessage. Arrays from the dialogs count from 0, while the Settings arrays are used
 * from 1, hence the k - 1 and s - 1 throughout.
 */
#include "lists/sector_reit_choice.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

namespace {

constexpr int32_t kMinPeriod = 5;
constexpr int32_t kMaxPeriod = 400;

const char* ShortPeriodMessage(int32_t editNo) {
    switch (editNo) {
        case 2:
            return "最小表示日数は業種別は5ですが、\r\nデータによっては表示されなことがあります。";
        case 3:
            return "最小表示日数は5です。\r\nデータによっては表示されなことがあります。";
        default:
            return "最小表示日数は5ですが、\r\nデータによっては表示されなことがあります。";
    }
}

}  // namespace

// For example "1000" gives 400 and "3" gives 5, each with a message, while 5 and 400 themselves
// pass silently.
int32_t CorrectOtherDataPeriod(int32_t editNo, const std::string& text) {
    int32_t period = TextToInt(text);
    if (period > kMaxPeriod) {
        period = kMaxPeriod;
        ShowMessage("最大表示日数は400です。");
    } else if (period < kMinPeriod) {
        period = kMinPeriod;
        ShowMessage(ShortPeriodMessage(editNo));
    }
    // Only the period in force changes here; the four separate periods are stored by
    // StoreGyoshuChoiceClose.
    Settings.MaxOtherDataNum = period;
    return period;
}

int32_t StoreChosenGyoshu(const std::array<bool, SelectableGyoshuCount>& checks) {
    int32_t count = 0;
    for (int32_t s = 1; s <= SelectableGyoshuCount; ++s) {
        Settings.SelectGyoshuFlags[s] = checks[static_cast<std::size_t>(s - 1)];
        if (Settings.SelectGyoshuFlags[s]) ++count;
    }
    // Eleven checks are all stored and 11 is returned; the limit only brings the warning.
    if (count > MaxShownGyoshu) {
        WarningBeep();
        ShowMessage("選択出来る業種数は１０個までです(以後非表示)。");
    }
    return count;
}

// No limits are applied here: the range 5 to 400 comes from CorrectOtherDataPeriod, run earlier on
// each edit.
void StoreGyoshuChoiceClose(const std::array<std::string, 4>& periods, bool upAlways, bool downAlways) {
    for (int32_t k = 1; k <= 4; ++k) Settings.MaxOtherDataNumSet[k] = TextToInt(periods[static_cast<std::size_t>(k - 1)]);
    Settings.UpAllwayRateFlag = upAlways;
    Settings.DnAllwayRateFlag = downAlways;
}

std::array<std::string, ReitCodeCount> ReitCodeTexts() {
    std::array<std::string, ReitCodeCount> texts;
    // The codes pass through float, which holds whole numbers exactly up to 16777216.
    for (int32_t k = 1; k <= ReitCodeCount; ++k)
        texts[static_cast<std::size_t>(k - 1)] = NumToText(static_cast<float>(Settings.ReitCode[k]));
    return texts;
}

void StoreReitCodes(std::array<std::string, ReitCodeCount>& texts) {
    bool wrong = false;
    for (int32_t k = 1; k <= ReitCodeCount; ++k) {
        std::string& text = texts[static_cast<std::size_t>(k - 1)];
        int32_t index = 0;
        // The order matters: index means something only after the lookup succeeded, and its range
        // is tested before Rec is read with it.
        if (MeigaraList != nullptr && MeigaraCodeToIndex(text, index) && index >= 1 && index <= MaxMeigaraCount) {
            Settings.ReitCode[k] = MeigaraList->Rec[index].Code;
        } else {
            // The caller's text is emptied so that it can show which edit was wrong;
            // Settings.ReitCode[k] is not touched.
            text.clear();
            wrong = true;
        }
    }
    if (wrong) ShowMessage("銘柄コードに間違いがあります。");
}
