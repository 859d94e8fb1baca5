/*
 * Loads and stores up to 16 chart window records in an ini file, and swaps the main chart's state
 * out and back around their use. Opening saves the main chart's fields, reads the file over the
 * shared Settings and hands the table records to the registered callbacks. Closing runs the other
 * way: close callback, write, count to 0, saved fields back. RealChart and
 * MainState.ChildFormCount are the state these steps share, and the count decides which sections a
 * save keeps. The price board uses the same area switch without the file.
 */
#include "pages/real_chart_layout.h"

#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <algorithm>

TRealChartState RealChart;

namespace {

// A local static is built at the first call, so the callbacks can be registered however early
// SetChildChartWindows runs. Until then each std::function is empty, and calling an empty one
// throws, which is why the users below test a member before they call it.
TChildChartWindows& ChildWindows() {
    static TChildChartWindows windows;
    return windows;
}

constexpr int32_t DefaultWidth = 300;
constexpr int32_t DefaultHeight = 200;
constexpr int32_t DefaultAshiDot = 5;

std::string CondSection(int32_t n) { return "cond" + std::to_string(n); }
// Numbered("sgn_u", 2, "_flg") gives "sgn_u2_flg"; k counts from 1 in the keys.
std::string Numbered(const char* front, int32_t k, const char* back) {
    return front + std::to_string(k) + back;
}

// Values below 1 give the fallback, not 1: a stored width of 0 or -5 becomes 300.
int32_t AtLeastOne(int32_t value, int32_t fallback) { return value < 1 ? fallback : value; }

// The value is compared before it is narrowed to a byte. With {0, 3, 5}, 5 stays 5 and 4 becomes
// 0; 259, which a bare cast would turn into 3, becomes 0 as well.
uint8_t Accepted(int32_t value, std::initializer_list<int32_t> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? static_cast<uint8_t>(value) : 0;
}

// The main chart's state that the child windows borrow, one list for both directions.
void CopyMainChartFields(const TSettingsRec& from, TSettingsRec& to) {
    // A field added here is both kept and restored, as the same list serves each direction.
    // DispMode and SisuPaneMode are not in it, so a caller that needs them back has to keep them
    // itself.
    to.ChartKind = from.ChartKind;
    to.DataKind = from.DataKind;
    to.AshiDot = from.AshiDot;
    to.SisuKinds = from.SisuKinds;
    to.UserChart1Flag = from.UserChart1Flag;
    to.UserChart2Flag = from.UserChart2Flag;
    to.UserChart3Flag = from.UserChart3Flag;
    to.UserChart4Flag = from.UserChart4Flag;
    to.UserChart5Flag = from.UserChart5Flag;
    to.UserChart1Name = from.UserChart1Name;
    to.UserChart2Name = from.UserChart2Name;
    to.UserChart3Name = from.UserChart3Name;
    to.UserChart4Name = from.UserChart4Name;
    to.UserChart5Name = from.UserChart5Name;
    to.UserSisuNo1 = from.UserSisuNo1;
    to.UserSisuNo2 = from.UserSisuNo2;
    to.UserSisuNo3 = from.UserSisuNo3;
    to.UserSisuNo4 = from.UserSisuNo4;
    to.UserSisuNo5 = from.UserSisuNo5;
    to.UserSisu1Name = from.UserSisu1Name;
    to.UserSisu2Name = from.UserSisu2Name;
    to.UserSisu3Name = from.UserSisu3Name;
    to.UserSisu4Name = from.UserSisu4Name;
    to.UserSisu5Name = from.UserSisu5Name;
    to.SgnUser1Flag = from.SgnUser1Flag;
    to.SgnUser2Flag = from.SgnUser2Flag;
    to.SgnUser3Flag = from.SgnUser3Flag;
    to.SgnUser4Flag = from.SgnUser4Flag;
    to.SgnUser5Flag = from.SgnUser5Flag;
    to.Sim1Name = from.Sim1Name;
    to.Sim2Name = from.Sim2Name;
    to.Sim3Name = from.Sim3Name;
    to.Sim4Name = from.Sim4Name;
    to.Sim5Name = from.Sim5Name;
}

// The caller has checked that c is 1 to 16. ChildNo comes from c and not from the file, so a
// record read into ChildTable[c] carries its own index. Keys number the user items 1 to 5, the
// arrays 0 to 4.
void ReadChildRecord(const TCustomIniFile& ini, int32_t c, TChildCondRec& r) {
    const std::string s = CondSection(c);
    r.ChildNo = c;
    r.Left = ini.ReadInteger(s, "left", 0);
    r.Top = ini.ReadInteger(s, "top", 0);
    r.Width = AtLeastOne(ini.ReadInteger(s, "width", DefaultWidth), DefaultWidth);
    r.Height = AtLeastOne(ini.ReadInteger(s, "height", DefaultHeight), DefaultHeight);
    r.ChartKind = Accepted(ini.ReadInteger(s, "chartkind", 0), {0, 3, 5});
    r.DataKind = 3;  // child windows show QPAC data only
    r.ChartSize = Accepted(ini.ReadInteger(s, "chartsize", 0), {0, 2});
    r.AshiDot = AtLeastOne(ini.ReadInteger(s, "ashidot", DefaultAshiDot), DefaultAshiDot);
    r.Code = ini.ReadInteger(s, "code", 0);
    r.MaxDispSisu = ini.ReadInteger(s, "maxdispsisu", 1);
    for (int32_t k = 1; k <= 5; ++k) {
        r.UserChart[k - 1] = ini.ReadBool(s, Numbered("userchart", k, ""), false);
        r.UserChartName[k - 1] = ShortText(ini.ReadString(s, Numbered("u", k, "_name"), ""));
        r.UserSisuName[k - 1] = ShortText(ini.ReadString(s, Numbered("s", k, "_name"), ""));
        r.SgnUserFlag[k - 1] = ini.ReadBool(s, Numbered("sgn_u", k, "_flg"), false);
        r.SimName[k - 1] = ShortText(ini.ReadString(s, Numbered("sim", k, "_name"), ""));
    }
}

// Keys in the order of the file's layout.
void WriteChildRecord(TCustomIniFile& ini, int32_t c, const TChildCondRec& r) {
    const std::string s = CondSection(c);
    ini.WriteInteger(s, "left", r.Left);
    ini.WriteInteger(s, "top", r.Top);
    ini.WriteInteger(s, "width", r.Width);
    ini.WriteInteger(s, "height", r.Height);
    ini.WriteInteger(s, "chartkind", r.ChartKind);
    ini.WriteInteger(s, "datakind", r.DataKind);
    ini.WriteInteger(s, "chartsize", r.ChartSize);
    ini.WriteInteger(s, "ashidot", r.AshiDot);
    ini.WriteInteger(s, "code", r.Code);
    ini.WriteInteger(s, "maxdispsisu", r.MaxDispSisu);
    // One loop for each key family keeps userchart1 to userchart5 together, then u1_name to
    // u5_name and so on; a single loop would mix the families in a new section.
    for (int32_t k = 1; k <= 5; ++k) ini.WriteBool(s, Numbered("userchart", k, ""), r.UserChart[k - 1]);
    for (int32_t k = 1; k <= 5; ++k) ini.WriteString(s, Numbered("u", k, "_name"), r.UserChartName[k - 1]);
    for (int32_t k = 1; k <= 5; ++k) ini.WriteString(s, Numbered("s", k, "_name"), r.UserSisuName[k - 1]);
    for (int32_t k = 1; k <= 5; ++k) ini.WriteBool(s, Numbered("sgn_u", k, "_flg"), r.SgnUserFlag[k - 1]);
    for (int32_t k = 1; k <= 5; ++k) ini.WriteString(s, Numbered("sim", k, "_name"), r.SimName[k - 1]);
}

bool ValidChildNo(int32_t c) { return c >= 1 && c <= ChildTableSize; }

void RefuseOutsideQpac() {
    ShowMessage("株式データモードのみです。");
    MainWindowServices().RepaintMainWindow();
}

}  // namespace

void SetChildChartWindows(TChildChartWindows windows) { ChildWindows() = std::move(windows); }

std::string RealIniPath() { return JoinPath(ProgramFolder(), "Real.ini"); }

void ReadRealIni() {
    try {
        const TMemIniFile ini(RealIniPath());
        TRealChartState& st = RealChart;
        // Taken as it stands in the file, even 0 or above 16; OpenChildCharts limits it before
        // use.
        st.ChildNum = ini.ReadInteger("data", "childnum", 0);
        st.DataBoxPlace.Top = ini.ReadInteger("data", "databoxtop", 0);
        st.DataBoxPlace.Left = ini.ReadInteger("data", "databoxleft", 0);
        st.DataBoxPlace.Width = ini.ReadInteger("data", "databoxwidth", 150);
        st.DataBoxPlace.Height = ini.ReadInteger("data", "databoxheight", 600);
        st.RealDataBoxFlag = ini.ReadBool("flag", "realdatabox", true);
        st.RealPlusCursorFlag = ini.ReadBool("flag", "pluscursor", true);
        for (int32_t n = 1; n <= ChildTableSize; ++n) {
            // Section n only names the record to read: childno=3 in cond1 loads cond3 into
            // ChildTable[3]. Without the key n stands for itself. A number outside 1 to 16 ends
            // the whole loop, so that the table is not indexed out of bounds, and the remaining
            // entries keep their former values.
            const int32_t c = ini.ReadInteger(CondSection(n), "childno", n);
            if (!ValidChildNo(c)) break;
            TChildCondRec& r = st.ChildTable[c];
            ReadChildRecord(ini, c, r);
            // Each pass overwrites the same shared settings, so the last record read is the one
            // that stays in them.
            Settings.DispMode = 8;
            Settings.AshiDot = r.AshiDot;
            Settings.ChartKind = r.ChartKind;
            Settings.DataKind = 3;
            Settings.SisuPaneMode = r.ChartSize;
        }
    } catch (...) {
    }
}

bool SaveRealIni() {
    try {
        TMemIniFile ini(RealIniPath());
        const TRealChartState& st = RealChart;
        // The count of open windows, not ChildNum, is written and sets the limit. With 3 open, n =
        // 1 to 3 are written and cond4 to cond16 are erased.
        const int32_t open = MainState.ChildFormCount;
        ini.WriteInteger("data", "childnum", open);
        ini.WriteInteger("data", "databoxtop", st.DataBoxPlace.Top);
        ini.WriteInteger("data", "databoxleft", st.DataBoxPlace.Left);
        ini.WriteInteger("data", "databoxwidth", st.DataBoxPlace.Width);
        ini.WriteInteger("data", "databoxheight", st.DataBoxPlace.Height);
        ini.WriteBool("flag", "realdatabox", st.RealDataBoxFlag);
        ini.WriteBool("flag", "pluscursor", st.RealPlusCursorFlag);
        for (int32_t n = 1; n <= ChildTableSize; ++n) {
            if (n > open) {
                ini.EraseSection(CondSection(n));
                continue;
            }
            // A record never numbered stands for its own window.
            const int32_t c = ValidChildNo(st.ChildTable[n].ChildNo) ? st.ChildTable[n].ChildNo : n;
            ini.WriteInteger(CondSection(n), "childno", c);
            WriteChildRecord(ini, c, st.ChildTable[c]);
        }
        return ini.UpdateFile();
    } catch (...) {
        return false;
    }
}

void ShowMainChartArea(bool visible) {
    TRealChartState& st = RealChart;
    TSavedMainChart& saved = st.SavedMainChart;
    st.MainChartAreaVisible = visible;
    TChartControls& ctl = MainState.Controls;
    ctl.CommentPanelVisible = visible;
    ctl.SpinButton1Visible = visible;
    ctl.DataBookVisible = visible;
    if (!visible) {
        // Each switch-off copies the current Settings over the earlier copy. Settings must
        // therefore still hold the main chart's values at this point, not those of a child record.
        CopyMainChartFields(Settings, saved.Chart);
        saved.MeigaraIndex = MainState.MeigaraIndex;
        saved.Saved = true;
    } else {
        // These two are set to fixed values rather than restored; sbRealBoardClick puts its own
        // copies back after this call.
        Settings.DispMode = 8;
        Settings.SisuPaneMode = 2;
        // Nothing to restore when the area was never switched off.
        if (saved.Saved) {
            CopyMainChartFields(saved.Chart, Settings);
            MainState.MeigaraIndex = saved.MeigaraIndex;
            saved.Saved = false;
        }
        // The menu checks are set again from the flags, which may just have come back from the
        // saved copy. mnUserChart counts from 1, the local array from 0.
        const bool flags[] = {Settings.UserChart1Flag, Settings.UserChart2Flag, Settings.UserChart3Flag,
                              Settings.UserChart4Flag, Settings.UserChart5Flag};
        for (int32_t k = 1; k <= 5; ++k) MainState.mnUserChart[k] = flags[k - 1];
    }
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    MainWindowServices().UpdateChartImages();
}

bool OpenChildCharts() {
    if (Settings.DataKind != 3) {
        RefuseOutsideQpac();
        return false;
    }
    MainWindowServices().EndLineEdit();
    MainState.ChildFormsClosing = true;
    // The main chart's state is kept before the file's records take the shared settings,
    // so that closing the child windows brings the main chart back as it was.
    ShowMainChartArea(false);
    ReadRealIni();
    const TChildChartWindows& windows = ChildWindows();
    // At least one window is tried, even when the file is absent and ChildNum is 0; a value of 20
    // is cut to 16 to stay inside the table.
    const int32_t count = std::clamp(RealChart.ChildNum, 1, ChildTableSize);
    for (int32_t k = 1; k <= count; ++k) {
        // Set before the callback runs, so that the window being created can read its number. Only
        // windows that report success are counted, and the count later limits what SaveRealIni
        // writes.
        RealChart.ChildFormNo = RealChart.ChildTable[k].ChildNo;
        if (windows.OpenChild && windows.OpenChild(RealChart.ChildTable[k])) ++MainState.ChildFormCount;
    }
    if (RealChart.RealDataBoxFlag && windows.OpenDataBox) windows.OpenDataBox(RealChart.DataBoxPlace);
    return true;
}

void sbRealChartClick() {}

void sbRealBoardClick() {
    if (!IsDeveloperRun()) return;
    if (Settings.DataKind != 3) {
        RefuseOutsideQpac();
        return;
    }
    MainState.mnLineEdit = false;
    // Kept here because ShowMainChartArea(true) sets both to fixed values.
    const uint8_t dispMode = Settings.DispMode;
    const uint8_t paneMode = Settings.SisuPaneMode;
    ShowMainChartArea(false);
    if (!ShowModalForm("TRealBoardForm")) {
        // Without the board the chart area comes straight back as it was.
        ShowMainChartArea(true);
        Settings.DispMode = dispMode;
        Settings.SisuPaneMode = paneMode;
    }
}

void CloseAllChildFormClick() {
    // The order matters. SaveRealIni works from ChildFormCount, so the count may drop to 0 only
    // after it: a count of 0 at that point would erase all 16 sections and lose the layout. A
    // failed write does not stop the closing, as the result is not used.
    RealChart.ChildNum = MainState.ChildFormCount;
    if (ChildWindows().CloseAll) ChildWindows().CloseAll();
    SaveRealIni();
    MainState.ChildFormCount = 0;
    ShowMainChartArea(true);
    NowMeigaraNo = 0;
    MainState.ChildFormsClosing = true;
}

// The layout is written and the main chart's fields are back in Settings before the main window is
// asked to close.
void CloseAllChildFormAndCloseQuelbaClick() {
    CloseAllChildFormClick();
    MainWindowServices().PostCloseMainWindow();
}
