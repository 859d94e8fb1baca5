/*
 * Fills an already sized pack file with the names and codes of the issues it is to hold, without
 * touching day records. The kind, and for one case the file name, decides where the issues come
 * from: the issue list filtered by market, the long-history source files, or the USA list.
 * Whichever it is, the issues pass through one registration object, which writes block heads at
 * once but gathers the code table in memory, so the table must be written after the last issue and
 * before the file is closed. Failures end in a message or an exception caught at the outer level,
 * and give false.
 */
#include "data/pack_registration.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/pack_file_update.h"
#include "data/pack_format.h"
#include "data/text_lines.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int IndexKind = 1;
constexpr int UsaKind = 0;
constexpr int QpacKind = 3;
constexpr int IndexMarket = 5;
constexpr int32_t FirstLongHistoryCode = 1010;
constexpr int32_t LastLongHistoryCode = 9999;
constexpr uintmax_t MinLongHistorySourceBytes = 800 * 128;
// The source folder of the long-history file, in the program folder (a fixed drive folder
// has no place here).
constexpr const char* LongHistorySourceFolder = "PanData";

// The new file's block heads and code table, written as issues are registered.
class TRegistration {
public:
    // The table starts as zeros for all NumP entries, so blocks that never get an issue keep code
    // 0. The updater is held by reference and must outlive this object.
    TRegistration(TPackFileUpdater& file, const TPackLayout& layout)
        : file_(file), layout_(layout),
          codes_(static_cast<std::size_t>(PackCodeEntrySize * layout.NumP), 0) {}

    // next_ is the 1-based number of the block to be filled next, so the file is full only once it
    // has passed NumP.
    bool Full() const { return next_ > layout_.NumP; }
    int32_t Count() const { return count_; }

    // The next block gets the head; its code entry the code and market (code 0 leaves the
    // entry empty). Nothing once the file is full.
    void Add(std::string_view head, int32_t code, int32_t market, bool counted = true) {
        if (Full()) return;
        // A head shorter than the block head is padded with zero bytes, a longer one is cut.
        uint8_t bytes[PackBlockHeadSize] = {};
        std::memcpy(bytes, head.data(), std::min<std::size_t>(head.size(), PackBlockHeadSize));
        if (!file_.Write(layout_.BlockPos(next_), bytes, PackBlockHeadSize)) throw EInOutError();
        if (code != 0) {
            uint8_t* entry = &codes_[static_cast<std::size_t>(PackCodeEntrySize * (next_ - 1))];
            // The code is stored low byte first: 7203 (0x1C23) gives 0x23, then 0x1C. Block 1 has
            // its entry at offset 0, hence next_ - 1.
            entry[0] = static_cast<uint8_t>(code);
            entry[1] = static_cast<uint8_t>(code >> 8);
            entry[2] = static_cast<uint8_t>(market);
        }
        ++next_;
        // An uncounted head still uses up a block, so Count can be lower than the number of blocks
        // filled.
        if (counted) ++count_;
    }
    void AddIssue(int32_t n) {
        const TMeigaraRec& rec = MeigaraList->Rec[n];
        Add(rec.Name.View(), rec.Code, MeigaraInfo->Rec[n].Sijo);
    }
    void WriteCodeTable() {
        if (!file_.Write(layout_.CodeTablePos(), codes_.data(),
                         static_cast<int64_t>(codes_.size())))
            throw EInOutError();
    }

private:
    TPackFileUpdater& file_;
    TPackLayout layout_;
    std::vector<uint8_t> codes_;
    int64_t next_ = 1;
    int32_t count_ = 0;
};

bool IsFileAtLeast(const std::string& path, uintmax_t bytes) {
    std::error_code ec;
    const fs::path p = SysPath(path);
    // The error code has to be tested last: a failing file_size returns the largest uintmax_t
    // value, which would pass the size comparison.
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) >= bytes && !ec;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(SysPath(path), ec);
}

// Goes through the codes in ascending order, so blocks are sorted by code. A code gets a block
// only if its source file is large enough and the issue list knows it.
void RegisterLongHistory(TRegistration& reg) {
    const std::string base = JoinPath(ProgramFolder(), LongHistorySourceFolder);
    for (int32_t code = FirstLongHistoryCode; code <= LastLongHistoryCode && !reg.Full(); ++code) {
        // Integer division picks the folder by thousands: 7203 gives "7000", then "7203T.txt", or
        // "7203O.txt" if the first does not exist.
        const std::string folder = JoinPath(base, std::to_string(code / 1000 * 1000));
        std::string source = JoinPath(folder, std::to_string(code) + "T.txt");
        if (!IsFile(source)) source = JoinPath(folder, std::to_string(code) + "O.txt");
        int32_t n = 0;
        // The index is checked against the list's bounds before AddIssue uses it on both issue
        // tables.
        if (!IsFileAtLeast(source, MinLongHistorySourceBytes) ||
            !MeigaraCodeToIndex(std::to_string(code), n) || n < 1 || n > MaxMeigaraCount)
            continue;
        reg.AddIssue(n);
    }
}

bool RegisterUsaList(TRegistration& reg) {
    const std::string list = JoinPath(Settings.UsaDir.View(), "Upac.lst");
    std::vector<std::string> lines;
    if (!IsFile(list) || !ReadTextLines(list, lines)) {
        ShowMsgBox("USAフォルダーに、Upac.lstがありません。", "", 3);
        return false;
    }
    auto fields = std::make_unique<TFieldTable>();
    for (const std::string& line : lines) {
        if (reg.Full()) break;
        if (SplitFields(',', line, *fields) < 1) continue;
        const std::string head = std::string((*fields)[1]) + std::string((*fields)[3]);
        // The cut falls between characters, so a double-byte character at the end of the head is
        // not split in half. Code 0 leaves the code entry empty.
        reg.Add(CutAtCharBoundary(head, PackBlockHeadSize), 0, 0);
        PumpMessages(1);
    }
    return true;
}

}  // namespace

bool WriteMeigaraData(int32_t kind, int32_t, int32_t, const std::string& fileName,
                      const std::string& marketFilter, int32_t numP, int32_t numQ,
                      int32_t numW) {
    try {
        TPackFileUpdater file(fileName);
        if (!file.IsOpen()) {
            // Only the USA and QPAC kinds report a file that does not open; for other kinds the
            // caller just gets false.
            const char* what = kind == UsaKind ? "UPAC" : kind == QpacKind ? "QPAC" : nullptr;
            if (what)
                ShowMsgBox(std::string(what) + "ﾌｧｲﾙにエラーがありました。" + fileName +
                               " ﾌｧｲﾙ ?",
                           "", 3);
            return false;
        }
        if (!MeigaraList || !MeigaraInfo || numP <= 0 || numQ <= 0 || numW < 0)
            throw EInOutError();
        const TPackLayout layout(numP, numQ, numW, GetDayRecSize(static_cast<uint8_t>(kind)));
        // The whole layout must fit in the file before the first head is written.
        if (!file.Holds(0, layout.FileSize())) throw EInOutError();
        TRegistration reg(file, layout);
        const int32_t count = std::min(MeigaraCount, MaxMeigaraCount);

        if (kind == IndexKind) {
            // Two placeholder heads take blocks 1 and 2 with empty code entries, so the first
            // index issue lands in block 3.
            reg.Add("使用不可", 0, 0, false);
            reg.Add("使用不可", 0, 0, false);
            for (int32_t n = 1; n <= count && !reg.Full(); ++n) {
                if (MeigaraInfo->Rec[n].Sijo == IndexMarket && MeigaraList->Rec[n].Code != 0)
                    reg.AddIssue(n);
            }
            reg.WriteCodeTable();
        } else if (fileName.find("Q00") != std::string::npos) {
            // The name is tested before the USA kind, so a name containing Q00 takes this branch
            // for every kind except the index kind.
            RegisterLongHistory(reg);
            reg.WriteCodeTable();
            // Closing comes first so that the success message appears only after the close has
            // succeeded.
            if (!file.Close()) throw EInOutError();
            ShowMessage(std::to_string(reg.Count()) + "銘柄のQ00ファイルが作成されました。");
            return true;
        } else if (kind == UsaKind) {
            // These heads all carry code 0, so no code table is written here.
            if (!RegisterUsaList(reg)) return false;
        } else {
            const std::string_view filter = TrimBlanks(marketFilter);
            // The number counts only when the filter is not blank; a blank filter lets issues of
            // every market through.
            const int32_t market = TextToInt(filter);
            for (int32_t n = 1; n <= count && !reg.Full(); ++n) {
                if (MeigaraList->Rec[n].Code == 0) continue;
                if (!filter.empty() && MeigaraInfo->Rec[n].Sijo != market) continue;
                reg.AddIssue(n);
            }
            reg.WriteCodeTable();
        }
        if (!file.Close()) throw EInOutError();
        return true;
    } catch (...) {
        if (FaultClassOf(std::current_exception()) == TFaultClass::InOut)
            ShowMsgBox("WriteMeigaraDataルーチンでInOutエラーがありました。", "", 3);
        else
            ShowMsgBox("WriteMeigaraDataルーチンにエラーがありました。", "", 3);
        return false;
    }
}
