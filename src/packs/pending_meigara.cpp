/*
 * Collects new issues in a table that counts from 1, shows them as text in an editing grid and
 * takes the edits back. One reader parses comma-separated lines for an unattended add, the other a
 * fixed-column list chosen by the user; both store entries through SetEntry, which marks them as
 * additions. Grid row r stands for entry r, and the OK and delete handlers depend on that match.
 * The grid ends at row 100 while the table holds 8,000 entries, so later entries cannot be edited
 * there.
 */
#include "packs/pending_meigara.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/pack_folder.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "packs/new_meigara_add.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstring>
#include <exception>

TDpacFileState DpacFileState;

namespace {

constexpr int32_t MaxSijoCode = 13;  // the error-list writers use 10..13 too

// Splits text into lines at CR, LF or CRLF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into text, which must outlive them. Empty lines are returned as well, but a
    // final line break adds no extra one. For "a\r\nb" the break at 1 is stepped over as a pair
    // and the next line starts at 3.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// The cast matters for CP932 text: with a signed char, bytes from 0x80 up would compare below 32
// and be trimmed away.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

// An empty field, a sign or a blank fails.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void SetEntry(TPendingMeigara& e, int32_t code, std::string_view name, std::string_view formal,
              int32_t sijo) {
    // Zeroing the whole record first keeps values of an earlier entry in this place from surviving
    // in fields not set below.
    std::memset(&e, 0, sizeof e);
    e.Rec.Code = static_cast<int16_t>(code);
    e.Rec.Name = CutSjisBytes(name, 12);
    e.Rec.FormalName = CutSjisBytes(formal, 60);
    e.Info.Sijo = static_cast<int8_t>(sijo);
    e.Info.PendingOp = PendingOpAdd;
    // The same market goes into both fields; the grid shows this one in its market column.
    e.Info.PendingMotoSijo = static_cast<uint8_t>(sijo);
}

void Message(const std::string& text) { ShowMsgBox(text, "", 3); }

}  // namespace

void ClearPendingMeigara(TDpacFileState& st) {
    if (st.PendingMeigara.size() != MaxPendingMeigara + 1)
        st.PendingMeigara.assign(MaxPendingMeigara + 1, TPendingMeigara{});
    else
        std::memset(st.PendingMeigara.data(), 0, st.PendingMeigara.size() * sizeof(TPendingMeigara));
    // Later calls zero the table in place, so references to entries remain valid.
    st.PendingCount = 0;
}

std::string CutSjisBytes(std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    // Walks from the start because a trail byte can look like a lead byte or an ASCII character,
    // so the end alone does not tell where a character begins. With three double-byte characters
    // and limit 5 the result has 4 bytes. A lone lead byte at the end of the text is dropped too.
    while (i < text.size()) {
        const std::size_t w =
            SjisByteClass(static_cast<unsigned char>(text[i])) == TSjisByteClass::Lead ? 2 : 1;
        if (i + w > limit || i + w > text.size()) break;
        i += w;
    }
    return std::string(text.substr(0, i));
}

int32_t ReadAutoErrLines(TDpacFileState& st, std::string_view text) {
    ClearPendingMeigara(st);
    std::vector<std::string_view> f;
    int32_t n = 0;
    for (std::string_view line : SplitLines(text)) {
        if (n >= MaxPendingMeigara) break;
        SplitFieldViews(',', line, f);
        if (f.empty()) continue;
        // Scraped pages feed this list: only a plain code and market may reach the table.
        if (!AllDigits(f[0])) continue;
        const int32_t code = TextToInt(f[0]);
        if (code < 1000 || code > 9999) continue;
        int32_t sijo = 0;
        // Without a fourth field the market is 0. A field that is present but not a valid market
        // rejects the whole line and does not fall back to 0.
        if (f.size() >= 4) {
            if (!AllDigits(f[3])) continue;
            sijo = TextToInt(f[3]);
            if (sijo > MaxSijoCode) continue;
        }
        bool seen = false;
        // Compares codes only: if 1301 comes with market 1 and later with market 2, the first line
        // wins. The scan covers the n entries taken so far.
        for (int32_t i = 1; i <= n && !seen; ++i) seen = st.PendingMeigara[i].Rec.Code == code;
        if (seen) continue;
        const std::string_view name = f.size() >= 7 ? f[6] : std::string_view();
        // A missing or empty eighth field falls back to the short name.
        const std::string_view formal = f.size() >= 8 && !f[7].empty() ? f[7] : name;
        SetEntry(st.PendingMeigara[++n], code, name, formal, sijo);
    }
    st.PendingCount = n;
    return n;
}

bool AddMissingMeigaraAuto() {
    TDpacFileState& st = DpacFileState;
    try {
        std::string text;
        if (!ReadWholeFile(SysPath(JoinPath(Settings.DataDir.Str(), "AutoErr.lst")), text)) return false;
        st.AddGridVisible = false;
        // The add writes into the current kind's folder, so its list names the file.
        const uint8_t kind = Settings.DataKind == 5 ? 5 : 3;
        int32_t count = 0;
        std::string last;
        ExpandPackList(kind == 5 ? Settings.DpacDayFile.View() : Settings.QpacDayFile.View(), 0,
                       count, last);
        st.AddFname = last;
        std::string folder;
        GetPackFolder(kind, folder);
        uint16_t p = 0, q = 0, w = 0;
        int32_t lastIssue = 0, usedDays = 0;
        // Without a usable target the result is still true, since the list itself was read.
        // AutoRun, the size texts and the pending table then stay as they were.
        if (last.empty() ||
            !ReadQpacHeader(JoinPath(folder, last), p, q, w, lastIssue, usedDays) || p == 0)
            return true;
        st.SetFileHeader(p, q, w, lastIssue, usedDays);
        st.AutoRun = true;
        st.AddNumP = std::to_string(p);
        // The new sizes never go below 100 days and 2000 correction bytes: Q 60 becomes "100", Q
        // 250 stays "250".
        st.AddNumQ = std::to_string(std::max<int32_t>(q, 100));
        st.AddNumW = std::to_string(std::max<int32_t>(w, 2000));
        ShowNewMeigaraGrid(st, ReadAutoErrLines(st, text));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void AddHenshuBtnClick() {
    TDpacFileState& st = DpacFileState;
    const std::string list(TrimBlanks(Settings.QpacDayFile.View()));
    // The last three bytes name the target, so a list ending in "Q03" selects "Q03".
    const std::string target = list.size() > 3 ? list.substr(list.size() - 3) : list;
    // A new target file brings its sizes, as when its name is typed.
    if (target != st.AddFname) {
        // AddFnameChange takes no argument, so the new name has to be in the shared state before
        // the call.
        st.AddFname = target;
        AddFnameChange();
    }
    if (st.AddInTextFname.empty()) {
        Message(Settings.DataKind == 5 ? "DPACﾌｧｲﾙの指定がありません。" : "QPACﾌｧｲﾙの指定がありません。");
        st.AddPrompt.clear();
        return;
    }
    std::string text;
    if (!ReadWholeFile(SysPath(st.AddInTextFname), text)) {
        Message("ﾃｷｽﾄﾌｧｲﾙをｵｰﾌﾟﾝ出来ません。");
        return;
    }
    st.AddPrompt = "ﾌｧｲﾙ読取中...";
    ClearPendingMeigara(st);
    int32_t n = 0;
    bool more = false;
    for (std::string_view raw : SplitLines(text)) {
        const std::string_view line = TrimRight(raw);
        if (line.empty()) continue;
        // Fixed columns by byte offset: code at 0..3, name at 4..13, market at 16..18. A line
        // whose code reads as 0 is skipped without a message.
        const int32_t code = TextToInt(line.substr(0, 4));
        if (code == 0) continue;
        // Tested only once another usable line turns up, so exactly 8,000 issues followed by blank
        // lines raise no message. When there are more, the first 8,000 are still shown.
        if (n >= MaxPendingMeigara) {
            more = true;
            break;
        }
        const std::string_view nameField = line.size() > 4 ? line.substr(4, 10) : std::string_view();
        const int32_t sijo = line.size() > 16 ? TextToInt(TrimBlanks(line.substr(16, 3))) : -1;
        // A line of 16 bytes or fewer has no market and arrives here as -1. One bad market ends
        // the whole read, unlike in ReadAutoErrLines, which just skips the line; the entries read
        // before it stay in the table but are not shown.
        if (sijo < 0 || sijo > MaxSijoCode) {
            st.PendingCount = n;
            Message("読み込みﾌｧｲﾙﾌｫｰﾏｯﾄに誤りがあります。");
            st.AddPrompt.clear();
            return;
        }
        // The 10-byte column can cut a double-byte character in half; CutSjisBytes removes the
        // leftover lead byte.
        const std::string name = CutSjisBytes(TrimRight(nameField), 10);
        SetEntry(st.PendingMeigara[++n], code, name, name, sijo);
    }
    st.PendingCount = n;
    st.AddPrompt.clear();
    if (more) Message("読込み銘柄数は最大=8000です。\r\n分割して下さい。");
    if (n == 0) {
        Message("追加銘柄がありません。");
        return;
    }
    st.AddGridVisible = true;
    ShowNewMeigaraGrid(st, n);
}

void ShowNewMeigaraGrid(TDpacFileState& st, int32_t count) {
    static const char* const titles[AddGridColumns] = {
        " No", "ｺｰﾄﾞ", "銘柄名(漢字4文字)", "新市場", "日経", "信用", "追加=1,削除=2,変更=3",
        "元の市場", "正式銘柄名"};
    for (int32_t c = 0; c < AddGridColumns; ++c) st.AddMeigaraGrid[0][c] = titles[c];
    const int32_t last = std::min(count, std::min<int32_t>(AddGridLastRow, MaxPendingMeigara));
    if (st.PendingMeigara.empty()) return;
    for (int32_t r = 1; r <= last; ++r) {
        const TPendingMeigara& e = st.PendingMeigara[r];
        const std::string name = e.Rec.Name.Str();
        // Skipped entries, among them those with "先物" (futures) in the name, do not move later
        // ones up, because the row number serves as the entry index.
        if (e.Rec.Code == 0 || name.find("先物") != std::string::npos) continue;
        std::string* row = st.AddMeigaraGrid[r];
        row[0] = FloatToFixedText(3, 0, r);
        row[1] = std::to_string(e.Rec.Code);
        row[2] = name;
        row[3] = std::to_string(e.Info.PendingMotoSijo);
        row[4].clear();
        row[5].clear();
        row[6] = "1";
        row[7] = "新規";
        row[8] = e.Rec.FormalName.Str();
    }
}

void HenshuOKBtnClick(TDpacFileState& st) {
    st.AddGridVisible = false;
    if (st.PendingMeigara.empty()) return;
    for (int32_t r = 1; r <= AddGridLastRow; ++r) {
        const std::string* row = st.AddMeigaraGrid[r];
        // The code column only tells whether the row is in use; a changed code is not written back
        // to the entry.
        if (row[1].empty()) continue;
        TPendingMeigara& e = st.PendingMeigara[r];
        e.Rec.Name = CutSjisBytes(row[2], 12);
        e.Rec.FormalName = CutSjisBytes(row[8], 60);
        e.Info.Sijo = static_cast<int8_t>(TextToInt(row[3]));
        e.Info.NikkeiKind = static_cast<int8_t>(TextToInt(row[4]));
        e.Info.TaishakuKind = static_cast<int16_t>(TextToInt(row[5]));
        e.Info.PendingOp = static_cast<uint8_t>(TextToInt(row[6]));
        e.Rec.Haishi = 0;
        // "新規" is the marker ShowNewMeigaraGrid puts in for additions, not a number; such a row
        // keeps the original market it already has.
        if (row[7] != "新規") e.Info.PendingMotoSijo = static_cast<uint8_t>(TextToInt(row[7]));
    }
}

void HenshuDelBtnClick(TDpacFileState& st) {
    const int32_t sel = st.AddGridRow;
    // Row 0 holds the titles and also means that nothing is selected.
    if (sel < 1 || sel > AddGridLastRow) return;
    for (int32_t r = sel; r < AddGridLastRow; ++r)
        for (int32_t c = 0; c < AddGridColumns; ++c) st.AddMeigaraGrid[r][c] = st.AddMeigaraGrid[r + 1][c];
    for (int32_t c = 0; c < AddGridColumns; ++c) st.AddMeigaraGrid[AddGridLastRow][c].clear();
    // The table is closed up like the grid so that rows and entries stay matched. With sel = 2 and
    // four entries, 3 and 4 move to 2 and 3, entry 4 is zeroed and the count becomes 3. A row
    // beyond the count changes the grid only.
    if (!st.PendingMeigara.empty() && sel <= st.PendingCount) {
        std::move(st.PendingMeigara.begin() + sel + 1, st.PendingMeigara.begin() + st.PendingCount + 1,
                  st.PendingMeigara.begin() + sel);
        // Uses the old count as the index of the vacated entry, so it must come before the
        // decrement.
        std::memset(&st.PendingMeigara[st.PendingCount], 0, sizeof(TPendingMeigara));
        --st.PendingCount;
    }
}

void AddMeigaraGridSelectCell(TDpacFileState& st, int32_t col, int32_t row) {
    // Stored unchecked; HenshuDelBtnClick tests the row's range when it uses it.
    st.AddGridCol = col;
    st.AddGridRow = row;
}
