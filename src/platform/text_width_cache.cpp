#include "platform/text_width_cache.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Enough for every text of several redraws; past it the whole set starts afresh, which
// is cheaper than keeping an order of use.
constexpr std::size_t kMaxWidths = 8192;

struct TWidths {
    std::unordered_map<std::string, int> Map;
    std::string Key;  // reused for each look-up
};

TWidths& Widths() {
    thread_local TWidths widths;
    return widths;
}

void Append(std::string& key, int v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }

// The font's fields, its face name and the text, the fixed-size fields first so that no
// two different fonts or texts make the same key.
const std::string& MakeKey(const TTextWidthFont& font, std::string_view text) {
    std::string& key = Widths().Key;
    key.clear();
    Append(key, font.PixelSize);
    Append(key, font.Style);
    Append(key, font.Dpi);
    Append(key, static_cast<int>(font.Name.size()));
    key.append(font.Name);
    key.append(text);
    return key;
}

}  // namespace

int FindTextWidth(const TTextWidthFont& font, std::string_view text) {
    TWidths& w = Widths();
    const auto it = w.Map.find(MakeKey(font, text));
    return it == w.Map.end() ? -1 : it->second;
}

void KeepTextWidth(const TTextWidthFont& font, std::string_view text, int width) {
    TWidths& w = Widths();
    if (w.Map.size() >= kMaxWidths) w.Map.clear();
    w.Map.emplace(MakeKey(font, text), width);
}
