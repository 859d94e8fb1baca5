/*
 * Brings the pending issues of DpacFileState into the issue list, the company and margin records,
 * and one pack file. After the input checks the rows are applied to the list in memory, record
 * numbers are assigned, the list is saved, and the pack file is rebuilt last. This order matters,
 * because the record numbers are written into list entries that must already exist and must be
 * there when the list is saved. Rows whose code is 0 are skipped throughout.
 */
#include "packs/new_meigara_add.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_folder.h"
#include "data/pack_format.h"
#include "data/pack_install.h"
#include "data/sinyo_records.h"
#include "data/watch_lists.h"
#include "packs/pack_rewrite.h"
#include "packs/pending_meigara.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t MaxNewP = 8000;
constexpr int32_t MaxNewQ = 12000;
// Selects bits 1 to 4: a TaishakuKind of 2 passes the test, a value of 1 alone does not.
constexpr int32_t SinyoKindMask = 0x1E;

void Message(const std::string& text) { ShowMsgBox(text, "", 3); }

// Gives 0 for an empty list. MeigaraList must exist, which the callers check beforehand.
int32_t LastListEntry() {
    for (int32_t i = MaxMeigaraCount; i >= 1; --i)
        if (MeigaraList->Rec[i].Code != 0) return i;
    return 0;
}

// The list entry holding code on market sijo, 0 when none.
int32_t FindListEntry(int32_t code, int32_t sijo, int32_t last) {
    // Code and market must both agree, as one code can be listed on several markets.
    for (int32_t i = last; i >= 1; --i)
        if (MeigaraList->Rec[i].Code == code && MeigaraInfo->Rec[i].Sijo == sijo) return i;
    return 0;
}

}  // namespace

// Changes only the tables in memory; saving is left to AddNewMeigaraToPac, which stops when this
// returns false.
bool ApplyNewMeigaraRows() {
    TDpacFileState& st = DpacFileState;
    if (!MeigaraList || !MeigaraInfo || st.PendingMeigara.empty()) return false;
    const char* const full = "銘柄ﾘｽﾄは一杯です。\r\n追加出来ません。";
    // A used last entry means there is no room, so the run is refused before a row is applied.
    if (MeigaraList->Rec[MaxMeigaraCount].Code != 0) {
        Message(full);
        return false;
    }
    int32_t last = LastListEntry();
    MainState.MeigaraLastIndex = last;
    for (int32_t k = 1; k <= st.PendingCount; ++k) {
        const TPendingMeigara& e = st.PendingMeigara[k];
        const int32_t code = e.Rec.Code;
        if (code == 0) continue;
        switch (e.Info.PendingOp) {
            case PendingOpAdd: {
                // An issue already listed on that market is not entered twice; only its Haishi
                // mark is cleared.
                if (const int32_t found = FindListEntry(code, e.Info.Sijo, last)) {
                    MeigaraList->Rec[found].Haishi = 0;
                    break;
                }
                // Earlier rows may have filled the list since the first check, so the room is
                // tested again for each new entry.
                if (last >= MaxMeigaraCount) {
                    Message(full);
                    return false;
                }
                ++last;
                MeigaraList->Rec[last] = e.Rec;
                MeigaraInfo->Rec[last] = e.Info;
                MeigaraList->Rec[last].Haishi = 0;
                // The pending fields only steer this run and must not remain in the list entry.
                MeigaraInfo->Rec[last].PendingOp = 0;
                MeigaraInfo->Rec[last].PendingMotoSijo = 0;
                ClearChumokuFlag(last, 0);
                // A new entry starts without the flags and number the pending row may have
                // carried.
                MeigaraList->Rec[last].ChumokuFlags = 0;
                MeigaraList->Rec[last].ChumokuNo = 0;
                MainState.MeigaraLastIndex = last;
                break;
            }
            case PendingOpDelete: {
                int32_t found = 0;
                // Only the code is compared here, not the market, and the highest matching entry
                // is the one removed.
                for (int32_t i = last; i >= 1 && found == 0; --i)
                    if (MeigaraList->Rec[i].Code == code) found = i;
                if (found == 0) break;
                // Closes the gap: with last 5 and found 3, entries 4 and 5 move to 3 and 4. Moving
                // forwards is correct for overlapping ranges whose target lies lower, and both
                // tables must move alike to stay paired.
                std::move(MeigaraList->Rec + found + 1, MeigaraList->Rec + last + 1, MeigaraList->Rec + found);
                std::move(MeigaraInfo->Rec + found + 1, MeigaraInfo->Rec + last + 1, MeigaraInfo->Rec + found);
                // Clears the entry left over at the end, since LastListEntry finds the end of the
                // list by the last code that is not 0.
                std::memset(&MeigaraList->Rec[last], 0, sizeof(TMeigaraRec));
                std::memset(&MeigaraInfo->Rec[last], 0, sizeof(TMeigaraInfoRec));
                --last;
                MainState.MeigaraLastIndex = last;
                break;
            }
            case PendingOpChange: {
                // The former market narrows the search; 0 accepts the code on whichever market
                // comes first. Only that first match is changed.
                const int32_t moto = e.Info.PendingMotoSijo;
                for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
                    if (MeigaraList->Rec[i].Code != code || (moto != 0 && MeigaraInfo->Rec[i].Sijo != moto))
                        continue;
                    MeigaraInfo->Rec[i].Sijo = e.Info.Sijo;
                    MeigaraList->Rec[i].Haishi = 0;
                    break;
                }
                break;
            }
            default:
                break;
        }
    }
    return true;
}

// Must run after ApplyNewMeigaraRows, so that newly added issues are found in the list and receive
// their record numbers there.
void AddNewMeigaraSideRecords(int32_t count) {
    TDpacFileState& st = DpacFileState;
    if (st.PendingMeigara.empty()) return;
    // Keeps the index inside the pending table even if the caller's count is larger.
    count = std::min(count, MaxPendingMeigara);
    const int32_t last = MeigaraList ? LastListEntry() : 0;
    for (int32_t k = 1; k <= count; ++k) {
        TPendingMeigara& e = st.PendingMeigara[k];
        if (e.Rec.Code == 0) continue;
        const TPendingMeigara* earlier = nullptr;
        // Finds a previous pending row with the same code, so that an issue added on two markets
        // shares its records instead of getting two sets.
        for (int32_t j = 1; j < k && !earlier; ++j)
            if (st.PendingMeigara[j].Rec.Code == e.Rec.Code) earlier = &st.PendingMeigara[j];
        // An issue the list already holds keeps its records: no orphan records.
        const int32_t listed = MeigaraList ? FindListEntry(e.Rec.Code, e.Info.Sijo, last) : 0;
        TMeigaraInfoRec* entry = listed ? &MeigaraInfo->Rec[listed] : nullptr;
        // A row that already has a number keeps it, and without open company data no record is
        // made.
        if (MainState.KigyoDataOpen && e.Info.KigyoRecNo == 0) {
            if (earlier) {
                e.Info.KigyoRecNo = earlier->Info.KigyoRecNo;
                e.Info.SinyoRecNo = earlier->Info.SinyoRecNo;
                // The kind is copied along with the numbers because the margin test below depends
                // on it.
                e.Info.TaishakuKind = earlier->Info.TaishakuKind;
            } else if (entry && entry->KigyoRecNo != 0) {
                e.Info.KigyoRecNo = entry->KigyoRecNo;
            } else {
                e.Info.KigyoRecNo = AppendEmptyKigyoRecord(e.Rec.Code);
            }
        }
        // Comes second on purpose: the step above may already have supplied the number or changed
        // the kind. A new record is appended only when neither an earlier row nor the list entry
        // has one.
        if (MainState.SinyoDataOpen && (e.Info.TaishakuKind & SinyoKindMask) != 0 && e.Info.SinyoRecNo == 0) {
            if (earlier && earlier->Info.SinyoRecNo != 0)
                e.Info.SinyoRecNo = earlier->Info.SinyoRecNo;
            else if (entry && entry->SinyoRecNo != 0)
                e.Info.SinyoRecNo = entry->SinyoRecNo;
            else
                e.Info.SinyoRecNo = AppendEmptySinyoRecord(e.Rec.Code);
        }
        // The list entry was copied before the numbers were known, so they are entered now.
        // Numbers it already has are left as they are.
        if (entry) {
            if (entry->KigyoRecNo == 0) entry->KigyoRecNo = e.Info.KigyoRecNo;
            if (entry->SinyoRecNo == 0) entry->SinyoRecNo = e.Info.SinyoRecNo;
        }
    }
}

// Reads the whole pack file, collects the pending rows it does not hold, and installs a rebuilt
// file. Nothing on disk is replaced until the new content is complete in memory.
bool AppendNewMeigaraToPack() {
    TDpacFileState& st = DpacFileState;
    const bool dpac = CurrentPackKind() == 5;
    const std::string path = CurrentPackFilePath(st.AddFname);
    const int32_t recSize = GetDayRecSize(dpac ? 5 : 3);
    std::string old;
    TPackLayoutInfo info;
    std::string error;
    // The header's sizes are checked against the limits and the file's real length before
    // anything is sized from them.
    const bool readable = ReadWholeFile(SysPath(path), old) && CheckPackLayout(old, recSize, info, error);
    const int32_t h = readable ? HighestUsedPackSlot(old, info) : 0;
    // A block is 13 bytes plus one record per day slot, the same measure PackFileSize uses.
    const std::size_t block = 13 + static_cast<std::size_t>(recSize) * static_cast<std::size_t>(info.NumQ);
    // The used blocks must lie completely within the file; one that ends early is refused.
    if (!readable || old.size() < info.FirstBlock + static_cast<std::size_t>(h) * block) {
        Message("読み取りﾌｧｲﾙにｴﾗｰがあります。");
        return false;
    }
    st.AddPrompt = dpac ? "DPACﾌｧｲﾙ書込中..." : "QPACﾌｧｲﾙ書込中...";
    // The code table follows 6 header bytes and 3 bytes per day slot, so with 100 day slots it
    // starts at byte 306.
    const std::size_t codes = 6 + 3 * static_cast<std::size_t>(info.NumQ);
    std::vector<TPackSlotEntry> added;
    for (int32_t k = 1; k <= st.PendingCount && !st.PendingMeigara.empty(); ++k) {
        TPendingMeigara& e = st.PendingMeigara[k];
        if (e.Rec.Code == 0) continue;
        // The unsigned casts give the same value range as the numbers put together from the file's
        // bytes below.
        const int32_t code = static_cast<uint16_t>(e.Rec.Code);
        const int32_t sijo = static_cast<uint8_t>(e.Info.Sijo);
        bool inFile = false;
        for (int32_t i = 0; i < h && !inFile; ++i) {
            const auto* c = reinterpret_cast<const uint8_t*>(old.data() + codes + 3 * static_cast<std::size_t>(i));
            // An entry is the code with its low byte first, then the market: bytes 0x15 and 0x05
            // give 21 + 1280 = 1301.
            inFile = (c[0] | (c[1] << 8)) == code && c[2] == sijo;
        }
        if (inFile) {
            // A code of 0 takes the row out of the pending work, as the other loops skip such
            // rows.
            e.Rec.Code = 0;
            continue;
        }
        added.push_back({code, sijo, e.Rec.Name.Str(), 0, 0});
    }
    std::string rebuilt;
    // The install is tried only if the build succeeded. The sizes come from the page, so they may
    // differ from those of the old file.
    if (!BuildAppendedPack(old, recSize, added, TextToInt(st.AddNumP), TextToInt(st.AddNumQ),
                           TextToInt(st.AddNumW), rebuilt, error) ||
        !InstallPackFile(path, rebuilt)) {
        Message("ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。");
        return false;
    }
    return true;
}

// keepOpen stays true on every early return, so the user can correct the input, and turns false
// only after the pack file was installed.
void AddNewMeigaraToPac(bool& keepOpen) {
    TDpacFileState& st = DpacFileState;
    keepOpen = true;
    const bool dpac = CurrentPackKind() == 5;
    if (st.AddFname.empty()) {
        Message(dpac ? "出力用DPAC銘柄の指定がありません。" : "出力用QPAC銘柄の指定がありません。");
        return;
    }
    // Without a first grid row there is nothing to add, and the run ends without a message.
    if (st.AddMeigaraGrid[1][1].empty()) return;
    const std::string label = dpac ? "DPAC" : "QPAC";
    const std::string& name = st.AddFname;
    const int32_t newP = TextToInt(st.AddNumP);
    const int32_t newQ = TextToInt(st.AddNumQ);
    if (st.PendingCount == 0) {
        Message("追加･変更銘柄がありません。");
        return;
    }
    // A comma or hyphen belongs to a list or range such as "Q01-Q12", while this step needs a
    // single file.
    if (name.find_first_of(",-") != std::string::npos) {
        Message("指定ﾌｧｲﾙに間違いがあります。(" + name + ")" + "\r\n" + "名前または個数 ? ");
        return;
    }
    // Counts each pending row as a new slot, even one the file may already hold: 5400 used and 20
    // pending need 5420.
    const int32_t needed = st.FileLastIssue + st.PendingCount;
    if (newP < needed) {
        Message("新しい" + label + "ﾌｧｲﾙの銘柄数が少な過ぎます。\r\n" + NumToText(static_cast<float>(needed)) +
                "以上が必要です。");
        return;
    }
    if (newP == 0 || newQ == 0 || newP > MaxNewP || newQ > MaxNewQ) {
        Message(label + "ﾌｧｲﾙ又は、各ｻｲｽﾞにｴﾗｰがあります。");
        return;
    }
    if (!ApplyNewMeigaraRows()) return;
    AddNewMeigaraSideRecords(st.PendingCount);
    if (!SaveMeigaraList(true)) return;
    // The list is already saved at this point, so a failure here leaves the issues in the list but
    // the pack file unchanged.
    if (!AppendNewMeigaraToPack()) return;
    WarningBeep();
    // Unattended runs skip the closing message, which would wait for a user.
    if (!st.AutoRun)
        ShowMsgBox("新規銘柄追加を終了しました。\r\n\r\n追加内容はQPACERR.LSTをご覧下さい。\r\n"
                   "追加した銘柄の今日のデータは追加されていません。\r\n必要により再度追加してください。\r\n"
                   "メニュー、データ、株価データ管理、株データ追加。\r\n\r\n<終り>ボタンを押してください。",
                   "", 4);
    keepOpen = false;
}

void AddFnameChange() {
    TDpacFileState& st = DpacFileState;
    // Waits for a complete name of three characters, so that half-typed names do not cause file
    // reads.
    if (st.AddFname.size() != 3) return;
    // Pack files are named in capitals ("Q03"); the folder's own case stays as it is.
    st.AddFname = UpperShortStr(st.AddFname);
    uint16_t p = 0, q = 0, w = 0;
    int32_t lastIssue = 0, usedDays = 0;
    // When the header cannot be read, the sizes shown before stay.
    if (ReadQpacHeader(CurrentPackFilePath(st.AddFname), p, q, w, lastIssue, usedDays)) {
        st.SetFileHeader(p, q, w, lastIssue, usedDays);
        st.AddNumP = std::to_string(p);
        st.AddNumQ = std::to_string(q);
        st.AddNumW = std::to_string(w);
    }
    if (st.AddInTextFname.empty())
        Message(CurrentPackKind() == 5 ? "入力用ﾃｷｽﾄﾌｧｲﾙ/DPACﾌｧｲﾙの指定がありません。"
                           : "入力用ﾃｷｽﾄﾌｧｲﾙ/QPACﾌｧｲﾙの指定がありません。");
}
