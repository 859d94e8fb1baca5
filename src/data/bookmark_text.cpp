/*
 * Composes a short label for the shown issue from shared state: the index selects the list record,
 * and the settings supply bar period, candle width and data kind. Common head and tail pieces are
 * made first, and each group of kinds joins them to the name in its own way. The call can also
 * change the list, because a missing short name is stored in the record itself.
 */
#include "data/bookmark_text.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/kind_letters.h"
#include "data/meigara_list.h"
#include "state/main_state.h"
#include "platform/text_codec.h"

namespace {

constexpr std::size_t kNameFromFormalBytes = 6;

// The text cut to at most limit bytes without leaving half of a double-byte character.
std::string CutWholeChars(std::string_view s, std::size_t limit) {
    std::size_t end = 0;
    while (end < s.size()) {
        const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1;
        // Stops before a character that would cross the limit: "ABCDEあ" cut to 6 gives "ABCDE",
        // since 5 + 2 > 6. A lead byte without its second byte is left out too.
        if (end + width > limit || end + width > s.size()) break;
        end += width;
    }
    return std::string(s.substr(0, end));
}

bool StartsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

}  // namespace

void MakeBookmarkText(std::string& text) {
    const int32_t index = MainState.MeigaraIndex;
    if (index == 0 || !MeigaraList || index < 1 || index > MaxMeigaraCount) return;
    TMeigaraRec& rec = MeigaraList->Rec[index];
    const uint8_t kind = Settings.DataKind;

    const std::string head = std::string(1, AshiToChar(Settings.AshiKind)) + "/";
    const std::string width = NumToText(static_cast<float>(Settings.AshiDot));
    const std::string tail = width + DataKindToChar(kind);
    const int16_t code = rec.Code;

    switch (kind) {
    case 0:
    case 7:
        text = head + rec.Name.Str() + " [" + tail + "]";
        break;
    case 3:
    case 4:
    case 5:
        if (kind == 3 && rec.Name.Empty())
            rec.Name = CutWholeChars(rec.FormalName.View(), kNameFromFormalBytes);
        text = head + rec.Name.Str() + " [" + tail + NumToText(code) + "]";
        break;
    case 6: {
        const std::string name = rec.Name.Str();
        const std::string code3 = ZeroPadNumber(3, code);
        // An empty name does not start with a digit, so it gives "0000" as well.
        text = head + name + " [" + tail + code3 + (StartsWithDigit(name) ? name : "0000") + "]";
        break;
    }
    default:
        text.clear();
        break;
    }
}
