/*
 * Runs one daily price acquisition, started by a button or the unattended run through
 * DoKabuBtnClick. PrepareRun checks the settings and clears the change lists. Then either the
 * installed margin step runs, or the grid's dates go into the date tables and RunPriceSteps drives
 * RunDayAcquisition in one or two passes. CloseRun follows unless the run was refused earlier. The
 * steps hand data on through KabukaDataState, so the lists must be cleared and the date counts set
 * before the passes use them. InstallDailyRun must be called before the window's slot can start a
 * run.
 */
#include "download/daily_run.h"

#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/archive_extract.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sihyo_table.h"
#include "data/system_queries.h"
#include "data/text_lines.h"
#include "download/day_acquisition.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/price_history.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr TColor kBlack = 0x000000;
// 200 seconds. PrepareRun raises a shorter time-out setting to this and leaves a longer one as it
// is; the raised value stays in Settings after the run.
constexpr int32_t kRunTimeoutMiliSec = 200000;
// The paid vendor's name as the source list shows it.
constexpr const char* kVendorName = "ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑ";
constexpr const char* kNewListingName = "新規上場";

// The callable sits in a function-local static, so it is built on first use. It stays empty until
// InstallDailyRun fills it, and PrepareRun tests for that before the call.
std::function<void(const std::string&)>& KetaReader() {
    static std::function<void(const std::string&)> reader;
    return reader;
}

std::function<void(bool, bool)>& SinyoStep() {
    static std::function<void(bool, bool)> step;
    return step;
}

// Messages sent through here are dropped in the unattended run; the direct ShowMsgBox calls of
// this code appear in both modes.
void ErrorBox(bool interactive, const std::string& text) {
    if (interactive) ShowMsgBox(text, "", 1);
}

std::string DataFile(const char* name) { return JoinPath(Settings.DataDir.View(), name); }

// The error-code form of remove does not throw when the file is missing or cannot be deleted, and
// the caller is not told.
void RemoveDataFile(const char* name) {
    std::error_code ec;
    fs::remove(SysPath(DataFile(name)), ec);
}

// A field that goes into one of the run's comma-separated lists: no "," and no line
// break (trail bytes of CP932 are never these bytes).
std::string ListField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',' && c != '\r' && c != '\n') out += c;
    return out;
}

// Each CR and each LF becomes one blank, so CR LF gives two and the length does not change. It
// keeps a change entry on one line of ChgList.txt.
std::string NoLineBreaks(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// The column-layout file of each source 1..7 (none for 4 and 7).
const char* KetaFileOfSource(int32_t source) {
    // The number is used as an index without a check, so the caller must have limited it to 1..7,
    // as PrepareRun does. An empty name means there is no layout to read.
    static const char* const names[] = {"datadot.ket", "mujinzo.ket", "kabujoho.ket", "",
                                        "yahoo.ket",   "yahoo.ket",   ""};
    return names[source - 1];
}

// Steps 1 to 10: false when the run ends here.
bool PrepareRun(bool interactive) {
    TKabukaDataState& st = KabukaDataState;
    TKabukaDataView& v = KabukaDataView;
    st.SourceNo = Settings.AutoDataSourceNo;
    // item counts from 0 and SourceNo from 1, so item 4 is source 5 and item 6 is source 7.
    // Outside a developer run both are refused here; source 6 gets through and is turned away with
    // a beep by RunDayAcquisition.
    const int32_t item = st.SourceNo - 1;
    if (item == 4) ShowConnectStatus(kBlack, "Yahooデータは当日株価のみです");
    if (!IsDeveloperRun()) {
        if (item == 4) {
            ShowMsgBox("工事中です。。", "", 1);
            return false;
        }
        if (item >= 6) {
            ShowMsgBox("選択できません。", "", 1);
            return false;
        }
    }
    st.LastFetchName.clear();
    // The run works on data kind 3. Another kind is switched first, and a false answer from the
    // switch ends the run.
    if (Settings.DataKind != 3 && !ChangeDataKind(3, Settings.AshiKind)) return false;
    if (interactive) {
        const int32_t shown = MainState.MeigaraIndex;
        // The range test has to come first, since an index below 1 or above MaxMeigaraCount has no
        // record to look at.
        if (shown >= 1 && shown <= MaxMeigaraCount && MeigaraList->Rec[shown].Haishi == 1) {
            ShowMsgBox("上場廃止銘柄表示中はデータ追加出来ません", "", 1);
            return false;
        }
    }
    // Full means used equals slots, for example 300 of 300. A slot count of 0 is left out, because
    // 0 used of 0 would otherwise count as full.
    if (st.DateRowCount > 0 && st.PackDaySlots != 0 && st.PackDaySlots == st.PackDaysUsed) {
        WarningBeep();
        ErrorBox(interactive, "データファイルが一杯です。\r\n\r\nＨＰから新しいファイル(K**)をＤＬして下さい。");
        return false;
    }

    if (Settings.TimeoutMiliSec < kRunTimeoutMiliSec) Settings.TimeoutMiliSec = kRunTimeoutMiliSec;
    Settings.ToshiKanriDate = "";
    LoadSihyoTable();
    for (TStringList* list : {&st.ChangeLog, &st.IpoChanges, &st.DelistChanges, &st.UnitChanges,
                              &st.NameChanges, &st.SplitChanges, &st.OtherChanges, &st.SpareList})
        list->Clear();
    RemoveDataFile("AutoErr.Lst");

    // The RAR day files of source 4 are read by the built-in archive reader.
    if (st.SourceNo == 4 && !ArchiveReaderReadsRar()) {
        ShowMsgBox("解凍に必要なアプリ(7z.exe&7z.dll)が見つかりません。\r\nverup.exeを実行してください。", "", 1);
        return false;
    }
    if (st.SourceNo < 1 || st.SourceNo > 7) return false;
    const std::string keta = KetaFileOfSource(st.SourceNo);
    if (!keta.empty() && KetaReader()) KetaReader()(JoinPath(ProgramFolder(), keta));

    // Only two blank fields stop the run; one filled field is enough to pass. The unattended run
    // skips this test.
    if (interactive && Settings.UseProxy && TrimBlanks(v.ProxyName).empty() && TrimBlanks(v.ProxyPort).empty()) {
        ShowMsgBox("プロクシ使用の設定内容が不足です。", "", 1);
        return false;
    }
    // Each request of the run takes the time-out and the proxy from the settings.
    ShowRunStatus(kBlack, "接続中...");
    if (Settings.UseProxy) {
        Settings.ProxyName = v.ProxyName;
        Settings.ProxyPort = v.ProxyPort.substr(0, 10);
    }
    return true;
}

// Step 12 a: the grid's dates into the tables (at most DailyRunMaxDates).
void TakeGridDates(bool stockOnly) {
    TKabukaDataState& st = KabukaDataState;
    TKabukaDataView& v = KabukaDataView;
    v.CurrentPage = 0;
    KabukaDataServices().ShowView();
    std::vector<std::string> dates;
    int32_t filled = 0;
    // Blank cells are skipped, so the dates close up: blank, 20240305, blank, 20240306 gives two
    // rows. Rows over the limit are counted but not stored; 35 filled cells give 32 dates and a
    // message about 3 rows from the 33rd on.
    for (const std::string& cell : v.AddFnameGrid) {
        const std::string_view text = TrimBlanks(cell);
        if (text.empty()) continue;
        ++filled;
        if (static_cast<int32_t>(dates.size()) < DailyRunMaxDates) dates.emplace_back(text.substr(0, 8));
    }
    const int32_t n = static_cast<int32_t>(dates.size());
    // dates counts from 0, the tables from 1. Rows after n keep their old text, so readers must go
    // by the count.
    auto copyInto = [&dates, n](TRangeArray<std::string, 1, 32>& rows, int32_t& count) {
        for (int32_t i = 1; i <= n; ++i) rows[i] = dates[static_cast<std::size_t>(i - 1)];
        count = n;
    };
    // Only a table that already has rows is refilled, and UsaDateRows gets the dates only when
    // DateRows has none. An empty grid sets the chosen count to 0.
    if (st.DateRowCount > 0) copyInto(st.DateRows, st.DateRowCount);
    else if (st.UsaDateCount > 0) copyInto(st.UsaDateRows, st.UsaDateCount);
    if (!stockOnly && st.TextDateCount > 0) copyInto(st.TextDateRows, st.TextDateCount);
    if (filled > DailyRunMaxDates)
        ShowRunStatus(kBlack, "日付は" + std::to_string(DailyRunMaxDates) + "件までです。" +
                                  std::to_string(DailyRunMaxDates + 1) + "件目以降(" +
                                  std::to_string(filled - DailyRunMaxDates) + "件)は取得しません。");
}

// Step 12 c: exchange rates, futures history and the text series.
void FetchTextSide() {
    TKabukaDataState& st = KabukaDataState;
    // Two separate try blocks: a failed exchange-rate fetch does not keep the futures step from
    // running, while a failure in the futures step also drops the text series. Neither is
    // reported, and the price steps follow in both cases.
    try {
        RunKabukaSlot(TKabukaRunSlot::FetchFxSince, "DoKabuBtn");
    } catch (...) {
    }
    try {
        RunKabukaSlot(TKabukaRunSlot::FetchAllFuturesHistory, "DoKabuBtn");
        if (st.TextDateCount > 0) {
            // A list that is already filled is kept; the file is read only when there is none.
            if (st.TextSeriesList.Empty()) {
                std::vector<std::string> lines;
                if (ReadTextLines(JoinPath(ProgramFolder(), "textfile.lst"), lines))
                    for (const std::string& line : lines) st.TextSeriesList.Add(line);
            }
            UpdateYahooTextSeries(st.TextDateRows[1].substr(0, 8));
        }
    } catch (...) {
    }
}

// One "AutoErr.Lst" line of an error-list line, and the matching change-list entry.
std::string AutoErrLine(const std::string& errLine, int32_t source, bool& unconfirmedNames) {
    // The error line has fixed columns: bytes 0 to 3 the code, 4 to 13 the name, 16 the market.
    // With source 2 and no IpoList match, "1234ABCDEFGHIJ  T" becomes
    // "1234,,,1,T,,ABCDEFGHIJ,ABCDEFGHIJ"; with source 1 both names are kNewListingName. The
    // length tests keep substr from throwing on a short line.
    TKabukaDataState& st = KabukaDataState;
    const std::string code = ListField(errLine.substr(0, 4));
    const std::string rawName = errLine.size() > 4 ? errLine.substr(4, 10) : std::string();
    const std::string name = ListField(TrimBlanks(rawName));
    const std::string market = errLine.size() > 16 ? ListField(errLine.substr(16, 1)) : std::string();
    int32_t index = -1;
    auto fields = std::make_unique<TFieldTable>();
    // An empty IpoList also answers true, so index >= 0 is the real sign of a hit. The fixed 1 in
    // the third field equals the market that was matched.
    if (FindIpoListLine(1, code, index, *fields) && index >= 0) {
        const auto f = [&fields](int k) { return ListField((*fields)[k]); };
        st.IpoChanges.Add(code + " " + f(6) + " " + f(4));
        return code + "," + f(2) + ",1," + f(4) + "," + f(5) + "," + f(6) + "," + f(7) + "," + f(8);
    }
    st.IpoChanges.Add(code + " " + ListField(rawName));
    switch (source) {
    case 1:
    case 5:
    case 6:
        unconfirmedNames = true;
        return code + ",,,1," + market + ",," + kNewListingName + "," + kNewListingName;
    case 2:
    case 3:
    case 4: return code + ",,,1," + market + ",," + name + "," + name;
    default: return code;
    }
}

}  // namespace

// Step 12 e 4.
bool RewriteAutoErrList(bool& unconfirmedNames) {
    // The flag is only ever raised in here, so the caller has to start it at false. An error list
    // of blank lines alone still leads to a write.
    std::vector<std::string> errLines;
    if (!ReadTextLines(DataFile("QpacErr.lst"), errLines)) return false;
    std::vector<std::string> out;
    for (const std::string& line : errLines) {
        if (TrimBlanks(line).empty()) continue;
        out.push_back(AutoErrLine(line, KabukaDataState.SourceNo, unconfirmedNames));
    }
    return WriteFileAtomically(SysPath(DataFile("AutoErr.Lst")), JoinTextLines(out));
}

// Step 12 e 5.
void ShowDailyRunChangeList(bool unconfirmedNames) {
    TKabukaDataState& st = KabukaDataState;
    struct TSection {
        const TStringList* List;
        const char* Heading;
    };
    const TSection sections[] = {{&st.NameChanges, "＜称号変更＞"},
                                 {&st.DelistChanges, "＜上場廃止＞"},
                                 {&st.UnitChanges, "＜単位株変更＞"},
                                 {&st.SplitChanges, "＜株式分割＞"},
                                 {&st.IpoChanges, "＜ＩＰＯ銘柄＞"}};
    // The log is rebuilt from nothing, so a second call does not double the sections.
    st.ChangeLog.Clear();
    for (const TSection& s : sections) {
        if (s.List->Empty()) continue;
        st.ChangeLog.Add("");
        st.ChangeLog.Add(s.Heading);
        st.ChangeLog.Add("");
        for (const std::string& line : s.List->Lines) st.ChangeLog.Add(NoLineBreaks(line));
    }
    if (unconfirmedNames)
        for (const char* line : {"", "------------------＜注＞------------------",
                                 "銘柄名が確定していない銘柄があります。",
                                 "<新規上場>とある銘柄名をYahooで調べ、",
                                 "Kabu.lstをメモメモ帳などで直接変更してください。",
                                 "(エクセルでの変更は不可です)",
                                 "あるいは、Quelba.lzhへも随時同梱しています。",
                                 " 少し、時間を置いて、Verupを実行してください。",
                                 "------------------------------------------"})
            st.ChangeLog.Add(line);
    WriteFileAtomically(SysPath(DataFile("ChgList.txt")), JoinTextLines(st.ChangeLog.Lines));
    // The mode has to be set before the modal call, which returns only when the window closes. The
    // window opens even if ChgList.txt could not be written.
    st.SubFormMode = 2;
    ShowModalForm("TKabukaDataSubForm");
}

namespace {

bool AnyChanges() {
    // OtherChanges and SpareList do not count, as they have no section in the change list.
    const TKabukaDataState& st = KabukaDataState;
    return !st.IpoChanges.Empty() || !st.DelistChanges.Empty() || !st.UnitChanges.Empty() ||
           !st.NameChanges.Empty() || !st.SplitChanges.Empty();
}

// The issues still missing after the second pass, read from the error list.
void ReportMissingIssues(bool interactive) {
    TKabukaDataState& st = KabukaDataState;
    st.ErrListPath = DataFile("QPACERR.LST");
    std::string joined;
    std::vector<std::string> lines;
    if (ReadTextLines(st.ErrListPath, lines))
        for (const std::string& line : lines) joined += "\r\n" + line;
    ErrorBox(interactive, "新規銘柄の一部が追加が出来ませんでした(QpacErr.lst)。\r\n"
                          "再度自動追加を実行してみてください。\r\n" + joined);
}

bool UnattendedSwitch() {
    // This looks at the start-up parameter itself, while interactive comes from AutoDataGetMode;
    // RunPriceSteps uses both.
    const auto& params = CommandLineParams();
    return !params.empty() && params.front() == "autodataget";
}

// Step 12 d and e; false when the run ends without its closing steps.
bool RunPriceSteps(bool stockOnly, bool interactive) {
    TKabukaDataState& st = KabukaDataState;
    if (st.SourceNo == 1 && (Settings.DataDotComUserId.View().empty() || Settings.DataDotComPassword.View().empty())) {
        ShowMsgBox(std::string(kVendorName) + "へのｱｸｾｽは、ID、ﾊﾟｽﾜｰﾄﾞの設定が必要です。", "", 1);
        return false;
    }
    bool firstPass = true;
    // At most two rounds. If the first meets new issues and no stop condition holds, the
    // management window opens and a second round runs with firstPass false. With NewIssueCount 3
    // and then 1, the user gets the window, the second pass and a message listing what is left.
    try {
        while (true) {
            RunDayAcquisition(firstPass, stockOnly);
            bool unconfirmedNames = false;
            if (!firstPass && st.NewIssueCount > 0) ReportMissingIssues(interactive);
            // The rewrite comes before the change list is shown, because it adds to IpoChanges and
            // may raise unconfirmedNames, and both shape that list.
            if (firstPass && Settings.AddMeigaraAfterDpacFlag && st.NewIssueCount != 0 && !st.IpoList.Empty())
                RewriteAutoErrList(unconfirmedNames);
            if (!stockOnly && interactive && firstPass && AnyChanges()) ShowDailyRunChangeList(unconfirmedNames);
            MainState.DpacFilePage = 2;
            if (UnattendedSwitch() || stockOnly || !firstPass || st.NewIssueCount == 0) break;
            ShowModalForm("TDpacFileForm");
            firstPass = false;
        }
    } catch (...) {
    }
    // An exception ends the passes without a message, yet the answer is still true, so CloseRun
    // follows. Only the missing login above gives false.
    return true;
}

// Step 13.
void CloseRun(bool stockOnly) {
    TMainState& m = MainState;
    if (!stockOnly) SaveSihyoTable();
    // The files are closed while the date of kigyo.dat is read, then opened again, which renews
    // the three open flags.
    CloseKigyoFiles();
    const std::string kigyo = JoinPath(Settings.GyosekiDir.View(), "kigyo.dat");
    std::error_code ec;
    if (fs::is_regular_file(SysPath(kigyo), ec)) Settings.DateOfKigyoFile = GetFileDateText(kigyo);
    bool kigyo2 = false;
    bool kigyo3 = false;
    m.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
    m.Kigyo2DataOpen = kigyo2;
    m.Kigyo3DataOpen = kigyo3;
    if (Settings.SearchAtDataAddF) {
        // Painting is held off while the search window is open. The issue numbers are zeroed
        // before painting is allowed again.
        m.SuppressPaint = 1;
        m.Kensaku2OpenMode = 2;
        ShowModalForm("TKensaku2Form");
        Settings.OtherDataMeigaraNo = 0;
        NowMeigaraNo = 0;
        KigyoIndex = 0;
        m.SuppressPaint = 0;
        m.Kensaku2OpenMode = 0;
    }
    NowMeigaraNo = 0;
}

}  // namespace

TDoKabuSender DoKabuSenderOfName(const std::string& name) {
    if (name == "DoKabuBtn") return TDoKabuSender::DoKabuBtn;
    if (name == "DoKabuOnlyBtn") return TDoKabuSender::DoKabuOnlyBtn;
    if (name == "DoSinyoBtn") return TDoKabuSender::DoSinyoBtn;
    if (name == "GetSinyoFromTosho") return TDoKabuSender::GetSinyoFromTosho;
    return TDoKabuSender::Window;
}

// Read fields only when index is 0 or more: after a false answer it can hold the last line split,
// and an empty list leaves it untouched. For code 1234 and market 1, the line "1234,x,2" is passed
// over and the search goes on to "1234,x,1".
bool FindIpoListLine(int32_t market, const std::string& code, int32_t& index, TFieldTable& fields) {
    const TStringList& list = KabukaDataState.IpoList;
    index = -1;
    if (list.Empty()) return true;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (SplitFields(',', list.Lines[static_cast<std::size_t>(i)], fields) <= 2) continue;
        const std::string_view first = fields[1];
        if (first.empty() || first.front() == ';' || first != code) continue;
        if (TextToInt(fields[3]) != market) continue;
        index = i;
        return true;
    }
    return false;
}

void SetDailyRunSinyoStep(std::function<void(bool, bool)> step) { SinyoStep() = std::move(step); }

void DoKabuBtnClick(TDoKabuSender sender, bool interactive) {
    const bool stockOnly = sender == TDoKabuSender::DoKabuOnlyBtn;
    const bool margin = sender == TDoKabuSender::DoSinyoBtn || sender == TDoKabuSender::GetSinyoFromTosho;
    if (!PrepareRun(interactive)) return;
    if (margin) {
        if (SinyoStep()) {
            // A copy is called, so the running step stays alive even if the slot is given a new
            // function meanwhile.
            const auto step = SinyoStep();
            try {
                step(sender == TDoKabuSender::GetSinyoFromTosho, interactive);
            } catch (...) {
            }
        }
    } else {
        TKabukaDataState& st = KabukaDataState;
        TakeGridDates(stockOnly);
        // Tested after the grid is read, since an empty grid can set the counts to 0. Leaving here
        // skips CloseRun.
        if (st.DateRowCount == 0 && st.TextDateCount == 0) {
            ErrorBox(interactive, "日付データがありません");
            WarningBeep();
            return;
        }
        if (!stockOnly) FetchTextSide();
        if (!RunPriceSteps(stockOnly, interactive)) return;
    }
    CloseRun(stockOnly);
}

void InstallDailyRun(std::function<void(const std::string&)> readKetaFile) {
    KetaReader() = std::move(readKetaFile);
    // AutoDataGetMode is read at each start, not at installation, so one slot serves the buttons
    // and the unattended run.
    SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, [](const std::string& sender) {
        DoKabuBtnClick(DoKabuSenderOfName(sender), MainState.AutoDataGetMode == 0);
    });
}
