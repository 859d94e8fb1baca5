/*
 * Brings one day file into a pack by patching a copy in memory and replacing the file at the end.
 * Control runs from the pack header and full read, through the day file's date and its slot, to a
 * loop that feeds each line to the patch object. Every refusal before the install just drops the
 * buffer, so the disk needs no undoing. Error lines, ranking state and the advance/decline series
 * follow only after the install has succeeded. The run's state is shared through KabukaDataState,
 * Settings and MainState, under one import lock.
 */
#include "download/day_import.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/day_file_reader.h"
#include "data/pack_series.h"
#include "data/rankings.h"
#include "data/text_series_files.h"
#include "data/toraku_ratio_update.h"
#include "download/kabuka_data_state.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <filesystem>
#include <mutex>

namespace {

const char* PackKindName(int32_t kind) { return kind == 5 ? "DPAC" : "QPAC"; }

// "yy/m/d" of the slot messages.
std::string ShortDate(const TDayDate& date) {
    // Month and day come from the numbers, so they carry no leading zero: 5 January 2024 reads
    // 24/1/5.
    return date.Yymmdd.substr(0, 2) + "/" + std::to_string(date.Month) + "/" +
           std::to_string(date.Day);
}

void AppendErrorLine(const std::string& line) {
    // With no error list open the line is dropped and NewIssueCount stays as it was, so the count
    // matches the lines handed to the file.
    if (!KabukaDataState.ErrListFile) return;
    const std::string text = line + "\r\n";
    std::fwrite(text.data(), 1, text.size(), KabukaDataState.ErrListFile);
    ++KabukaDataState.NewIssueCount;
}

// The advance/decline series of the text folder.
void UpdateAdvanceDecline(int32_t source, const TDayDate& date) {
    InsertNeagariRow(date);
    if (!Settings.UseTorakuRatioFlag) return;
    const std::string yyyymmdd = date.Yyyymmdd();
    const std::string dayFolder = KabukaDataState.DayFolder;
    switch (source) {
    case 1:
        UpdateTorakuRatioCsv(1, dayFolder, "", "txt", yyyymmdd);
        break;
    case 2:
    case 3:
        // The update takes the full date; the file's own name holds only six digits.
        UpdateTorakuRatioCsv(source, dayFolder, source == 2 ? "T" : "D", "csv", yyyymmdd);
        break;
    case 4:
        InsertNeagariRow(date);
        break;
    case 5:
    case 6:
        // Sources 5 and 6 take the ratio from the RankSum counts instead of a day file. The test
        // keeps the division away from zero, and a day without falling issues adds no row. With
        // 1200 up and 800 down the last column is 1200 / 800 * 100 = 150.
        if (RankSum.Down[0] >= 1) {
            const float up = static_cast<float>(RankSum.Up[0]);
            const float down = static_cast<float>(RankSum.Down[0]);
            InsertTextDataRow(Settings.TextDir.Str(), "騰落ﾚｼｵ.csv",
                              date.Yymmdd + "," + NumToText(up) + "," + NumToText(down) + "," +
                                  NumToText(up / down * 100));
        }
        break;
    default:
        break;
    }
}

// The caller must hold DayImportMutex. Ranking date and menu entries are switched off first and
// come back only after the install, so any early return leaves them off.
bool ImportLocked(const std::string& fileName, std::string& errorText, bool showFullMessage) {
    TKabukaDataState& st = KabukaDataState;
    const int32_t kind = Settings.DataKind;
    Settings.RankingDate = "";
    st.PackFullFlag = false;
    MainState.mnRankingEnabled = false;
    MainState.pmWideRankingEnabled = false;
    if (kind != 3 && kind != 5) return false;

    // The chosen name is kept in the shared state, so later imports go to the same pack until
    // PackFileName is emptied or changed.
    if (st.PackFileName.empty()) {
        int32_t count = 0;
        std::string name;
        ExpandPackList(kind == 5 ? Settings.DpacDayFile.View() : Settings.QpacDayFile.View(), 0,
                       count, name);
        st.PackFileName = name;
        if (st.PackFileName.empty()) return false;
    }
    const std::string packPath = JoinPath(
        kind == 5 ? Settings.DpacDir.Str() : Settings.QpacDir.Str(), st.PackFileName);
    TPackHeader header{};
    int32_t usedDays = 0;
    if (!CheckPackFileOpen(packPath, kind, header, usedDays, errorText)) return false;

    std::string contents;
    const TPackLayout layout(header, GetDayRecSize(static_cast<uint8_t>(kind)));
    // The earlier check looked at the header only. Here the whole file must be at least as long as
    // its own header implies, since the patching works at offsets derived from that layout; a
    // longer file is accepted.
    if (!ReadWholeFile(SysPath(packPath), contents) ||
        static_cast<int64_t>(contents.size()) < layout.FileSize() ||
        layout.BlockSize() > PackBlockBufferSize) {
        st.RunMessage = std::string(PackKindName(kind)) + "ファイルがオープン出来ません。";
        return false;
    }
    st.PackNumP = header.NumP;
    st.PackNumQ = header.NumQ;
    st.PackNumW = header.NumW;
    ShowRunStatus(0, "データ書込中...");

    const int32_t source = st.SourceNo;
    const std::string dayPath = JoinPath(st.DayFolder, fileName);
    std::error_code ec;
    TDayFileReader reader;
    // This comes before ClearDayRankings, so a missing or unreadable day file leaves the previous
    // ranking data uncleared. The error_code form keeps a bad path from throwing.
    if (!std::filesystem::is_regular_file(SysPath(dayPath), ec) || !reader.Open(source, dayPath)) {
        // No day file is no trading day: the pack stays as it is.
        st.RunMessage = "指定のファイルをオープン出来ません。\r\n" + fileName;
        return false;
    }
    ClearDayRankings();
    ShowRunStatus(0, fileName);
    TDayDate date;
    if (!ParseDayDate(DayFileDate(source, fileName), date)) {
        const std::string digits = DayFileDate(source, fileName);
        // For the message only: a six-digit date gets its first two digits replaced by the full
        // year, any other length gets "20" put in front.
        st.RunMessage = "日付に誤りがあります。(" +
                        (digits.size() == 6 ? std::to_string(DayFileYear(digits)) + digits.substr(2)
                                            : std::string("20") + digits) +
                        ") ?";
        return false;
    }

    // The date slot: the first free one or the date's own.
    int32_t slot = 0;
    // A slot must be settled before any issue is written, because the patch object needs its
    // number. Both refusals leave through return with the pack file untouched.
    switch (TakeDateSlot(contents, layout, date, slot)) {
    case TDateSlot::NoRoom:
        st.RunMessage = "該当日付データ又は空きがありません。\r\n日付=" + ShortDate(date);
        return false;
    case TDateSlot::Older:
        st.RunMessage = "最終日付より古く、且つ該当日付データがありません。\r\n日付=" + ShortDate(date);
        return false;
    case TDateSlot::Taken:
        break;
    }

    TDayWriterPolicy policy;
    policy.Mode = TDayWriterMode::Import;
    policy.DayFileName = fileName;
    policy.KetFile = KetFileOfSource(Settings.AutoDataSourceNo);
    policy.ErrorLine = AppendErrorLine;
    // The patch works on the same contents buffer that is installed below, so the buffer must stay
    // alive and in place until the loop is done.
    TDayPackPatch import(kind, contents, header, usedDays, date, slot, std::move(policy));
    TDayLine line;
    int32_t count = 0;
    while (reader.Next(line)) {
        // Counts every line the reader delivers, new listings included, and refreshes the status
        // at 100, 200 and so on.
        if (++count % 100 == 0) ShowRunStatus(0, fileName + "   " + std::to_string(count));
        // A new listing has no issue record to write, so it only yields an error line. That line
        // is built now, because the reader reuses the line object, and captured by value.
        // Deferring it means a failed install neither writes it nor raises NewIssueCount.
        if (line.Kind == TDayLineKind::NewListing) {
            const std::string errorLine =
                line.Code.substr(0, 4) +
                (source == 2 && !line.Name.empty() ? FixedWidthName(line.Name, 10)
                                                   : std::string("新規上場  ")) +
                "  " + std::to_string(line.Sijo) + "  " + fileName + " " + SijoLabelText(line.Sijo) +
                " がありません。 ";
            import.Defer([errorLine] { AppendErrorLine(errorLine); });
            continue;
        }
        import.WriteIssueDay(line);
    }

    if (import.TookLastSlot()) st.PackFullFlag = true;
    // Appended, so text already in RunMessage is kept in front of the notes.
    st.RunMessage += import.Notes();
    // The point of no return: until here nothing on disk has changed. On failure PackFullFlag is
    // taken back, since the last slot was filled only in memory.
    if (!InstallPackFile(packPath, contents)) {
        errorText = std::string(PackKindName(kind)) + "4本値の書き込みが出来ません。";
        st.RunMessage = errorText;
        st.PackFullFlag = false;
        return false;
    }
    import.RunDeferred();
    Settings.RankingDate = date.Yymmdd;
    MainState.mnRankingEnabled = true;
    MainState.pmWideRankingEnabled = true;
    MainState.mnRankingCaption = "今日の株価ランキング(" + date.Yymmdd + ")";

    UpdateAdvanceDecline(source, date);
    if (MainState.AutoDataGetMode == 0 && st.PackFullFlag && showFullMessage) {
        WarningBeep();
        ShowMsgBox("今日でデータ枠が一杯になりました。\r\n\r\nメニューのデータ、データファイル管理のファイル作成(QPAC)で、\r\n新しいQPACデータファイルを作成してください。\r\nあるいは、QuelbaのHPからDLしてください。\r\n\r\nファイルの切替でランキングは２日間表示されません。",
                   "", 1);
    }
    return true;
}

}  // namespace

// Fails in two ways, an unreadable header or a P or Q of 0, each with its own box but the same
// errorText. A NumW of 0 passes. The last issue slot is read only because the header call returns
// it.
bool CheckPackFileOpen(const std::string& path, int32_t kind, TPackHeader& header,
                       int32_t& usedDays, std::string& errorText) {
    int32_t lastIssueSlot = 0;
    usedDays = 0;
    const bool read =
        ReadQpacHeader(path, header.NumP, header.NumQ, header.NumW, lastIssueSlot, usedDays);
    if (read && header.NumP != 0 && header.NumQ != 0) return true;
    if (!read)
        ShowMsgBox("ﾊﾟﾗﾒｰﾀに設定のDataﾌｧｲﾙがｵｰﾌﾟﾝ出来ません。!! \r\n" + path + "ﾌｧｲﾙ ? " +
                       "\r\n" + "ﾊﾟﾗﾒｰﾀ画面でDataﾌｧｲﾙを確認して下さい。",
                   "", 3);
    else
        ShowMsgBox("銘柄数、設定ﾃﾞｰﾀ数がｾﾞﾛです", "", 3);
    errorText = std::string(PackKindName(kind)) + "ファイルに異常があります。";
    return false;
}

bool ImportDayFile(const std::string& fileName, std::string& errorText, bool showFullMessage) {
    // The mutex is not recursive, so nothing reached from ImportLocked, its message box included,
    // may call ImportDayFile again on this thread.
    std::lock_guard<std::mutex> lock(DayImportMutex());
    return ImportLocked(fileName, errorText, showFullMessage);
}

std::string KetFileOfSource(int32_t source) {
    switch (source) {
    case 1: return "DataDot.ket";
    case 2: return "AllIssuesCsv.ket";
    case 3: return "kabujoho.ket";
    case 4: return "DayFileSite.ket";
    case 5:
    case 6: return "Yahoo.ket";
    default: return "";
    }
}
