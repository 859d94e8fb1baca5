/*
 * Runs the data import window: the choice of sources and folders, the price and margin imports,
 * and the addresses of the source pages. DpacFormActivate fills DpacFormState from Settings and
 * saves the main window's issue, data kind and pack range, which DpacFormDestroy puts back. The
 * Select functions keep state and settings in step; the state counts sources from 0 with -1 for
 * none, the settings from 1. DpacExecute picks the action by tab, and a successful import resets
 * the shown issue and repaints the main window. The price add may repeat, opening the file window
 * between passes to place new issues.
 */
#include "packs/dpac_form_actions.h"

#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/selected_folder.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/pack_folder.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "data/sihyo_table.h"
#include "packs/dpac_form_state.h"
#include "packs/keta_files.h"
#include "packs/local_day_add.h"
#include "packs/price_correction.h"
#include "packs/sinyo_file_make.h"
#include "packs/sinyo_import.h"
#include "packs/sinyo_link.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

// Row n - 1 belongs to source number n. SourceSites and LocalSourceExampleNames follow the same
// order, and the limits 1 to 5 are written out in several functions here, so a new source means
// changing all of them together.
const std::array<TLocalSource, 5> LocalSources = {{
    {"DataDotCom", "20001020.txt", 'C', "株価ﾃｷｽﾄﾌｧｲﾙ(*.txt,*.zip)|*.txt;*.zip", "/download/dl_stock_cal.php"},
    {"株価CSV", "2012-10-01-all.csv", 'K', "株価ﾃｷｽﾄﾌｧｲﾙ(*.csv)|*.csv", "/site/download.aspx"},
    {"Yahoo", "T011020.txt", 'M', "株価ﾃｷｽﾄﾌｧｲﾙ(T*.csv,T*.zip)|T*.csv;T*.zip", "/"},
    {"株価情報", "T20120101.csv", 'M', "株価ﾃｷｽﾄﾌｧｲﾙ(T*.csv,T*.zip)|T*.csv;T*.zip", "/index.html"},
    {"終値CSV", "20001020.CSV", 'J', "株価ﾃｷｽﾄﾌｧｲﾙ(*.csv,*.lzh)|*.csv;*.lzh", "/kabu/"},
}};
const std::array<const char*, 5> LocalSourceExampleNames = {
    "20001020.txt", "2012-10-01-all.csv", "T011020.txt", "T20120101.csv", "20001020.CSV"};
// Indexed by SinyoDataSource. Index 3, stored in the settings as number 4, is handled separately:
// it has its own folder and needs a text file prepared beforehand.
const std::array<const char*, 4> SinyoSourceCaptions = {"信用データ1", "信用データ2", "DataDotCom", "東証"};

namespace {

// The sites of the pages the buttons open: scheme and host, keys of section "data" of the
// main settings file, with these defaults when a key is missing.
struct TSiteKey {
    const char* Key;
    const char* Default;
};
// In the order of LocalSources, because DpacWebPageUrl uses one index for both tables.
const std::array<TSiteKey, 5> SourceSites = {{{"localsource1ads", "https://www.datadotcom.example"},
                                              {"localsource2ads", "https://kabucsv.example"},
                                              {"localsource3ads", "https://finance.yahoo.co.jp"},
                                              {"localsource4ads", "https://kabujoho.example"},
                                              {"localsource5ads", "https://owarine.example"}}};
constexpr TSiteKey IpoSite = {"ipoportalads", "https://finance.yahoo.co.jp"};
constexpr TSiteKey ToshoSite = {"toshomarginads", "https://www.jpx.co.jp"};

// "http://" or "https://" and a host (with an optional port), trailing "/" dropped; empty
// for anything else, so that a setting cannot add a path, a query or another scheme.
std::string SiteHost(const TSiteKey& site) {
    std::string host = TIniFile(MainIniFileName()).ReadString("data", site.Key, site.Default);
    while (!host.empty() && host.back() == '/') host.pop_back();
    std::size_t start = 0;
    for (const char* scheme : {"http://", "https://"})
        if (host.compare(0, std::strlen(scheme), scheme) == 0) start = std::strlen(scheme);
    if (start == 0 || start == host.size()) return {};
    // Any slash left after the host fails this test, as do "?", "@" and spaces, so the whole
    // setting is refused rather than cut down to its host.
    for (std::size_t i = start; i < host.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(host[i]);
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return {};
    }
    return host;
}

// The page at path of the site; empty when the site's setting is not a valid host.
std::string SitePage(const TSiteKey& site, const char* path) {
    const std::string host = SiteHost(site);
    // The host ends without a slash, so path has to begin with one.
    return host.empty() ? std::string() : host + path;
}

constexpr const char* ErrorListMessage = "ファイル入出力エラー";

std::string ToLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool FileExists(const std::string& folder, const std::string& name) {
    // The error_code form makes an unreadable folder count as "no file" instead of throwing; a
    // directory of that name is no match either.
    std::error_code ec;
    return fs::is_regular_file(SysPath(JoinPath(folder, name)), ec);
}

// A simple mask match with "*" and "?", case-insensitive as the file system of the data.
bool MaskMatch(const std::string& name, const std::string& mask) {
    // starM remembers the last "*" and starN where the text it covers currently ends. For
    // "a.b.txt" against "*.txt" the first "." matches, then "b" fails against "t"; the star is
    // stretched to cover "a.b" and the rest matches from the second ".".
    std::size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || std::tolower(static_cast<unsigned char>(mask[m])) ==
                                                      std::tolower(static_cast<unsigned char>(name[n])))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            // After a mismatch the last star takes one more character and matching resumes just
            // behind it. Earlier stars need no second try.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // The name is used up; stars left in the mask can stand for nothing, but any other character
    // left means no match.
    return m == mask.size();
}

std::string KetaPath(int32_t no) {
    // KetaFileNames is read from index 1; a number outside 1 to 5 gives an empty path.
    return no >= 1 && no <= 5 ? JoinPath(ProgramFolder(), KetaFileNames[no].Str()) : std::string();
}

std::string ErrorListPath() {
    return JoinPath(Settings.DataDir.Str(), Settings.DataKind == 5 ? "DPACERR.LST" : "QPACERR.LST");
}

std::vector<std::string> ReadLines(const std::string& path, bool& ok) {
    std::vector<std::string> lines;
    std::ifstream in(SysPath(path), std::ios::binary);
    // Tells a file that cannot be opened from an empty one, since both return no lines.
    // WriteAutoErrList depends on the difference.
    ok = static_cast<bool>(in);
    std::string line;
    while (ok && std::getline(in, line)) {
        // The file is read in binary mode, so the CR of a CR LF line end is still there and is
        // taken off here; blank lines are dropped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void FillSinyoBoxes(const std::array<std::string, 5>& names) {
    TDpacFormState& f = DpacFormState;
    std::string* boxes[] = {&f.SinyoFName1, &f.SinyoFname2, &f.SinyoFname3, &f.SinyoFname4, &f.SinyoFname5};
    for (int i = 0; i < 5; ++i) *boxes[i] = names[static_cast<std::size_t>(i)];
}

void ShowSourceLabels() {
    TDpacFormState& f = DpacFormState;
    // With no source chosen KabukaDataFrom is -1, LocalSource(0) returns null and both labels go
    // blank.
    const TLocalSource* src = LocalSource(f.KabukaDataFrom + 1);
    f.KabukaDataSorceName = src ? src->ExampleName : "";
    f.KabukaKetaFileName = src ? KetaFileNames[f.KabukaDataFrom + 1].Str() : "";
}

// The local add of the selected source (step 2.3 of the execute button).
void RunLocalAdd(bool& failed, bool unpack) {
    std::error_code ec;
    // Drops the list an earlier pass wrote. The error code is ignored, because usually there may
    // be nothing to remove.
    fs::remove(SysPath(JoinPath(Settings.DataDir.Str(), "AutoErr.lst")), ec);
    LoadSihyoTable();
    TDpacFormState& f = DpacFormState;
    if (f.KetaEdited) ReadKetaFile(KetaPath(Settings.KabukaSourceNo));
    // The subtraction relies on ExecuteAdd having checked that the source number is 1 to 5.
    if (Settings.DataKind == 3 || Settings.DataKind == 5)
        AddLocalDayFiles(LocalSources[static_cast<std::size_t>(Settings.KabukaSourceNo - 1)].Letter, failed, unpack);
    else if (Settings.DataKind == 4)
        failed = true;
    f.DpacPrompt1.clear();
    f.DpacPrompt2.clear();
}

void RefreshMainWindow() {
    // Both are reset before the repaint, so that it does not start from the issue and range shown
    // before the import.
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    MainWindowServices().RepaintMainWindow();
}

// The codes of the error list's lines, for the message of issues that stayed out.
std::string UnplacedCodes() {
    bool ok = false;
    std::string codes;
    for (const std::string& line : ReadLines(ErrorListPath(), ok)) {
        if (!codes.empty()) codes += ",";
        // The code is the first four bytes of a line: lines starting "1301" and "1305" give
        // "1301,1305". If the list cannot be read the text is empty.
        codes += line.substr(0, 4);
    }
    return codes;
}

TDpacExecuteResult ExecuteAdd() {
    // Checked first because RunLocalAdd uses the number as a table index.
    if (Settings.KabukaSourceNo < 1 || Settings.KabukaSourceNo > 5) {
        ShowMessage("株価のデータソースが不正です。データソースを選んでください。");
        Settings.KabukaSourceNo = 0;
        return TDpacExecuteResult::Stay;
    }
    if (DpacFormState.KabukaDataFrom < 0) {
        ShowMsgBox("株価ﾃﾞｰﾀ取得元を選んでください。", "", 3);
        return TDpacExecuteResult::Stay;
    }
    // Only the first pass asks for unpacking; a repeat goes through the same day files again.
    bool unpack = true;
    // -1 means no pass has finished yet, so the first one cannot fail the progress test. Counts of
    // 5, 2, 0 end normally in the third pass; 5, 2, 2 end there with the message, because 2 is not
    // below 2.
    int32_t lastCount = -1;
    for (;;) {
        bool failed = false;
        RunLocalAdd(failed, unpack);
        if (failed) return TDpacExecuteResult::StayWithError;
        RefreshMainWindow();
        if (DpacNewIssueCount == 0) return TDpacExecuteResult::Close;
        // A pass that placed none of the issues left before would repeat for ever.
        if (lastCount >= 0 && DpacNewIssueCount >= lastCount) {
            ShowMessage("追加出来なかった銘柄があります。\r\n" + UnplacedCodes());
            return TDpacExecuteResult::Close;
        }
        lastCount = DpacNewIssueCount;
        // RunLocalAdd removed this file at the start of the pass, so it has to be written anew
        // before the file window opens.
        if (!WriteAutoErrList()) {
            ShowMessage(ErrorListMessage);
            return TDpacExecuteResult::Stay;
        }
        // Page 2 is DpacPageAdd, the page on which DpacFileFormActivate tries the unattended add.
        MainState.DpacFilePage = 2;
        ShowModalForm("TDpacFileForm");
        MainWindowServices().RepaintMainWindow();
        unpack = false;
    }
}

TDpacExecuteResult ExecuteSinyo() {
    TDpacFormState& f = DpacFormState;
    if (f.SinyoDataSource < 0) {
        ShowMessage("信用データのソースを選んでください。");
        return TDpacExecuteResult::Stay;
    }
    std::string* boxes[] = {&f.SinyoFName1, &f.SinyoFname2, &f.SinyoFname3, &f.SinyoFname4, &f.SinyoFname5};
    for (std::string* box : boxes) {
        const std::string lower = ToLower(*box);
        // ListFolderFiles shows names without ".txt", and this puts it back: "syumatsu1" becomes
        // "syumatsu1.txt" in the box itself. Empty boxes and names that contain ".zip" or ".txt"
        // stay as they are.
        if (!box->empty() && lower.find(".zip") == std::string::npos && lower.find(".txt") == std::string::npos)
            *box += ".txt";
    }
    // Source 4 needs an existing file in the first box; the other sources are not checked before
    // the import.
    if (Settings.SinyoDataSourceNo == 4 &&
        (f.SinyoFName1.empty() || !FileExists(Settings.ToshoSinyoDir.Str(), f.SinyoFName1))) {
        ShowMessage("東証信用のテキストファイルがありません\r\n事前に東証信用データのPDFをDLし、AdobeReaderで、\r\n"
                    "テキストファイルへ変換する必要があります。");
        return TDpacExecuteResult::Stay;
    }
    // Starts as failed, so an import that returns without setting the flag counts as an error.
    uint8_t failed = 1;
    ImportSinyoFiles(failed);
    f.SinyoPrompt1.clear();
    f.SinyoPrompt2.clear();
    f.SinyoPrompt3.clear();
    if (failed) return TDpacExecuteResult::StayWithError;
    RefreshMainWindow();
    return TDpacExecuteResult::Close;
}

}  // namespace

bool IsDeveloperTab(int32_t tab) {
    return tab == DpacTabUsaAdd || tab == DpacTabUsaList || tab == DpacTabTest || tab == DpacTabNewCode;
}

const TLocalSource* LocalSource(int32_t no) {
    return no >= 1 && no <= 5 ? &LocalSources[static_cast<std::size_t>(no - 1)] : nullptr;
}

// Maps 10, 11 and 12 to 1, 4 and 2, keeps 1 to 5 and turns the rest into 0, which the window shows
// as no source chosen.
int32_t NormalizeKabukaSourceNo(int32_t no) {
    if (no >= 1 && no <= 5) return no;
    if (no == 10) return 1;
    if (no == 11) return 4;
    if (no == 12) return 2;
    return 0;
}

std::string LocalSourceFolder(int32_t no) {
    if (no == 1) return Settings.DataDotComDir.Str();
    if (no == 4) return Settings.KabukaJohoDir.Str();
    // Sources 2, 3 and 5 share this folder, as does any other number. StoreLocalSourceFolder has
    // to split the numbers in the same way, or a folder would be saved where it is not read back.
    return Settings.ChokanDir.Str();
}

void StoreLocalSourceFolder(int32_t no, const std::string& folder) {
    const std::string cut = folder.substr(0, 100);
    if (no == 1)
        Settings.DataDotComDir = cut;
    else if (no == 4)
        Settings.KabukaJohoDir = cut;
    else
        Settings.ChokanDir = cut;
}

std::string ProposedDayFileName(int32_t no, const std::string& yymmdd, const std::string& folder) {
    if (yymmdd.size() != 6) return {};
    // Years below 50 belong to the 2000s: "121001" becomes "20121001", while "500104" becomes
    // "19500104".
    const std::string yyyymmdd = (std::atoi(yymmdd.substr(0, 2).c_str()) < 50 ? "20" : "19") + yymmdd;
    std::vector<std::string> choices;
    switch (no) {
        case 1:
            choices = {yyyymmdd + ".Txt", yyyymmdd + ".zip"};
            break;
        case 2:
            // One file of the day stands for its whole set, so the result is a pattern and not a
            // file name: with 20121001_stockT.csv in the folder it is "20121001_*****.csv".
            if (FileExists(folder, yyyymmdd + "_stockT.csv")) return yyyymmdd + "_*****.csv";
            return {};
        case 3:
        case 4:
            choices = {"T" + yymmdd + ".csv", "T" + yymmdd + ".lzh"};
            break;
        case 5:
            choices = {yyyymmdd + ".csv", yyyymmdd + ".lzh"};
            break;
        default:
            return {};
    }
    // The first name found wins, so the order within choices is the preference: the plain file
    // comes before the archive.
    for (const std::string& name : choices)
        if (FileExists(folder, name)) return name;
    return {};
}

void SetDefaultDayFileNames() {
    TDpacFormState& f = DpacFormState;
    // All five boxes are emptied, but only the first gets a proposal below.
    for (std::string* box : {&f.DpacFname1, &f.DpacFname2, &f.DpacFname3, &f.DpacFname4, &f.DpacFname5})
        box->clear();
    if (f.KabukaDataFrom < 0) return;
    std::string today = TodayYYMMDD();
    // ProposedDayFileName accepts exactly six characters, so any separators in the date are taken
    // out first.
    today.erase(std::remove_if(today.begin(), today.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }),
                today.end());
    f.DpacFname1 = ProposedDayFileName(f.KabukaDataFrom + 1, today, f.DpacInDir);
}

std::array<std::string, 5> ListFolderFiles(const std::string& folder, const std::string& mask) {
    std::array<std::string, 5> names;
    std::error_code ec;
    std::vector<std::string> found;
    // A missing folder or a read error ends the loop without an exception, and the names found so
    // far are used.
    for (fs::directory_iterator it(SysPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != ".." && MaskMatch(name, mask)) found.push_back(name);
    }
    // Directory order is arbitrary here; by name it is the same on every run.
    std::sort(found.begin(), found.end());
    // At most five names are returned, the first in sort order; unused places stay empty.
    // "Syumatsu1.TXT" is shown as "syumatsu1".
    for (std::size_t i = 0; i < found.size() && i < names.size(); ++i) {
        std::string name = ToLower(found[i]).substr(0, 30);
        const std::size_t txt = name.find(".txt");
        if (txt != std::string::npos) name.erase(txt, 4);
        names[i] = name;
    }
    return names;
}

void SelectLocalSource(int32_t index) {
    TDpacFormState& f = DpacFormState;
    // An index outside 0 to 4 becomes -1: the labels go blank and the settings keep the earlier
    // source.
    f.KabukaDataFrom = index >= 0 && index < 5 ? index : -1;
    ShowSourceLabels();
    if (f.KabukaDataFrom < 0) return;
    Settings.KabukaSourceNo = f.KabukaDataFrom + 1;
    ReadKetaFile(KetaPath(Settings.KabukaSourceNo));
    MainState.ListsChanged = true;
    // Has to be set before the file names are proposed, since they are looked for in this folder.
    f.DpacInDir = LocalSourceFolder(Settings.KabukaSourceNo);
    SetDefaultDayFileNames();
}

void SelectSinyoSource(int32_t index) {
    TDpacFormState& f = DpacFormState;
    f.SinyoDataSource = index >= 0 && index < 4 ? index : -1;
    if (f.SinyoDataSource < 0) return;
    const bool tosho = f.SinyoDataSource == 3;
    // Index 3 falls back to the general margin folder while its own is not set.
    f.SinyoInDir = tosho && !Settings.ToshoSinyoDir.Str().empty() ? Settings.ToshoSinyoDir.Str() : Settings.SinyoDir.Str();
    if (tosho) FillSinyoBoxes(ListFolderFiles(Settings.ToshoSinyoDir.Str(), "syumatsu*.txt"));
    Settings.SinyoDataSourceNo = f.SinyoDataSource + 1;
}

void SelectNewSinyoFile(int32_t fileNo) {
    if (fileNo < 0 || fileNo > 2) return;
    DpacFormState.SinyoFileNo = fileNo;
    DpacFormState.NewSinyoFile = NewSinyoFilePath(fileNo);
}

// Works in two separate try blocks, so an exception in the first stage does not keep the second
// from running, and neither reaches the window.
void DpacFormActivate() {
    TDpacFormState& f = DpacFormState;
    // Stage 1.
    try {
        if (IsDeveloperRun()) SelectNewSinyoFile(2);
        f.MakeNewSinyoDataPrompt.clear();
        f.NewSijoCode.clear();
        f.GridEditMode = true;
        f.EditMode = "編集モード";
        f.GridSaved = true;
        f.KetaEdited = false;
        // Normalized before KabukaDataFrom is derived from it, so that index lies between -1 and
        // 4.
        Settings.KabukaSourceNo = NormalizeKabukaSourceNo(Settings.KabukaSourceNo);
        const int32_t sinyo = Settings.SinyoDataSourceNo - 1;
        f.SinyoDataSource = sinyo >= 0 && sinyo < 4 ? sinyo : -1;
        f.KabukaDataFrom = Settings.KabukaSourceNo - 1;
        ShowSourceLabels();
    } catch (const std::exception&) {
    }
    // Stage 2.
    try {
        const int32_t source = Settings.KabukaSourceNo;
        if (f.KabukaDataFrom >= 0) ReadKetaFile(KetaPath(source));
        f.TorakuRatio = Settings.UseTorakuRatioFlag;
        f.TanikabuDekidaka = Settings.TanikabuDekidakaFlag;
        f.DpacInDir = LocalSourceFolder(source);
        GetPackFolder(Settings.DataKind, f.DpacOutdir);
        f.CalcRankF = Settings.RankFlag;
        f.SijoCheckBox = true;
        // Shown unchecked; the setting changes only on a user's click.
        f.NotAddTaishoMeishoGaikoku = false;
        int32_t count = 0;
        std::string last;
        // Other data kinds leave last empty, so the header is not read and the size text stays
        // blank.
        if (Settings.DataKind == 3 || Settings.DataKind == 5)
            ExpandPackList(Settings.DataKind == 5 ? Settings.DpacDayFile.View() : Settings.QpacDayFile.View(), 0,
                           count, last);
        f.DpacOutName = last;
        f.QpacFileSize.clear();
        uint16_t p = 0, q = 0, w = 0;
        int32_t lastIssue = 0, used = 0;
        if (!last.empty() && ReadQpacHeader(JoinPath(f.DpacOutdir, last), p, q, w, lastIssue, used)) {
            // 80 used days and a q of 100 are shown as 80/100.
            f.QpacFileSize = " ﾌｧｲﾙｻｲｽﾞ(" + NumToText(static_cast<float>(used)) + "/" +
                             NumToText(static_cast<float>(q)) + ")";
            f.FileUsedDays = used;
            f.FileLastIssue = lastIssue;
        }
        SetDefaultDayFileNames();
        f.DpacErrDir = ErrorListPath();
        f.DpacPrompt1.clear();
        f.DpacPrompt2.clear();
        f.DpacPrompt3.clear();
        f.SinyoOutDir = Settings.SinyoDir.Str();
        if (Settings.SinyoDataSourceNo == 4) {
            f.SinyoInDir = Settings.ToshoSinyoDir.Str();
            FillSinyoBoxes(ListFolderFiles(Settings.ToshoSinyoDir.Str(), "syumatsu*.txt"));
        } else {
            f.SinyoInDir = Settings.ChokanDir.Str();
            FillSinyoBoxes({});
        }
        f.SinyoPrompt1.clear();
        f.SinyoPrompt2.clear();
        f.SinyoPrompt3.clear();
        f.LinkDrive = Settings.SinyoDir.Str();
        f.LinkFile = "Sinyo.DAT";
        f.LinkPrompt1.clear();
        f.LinkPrompt2.clear();
        // The page asked for by the main window uses its own numbers, not those of the tabs. Any
        // value not listed opens the add tab.
        switch (MainState.DpacFormPage) {
            case 1: f.ActivePage = DpacTabCorrect; break;
            case 3: f.ActivePage = DpacTabSinyo; break;
            case 4: f.ActivePage = DpacTabLink; break;
            default: f.ActivePage = DpacTabAdd; break;
        }
        // Must follow the filling of the boxes above, which would empty the first one again.
        if (f.ActivePage == DpacTabSinyo && Settings.SinyoDataSourceNo != 4) f.SinyoFName1 = SelectedFolder;
        f.SelRow = 0;
        f.SelCol = 0;
        for (std::string* text : {&f.DpacFname, &f.meigaraCode, &f.Prompt, &f.MeigaraName, &f.lbPrompt}) text->clear();
        f.StateSaved = false;
        // On page 4 nothing is saved, so StateSaved stays false and DpacFormDestroy restores
        // nothing.
        if (MainState.DpacFormPage != 4) {
            MainState.ShohinWideIndex = MainState.MeigaraIndex;
            f.SavedDataKind = Settings.DataKind;
            // Raised to 1 before it is saved, so closing the window does not bring the 0 back.
            if (Settings.PackNo == 0) Settings.PackNo = 1;
            f.SavedPackNo = Settings.PackNo;
            f.StateSaved = true;
            // Keeps the number within 0 to 100 before it is used as an index into the pack table.
            if (Settings.PackNo >= 0 && Settings.PackNo <= 100) {
                f.SavedPackName = PackTable->PackNames[Settings.PackNo].Str();
                f.SavedPackFiles = PackTable->FilesPerRange[Settings.PackNo];
            }
            if (f.SavedPackName.empty() || f.SavedPackFiles == 0)
                ShowMessage("データファイルの指定に誤りがあります。");
        }
        f.NewCodeFname = JoinPath(Settings.DataDir.Str(), "NewCode.Log");
    } catch (const std::exception&) {
    }
    f.SanshoFname.clear();
    f.KensakuFname.clear();
}

void DpacFormDestroy() {
    TDpacFormState& f = DpacFormState;
    if (!f.StateSaved) return;
    // Cleared at once, so a second call cannot restore old values over newer ones.
    f.StateSaved = false;
    MainState.MeigaraIndex = MainState.ShohinWideIndex;
    Settings.DataKind = f.SavedDataKind;
    RestoreSavedPackRange();
}

// Page 4 keeps the window on its tab: the change is refused with a message.
bool DpacFormPageChanging() {
    if (MainState.DpacFormPage != 4) return true;
    ShowMessage("起動リンク時は他の操作は出来ません。");
    return false;
}

// Turns the fixed columns of the error list into comma-separated lines. Returns false if the list
// cannot be read or the result cannot be written; an empty list gives an empty file.
bool WriteAutoErrList() {
    bool ok = false;
    const std::vector<std::string> lines = ReadLines(ErrorListPath(), ok);
    if (!ok) return false;
    std::string out;
    for (const std::string& line : lines) {
        // The code takes bytes 0 to 3, the name 4 to 13, and the market is the run of digits from
        // byte 16. "1301ABCDEFGHIJ  11" becomes "1301,,1,11,,,ABCDEFGHIJ,ABCDEFGHIJ". A line that
        // ends before byte 16 leaves the market empty.
        std::size_t end = 16;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        const std::string code = line.substr(0, 4);
        const std::string market = line.size() > 16 ? line.substr(16, end - 16) : std::string();
        const std::string name = line.size() > 4 ? line.substr(4, 10) : std::string();
        out += code + ",,1," + market + ",,," + name + "," + name + "\r\n";
    }
    return WriteFileAtomically(SysPath(JoinPath(Settings.DataDir.Str(), "AutoErr.lst")), out);
}

namespace {

// The US page's add: the add page's boxes with the letter U.
TDpacExecuteResult ExecuteUsaAdd() {
    DpacFormState.CalcRankF = true;
    bool failed = false;
    // Makes a single pass with unpacking; unlike ExecuteAdd it does not come back for new issues.
    AddLocalDayFiles('U', failed, true);
    DpacFormState.UpacPrompt1.clear();
    DpacFormState.UpacPrompt2.clear();
    if (failed) return TDpacExecuteResult::StayWithError;
    RefreshMainWindow();
    return TDpacExecuteResult::Close;
}

}  // namespace

TDpacExecuteResult DpacExecute(int32_t tab) {
    // Returns before ToshiKanriDate is cleared, so the US add leaves that setting alone.
    if (tab == DpacTabUsaAdd) return ExecuteUsaAdd();
    Settings.ToshiKanriDate = "";
    DpacFormState.CalcRankF = true;
    if (tab == DpacTabAdd) return ExecuteAdd();
    if (tab == DpacTabSinyo) return ExecuteSinyo();
    if (tab == DpacTabLink) {
        // Starts at 0, the reverse of the flag in ExecuteSinyo: if the link routine does not
        // report success, the result is an error.
        uint8_t done = 0;
        LinkSinyoFile(true, done);
        if (!done) return TDpacExecuteResult::StayWithError;
        RefreshMainWindow();
        return TDpacExecuteResult::Close;
    }
    // Tabs without an action of their own leave the window open.
    return TDpacExecuteResult::Stay;
}

std::string DpacWebPageUrl(TDpacWebPage page) {
    switch (page) {
        case TDpacWebPage::SourceHome: {
            const TLocalSource* src = LocalSource(DpacFormState.KabukaDataFrom + 1);
            // Without a chosen source the index is -1, so this return also protects the table
            // access below.
            if (!src) return {};
            return SitePage(SourceSites[static_cast<std::size_t>(DpacFormState.KabukaDataFrom)], src->HomePath);
        }
        case TDpacWebPage::Ipo: return SitePage(IpoSite, "/ipo/");
        case TDpacWebPage::ToshoMargin: return SitePage(ToshoSite, "/markets/statistics-equities/margin/05.html");
        // Uses the site of the first source whichever source is chosen.
        case TDpacWebPage::VendorTop: return SitePage(SourceSites[0], "/");
    }
    return {};
}
