/*
 * Rebuilds the texts of the company-data sheet from KigyoRec and the close of the last loaded bar.
 * FillKigyoDataSheet empties the boxes, checks that the issue has a company record and lets
 * FillFromRecord write the figures and ratios. The index is used only for that check, so KigyoRec
 * and the price bars must already belong to the same issue. A figure that is missing leaves its
 * box empty instead of showing 0.
 */
#include "pages/kessan_kigyo_sheet.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"

TKigyoDataSheet KigyoDataSheet;

namespace {

// The entries must keep the order of TKigyoBox, because KigyoBoxInfo uses the enum value as the
// index.
const TKigyoBoxInfo kBoxes[KigyoBoxCount] = {
    {"fmKigyoDate", "記載日"},          {"fmSihon", "資本金(百万)"},        {"fmKabu", "発行株数(千株)"},
    {"fmSisan", "総資産(百万)"},        {"fmKabunusiSihon", "株主資本(百万)"}, {"fmHitokabusisan", "一株資産(円)"},
    {"fmSijoNo", "上場市場"},           {"fmTorihikiTani", "取引単位(株)"},  {"fmBunkatuyoryoku", "分割余力(倍)"},
    {"fmSinyoNo", "貸借信用"},          {"fmKubunCode", "区分ｺｰﾄﾞ"},        {"fmFudoKabuhiritu", "浮動株率(％)"},
    {"fmTjugyoin", "従業員数(単独)"},   {"fmRjugyoin", "従業員数(連結)"},    {"fmNenrei", "平均年齢"},
    {"fmShunyu", "平均年収(千円)"},     {"fmTokushoku", "特色"},             {"YoteiEkimawari", "予定益回(％)"},
    {"JikaSogaku", "時価総額(億円)"},   {"fmJikosihonhiritu", "自己資本率(％)"}, {"HaitoSeiko", "配当性向(％)"},
    {"Urikeiriritu", "売経利率(％)"},   {"fmBiko", "備考"},
};

// A figure with thousands commas, right-aligned to at least width characters; a longer
// figure keeps all its digits (a cut one would read as another number).
std::string CommaText(int32_t width, double value) {
    const std::string text(TrimBlanks(FormatCommaNumber(20, value)));
    return Spaces(width - static_cast<long long>(text.size())) + text;
}

std::string SlashDate(const std::string& yymmdd) {
    // "080331" becomes "08/03/31". A shorter text is returned as it is, and anything after the
    // sixth character is dropped.
    if (yymmdd.size() < 6) return yymmdd;
    return yymmdd.substr(0, 2) + "/" + yymmdd.substr(2, 2) + "/" + yymmdd.substr(4, 2);
}

// The close of the last loaded bar, 0 when none is loaded.
double LastClose() {
    // Bars are numbered from 1, so the count is also the index of the last one; the limits keep it
    // from reaching outside the loaded bars.
    if (KabukaData == nullptr || KabukaCount < 1 || KabukaCount > 12000) return 0;
    return KabukaData->Rec[KabukaCount].Close;
}

void FillFromRecord(TKigyoDataSheet& s, const TKigyoRec& k) {
    using B = TKigyoBox;
    s[B::fmKigyoDate] = "  " + SlashDate(k.KigyoDate.Str());
    // Tests with != 0 let a negative figure through, while those with > 0 leave the box empty for
    // it.
    if (k.Sihon != 0) s[B::fmSihon] = CommaText(10, k.Sihon);
    if (k.Kabu != 0) s[B::fmKabu] = CommaText(10, k.Kabu);
    if (k.Sisan != 0) s[B::fmSisan] = CommaText(10, k.Sisan);
    if (k.KabunusiSihon > 0) s[B::fmKabunusiSihon] = CommaText(10, k.KabunusiSihon);
    if (k.Hitokabusisan.Value() > 0) s[B::fmHitokabusisan] = FloatToFixedText(10, 1, k.Hitokabusisan.Value());
    ShortString<20> market;
    CopySijoName(k.SijoNo, market);
    s[B::fmSijoNo] = market.Str();
    if (k.TorihikiTani > 0) s[B::fmTorihikiTani] = CommaText(5, k.TorihikiTani);
    if (k.Bunkatuyoryoku.Value() > 0) s[B::fmBunkatuyoryoku] = FloatToFixedText(5, 2, k.Bunkatuyoryoku.Value());
    if (k.SinyoKind > 0) s[B::fmSinyoNo] = GetSinyoKindText(static_cast<uint8_t>(k.SinyoKind));
    if (k.KubunCode > 0) s[B::fmKubunCode] = FloatToFixedText(5, 0, k.KubunCode);
    if (k.FudoKabuhiritu.Value() > 0) s[B::fmFudoKabuhiritu] = FloatToFixedText(5, 1, k.FudoKabuhiritu.Value());
    if (k.Tjugyoin > 0) s[B::fmTjugyoin] = CommaText(8, k.Tjugyoin);
    if (k.Rjugyoin > 0) s[B::fmRjugyoin] = CommaText(8, k.Rjugyoin);
    if (k.Nenrei.Value() > 0) s[B::fmNenrei] = "     " + FloatToText1(static_cast<float>(k.Nenrei.Value()));
    if (k.Shunyu > 0) s[B::fmShunyu] = CommaText(8, k.Shunyu);
    s[B::fmTokushoku] = TokushokuBeforeLastComma(k.Tokushoku.Str());

    const double close = LastClose();
    // Both values here depend on the price, and 0 stands for no price, so the test also prevents a
    // division by zero. A Haito of 12 at a close of 800 gives 1.5.
    if (close != 0) {
        s[B::YoteiEkimawari] = FloatToFixedText(5, 1, k.Tandoku[5].Haito.Value() / close * 100);
        // Shares issued are kept in thousands: thousands x yen / 100,000 = hundred millions.
        s[B::JikaSogaku] = CommaText(5, static_cast<double>(k.Kabu) * close / 100000.0);
    }
    if (k.KabunusiSihon > 0 && k.Sisan != 0)
        s[B::fmJikosihonhiritu] = " " + FloatToFixedText(3, 1, 100.0 * k.KabunusiSihon / k.Sisan);
    // Slot 4 is the settled year and slot 5 the forecast. The payout ratio uses the settled one,
    // 20 of 80 giving 25.00, and the profit ratio below uses the forecast.
    const TKessanSlot& settled = k.Tandoku[4];
    if (settled.Haito.Value() != 0 && settled.Hitokabueki.Value() != 0)
        s[B::HaitoSeiko] = FloatToFixedText(5, 2, settled.Haito.Value() / settled.Hitokabueki.Value() * 100);
    const TKessanSlot& forecast = k.Tandoku[5];
    if (forecast.Uriage != 0)
        s[B::Urikeiriritu] = FloatToFixedText(5, 2, 100.0 * forecast.Keijo / forecast.Uriage);
}

}  // namespace

const TKigyoBoxInfo& KigyoBoxInfo(TKigyoBox box) { return kBoxes[static_cast<std::size_t>(box)]; }

void FillKigyoDataSheet(int32_t index) {
    TKigyoDataSheet& s = KigyoDataSheet;
    // Done before any check, so an issue without data does not keep the texts of the one shown
    // before.
    for (std::string& text : s.Text) text.clear();
    if (!MainState.KigyoDataOpen || MeigaraInfo == nullptr || index < 1 || index > MaxMeigaraCount) return;
    const TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    if (info.Sijo == 5 || info.KigyoRecNo <= 0) return;
    FillFromRecord(s, KigyoRec);
}

// Cuts the text at its last full-width comma: "A、B、C" gives "A、B". Without a comma the text comes
// back whole.
std::string TokushokuBeforeLastComma(const std::string& text) {
    static const std::string comma = "、";
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, comma.size(), comma) == 0) cut = i;
        // Steps over both bytes of a Shift-JIS character. The first byte of the comma can also be
        // the second byte of another character, so a search byte by byte could match in the middle
        // of one.
        i += SjisByteClass(static_cast<unsigned char>(text[i])) == TSjisByteClass::Lead ? 2 : 1;
    }
    return cut == std::string::npos ? text : text.substr(0, cut);
}
