#pragma once
// The issue search of the search dialog "銘柄検索": finding issues by a part of their name,
// choosing one of the result lines, and the remembered search words with the input mode
// that the dialog keeps in the second settings file (section "searchname").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int MaxSearchWords = 20;

// The input mode of the Japanese input method that the dialog remembers ("imemode").
enum class TImeMode : int32_t { None = 0, Hiragana = 1, Katakana = 2 };

// The text (cut to 255 bytes) less its first three half-width blanks and then its first
// three full-width blanks; further blanks stay.
std::string SearchKeyOf(std::string_view text);

// The result lines for the search text, in master-list order: the code, a blank, the
// short market name, a blank and the name that matched (the formal name, else the short
// name without its blanks). The key must occur at a character start of the name, byte
// for byte (no kana, width or case folding). Delisted issues are skipped; the scan ends
// after the first empty slot or entry 8000. An empty text gives no lines.
std::vector<std::string> SearchMeigaraNames(std::string_view text);

// Chooses the issue of a result line (its first four characters are the code): true with
// MainState.MeigaraIndex set and the loaded series and range reset. An unknown code shows
// "この銘柄はありません。" and leaves MeigaraIndex 0.
bool ChooseSearchResult(std::string_view line);

// Puts word at the top of the remembered words (most recent first): a word already there
// moves up without a copy; a new one drops the oldest when twenty are remembered.
void RememberSearchWord(std::vector<std::string>& words, const std::string& word);

// The remembered words (empty values skipped) and the input mode of the file.
struct TSearchNameSettings {
    std::vector<std::string> Words;
    int32_t ImeMode = 1;  // as stored; values other than 0..2 keep the design mode
};
TSearchNameSettings ReadSearchNameSettings(const std::string& iniFile);
// Writes words to keys name1..nameN (keys above N keep what they held) and the mode.
void WriteSearchNameSettings(const std::string& iniFile, const std::vector<std::string>& words,
                             TImeMode mode);
