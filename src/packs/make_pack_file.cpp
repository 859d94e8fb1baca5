/*
 * Turns the typed fields of the creation page into an empty pack file on disk. The first letter of
 * the file name chooses the pack kind, the sizes are checked against the limits, and the computed
 * file length is compared with the free space before the user is asked to confirm. Only then is
 * the file created and, for kinds other than 5, filled with issue data. Settings.DataKind holds
 * the new file's kind during the run and goes back to its former value on every way out.
 */
#include "packs/make_pack_file.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/pack_format.h"
#include "data/pack_registration.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// The query lives in a function-local static, so it is built on first use and can be set from code
// that runs before main.
TFreeSpaceQuery& FreeSpaceQuery() {
    static TFreeSpaceQuery query;
    return query;
}

struct TPackKind {
    char Letter;
    const char* Label;
    uint8_t Kind;
};

// The letter is matched with the first character of the file name, so "Q35" or "q35" makes a QPAC
// of kind 3.
constexpr TPackKind PackKinds[] = {{'D', "DPAC", 5}, {'U', "UPAC", 0}, {'Q', "QPAC", 3}};

void Warn(const std::string& text) { ShowMsgBox(text, "", 3); }

// Strips blanks and control characters. The unsigned cast keeps bytes from 0x80 up, as in Japanese
// text, from comparing as negative and being cut off.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Restores the data kind and repaints the main window however the run ends.
class TDataKindGuard {
public:
    TDataKindGuard() : saved_(Settings.DataKind) {}
    ~TDataKindGuard() {
        // The kind goes back first, so the repaint below already sees the former one.
        Settings.DataKind = saved_;
        MainWindowServices().RepaintMainWindow();
    }
    // A copy would restore the kind and repaint a second time, so copying is ruled out.
    TDataKindGuard(const TDataKindGuard&) = delete;
    TDataKindGuard& operator=(const TDataKindGuard&) = delete;

private:
    uint8_t saved_;
};

void SetPrompt(TMakePackPage& page, const std::string& text) {
    page.MakePrompt = text;
    // The callback may be empty, and calling an empty std::function throws.
    if (page.RepaintPrompt) page.RepaintPrompt();
}

}  // namespace

void SetFreeSpaceQuery(TFreeSpaceQuery query) { FreeSpaceQuery() = std::move(query); }

std::uintmax_t FreeSpaceOf(const std::string& folder) {
    if (FreeSpaceQuery()) return FreeSpaceQuery()(folder);
    std::error_code ec;
    const auto info = std::filesystem::space(folder.empty() ? "." : folder, ec);
    // An error counts as no space at all, which makes MakePackFile refuse the run.
    return ec ? 0 : info.available;
}

// With 5500 issues, 100 days and a W size of 2000 the tables take 300 + 6 + 16500 + 2 + 2000 =
// 18808 bytes, and 5500 blocks of 100 day records plus 13 bytes follow.
std::uintmax_t PackFileSize(uint8_t kind, int32_t numP, int32_t numQ, int32_t numW) {
    // The values are widened before multiplying: 8000 issues by 12000 days is already 96,000,000
    // before the record size comes in.
    const std::uintmax_t p = static_cast<std::uintmax_t>(numP);
    const std::uintmax_t q = static_cast<std::uintmax_t>(numQ);
    const std::uintmax_t r = static_cast<std::uintmax_t>(GetDayRecSize(kind));
    return 3 * q + 6 + 3 * p + 2 + static_cast<std::uintmax_t>(numW) + p * (r * q + 13);
}

void MakePackFile(TMakePackPage& page, bool& keepOpen) {
    keepOpen = true;
    TDataKindGuard guard;
    const std::string name = page.MakeFname;
    const std::string folder = page.MakeDrive;
    const int32_t numP = TextToInt(page.MakeNumP);
    const int32_t numQ = TextToInt(page.MakeNumQ);
    const int32_t numW = TextToInt(page.MakeNumW);

    const TPackKind* kind = nullptr;
    if (!name.empty()) {
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        for (const auto& k : PackKinds)
            if (k.Letter == first) kind = &k;
    }
    if (!kind) {
        ShowMessage("作成ファイル名に誤りがあります。");
        return;
    }
    const std::string label = kind->Label;
    if (RightTrimmed(folder).empty()) {
        Warn("ドライブ・ファイル名がありません。");
        return;
    }
    if (numP == 0 || numQ == 0 || numW == 0) {
        Warn("ゼロのデータがあります");
        return;
    }
    // Negative sizes are as meaningless as zero ones and would wrap the 16-bit header words.
    if (numP < 0 || numQ < 0 || numW < 0) {
        Warn("ゼロのデータがあります");
        return;
    }
    if (numP > 8000 || numQ > 12000) {
        Warn("最大銘柄数、ﾃﾞｰﾀ数を越えています。");
        return;
    }
    // The size is later cut to 16 bits, where 65536 would become 0.
    if (numW > 0xFFFF) {
        Warn("最大銘柄数、ﾃﾞｰﾀ数を越えています。");
        return;
    }
    Settings.DataKind = kind->Kind;
    const std::uintmax_t size = PackFileSize(kind->Kind, numP, numQ, numW);
    const std::uintmax_t free = FreeSpaceOf(folder);
    // The file must leave at least 10000 bytes free.
    if (free < size + 10000) {
        Warn("ﾄﾞﾗｲﾌﾞの容量が足りません。\r\nﾌｧｲﾙｻｲｽﾞ=" + NumToText(static_cast<float>(size / 1000)) +
             "Kﾊﾞｲﾄ" + "\r\n" + "ﾄﾞﾗｲﾌﾞ容量=" + NumToText(static_cast<float>(free / 1000)) +
             "Kﾊﾞｲﾄ");
        return;
    }
    const std::string path = JoinFolder(folder, name);
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    const bool ok = exists ? AskOkCancel("同名のﾌｧｲﾙがあります。削除していいですか ? ")
                           : AskOkCancel(label + "ﾌｧｲﾙを作成します。　いいですか ? ");
    if (!ok) {
        keepOpen = false;
        return;
    }
    SetPrompt(page, label + "ﾌｧｲﾙを作成中...");
    // The casts lose nothing, as the checks above hold the three sizes between 1 and 65535.
    if (!CreatePackFile(kind->Kind, path, static_cast<uint16_t>(numP), static_cast<uint16_t>(numQ),
                        static_cast<uint16_t>(numW))) {
        Warn("ﾌｧｲﾙを作成出来ません。\r\nﾞﾗｲﾌﾞをﾁｪｯｸして下さい。");
        return;
    }
    SetPrompt(page, label + "銘柄ﾃﾞｰﾀを書込中...");
    if (kind->Kind != 5) {
        if (WriteMeigaraData(kind->Kind, 0, 0, path, "", numP, numQ, numW))
            Warn(label + "ﾌｧｲﾙの作成が終了しました。" + "\r\n" + "再起動後有効になります。");
        else
            Warn("銘柄ﾃﾞｰﾀを書き込み出来ません。");
    }
    keepOpen = false;
}
