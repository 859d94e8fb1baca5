/*
 * Zeroes the entry of one issue code in the code tables of a range of numbered pack files.
 * DeleteOKBtnClick turns the typed range into a first and last number and calls ClearPackCode for
 * each. That reads the file into memory, checks it, clears the entry and installs the whole image.
 * Its result is ignored, so a missing file, a fault or an absent code does not stop the range.
 */
#include "packs/pack_code_clear.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "data/pack_install.h"
#include "packs/pending_meigara.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <cstring>
#include <filesystem>

bool ClearPackCode(int32_t n, int32_t code) {
    const std::string path = JoinPath(Settings.QpacDir.Str(), "Q" + FloatToZeroFixedText(2, 0, n));
    std::error_code ec;
    if (!std::filesystem::exists(SysPath(path), ec)) return false;
    std::string bytes;
    TPackHeader h{};
    bool ok = ReadWholeFile(SysPath(path), bytes) && bytes.size() >= PackHeaderSize;
    if (ok) {
        std::memcpy(&h, bytes.data(), sizeof h);
        // This must pass before the table is walked, because the loop below runs to NumP and
        // points straight into bytes.
        ok = h.NumP <= 8000 && h.NumQ <= 12000 &&
             static_cast<int64_t>(bytes.size()) >= TPackLayout(h, 0).FixLengthPos();
    }
    if (!ok) {
        ShowMsgBox("読み取りﾌｧｲﾙにｴﾗｰがあります。", "", 3);
        return false;
    }
    DpacFileState.FileNumP = h.NumP;
    DpacFileState.FileNumQ = h.NumQ;
    DpacFileState.FileNumW = h.NumW;
    const TPackLayout layout(h, 0);
    for (int64_t k = 1; k <= h.NumP; ++k) {
        char* e = bytes.data() + layout.CodeEntryPos(k);
        // Low byte first: 9F 1A gives 0x1A9F = 6815. Without the casts a byte of 0x80 or more
        // could turn negative.
        const int32_t c = static_cast<uint8_t>(e[0]) | (static_cast<uint8_t>(e[1]) << 8);
        if (c != code) continue;
        // Only the table entry is zeroed; the slot's day records stay in the file.
        std::memset(e, 0, PackCodeEntrySize);
        std::string error;
        if (!InstallPackFile(path, bytes, &error)) {
            ShowMsgBox("書き込みに失敗しました。" + path, "", 3);
            return false;
        }
        return true;
    }
    return false;
}

void DeleteOKBtnClick() {
    TDpacFileState& st = DpacFileState;
    int32_t first = 0, last = 0;
    if (st.DeleteQpacNo.empty()) {
        int32_t count = 0;
        std::string name;
        ExpandPackList(Settings.QpacDayFile.View(), 0, count, name);
        last = name.size() >= 3 ? TextToInt(name.substr(name.size() - 2)) : 0;
        st.DeleteQpacNo = "Q01-Q" + FloatToZeroFixedText(2, 0, static_cast<float>(last));
        first = 1;
    } else {
        std::string t;
        for (char c : st.DeleteQpacNo)
            if (c != ' ') t += c;
        const std::size_t dash = t.find('-');
        // "Q01-Q22" has its dash at 3, so the digits at 1 and 5 give 1 and 22; "Q22" gives 22 for
        // both. Text that is too short gives -1, which the range test refuses.
        first = t.size() >= 2 ? TextToInt(t.substr(1, 2)) : -1;
        if (dash != std::string::npos)
            last = dash + 2 < t.size() ? TextToInt(t.substr(dash + 2, 2)) : -1;
        else
            last = first;
    }
    if (first < 0 || first > 99 || last < 1 || last > 99) {
        ShowMsgBox("Qpacファイルの指定に誤りがあります(ex. Q22 or Q01-Q22)", "", 4);
        return;
    }
    const int32_t code = TextToInt(st.DeleteMeigaraCode);
    for (int32_t n = first; n <= last; ++n) ClearPackCode(n, code);
    NowMeigaraNo = 0;
    KigyoIndex = 0;
    Settings.RangeStartDno = 0;
}
