/*
 * Moves the indicator settings between the edit form's texts and the shared SisuPeriodTable and
 * Settings, and from there to and from files. Opening the form fills it from these globals;
 * storing or saving bounds the pane counts, applies the texts to the globals and then writes them
 * out, and loading reads the globals before the form is refilled. Choosing a kind in the dialog
 * first applies the other rows, so that the refill keeps what was typed. Rows and panes count from
 * 1, and AshiKind selects which pair of pane counts is used.
 */
#include "indicators/sisu_settings.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/sisu_panes.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

const char* const IdoKindEntries[4] = {"単純移動平均", "直近重み移動平均", "過重移動平均",
                                        "指数移動平均"};
const char* const SisuSetFilter = "指数設定ﾃｷｽﾄ･ﾌｧｲﾙ(*.sis)";

namespace {

constexpr int32_t kStcKind = 8;
constexpr int32_t kTenzokoKind = 15;
constexpr int32_t kPriceAverageKind = 9;
constexpr int32_t kIdoRateKind = 22;
constexpr int32_t kKairiKind = 2;
constexpr int kCompositeMark = 9;  // mark index of the composite sign's levels

bool DailyBars() { return Settings.AshiKind == 0; }

// The table's elements are numbered in one row, so first and count are enough to name a group,
// such as 48 and 6 for the price averages; single-precision elements need their own getter.
std::string JoinElements(const TSisuPeriodTable& table, int first, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        const int n = first + i;
        text += NumToText(TSisuPeriodTable::IsSingleElement(n)
                              ? table.SingleAt(n)
                              : static_cast<float>(table.IntAt(n)));
    }
    return text;
}

// The pane count as typed, at least 0 and at most 6 rows.
int32_t RowsTaken(const TSisuFormTexts& f) { return std::min(TextToInt(f.SisuNum), 6); }

// Every step of ApplySisuForm; the texts of row skipRow (0 = none) are not taken.
void ApplyExcept(const TSisuFormTexts& f, int32_t skipRow) {
    // The pane count is stored as typed, so callers that need the limit of 6 run BoundPaneCount
    // first; sumPanes is clamped right here.
    const int32_t panes = TextToInt(f.SisuNum);
    const int32_t sumPanes = std::clamp(TextToInt(f.SumSisuNum), 0, 6);
    (DailyBars() ? Settings.MaxSisu : Settings.ShuashiMaxSisu) = panes;
    (DailyBars() ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu) = sumPanes;

    TSisuPeriodTable& t = SisuPeriodTable;
    // KindIndex counts from 0 and IdoKind from 1; FillSisuForm does the reverse.
    t.IdoKind = f.KindIndex + 1;
    int32_t unused[4];
    SplitInt6(f.Itime1, t.IchimokuPeriods[0], t.IchimokuPeriods[1], unused[0], unused[1],
              unused[2], unused[3]);
    SplitInt6(f.Itime2, t.IchimokuPeriods[2], t.IchimokuPeriods[3], unused[0], unused[1],
              unused[2], unused[3]);

    auto takeThree = [](const std::string& text, int32_t (&into)[3]) {
        auto fields = std::make_unique<TFieldTable>();
        SplitFields(',', text, *fields);
        for (int i = 0; i < 3; ++i) into[i] = TextToInt((*fields)[i + 1]);
    };
    takeThree(f.KairiIdoHeikatu, t.KairiIdoHeikatu);
    t.SumSisuHeikatu = TextToInt(f.SumSisuHeikatu);
    takeThree(f.IdoRateHeikatu, t.IdoRateHeikatu);

    std::string sisuWidths, idoWidths;
    for (int p = 1; p <= 6; ++p) {
        // One character per pane, '2' for bold and '1' for thin, so bold rows 1 and 3 give 212111.
        sisuWidths += f.Rows[p].Bold ? '2' : '1';
        idoWidths += f.IdoLW[p] ? '2' : '1';
    }
    Settings.SisuLineWidth = sisuWidths;
    // Only the dialog writes IdoLineWidth; from the page the widths built above are dropped and
    // the setting stays.
    if (f.Host == TSisuHost::Dialog) Settings.IdoLineWidth = idoWidths;

    for (int32_t p = 1; p <= RowsTaken(f); ++p) {
        if (p == skipRow) continue;
        // Texts are filed under the kind held in Settings, not under f.Rows[p].Kind, so the two
        // must agree. When two rows have the same kind, the lower row's texts win.
        SetSisuPeriodText(t, Settings.SisuKinds[p], f.Rows[p].Calc);
        SetSisuLevelText(Settings.SisuKinds[p], f.Rows[p].Tenkan);
    }
}

// The pane count above 6 becomes "6"; the composite count is shown as it is taken.
void BoundPaneCount(TSisuFormTexts& f) {
    // The form's own text is changed, so the next ApplyExcept reads the bounded count and the form
    // shows it.
    if (TextToInt(f.SisuNum) > 6) f.SisuNum = "6";
    const int32_t sumPanes = TextToInt(f.SumSisuNum);
    if (sumPanes < 0 || sumPanes > 6) f.SumSisuNum = NumToText(static_cast<float>(std::clamp(sumPanes, 0, 6)));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for a negative char other than EOF, and bytes of
    // Japanese text are negative where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Every ".sis" (any case) removed from the text, once over.
std::string CutAll(const std::string& text) {
    std::string out;
    // After a match the scan goes on behind it, so an ending that joins up around a cut is not
    // seen: "a.s.sisis" gives "a.sis", which the second pass in CutSisExtension removes.
    for (std::size_t i = 0; i < text.size();) {
        if (i + 4 <= text.size() && EqualsNoCase(std::string_view(text).substr(i, 4), ".sis")) {
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool SetFileExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(name + ".sis"), ec);
}

}  // namespace

std::string GetSisuPeriodText(const TSisuPeriodTable& table, int32_t kind) {
    const TSisuKindInfo& info = SisuKindInfo(kind);
    if (info.PeriodElement < 0 || info.PeriodCount <= 0) return "";
    return JoinElements(table, info.PeriodElement, info.PeriodCount);
}

void SetSisuPeriodText(TSisuPeriodTable& table, int32_t kind, const std::string& text) {
    const TSisuKindInfo& info = SisuKindInfo(kind);
    // GetSisuPeriodText still shows the periods of kinds marked PeriodsShownOnly, but they are not
    // taken back from here.
    if (info.PeriodElement < 0 || info.PeriodCount <= 0 || info.PeriodsShownOnly) return;
    int32_t v[6];
    SplitInt6(text, v[0], v[1], v[2], v[3], v[4], v[5]);
    if (kind == kTenzokoKind) {
        const float stored = table.SingleAt(info.PeriodElement);
        // Written as a negated less-than so that a NaN also returns here; the stored value, not
        // the typed one, decides.
        if (!(std::fabs(stored) < 2147483648.0f)) return;  // not a whole-number ratio
        table.SetSingleAt(info.PeriodElement, static_cast<float>(v[0]));
        MainState.MenuItemStates.Caption("mnTenzokoRatio") =
            "   天底ﾚｼｵの設定( " + FloatToText1(static_cast<float>(v[0])) + "％)";
        return;
    }
    for (int i = 0; i < std::min<int>(info.PeriodCount, 6); ++i) {
        const int n = info.PeriodElement + i;
        if (TSisuPeriodTable::IsSingleElement(n))
            table.SetSingleAt(n, static_cast<float>(v[i]));
        else
            table.SetIntAt(n, v[i]);
    }
}

std::string GetSisuLevelText(int32_t kind) {
    const int m = SisuKindInfo(kind).LevelIndex;
    if (m < 0) return "";
    // Para2 comes first in the text; SetSisuLevelText reads the same order back, so both must
    // change together.
    return FloatToText1(Settings.SisuMarkPara2[m]) + "," + FloatToText1(Settings.SisuMarkPara1[m]);
}

void SetSisuLevelText(int32_t kind, const std::string& text) {
    const int m = SisuKindInfo(kind).LevelIndex;
    if (m < 0) return;
    float v[4];
    SplitFloat4(text, v[0], v[1], v[2], v[3]);
    Settings.SisuMarkPara2[m] = v[0];
    Settings.SisuMarkPara1[m] = v[1];
}

bool IsSisuLineBold(int32_t p) { return SisuLineWidth(p) == 2; }

bool IsIdoLineBold(int32_t i) {
    const std::string_view widths = Settings.IdoLineWidth.View();
    // i counts from 1, and a width text shorter than i means a thin line instead of a read past
    // its end.
    return i >= 1 && static_cast<std::size_t>(i) <= widths.size() && widths[i - 1] == '2';
}

std::vector<std::string> SisuKindListEntries() {
    const int32_t last = IsDeveloperRun() ? SisuKindCount : 29;
    std::vector<std::string> entries;
    // Entries start at kind 1, so list index 0 is kind 1; kinds above 29 appear in developer runs
    // only.
    for (int32_t k = 1; k <= last; ++k)
        entries.push_back(FloatToZeroFixedText(2, 0, static_cast<float>(k)) + ":" +
                          SisuKindNames[k].Str());
    return entries;
}

std::string SisuAshiName(int32_t dataKind, int32_t ashiKind, const std::string& current,
                         TSisuHost host) {
    const bool daily = ashiKind == 0;
    // Weekly and monthly bars share one label except for data kinds 3 to 5, where ashiKind 1 is
    // weekly and values other than 0 and 1 are monthly. Other data kinds keep the current text.
    switch (dataKind) {
        case 0: return std::string(host == TSisuHost::Page ? "USA/" : "") + (daily ? "日足用" : "週/月足用");
        case 3:
        case 4:
        case 5: return daily ? "株価/日足用" : ashiKind == 1 ? "株価/週足用" : "株価/月足用";
        case 6: return daily ? "商品/日足用" : "商品/週/月足用";
        case 7: return daily ? "ﾃｷｽﾄ/日足用" : "ﾃｷｽﾄ/週/月足用";
        default: return current;
    }
}

void ActivateSisuForm(TSisuFormTexts& f) {
    f.SumSisuHeikatu = NumToText(static_cast<float>(SisuPeriodTable.SumSisuHeikatu));
    f.AshiName = SisuAshiName(Settings.DataKind, Settings.AshiKind, f.AshiName, f.Host);
    FillSisuForm(f);  // clamps IdoKind and shows its entry
    EnableHeikatuEdits(f);
}

void FillSisuForm(TSisuFormTexts& f) {
    const TSisuPeriodTable& t = SisuPeriodTable;
    auto num = [](int32_t v) { return NumToText(static_cast<float>(v)); };
    f.SisuNum = num(DailyBars() ? Settings.MaxSisu : Settings.ShuashiMaxSisu);
    f.SumSisuNum = num(DailyBars() ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu);
    f.KabukaIdo = JoinElements(t, 48, 6);
    f.DekidakaIdo = JoinElements(t, 54, 3);
    f.Itime1 = JoinElements(t, 72, 2);
    f.Itime2 = JoinElements(t, 74, 2);
    // An out-of-range kind is repaired in the shared table itself, not just in the form, so
    // filling can change the settings.
    if (SisuPeriodTable.IdoKind < 1 || SisuPeriodTable.IdoKind > 4) SisuPeriodTable.IdoKind = 1;
    f.KindIndex = SisuPeriodTable.IdoKind - 1;
    f.KairiIdoHeikatu = JoinElements(t, 37, 3);
    f.IdoRateHeikatu = JoinElements(t, 34, 3);
    for (int i = 1; i <= 6; ++i) f.IdoLW[i] = IsIdoLineBold(i);
    for (int p = 1; p <= 6; ++p) {
        const int32_t k = Settings.SisuKinds[p];
        TSisuRowTexts& row = f.Rows[p];
        // A row without a valid kind is emptied, but its Bold flag keeps the value it had.
        if (k < 1 || k > SisuKindCount) {
            row.Kind = 0;
            row.Calc.clear();
            row.Tenkan.clear();
            continue;
        }
        row.Kind = k;
        row.Calc = GetSisuPeriodText(t, k);
        row.Tenkan = GetSisuLevelText(k);
        row.Bold = IsSisuLineBold(p);
    }
    // The composite levels are shown as whole numbers, unlike the row levels from FloatToText1,
    // and StoreSisuForm reads them back with TextToInt.
    f.TenkanTotalSign = NumToText(Settings.SisuMarkPara2[kCompositeMark]) + "," +
                        NumToText(Settings.SisuMarkPara1[kCompositeMark]);
}

void EnableHeikatuEdits(TSisuFormTexts& f) {
    const auto& kinds = Settings.SisuKinds;
    f.IdoRateHeikatuEnabled = std::find(kinds.begin(), kinds.end(), kIdoRateKind) != kinds.end();
    f.KairiIdoHeikatuEnabled = std::find(kinds.begin(), kinds.end(), kKairiKind) != kinds.end();
}

void ChooseSisuKind(TSisuFormTexts& f, int32_t row, int32_t kind) {
    if (row < 1 || row > 6 || kind < 1 || kind > SisuKindCount) return;
    const bool dialog = f.Host == TSisuHost::Dialog;
    if (dialog) {
        BoundPaneCount(f);  // the chart may redraw while the dialog is open
        // The row being changed is left out because its texts belong to the kind it is leaving;
        // the others are stored so that FillSisuForm below does not overwrite what was typed.
        ApplyExcept(f, row);
    }
    f.Rows[row].Kind = kind;
    f.Rows[row].Calc = GetSisuPeriodText(SisuPeriodTable, kind);
    f.Rows[row].Tenkan = GetSisuLevelText(kind);
    // The kind must change after ApplyExcept, which files texts under the kinds in Settings, and
    // before the refill, which reads the new one.
    Settings.SisuKinds[row] = kind;
    EnableHeikatuEdits(f);
    if (dialog) FillSisuForm(f);
}

void KabukaIdoChange(TSisuFormTexts& f, const std::string& text) {
    TSisuPeriodTable& t = SisuPeriodTable;
    SplitInt6(text, t.KabukaIdoPeriod1, t.KabukaIdoPeriod2, t.KabukaIdoPeriod3,
              t.KabukaIdoPeriod4, t.KabukaIdoPeriod5, t.KabukaIdoPeriod6);
    f.KabukaIdo = text;
    // Rows of the price average kind show these same periods and would otherwise keep the old
    // text.
    for (int p = 1; p <= 6; ++p)
        if (f.Rows[p].Kind == kPriceAverageKind) f.Rows[p].Calc = GetSisuPeriodText(t, kPriceAverageKind);
}

void DekidakaIdoChange(const std::string& text) {
    TSisuPeriodTable& t = SisuPeriodTable;
    int32_t dropped[3];
    SplitInt6(text, t.DekidakaIdoPeriod1, t.DekidakaIdoPeriod2, t.DekidakaIdoPeriod3,
              dropped[0], dropped[1], dropped[2]);
}

void ApplySisuForm(const TSisuFormTexts& f) { ApplyExcept(f, 0); }

namespace {

// The first comma field of text that is not empty nor a number of 0 or more (whole unless
// fractions are allowed; a leading minus where negatives are), trimmed; nullopt when every
// field is one.
std::optional<std::string> BadNumberField(const std::string& text, bool fractions,
                                          bool negatives = false) {
    std::size_t from = 0;
    // The <= lets the loop see an empty last field, as after the comma in "5,", and an empty text;
    // both count as good.
    while (from <= text.size()) {
        std::size_t to = text.find(',', from);
        if (to == std::string::npos) to = text.size();
        std::string field = text.substr(from, to - from);
        const std::size_t first = field.find_first_not_of(" \t");
        field = first == std::string::npos ? std::string()
                                           : field.substr(first, field.find_last_not_of(" \t") - first + 1);
        bool good = true;
        int points = 0;
        // The minus is removed only when something follows it, so "-" alone stays and fails the
        // digit test.
        if (negatives && field.size() > 1 && field[0] == '-') field.erase(0, 1);
        for (char c : field) {
            // The first point is passed over and a second one fails the digit test, so 1.5 is good
            // and 1.2.3 is bad.
            if (c == '.' && fractions && ++points == 1) continue;
            if (c < '0' || c > '9') good = false;
        }
        if (!good || field == ".") return field;
        from = to + 1;
    }
    return std::nullopt;
}

std::string NumberMessage(const std::string& box, const std::string& field, bool fractions) {
    return box + "の「" + field + "」は数値として使えません。\r\n" +
           (fractions ? "0 以上の数値" : "0 以上の整数") + "をカンマ区切りで入力して下さい。";
}

}  // namespace

// Gives the message for the first bad field, rows before the two average boxes, or an empty text
// when all pass. It changes nothing, and StoreSisuForm and SaveSisuSet do not call it, so a caller
// that wants the check runs it before them.
std::string CheckSisuFormNumbers(const TSisuFormTexts& f) {
    const int32_t panes = std::min(TextToInt(f.SisuNum), 6);
    for (int32_t p = 1; p <= panes; ++p) {
        const int32_t kind = f.Rows[p].Kind;
        const TSisuKindInfo& info = SisuKindInfo(kind);
        // Passes over the kinds whose text SetSisuPeriodText would not take.
        if (info.PeriodElement < 0 || info.PeriodCount <= 0 || info.PeriodsShownOnly) continue;
        const bool fractions = kind == kTenzokoKind;
        // A negative stochastics period computes its line without drawing it.
        if (const auto bad = BadNumberField(f.Rows[p].Calc, fractions, kind == kStcKind))
            return NumberMessage("指数　" + NumToText(static_cast<float>(p)) + " の計算周期", *bad,
                                 fractions);
    }
    if (const auto bad = BadNumberField(f.KabukaIdo, false))
        return NumberMessage("株価移動平均線", *bad, false);
    if (const auto bad = BadNumberField(f.DekidakaIdo, false))
        return NumberMessage("出来高移動平均線", *bad, false);
    return std::string();
}

void StoreSisuForm(TSisuFormTexts& f) {
    BoundPaneCount(f);
    ApplySisuForm(f);
    auto fields = std::make_unique<TFieldTable>();
    SplitFields(',', f.TenkanTotalSign, *fields);
    Settings.SisuMarkPara2[kCompositeMark] = static_cast<float>(TextToInt((*fields)[1]));
    Settings.SisuMarkPara1[kCompositeMark] = static_cast<float>(TextToInt((*fields)[2]));
    WriteSisuSelect("", Settings.DataKind, Settings.AshiKind);
    WriteSisuPeriods("", Settings.DataKind, Settings.AshiKind);
    if (f.Host != TSisuHost::Dialog) return;
    // All five marks are cleared first, so a user indicator that is no longer shown loses its
    // mark.
    for (int i = 1; i <= 5; ++i) MainState.mnUserSisu[i] = false;
    const int32_t panes = std::min(GetSisuPaneCount(), 6);
    for (int32_t i = 1; i <= panes; ++i) {
        const int32_t k = Settings.SisuKinds[i];
        if (k >= FirstUserSisuKind && k <= LastUserSisuKind)
            MainState.mnUserSisu[k - FirstUserSisuKind + 1] = true;
    }
    MainWindowServices().RepaintMainWindow();
}

std::string CutSisExtension(const std::string& path) {
    // Only the file part: a folder whose name holds ".sis" stays where it is.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // With "/a.sis/b.SIS" only the file part changes and the result is "/a.sis/b"; the second pass
    // removes an ending that the first one joined together.
    return path.substr(0, start) + CutAll(CutAll(path.substr(start)));
}

bool SaveSisuSet(TSisuFormTexts& f, const std::string& chosen) {
    if (chosen.empty()) return false;
    const std::string name = CutSisExtension(chosen);
    // The question comes before anything is applied, so a refusal leaves form, settings and file
    // as they were.
    if (SetFileExists(name)) {
        TMsgRequest ask;
        ask.Text = "同名のファイルがあります。\r\n上書きしてもいいですか？";
        ask.Caption = "指数条件の設定";
        ask.Buttons = TMsgButtons::OkCancel;
        ask.Icon = TMsgIcon::Information;
        if (ShowMessageRequest(ask) != TMsgAnswer::Ok) return false;
    }
    BoundPaneCount(f);
    // The writers save the settings in use, so saving a set also puts the form's values into
    // effect.
    ApplySisuForm(f);
    WriteSisuPeriods(name, SisuSetFileKind, 4);
    WriteSisuSelect(name, SisuSetFileKind, 4);
    return true;
}

bool LoadSisuSet(TSisuFormTexts& f, const std::string& chosen) {
    if (chosen.empty()) return false;
    const std::string name = CutSisExtension(chosen);
    if (!SetFileExists(name)) {
        // Reading a missing set would put every default in place of the user's values.
        TMsgRequest missing;
        missing.Text = "指数設定ﾌｧｲﾙがありません：" + name + ".sis";
        missing.Caption = "指数条件の設定";
        missing.Icon = TMsgIcon::Warning;
        ShowMessageRequest(missing);
        return false;
    }
    // The reads come before FillSisuForm because the form is filled from the shared settings; the
    // other way round it would show the old set.
    ReadSisuSelect(name, SisuSetFileKind, 4);
    ReadSisuPeriods(name, SisuSetFileKind, 4);
    FillSisuForm(f);
    // The fill leaves this box alone; left showing the old period it would be applied
    // over the one just loaded.
    f.SumSisuHeikatu = NumToText(static_cast<float>(SisuPeriodTable.SumSisuHeikatu));
    return true;
}
