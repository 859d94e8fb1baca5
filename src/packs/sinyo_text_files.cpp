/*
 * Exports margin balances as one text file per issue. WriteMeigaraSinyoFiles settles the folder,
 * checks that the margin file opens, then walks the issue list: ReadSinyoData loads an issue into
 * the shared SinyoRec and SinyoTextOfRecord turns that record into lines. The two must run in this
 * order for each issue, because the text comes from whatever SinyoRec holds at that moment.
 */
#include "packs/sinyo_text_files.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "data/comment_panel.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/sinyo_records.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cctype>
#include <fstream>

std::string SinyoTextOfRecord() {
    std::string text;
    for (int32_t e = 1; e <= 100; ++e) {
        const TSinyoEntry& entry = SinyoRec.Entries[e];
        const std::string date = entry.Date.Str();
        // An empty date is tested first because date[0] is read next; the cast keeps isdigit
        // defined for bytes above 127.
        if (date.empty() || !std::isdigit(static_cast<unsigned char>(date[0]))) continue;
        // KaiZan goes before UriZan, the reverse of the editor's columns: KaiZan 3000 and UriZan
        // 1200 end the line with "3000,1200".
        text += date + "," + NumToText(static_cast<float>(entry.KaiZan)) + "," +
                NumToText(static_cast<float>(entry.UriZan)) + "\r\n";
    }
    return text;
}

bool WriteMeigaraSinyoFiles() {
    std::string folder = Settings.SinyoDir.Str();
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    Settings.SinyoDir = folder;
    if (Settings.SinyoDir.Empty()) {
        TMsgRequest ask;
        ask.Text = "信用ﾃﾞｰﾀ用ﾄﾞﾗｲﾌﾞの指定がありません。\r\nﾊﾟﾗﾒｰﾀ画面で登録しますか？";
        ask.Buttons = TMsgButtons::OkCancel;
        ask.Icon = TMsgIcon::Information;
        if (ShowMessageRequest(ask) == TMsgAnswer::Ok) {
            MainState.ParameterPage = 0;
            MainWindowServices().ParameterClick();
        }
        // Asked again because the parameter window can be closed without a folder having been
        // entered.
        if (Settings.SinyoDir.Empty()) {
            ShowMsgBox("信用デイレクトリーの指定がありません。", "", 3);
            return false;
        }
    }
    folder = Settings.SinyoDir.Str();
    if (!std::ifstream(SysPath(JoinPath(folder, "Sinyo.Dat")), std::ios::binary)) {
        ShowMsgBox(JoinPath(folder, "SINYO.DATファイルをオープンできません。"), "", 3);
        return false;
    }
    // The margin files are read here whether or not the chart has them in use.
    const bool wasOpen = MainState.SinyoDataOpen;
    MainState.SinyoDataOpen = true;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        // An issue whose read fails is skipped, so the text of a previously loaded record is not
        // written under its code.
        if (MeigaraInfo->Rec[i].SinyoRecNo <= 0 || !ReadSinyoData(i)) continue;
        const TMeigaraRec& issue = MeigaraList->Rec[i];
        ShowCommentPanelText(MainState.CommentPanel, clBlack, std::string(),
                             "銘柄別信用ﾌｧｲﾙ作成中..." + issue.Name.Str());
        const std::string path = JoinPath(folder, NumToText(static_cast<float>(issue.Code)) + ".txt");
        WriteFileAtomically(SysPath(path), SinyoTextOfRecord());
    }
    MainState.SinyoDataOpen = wasOpen;
    return true;
}
