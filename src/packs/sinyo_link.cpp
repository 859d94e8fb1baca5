#include "packs/sinyo_link.h"

#include "core/message_box.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/sinyo_code_table.h"
#include "data/record_files.h"
#include "data/sinyo_records.h"
#include "data/system_queries.h"
#include "packs/dpac_form_state.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLinkedRecords = 8000;

// Codes of the first records of Sinyo.DAT into SinyoCodeTable (entry n for record n); the
// number of records read, -1 when the file cannot be opened or read. The records are read
// in one go: a record at a time would cost a system call each.
int32_t ReadSinyoCodes(const std::string& path) {
    std::FILE* file = std::fopen(SysPath(path).c_str(), "rb");
    if (!file) return -1;
    constexpr std::size_t kSize = sizeof(TSinyoRec);
    std::vector<char> bytes(kSize * kLinkedRecords);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) return -1;
    const int32_t records = static_cast<int32_t>(got / kSize);  // a torn tail does not count
    for (int32_t n = 0; n < records; ++n) {
        int16_t code;
        std::memcpy(&code, bytes.data() + static_cast<std::size_t>(n) * kSize + offsetof(TSinyoRec, Code), sizeof code);
        SinyoCodeTable->Entry[n + 1] = code;
    }
    return records;
}

// Gives each issue the first record with its code; the number of issues linked.
int32_t LinkIssues(int32_t records, bool quiet) {
    // The first record of each code, by code + 32768, and the first issue of each code.
    std::vector<int32_t> recNoOfCode(65536, 0);
    for (int32_t n = records; n >= 1; --n)
        recNoOfCode[static_cast<std::size_t>(SinyoCodeTable->Entry[n] + 32768) & 0xFFFF] = n;
    std::vector<int32_t> firstIssue(65536, 0);
    int32_t count = 0;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const int16_t code = MeigaraList->Rec[i].Code;
        if (code == 0) continue;
        TMeigaraInfoRec& info = MeigaraInfo->Rec[i];
        info.SinyoRecNo = 0;
        info.TaishakuKind = 0;
        const std::size_t key = static_cast<std::size_t>(code + 32768);
        if (firstIssue[key] != 0) {
            info.SinyoRecNo = MeigaraInfo->Rec[firstIssue[key]].SinyoRecNo;
        } else {
            firstIssue[key] = i;
            info.SinyoRecNo = recNoOfCode[key];
            if (info.SinyoRecNo > 0 && info.TaishakuKind == 0) info.TaishakuKind = 1;  // 信用
        }
        if (info.SinyoRecNo > 0) ++count;
        if (!quiet) DpacFormState.LinkPrompt2 = "Code=" + std::to_string(code);
    }
    return count;
}

void ClearCodeTable() { ClearBlock(*SinyoCodeTable); }

}  // namespace

bool StoreSinyoFileDate() {
    const std::string path = JoinPath(Settings.SinyoDir.View(), "sinyo.dat");
    if (!RecordFileExists(path)) return false;
    const std::string date = GetFileDateText(path);
    if (date.size() != 8 || TextToInt(date.substr(0, 4)) < 2000) return false;
    Settings.DateOfSinyoFile = date;
    return true;
}

void LinkSinyoFile(bool quiet, uint8_t& done) {
    done = 0;
    if (Settings.DataKind < 3 || Settings.DataKind > 5) return;
    if (!MainState.SinyoDataOpen) {
        ShowMsgBox("SINYO.DATﾌｧｲﾙがありません。\r\n作成後実行して下さい。", "", 3);
        return;
    }
    done = 1;
    ClearCodeTable();
    const std::string folder(Settings.SinyoDir.View());
    const int32_t records = ReadSinyoCodes(JoinPath(folder, "Sinyo.DAT"));
    if (records < 0) {
        ClearCodeTable();
        ShowMsgBox("信用残ファイルがないかエラーがあります。(" + folder + "\\sinyo.dat" + ")", "", 3);
        return;
    }
    const int32_t count = LinkIssues(records, quiet);
    SaveMeigaraList(false);
    if (!quiet) {
        MainState.SinyoDataOpen = true;
        DpacFormState.LinkPrompt2.clear();
    }
    ClearCodeTable();
    if (StoreSinyoFileDate()) MainState.SinyoLinkPending = false;
    ShowMsgBox("銘柄ﾘｽﾄと信用ﾃﾞｰﾀをリンクしました。[計" + std::to_string(count) + "銘柄]", "", 2);
}
