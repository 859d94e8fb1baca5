/*
 * Carries the screening conditions between the window's values, the settings record and condition
 * files. One table, built on first use, pairs each key with a conversion and an accessor to the
 * window value, and storing, loading and file reading all walk it. Loading first corrects the
 * record, then converts the rows, and last derives the texts that depend on the loaded choices.
 * Reading a condition file changes only the record, so a load must follow before the window's
 * values show it. The one value without a key is held in a variable here between a store and the
 * next load.
 */
#include "screening/easy_search_store.h"

#include "core/kensaku_ini.h"
#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "data/sector_names.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "screening/easy_search_sisu.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

// The settings keep the position plus 1, so 1 means the first name and 24 the last. Reordering the
// names would change the meaning of conditions already saved.
const TRangeArray<const char*, 0, EasySearchMarketCount - 1> EasySearchMarketNames{{
    "全銘柄(除外国)", "注目銘柄(全)", "東証１，２部", "東証1部", "東証2部", "東証、大証、名証",
    "東証１部、大証１部", "大証１、２部", "名証１、２部", "ジャスダック、マザーズ、ヘラクレス",
    "ジャスダック", "マザーズ", "ヘラクレス", "外国", "注目銘柄A", "注目銘柄B", "注目銘柄C",
    "注目銘柄D", "注目銘柄E", "注目銘柄F", "注目銘柄G", "注目銘柄H", "注目銘柄I", "注目銘柄J"}};

const char* const EasySearchAllMarkets = "全市場";

std::atomic<bool> EasySearchAbortFlag{false};

const TBuySellCaption BuySellCaptions[] = {
    {"ChkKabuIdo4", "４．中、長期線が下落中、短期線が上昇中。", "４．中、長期線が上昇中、短期線が下落中。"},
    {"ChkKabuIdo5", "５．株価が短期、中期、長期線を越えた。", "５．株価が短期、中期、長期線を下回った。"},
    {"chkkabuido6", "６．長期線が下落中、短期線が中期線を超えた。", "６．長期線が上昇中、短期線が中期線を下回った。"},
    {"chkKabuIdo9Label", "％以上、下方カイリ。", "％以上、上方カイリ。"},
    {"DekidakaLabel1", "％増加。", "％減少。"},
    {"DekidakaLabel2", "万株以上。", "万株以下。"},
    {"chkBollinLabel", "σ以以下。", "σ以上。"},
    {"chkItimoku", "１．一目均衡表抵抗帯上抜け", "１．一目均衡表抵抗帯下抜け"},
    {"chkHLBand", "２．ＨＬバンド(チャンネルブレイクアウト)の陽転。", "２．ＨＬバンド(チャンネルブレイクアウト)の陰転。"},
};
// Computed here because the header declares the array without a size, so other code cannot take
// its length.
const int32_t BuySellCaptionCount = sizeof BuySellCaptions / sizeof BuySellCaptions[0];

namespace {

using Conv = TEasySearchConv;
using C2 = TKensaku2Conditions;
using Texts = TEasySearchFormTexts;

// The search-result horizon box: a field of the record that no key stores, so it lasts
// until the program ends.
bool StoredChkKensho = false;

// Key("sisu", 3) gives "sisu3"; callers add an ending such as "no" where the key has one.
std::string Key(const char* stem, int n) { return stem + std::to_string(n); }

// Keys named per row keep their text here so the table can point at them.
const char* Keep(std::string text) {
    // Each string sits in its own allocation, so a growing vector moves only the pointers and the
    // c_str() results handed out earlier stay valid. The list is static because the control table
    // keeps those pointers until the program ends.
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(text)));
    return kept.back()->c_str();
}

// Lists the stored controls, section by section. A new control needs a row here and a key that
// FindKensakuKey knows, or KeyOf ends the program.
std::vector<TEasySearchControl> BuildControls() {
    std::vector<TEasySearchControl> t;
    auto add = [&t](const char* section, const char* key, Conv conv, auto value, int32_t items = 0,
                    bool shown = true) {
        // The wrapper turns the accessor's plain pointer into the variant. Its type has to suit
        // the conversion: bool for Check, int32_t for the two index kinds, std::string for the
        // text kinds. A mismatch compiles, but std::get throws when the row is loaded or stored.
        t.push_back({section, key, conv,
                     [value](C2& c, Texts& x) -> TEasySearchValueRef { return value(c, x); }, items, shown});
    };
    // kensaku
    add("kensaku", "SearchAtDataAddF", Conv::Check, [](C2& c, Texts&) { return &c.SearchAtDataAdd; }, 0, false);
    add("kensaku", "simsijono", Conv::IndexPlus1, [](C2& c, Texts&) { return &c.SijoBox; }, EasySearchMarketCount);
    add("kensaku", "simjikasogaku", Conv::Text, [](C2& c, Texts&) { return &c.Jikasogaku; });
    // The row number is captured by value, since the accessors are called long after these loops
    // have ended.
    for (int k = 1; k <= 4; ++k)
        add("kensaku", Keep(Key("simgyoshuno", k)), Conv::IndexPlus1,
            [k](C2& c, Texts&) { return &c.GyoshuBox[k]; }, MaxGyoshuCode);
    for (int k = 1; k <= 6; ++k)
        add("kensaku", Keep(Key("simexgyoshuno", k)), Conv::IndexPlus1,
            [k](C2& c, Texts&) { return &c.ExGyoshuBox[k]; }, MaxGyoshuCode);
    add("kensaku", "simkabuka", Conv::Text, [](C2& c, Texts&) { return &c.Kabuka; });
    add("kensaku", "simkenshokijitu", Conv::IntText, [](C2& c, Texts&) { return &c.KenshoKijitu; });
    // The day count stays text in the record as well, unlike its neighbour above, so
    // NormaliseSideAndDays has to parse it to check it.
    add("kensaku", "simcalckijitu", Conv::Text, [](C2& c, Texts&) { return &c.CalcKijitu; });
    add("kensaku", "outfile1", Conv::Text, [](C2&, Texts& x) { return &x.TextOut1; });
    add("kensaku", "outfile2", Conv::Text, [](C2&, Texts& x) { return &x.Textout2; });
    // data
    add("data", "buysellkind", Conv::IndexPlus1, [](C2& c, Texts&) { return &c.BuySell; }, 2);
    add("data", "outchumoku", Conv::Text, [](C2& c, Texts&) { return &c.OutChumoku; });
    add("data", "rank1", Conv::IntText, [](C2& c, Texts&) { return &c.Rank1; });
    add("data", "rank3", Conv::IntText, [](C2& c, Texts&) { return &c.Rank3; });
    add("data", "rank4", Conv::IntText, [](C2& c, Texts&) { return &c.Rank4; });
    add("data", "deki1ido", Conv::IntText, [](C2& c, Texts&) { return &c.Deki1Ido; });
    add("data", "kabuido7", Conv::IntText, [](C2& c, Texts&) { return &c.KabuIdo7; });
    add("data", "kabuido8", Conv::IntText, [](C2& c, Texts&) { return &c.KabuIdo8; });
    add("data", "kabuido7rate", Conv::FloatText, [](C2& c, Texts&) { return &c.kabuIdo7Rate; });
    add("data", "kabuido8rate", Conv::FloatText, [](C2& c, Texts&) { return &c.KabuIdo8Rate; });
    add("data", "kabuido9rate", Conv::FloatText, [](C2& c, Texts&) { return &c.KabuIdo9Rate; });
    add("data", "deki1rate", Conv::FloatText, [](C2& c, Texts&) { return &c.Deki1Rate; });
    add("data", "deki2rate", Conv::FloatText, [](C2& c, Texts&) { return &c.Deki2Rate; });
    add("data", "sinyo1rate", Conv::FloatText, [](C2& c, Texts&) { return &c.sinyo1Rate; });
    add("data", "sinyo2rate", Conv::FloatText, [](C2& c, Texts&) { return &c.Sinyo2Rate; });
    add("data", "kigyo1rate", Conv::FloatText, [](C2& c, Texts&) { return &c.kigyo1Rate; });
    add("data", "kigyo4rate", Conv::FloatText, [](C2& c, Texts&) { return &c.kigyo4Rate; });
    add("data", "kigyo5rate", Conv::FloatText, [](C2& c, Texts&) { return &c.kigyo5Rate; });
    add("data", "kigyo6rate", Conv::FloatText, [](C2& c, Texts&) { return &c.kigyo6Rate; });
    add("data", "kigyo7rate", Conv::FloatText, [](C2& c, Texts&) { return &c.kigyo7Rate; });
    add("data", "tandokurenketu", Conv::IndexPlus1, [](C2& c, Texts&) { return &c.tandokurenketu; }, 2);
    add("data", "bollinrate", Conv::Text, [](C2& c, Texts&) { return &c.BollinRate; });
    add("data", "ratiocatordate", Conv::IntText, [](C2& c, Texts&) { return &c.RatiocatorDate; });
    add("data", "ratiocatorrate", Conv::IntText, [](C2& c, Texts&) { return &c.RatiocatorRate; });
    // Stored without the offset of 1, so 0 is the first choice here and not "nothing chosen" as
    // with the IndexPlus1 rows.
    add("data", "ratiocatorupdnno", Conv::Index, [](C2& c, Texts&) { return &c.RatiocatorUpDnNo; }, 2);
    add("data", "sisuandor", Conv::IndexPlus1, [](C2& c, Texts&) { return &c.SisuANDOR; }, 2);
    // The stored number of an indicator line is its condition code itself: combo index 46 is saved
    // as 47, the code CheckSisuJoken expects.
    for (int k = 1; k <= SisuLineCount; ++k) {
        add("data", Keep(Key("sisu", k) + "no"), Conv::IndexPlus1, [k](C2& c, Texts&) { return &c.SisuBox[k]; },
            SisuJokenCount);
        add("data", Keep(Key("sisu", k) + "rate"), Conv::FloatText, [k](C2& c, Texts&) { return &c.SisuRate[k]; });
    }
    // flag
    add("flag", "chksijo", Conv::Check, [](C2& c, Texts&) { return &c.ChkSijo; });
    add("flag", "chkkibo", Conv::Check, [](C2& c, Texts&) { return &c.chkJikasogaku; });
    add("flag", "chk225", Conv::Check, [](C2& c, Texts&) { return &c.chk225; });
    add("flag", "chkkabuka", Conv::Check, [](C2& c, Texts&) { return &c.ChkKabuka; });
    add("flag", "chkcalckijitu", Conv::Check, [](C2& c, Texts&) { return &c.chkKijitu; });
    for (int k = 1; k <= 4; ++k)
        add("flag", Keep(Key("chkgyoshu", k)), Conv::Check, [k](C2& c, Texts&) { return &c.ChkGyoshu[k]; });
    for (int k = 1; k <= 6; ++k)
        add("flag", Keep(Key("chkexgyoshu", k)), Conv::Check, [k](C2& c, Texts&) { return &c.ChkExGyoshu[k]; });
    add("flag", "chkoutchumoku", Conv::Check, [](C2& c, Texts&) { return &c.chkOutChumoku; });
    for (int k = 1; k <= KabuIdoBoxCount; ++k)
        add("flag", Keep(Key("chkkabukaido", k)), Conv::Check, [k](C2& c, Texts&) { return &c.ChkKabuIdo[k]; });
    add("flag", "chkdeki1", Conv::Check, [](C2& c, Texts&) { return &c.chkDeki1; });
    add("flag", "chkdeki2", Conv::Check, [](C2& c, Texts&) { return &c.chkDeki2; });
    add("flag", "chksinyo1", Conv::Check, [](C2& c, Texts&) { return &c.chkSinyo1; });
    add("flag", "chksinyo2", Conv::Check, [](C2& c, Texts&) { return &c.chkSinyo2; });
    for (int k = 1; k <= 9; ++k)
        add("flag", Keep(Key("chkkigyo", k)), Conv::Check, [k](C2& c, Texts&) { return &c.chkKigyo[k]; });
    add("flag", "chkitimoku", Conv::Check, [](C2& c, Texts&) { return &c.chkItimoku; });
    add("flag", "chkhlband", Conv::Check, [](C2& c, Texts&) { return &c.chkHLBand; });
    add("flag", "chkneriashiup", Conv::Check, [](C2& c, Texts&) { return &c.chkNeriAshiUp; });
    add("flag", "chkratiocator", Conv::Check, [](C2& c, Texts&) { return &c.ChkRatiocator; });
    add("flag", "chkoshime", Conv::Check, [](C2& c, Texts&) { return &c.ChkOshime; });
    add("flag", "chkmodori", Conv::Check, [](C2& c, Texts&) { return &c.ChkModori; });
    add("flag", "chkbollin", Conv::Check, [](C2& c, Texts&) { return &c.chkBollin; });
    add("flag", "chk3tencharge", Conv::Check, [](C2& c, Texts&) { return &c.chk3tencharge; });
    for (int k = 1; k <= SisuLineCount; ++k) {
        add("flag", Keep(Key("chksisu", k)), Conv::Check, [k](C2& c, Texts&) { return &c.chkSisu[k]; });
        // Index 0 is 以上 and 1 is 以下, as StcLastSdCheck reads them.
        add("flag", Keep(Key("sisuupdn", k)), Conv::Index, [k](C2& c, Texts&) { return &c.SisuUpDn[k]; }, 2);
    }
    for (int k = 1; k <= RankBoxCount; ++k)
        add("flag", Keep(Key("chkrank", k)), Conv::Check, [k](C2& c, Texts&) { return &c.chkRank[k]; });
    return t;
}

// Finds the row's key, which supplies the record field and the default. A missing key is a mistake
// in the table and not in the user's data, so it stops the program instead of being skipped.
const TKensakuKey& KeyOf(const TEasySearchControl& row) {
    const TKensakuKey* key = FindKensakuKey(row.Section, row.Key);
    if (key == nullptr) std::terminate();  // the table names a key the file does not have
    return *key;
}

// Record -> value of one row.
void LoadRow(const TEasySearchControl& row, C2& c, Texts& x, TSettingsRec& s) {
    // Both sides are references into the caller's objects, so the assignments below write straight
    // into the window's values.
    const TSettingRef field = KeyOf(row).Field(s);
    const TEasySearchValueRef value = row.Value(c, x);
    switch (row.Conv) {
    case Conv::Check: *std::get<bool*>(value) = *std::get<bool*>(field); break;
    case Conv::IndexPlus1:
    case Conv::Index: {
        // For a box of 24 items a stored 3 becomes index 2, a stored 0 becomes -1, and a stored 30
        // becomes 29, which is out of range and so also ends as -1.
        const int32_t index = *std::get<int32_t*>(field) - (row.Conv == Conv::IndexPlus1 ? 1 : 0);
        *std::get<int32_t*>(value) = index >= 0 && index < row.Items ? index : -1;
        break;
    }
    case Conv::IntText:
        *std::get<std::string*>(value) = NumToText(static_cast<float>(*std::get<int32_t*>(field)));
        break;
    case Conv::FloatText: *std::get<std::string*>(value) = FloatToText1(*std::get<float*>(field)); break;
    case Conv::Text: *std::get<std::string*>(value) = std::string(std::get<TTextRef>(field).View()); break;
    }
}

// Value -> record of one row.
void StoreRow(const TEasySearchControl& row, const C2& c, const Texts& x, TSettingsRec& s) {
    // The reverse of LoadRow: here the field is written and the window value only read.
    const TSettingRef field = KeyOf(row).Field(s);
    // The accessors only take addresses; nothing is written through them here.
    const TEasySearchValueRef value = row.Value(const_cast<C2&>(c), const_cast<Texts&>(x));
    switch (row.Conv) {
    case Conv::Check: *std::get<bool*>(field) = *std::get<bool*>(value); break;
    // Any negative index counts as nothing chosen: -1 and -5 both store 0, while index 2 stores 3.
    case Conv::IndexPlus1: *std::get<int32_t*>(field) = std::max(*std::get<int32_t*>(value), -1) + 1; break;
    // Without the offset, "nothing chosen" is stored as -1, which LoadRow reads back as -1 because
    // it lies outside the items.
    case Conv::Index: *std::get<int32_t*>(field) = *std::get<int32_t*>(value); break;
    case Conv::IntText: *std::get<int32_t*>(field) = TextToInt(*std::get<std::string*>(value)); break;
    case Conv::FloatText: *std::get<float*>(field) = TextToFloat(*std::get<std::string*>(value)); break;
    case Conv::Text: {
        const TTextRef text = std::get<TTextRef>(field);
        // The field has a fixed capacity, so a longer text is shortened first, at a whole
        // character, to avoid leaving half of a double-byte one at the end.
        text.Assign(CutAtCharBoundary(*std::get<std::string*>(value), text.Capacity()));
        break;
    }
    }
}

void Within(int32_t& value, int32_t low, int32_t high, int32_t fallback) {
    // An out-of-range value is replaced, not clamped: 99 checked against 0 to 24 with fallback 0
    // becomes 0, not 24.
    if (value < low || value > high) value = fallback;
}

// The corrections that loading and clearing make in the record.
void NormaliseSideAndDays(TSettingsRec& s) {
    // A direction other than 1 or 2 becomes 1, so a load always finds a direction in the record,
    // even after a store that had none chosen.
    Within(s.buysellkind, 1, 2, 1);
    // The day count must be at least 1; a text such as "0" is replaced by "1" in the record.
    if (TextToInt(s.simcalckijitu.View()) < 1) s.simcalckijitu = "1";
}

// Takes a code, not a box index. Callers pass index + 1, so an empty box (-1) arrives as 0 and
// gives an empty name.
std::string SectorName(int32_t code) {
    return code >= 1 && code <= MaxGyoshuCode ? GyoshuNames[code].Str() : std::string();
}

// Joins three averaging periods with commas, so 5, 25 and 75 read "5,25,75".
std::string Periods(int32_t a, int32_t b, int32_t c) {
    auto n = [](int32_t v) { return NumToText(static_cast<float>(v)); };
    return n(a) + "," + n(b) + "," + n(c);
}

void ShowAshi(Texts& x, const TSettingsRec& s) {
    static const char* const names[] = {"日足", "週足", "月足"};
    // A kind above 2 has no name here and leaves the previous text standing, which is why
    // ClearEasySearchForm puts the old text back before calling this.
    if (s.AshiKind <= 2) x.Ashi = names[s.AshiKind];
}

}  // namespace

const std::vector<TEasySearchControl>& EasySearchControls() {
    // Built on the first call and shared from then on. C++ runs this initialisation once, even if
    // several threads arrive together.
    static const std::vector<TEasySearchControl> rows = BuildControls();
    return rows;
}

// Unlike a load, this writes the rows marked as not shown as well. The values go in as they stand;
// ranges are corrected at the next load.
void StoreEasySearchForm(const C2& c, const Texts& x, TSettingsRec& s) {
    for (const TEasySearchControl& row : EasySearchControls()) StoreRow(row, c, x, s);
    StoredChkKensho = c.chkKensho;
}

// The record is corrected before the rows are converted, and the derived texts come last because
// they read the converted choices. An exception ends the load quietly, keeping what was set up to
// that point.
void LoadEasySearchForm(C2& c, Texts& x, TSettingsRec& s) {
    // Stands outside the try block, so the stop request is dropped even if the rest of the load
    // fails.
    EasySearchAbortFlag = false;
    try {
        NormaliseSideAndDays(s);
        // A market or sector out of range is nothing chosen (the record too), so the other
        // controls still load.
        Within(s.simsijono, 0, EasySearchMarketCount, 0);
        for (int32_t* sector : {&s.simgyoshuno1, &s.simgyoshuno2, &s.simgyoshuno3, &s.simgyoshuno4,
                                &s.simexgyoshuno1, &s.simexgyoshuno2, &s.simexgyoshuno3, &s.simexgyoshuno4,
                                &s.simexgyoshuno5, &s.simexgyoshuno6})
            Within(*sector, 0, MaxGyoshuCode, 0);
        // A code outside 0 to 98 becomes 0, so the line shows nothing chosen and no caption is
        // looked up for it.
        for (int32_t* code : {&s.sisu1no, &s.sisu2no, &s.sisu3no, &s.sisu4no, &s.sisu5no})
            Within(*code, 0, SisuJokenCount, 0);
        // Falls back to the first choice and not to 0, so one of the two ways of combining the
        // lines is always selected.
        Within(s.sisuandor, 1, 2, 1);

        // Rows marked as not shown are skipped, so c keeps its own SearchAtDataAdd across a load.
        for (const TEasySearchControl& row : EasySearchControls())
            if (row.Shown) LoadRow(row, c, x, s);
        c.chkKensho = StoredChkKensho;

        c.OutChumoku = Cp932Upper(c.OutChumoku);
        // A price text that reads as 0 from a leading "0" ("0", "0-500") is dropped.
        if (!c.Kabuka.empty() && c.Kabuka[0] == '0' && TextToInt(c.Kabuka) == 0) c.Kabuka.clear();
        // LoadRow has already limited the index to -1 to 23, so a non-negative one can address the
        // names directly.
        c.SijoBoxText = c.SijoBox >= 0 ? EasySearchMarketNames[c.SijoBox] : EasySearchAllMarkets;
        for (int k = 1; k <= 4; ++k) c.GyoshuBoxText[k] = SectorName(c.GyoshuBox[k] + 1);
        for (int k = 1; k <= 6; ++k) c.ExGyoshuBoxText[k] = SectorName(c.ExGyoshuBox[k] + 1);
        // Needs both the direction and the five line choices, so it has to follow the row loop.
        FillSisuBoxTexts(c);

        ShowAshi(x, s);
        const TSisuPeriodTable& p = SisuPeriodTable;
        x.KabuIdo = Periods(p.KabukaIdoPeriod1, p.KabukaIdoPeriod2, p.KabukaIdoPeriod3);
        x.DekidakaIdo = Periods(p.DekidakaIdoPeriod1, p.DekidakaIdoPeriod2, p.DekidakaIdoPeriod3);
    } catch (const std::exception&) {
    }
}

// Works on the window's values. In the record only the direction and day count may be corrected,
// so the saved conditions remain until the next store.
void ClearEasySearchForm(C2& c, Texts& x, TSettingsRec& s) {
    EasySearchAbortFlag = false;
    NormaliseSideAndDays(s);
    // The new set starts from default values and takes over the few kept fields. It replaces c
    // only at the end, since those fields are read from c.
    C2 cleared;
    cleared.SearchAtDataAdd = c.SearchAtDataAdd;
    cleared.Jikasogaku = c.Jikasogaku;
    cleared.RatiocatorUpDnNo = c.RatiocatorUpDnNo;
    cleared.ipCheck = c.ipCheck;
    // No direction means no caption table, so the indicator texts can stay at their defaults. This
    // differs from a load, which always ends with a direction.
    cleared.BuySell = -1;
    // Comes from the record and not from the window, so an edit that has not been stored is given
    // up.
    cleared.OutChumoku = Cp932Upper(s.outchumoku.View());
    cleared.SijoBoxText = EasySearchAllMarkets;
    c = cleared;
    const std::string ashi = x.Ashi;
    // This also blanks the average-period texts and both output paths; the next load fills them in
    // again.
    x = Texts();
    x.Ashi = ashi;
    ShowAshi(x, s);
}

// The result points at one of the two constant caption tables, so the caller must not free it. Its
// index is the condition code from 1, not the combo index from 0.
const TRangeArray<const char*, 1, 98>* EasySearchSisuNames(int32_t buySell) {
    if (buySell == EasySearchBuy) return &SisuJokenNames;
    if (buySell == EasySearchSell) return &SisuJokenNamesSell;
    return nullptr;
}

void FillSisuBoxTexts(C2& c) {
    const auto* names = EasySearchSisuNames(c.BuySell);
    for (int k = 1; k <= SisuLineCount; ++k) {
        const int32_t index = c.SisuBox[k];
        // Combo index 46 shows the caption of code 47. An empty line, or any line while no
        // direction is chosen, gets an empty text.
        c.SisuBoxText[k] = names && index >= 0 && index < SisuJokenCount ? (*names)[index + 1] : "";
    }
}

// Looks in both columns, so each pair needs listing only once: box 10 gives 13 and box 13 gives
// 10. A box in no pair, such as 5, gives 0.
int32_t KabuIdoExclusivePartner(int32_t box) {
    static const int32_t pairs[][2] = {{10, 13}, {11, 14}, {12, 15}, {1, 16}, {2, 17}, {3, 18}};
    for (const auto& pair : pairs) {
        if (pair[0] == box) return pair[1];
        if (pair[1] == box) return pair[0];
    }
    return 0;
}

std::string ConditionFileName(const std::string& chosen) {
    std::string name = chosen;
    // The search runs on an upper-case copy but the erase on the original, which relies on both
    // having the same byte length.
    const std::size_t at = Cp932Upper(name).find(".SRH");
    // The match need not be at the end: "plan.SRH1" loses its four middle characters and becomes
    // "plan1.srh".
    if (at != std::string::npos) name.erase(at, 4);
    return name + ".srh";
}

// Fills the record without checking ranges; LoadEasySearchForm corrects them when the record is
// next shown. An exception ends the reading without a signal to the caller, and keys already read
// stay in s.
void ReadConditionFile(const std::string& path, TSettingsRec& s) {
    try {
        const TMemIniFile ini(path);
        for (const TEasySearchControl& row : EasySearchControls()) {
            const TKensakuKey& key = KeyOf(row);
            // A text key missing from the file takes its default, so the earlier setting does not
            // survive. The value is cut here because a file can hold more than the field does.
            if (key.Kind == TKensakuKind::Text) {
                const TTextRef text = std::get<TTextRef>(key.Field(s));
                text.Assign(CutAtCharBoundary(ini.ReadString(key.Section, key.Key, key.Default), text.Capacity()));
            } else {
                ReadKensakuKey(ini, key, s);
            }
        }
    } catch (const std::exception&) {
    }
}
