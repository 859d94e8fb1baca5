/*
 * Resolves a list entry to an index in MeigaraList. ParseListCaption finds the brackets, reads the
 * period letter before them and the kind letter and code inside, then has ChangeDataKind switch to
 * that kind before one of the Find functions scans the list. A hit writes kind and period into
 * Settings. A miss falls back to LastShownIssueOfKind, which reads the kind Settings holds by
 * then.
 */
#include "lists/parse_list_caption.h"

#include "data/data_kind_switch.h"
#include "core/message_box.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/meigara_list.h"

#include <string>

namespace {

// Last index the scans try. The list is 1-based, so 0 is free to mean "not found".
constexpr int32_t kListEnd = 8000;
// Commodity and text-series lists end at the first empty entry after this one.
constexpr int32_t kShortListEnd = 1000;

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Pascal's Copy: up to count bytes from the 0-based position, nothing past the end.
std::string_view Copy(std::string_view s, std::size_t pos, std::size_t count) {
    // substr throws when the position lies past the end, so a short entry has to be caught here.
    if (pos >= s.size()) return {};
    return s.substr(pos, count);
}

int32_t WorkingPeriod(char letter, int32_t current) {
    switch (letter) {
        case 'D': return 0;
        case 'W': return 1;
        case 'M': return 2;
        case 'Y': return 3;
        // Any other first letter keeps the period now set. 'Y' gives 3, which ParseListCaption
        // does not accept, so a 'Y' entry ends at the last shown issue.
        default: return current;
    }
}

int32_t WorkingKind(char letter, int32_t current) {
    switch (letter) {
        case 'C': return 6;
        case 'D': return 3;  // DPAC entries open in the QPAC kind
        case 'Q': return 3;
        case 'K': return 4;
        case 'T': return 7;
        case 'U': return 0;
        default: return current;
    }
}

// Compares without regard to case or outer blanks of the wanted name, and stops at the first empty
// name. Unlike the other searches it answers 1, the first issue, when nothing matches, so its
// result is never 0.
int32_t FindUsIssue(std::string_view name) {
    const std::string wanted = UpperShortStr(TrimBlanks(name));
    for (int32_t i = 1; i <= kListEnd; ++i) {
        const auto& rec = MeigaraList->Rec[i];
        if (rec.Name.Empty()) break;
        if (UpperShortStr(rec.Name.View()) == wanted) return i;
    }
    return 1;
}

int32_t FindStockIssue(int32_t code) {
    // Code 0 marks an empty slot, never an issue.
    if (code <= 0) return 0;
    for (int32_t i = 1; i <= kListEnd; ++i)
        if (MeigaraList->Rec[i].Code == code) return i;
    return 0;
}

// The records of one commodity stand together under the same code, one for each month. The first
// loop finds where the block starts, the second walks it until the code changes. Month "0000"
// means the first record itself; another month is looked for from the record after it.
int32_t FindCommodity(int32_t code, std::string_view month) {
    int32_t first = 0;
    for (int32_t i = 1; i <= kListEnd; ++i) {
        const int32_t recCode = MeigaraList->Rec[i].Code;
        if (recCode == code) {
            first = i;
            break;
        }
        // Empty slots up to kShortListEnd are passed over, so a gap there does not end the search.
        if (i > kShortListEnd && recCode == 0) break;
    }
    if (first == 0) return 0;
    if (month == "0000") return first;
    for (int32_t i = first + 1; i <= kListEnd && MeigaraList->Rec[i].Code == code; ++i)
        if (TrimBlanks(MeigaraList->Rec[i].Name.View()) == month) return i;
    return 0;
}

int32_t FindTextSeries(std::string_view name) {
    for (int32_t i = 1; i <= kListEnd; ++i) {
        const std::string_view recName = MeigaraList->Rec[i].Name.View();
        const std::string_view trimmed = TrimBlanks(recName);
        if (trimmed == name || (i > kShortListEnd && trimmed.empty())) {
            // The scan's stop counts only when the untrimmed name is the same.
            return recName == name ? i : 0;
        }
    }
    return 0;
}

}  // namespace

int32_t LastShownIssueOfKind(int32_t dataKind) {
    switch (dataKind) {
        case 0: return Settings.UNoBefore;
        case 3: return Settings.QNoBefore;
        case 4: return Settings.ANoBefore;
        case 5: return Settings.DNoBefore;
        case 6: return Settings.CNoBefore;
        case 7: return Settings.TNoBefore;
        default: return 0;
    }
}

int32_t ParseListCaption(std::string_view entry) {
    // Text beyond kShortTextMax is cut first, so a bracket after that point counts as missing.
    const std::string_view s = Copy(entry, 0, kShortTextMax);
    int32_t kind = Settings.DataKind;
    int32_t period = Settings.AshiKind;
    if (TrimBlanks(s).empty()) return 0;
    // Brackets are searched as characters: the second byte of a double-byte character
    // in the name (such as "ー") can equal "[" or "]".
    const std::size_t open = FindSjisChar(s, '[');
    if (open == std::string_view::npos || FindSjisChar(s, ']') == std::string_view::npos) return 0;
    period = WorkingPeriod(s[0], period);
    // Positions below are 0-based: s[open + k] is the character k places after "[".
    if (s.size() < open + 3) return 0;

    char letter = 0;
    int32_t code = 0;
    std::string_view month;
    std::size_t codeAt = 0;
    // The candle width takes one or two digits, so the kind letter is at open + 2 or open + 3.
    // "[3Q7203]" gives letter Q and code 7203 from open + 3; with "[10Q7203]" the code starts at
    // open + 4.
    if (IsUpperLetter(s[open + 2])) {
        letter = s[open + 2];
        codeAt = open + 3;
    } else if (IsDigit(s[open + 2]) && s.size() > open + 3 && IsUpperLetter(s[open + 3])) {
        letter = s[open + 3];
        codeAt = open + 4;
    }
    if (letter != 0) {
        if (letter == 'C') {
            // A commodity code has three digits followed by four for the month: "C1010000" gives
            // code 101 and month "0000".
            code = TextToInt(Copy(s, codeAt, 3));
            month = Copy(s, codeAt + 3, 4);
        } else {
            code = TextToInt(Copy(s, codeAt, 4));
        }
        kind = WorkingKind(letter, kind);
    }

    int32_t result = 0;
    // ChangeDataKind stands last so that it runs only when all the other conditions hold; a
    // malformed entry leaves the current kind alone.
    const bool usable = letter != 0 && s.size() > 1 && s[1] == '/' &&
                        (kind == 0 || (kind >= 3 && kind <= 7)) && period >= 0 && period <= 2 &&
                        MeigaraList != nullptr &&
                        ChangeDataKind(static_cast<uint8_t>(kind), static_cast<uint8_t>(period));
    if (usable) {
        switch (kind) {
            case 0: {
                const std::size_t slash = FindSjisChar(s, '/');
                // The name lies between the slash and the bracket. "D/ABC [1U]" has its slash at 1
                // and its bracket at 6, so the four characters from 2, "ABC ", are searched.
                const std::size_t from = slash < open ? slash + 1 : open;
                result = FindUsIssue(s.substr(from, open - from));
                break;
            }
            case 3:
            case 4:
            case 5:
                result = FindStockIssue(code);
                if (result == 0)
                    ShowMsgBox(std::string(Copy(s, codeAt, 4)) + "指定の銘柄がありません。", "", 4);
                break;
            case 6:
                result = FindCommodity(code, month);
                break;
            case 7:
                result = FindTextSeries(TrimBlanks(open > 2 ? s.substr(2, open - 2) : ""));
                break;
            default:
                break;
        }
    }
    if (result > 0) {
        Settings.DataKind = static_cast<uint8_t>(kind);
        Settings.AshiKind = static_cast<uint8_t>(period);
        return result;
    }
    return LastShownIssueOfKind(Settings.DataKind);
}
