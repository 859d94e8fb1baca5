/*
 * Links the entries of the issue list to the records of Kigyo.dat by code. LinkKigyoFile closes
 * the company files, reads the code and margin kind of the records into a table, lets LinkEntries
 * store record numbers in MeigaraInfo, saves the list and reopens the files. RegisterKigyoLinkHook
 * makes the same run available to other modules without progress display.
 */
#include "company/kigyo_file_link.h"

#include "chart/sign_stages.h"
#include "company/kigyo_files.h"
#include "company/kigyo_form_labels.h"
#include "core/message_box.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/record_files.h"
#include "data/system_queries.h"
#include "download/kessan_data_run.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <string>
#include <vector>

namespace {

struct TLinkRecord {
    int16_t Code;
    int16_t SinyoKind;
};

// The code and margin kind of each record from the first on; false on a read error.
bool ReadLinkTable(const TRecordFile& file, std::vector<TLinkRecord>& table) {
    TKigyoRec rec;
    // Record numbers start at 1, so record n stands at table index n - 1. Records beyond the limit
    // are ignored without an error.
    for (int32_t n = 1; n <= MaxLinkedKigyoRecords; ++n) {
        const TRecordReadResult result = file.ReadRecord(n, &rec);
        if (result == TRecordReadResult::PastEnd) return true;
        if (result != TRecordReadResult::Ok) return false;
        table.push_back({rec.Code, rec.SinyoKind});
    }
    return true;
}

void LinkEntries(const std::vector<TLinkRecord>& table, bool quiet) {
    // The first record of each code, by code + 32768; entries with one code share it.
    std::vector<int32_t> recNoOfCode(65536, 0);
    // Runs backwards so that the lowest record number is written last and wins: for a code in
    // records 3 and 8, 8 is stored first and then replaced by 3.
    for (std::size_t n = table.size(); n > 0; --n)
        recNoOfCode[static_cast<std::size_t>(table[n - 1].Code + 32768)] = static_cast<int32_t>(n);
    for (int32_t j = 1; j <= MaxMeigaraCount; ++j) {
        const int16_t code = MeigaraList->Rec[j].Code;
        if (code == 0) continue;
        TMeigaraInfoRec& info = MeigaraInfo->Rec[j];
        // A code without a record gets 0, which removes an earlier link, while its margin kind
        // stays as it was.
        info.KigyoRecNo = recNoOfCode[static_cast<std::size_t>(code + 32768)];
        if (info.KigyoRecNo > 0) info.TaishakuKind = table[static_cast<std::size_t>(info.KigyoRecNo - 1)].SinyoKind;
        if (!quiet) ShowKigyoLabel(TKigyoLabel::LinkPrompt2, "Code=" + std::to_string(code));
    }
}

}  // namespace

void LinkKigyoFile(bool quiet, bool& keepOpen) {
    keepOpen = false;
    if (Settings.DataKind < 3 || Settings.DataKind > 5) return;
    // Stays true on the early returns below, where the company files are left closed; only a run
    // that reaches the reopening sets it back to false.
    keepOpen = true;
    CloseKigyoFiles();
    const std::string path = JoinPath(Settings.GyosekiDir.View(), "Kigyo.dat");
    if (!RecordFileExists(path)) {
        ShowMsgBox("KIGYO.DATﾌｧｲﾙがありません。\r\n作成後実行して下さい。", "", 3);
        return;
    }
    if (!quiet) ShowKigyoLabel(TKigyoLabel::LinkPrompt1, "企業、決算ﾌｧｲﾙへﾘﾝｸ中...");
    TRecordFile file(sizeof(TKigyoRec));
    if (!file.Open(path, false)) {
        ShowMsgBox("企業、決算ﾌｧｲﾙにｴﾗｰがあります。\r\nﾁｪｯｸ願います。 ", "", 3);
        return;
    }
    std::vector<TLinkRecord> table;
    // The table is complete before any entry is changed, so a read error leaves the issue list as
    // it was. The files are reopened in that case too.
    if (ReadLinkTable(file, table)) {
        LinkEntries(table, quiet);
        SaveMeigaraList(false);
        if (!quiet) ShowMsgBox("KIGYO.DATﾌｧｲﾙのﾘﾝｸが終了しました。", "", 2);
    } else {
        ShowMsgBox("Kigyo.Datとリンク中、エラーが起こりました。\r\nリンクは出来ませんでした。", "", 1);
    }
    if (!quiet) MainState.KigyoDataOpen = true;
    file.Close();

    const std::string date = GetFileDateText(path);
    // Accepts only an eight-character date from the year 2000 on; otherwise the stored date and
    // the pending flag stay.
    if (date.size() == 8 && TextToInt(date.substr(0, 4)) > 1999) {
        Settings.DateOfKigyoFile = date;
        if (!quiet) MainState.KigyoLinkPending = false;
    }
    ReopenKigyoFiles();
    // Read again because the current issue's record number may have changed.
    ReadKigyoData(MainState.MeigaraIndex, 1);
    keepOpen = false;
}

void RegisterKigyoLinkHook() {
    // The issue is read once more by its own index, since LinkKigyoFile reloads the one in
    // MainState.MeigaraIndex. Error messages appear even in the quiet run.
    SetKigyoLinkHook([](int32_t issueIndex) {
        bool keepOpen = false;
        LinkKigyoFile(true, keepOpen);
        ReadKigyoData(issueIndex, 1);
    });
    SetKessanLinkHook([] {
        bool keepOpen = false;
        LinkKigyoFile(true, keepOpen);
    });
}
