/*
 * Finds issues by part of their name, makes a chosen result line the current issue, and keeps the
 * list of recent search words. SearchKeyOf strips blanks from the search text, SearchMeigaraNames
 * scans the master list with that key, and ChooseSearchResult reads the code back from the front
 * of a line built there. The word list is edited in memory by RememberSearchWord and reaches the
 * settings file through the read and write functions.
 */
#include "lists/meigara_search.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "macro/builtins_text.h"
#include "platform/ini_file.h"
#include "state/main_state.h"
#include "state/settings_record.h"

namespace {

const char kFullWidthBlank[] = "　";

// Each pass searches again from the start, because the erase has moved the text behind the match.
// Fewer than `times` matches simply end the loop.
void RemoveFirst(std::string& text, const std::string& part, int times) {
    for (int i = 0; i < times; ++i) {
        const int64_t at = FindSjisText(text, part, 0);
        if (at < 0) return;
        text.erase(static_cast<size_t>(at), part.size());
    }
}

std::string NameKey(int k) { return "name" + std::to_string(k); }

}  // namespace

std::string SearchKeyOf(std::string_view text) {
    std::string key = ShortText(text);
    RemoveFirst(key, " ", 3);
    // Both kinds of blank have their own allowance of three, so "A B C D E" with half-width blanks
    // becomes "ABCD E".
    RemoveFirst(key, kFullWidthBlank, 3);
    return key;
}

std::vector<std::string> SearchMeigaraNames(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty() || !MeigaraList || !MeigaraInfo) return lines;
    const std::string key = SearchKeyOf(text);
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        if (rec.Haishi == 0) {
            const std::string name =
                rec.FormalName.Empty() ? SearchKeyOf(rec.Name.View()) : rec.FormalName.Str();
            if (FindSjisText(name, key, 0) >= 0)
                lines.push_back(NumToText(static_cast<float>(rec.Code)) + " " +
                                GetSijoShortName(MeigaraInfo->Rec[i].Sijo) + " " + name);
        }
        if (rec.Code == 0) break;
    }
    return lines;
}

bool ChooseSearchResult(std::string_view line) {
    int32_t index = 0;
    if (!line.empty() && MeigaraCodeToIndex(line.substr(0, 4), index) && index > 0) {
        // The index is set before the reset so that the reset runs with the new issue in place.
        MainState.MeigaraIndex = index;
        ResetForIssueChange();
        return true;
    }
    ShowMsgBox("この銘柄はありません。", "", 3);
    MainState.MeigaraIndex = 0;
    return false;
}

void RememberSearchWord(std::vector<std::string>& words, const std::string& word) {
    for (size_t k = 0; k < words.size(); ++k) {
        if (words[k] != word) continue;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
        // The erase shifts the later words down, so the loop must not go on with k. Choosing c
        // from a, b, c gives c, a, b.
        break;
    }
    words.insert(words.begin(), word);
    if (words.size() > MaxSearchWords) words.resize(MaxSearchWords);
}

TSearchNameSettings ReadSearchNameSettings(const std::string& iniFile) {
    TSearchNameSettings s;
    try {
        const TIniFile ini(iniFile);
        for (int k = 1; k <= MaxSearchWords; ++k) {
            std::string word = ini.ReadString("searchname", NameKey(k), "");
            // Skipping empty values closes gaps: with name1 and name3 filled, they become Words[0]
            // and Words[1].
            if (!word.empty()) s.Words.push_back(std::move(word));
        }
        s.ImeMode = ini.ReadInteger("Searchname", "imemode", 1);
    } catch (...) {
    }
    // After an exception this still returns the words read so far, with ImeMode 1 if the mode was
    // not reached.
    return s;
}

void WriteSearchNameSettings(const std::string& iniFile, const std::vector<std::string>& words,
                             TImeMode mode) {
    try {
        TIniFile ini(iniFile);
        for (size_t k = 0; k < words.size() && k < MaxSearchWords; ++k)
            ini.WriteString("searchname", NameKey(static_cast<int>(k) + 1), words[k]);
        ini.WriteInteger("Searchname", "imemode", static_cast<int32_t>(mode));
    } catch (...) {
    }
}
