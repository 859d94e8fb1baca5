#pragma once
// The fields of a Zaimu.Dat record (TZaimuRec), read and written at their offsets in the
// record's bytes: texts of fixed capacity (a length byte and the characters), 32-bit
// numbers, and the financial items, each five doubles (element 1 the latest year, 2 the
// interim period, 3 and 4 the two years before, 5 the third year before).
#include "data/kigyo_records.h"

#include <array>
#include <cstdint>
#include <string>

// Where each item's five doubles begin.
namespace ZaimuItem {
// Consolidated figures.
constexpr int32_t RenketuUriage = 415;     // sales, million yen
constexpr int32_t RenketuEigyo = 495;      // operating profit
constexpr int32_t RenketuKeijo = 535;      // ordinary profit
constexpr int32_t RenketuRieki = 575;      // net profit
constexpr int32_t RenketuEps = 615;        // earnings per share, yen
constexpr int32_t RenketuBps = 655;        // net assets per share, yen
constexpr int32_t RenketuSosisan = 695;    // total assets
constexpr int32_t RenketuJikoSihon = 735;  // equity
constexpr int32_t RenketuSihonkin = 775;   // capital
constexpr int32_t RenketuRiekiJoyo = 815;  // retained earnings
constexpr int32_t RenketuFusai = 855;      // interest-bearing debt
constexpr int32_t RenketuJikoSihonHiritu = 895;
constexpr int32_t RenketuFukumiSoneki = 935;
constexpr int32_t RenketuSosisanKeijoRieki = 975;
constexpr int32_t RenketuHaito = 1735;     // dividend per share, yen
constexpr int32_t RenketuPbr = 1775;
constexpr int32_t RenketuRoe = 1815;
constexpr int32_t RenketuRoa = 1855;
// Parent-only figures.
constexpr int32_t TandokuUriage = 1015;
constexpr int32_t TandokuEigyo = 1095;
constexpr int32_t TandokuKeijo = 1135;
constexpr int32_t TandokuRieki = 1175;
constexpr int32_t TandokuEps = 1215;
constexpr int32_t TandokuBps = 1255;
constexpr int32_t TandokuHaito = 1295;
constexpr int32_t TandokuKabusu = 1335;    // shares issued, thousands
constexpr int32_t TandokuSosisan = 1375;
constexpr int32_t TandokuJikoSihon = 1415;
constexpr int32_t TandokuSihonkin = 1455;  // capital, million yen
constexpr int32_t TandokuFusai = 1495;
constexpr int32_t TandokuKurikosiSoneki = 1535;
constexpr int32_t TandokuJikoSihonHiritu = 1575;
constexpr int32_t TandokuFukumiSoneki = 1615;
constexpr int32_t TandokuSosisanKeijoRieki = 1655;
constexpr int32_t TandokuRoe = 1975;
constexpr int32_t TandokuRoa = 2015;
// The forecasts of the coming year (element 1 only).
constexpr int32_t RenketuYosoUriage = 2055;
constexpr int32_t RenketuYosoEigyo = 2095;
constexpr int32_t RenketuYosoKeijo = 2135;
constexpr int32_t RenketuYosoRieki = 2175;
constexpr int32_t TandokuYosoUriage = 2257;
constexpr int32_t TandokuYosoEigyo = 2297;
constexpr int32_t TandokuYosoKeijo = 2337;
constexpr int32_t TandokuYosoRieki = 2377;
// The statements: the balance sheet's items every 40 bytes from here (2649 unused), the
// income statement's and the cash flow's.
constexpr int32_t TaishakuFirst = 2609;
constexpr int32_t TaishakuLast = 4049;
constexpr int32_t SonekiUriage = 4089;
constexpr int32_t CashGenkaShokyaku = 4729;
constexpr int32_t CashZaimu = 4849;
}  // namespace ZaimuItem

// The five elements of an item; element k (1..5) at [k - 1].
using TZaimuElements = std::array<double, 5>;

// The item at offset; ERangeError when it does not lie inside the record.
TZaimuElements ZaimuItemValues(const TZaimuRec& rec, int32_t offset);
void SetZaimuItemValues(TZaimuRec& rec, int32_t offset, const TZaimuElements& values);
// Element 1..5 of the item at offset; ERangeError for another element or offset.
double ZaimuElement(const TZaimuRec& rec, int32_t offset, int32_t element);
void SetZaimuElement(TZaimuRec& rec, int32_t offset, int32_t element, double value);

// A text of the given capacity at offset, its length byte clamped to the capacity.
std::string ZaimuText(const TZaimuRec& rec, int32_t offset, int32_t capacity);
// Stores text cut to the capacity, the unused bytes zeroed.
void SetZaimuText(TZaimuRec& rec, int32_t offset, int32_t capacity, const std::string& text);
int32_t ZaimuInt32(const TZaimuRec& rec, int32_t offset);
void SetZaimuInt32(TZaimuRec& rec, int32_t offset, int32_t value);

// Labels of elements 1..5 ("2023年09月" once merged into the company record).
std::string ZaimuPeriodLabel(const TZaimuRec& rec, int32_t element);
void SetZaimuPeriodLabel(TZaimuRec& rec, int32_t element, const std::string& label);
// Kind labels of elements 1..5 ("連結本決算" ...).
std::string ZaimuPeriodKind(const TZaimuRec& rec, int32_t element);
void SetZaimuPeriodKind(TZaimuRec& rec, int32_t element, const std::string& kind);
// Period end dates and year labels 1..5 of the statement items.
std::string ZaimuKessanDate(const TZaimuRec& rec, int32_t element);
std::string ZaimuStatementYear(const TZaimuRec& rec, int32_t element);

// The company profile.
std::string ZaimuTokushoku(const TZaimuRec& rec);  // feature text (capacity 120)
std::string ZaimuKigyoURL(const TZaimuRec& rec);
std::string ZaimuJojoDate(const TZaimuRec& rec);   // listing date
std::string ZaimuShijoName(const TZaimuRec& rec);  // market name as the portal gives it
std::string ZaimuGyoshuName(const TZaimuRec& rec);
int32_t ZaimuTaniKabusu(const TZaimuRec& rec);     // shares per trading unit
int32_t ZaimuJugyoinTandoku(const TZaimuRec& rec);  // employees, parent only
int32_t ZaimuJugyoinRenketu(const TZaimuRec& rec);  // employees, consolidated
int32_t ZaimuHeikinNenrei(const TZaimuRec& rec);    // average age
int32_t ZaimuHeikinNenshu(const TZaimuRec& rec);    // average annual salary, yen

// Announcement dates of the forecasts as the portal writes them: consolidated
// "2019/05/10", parent-only "2019年05月10日".
std::string ZaimuRenketuYosoDate(const TZaimuRec& rec);
std::string ZaimuTandokuYosoDate(const TZaimuRec& rec);

// Field offsets of the texts and numbers above, for writers of whole records.
namespace ZaimuField {
constexpr int32_t PeriodLabels = 40;   // five texts of capacity 10, 11 bytes apart
constexpr int32_t PeriodKinds = 95;
constexpr int32_t Tokushoku = 150;
constexpr int32_t KigyoURL = 271;
constexpr int32_t JojoDate = 322;
constexpr int32_t ShijoName = 343;
constexpr int32_t GyoshuName = 374;
constexpr int32_t TaniKabusu = 395;
constexpr int32_t JugyoinTandoku = 399;
constexpr int32_t JugyoinRenketu = 403;
constexpr int32_t HeikinNenrei = 407;
constexpr int32_t HeikinNenshu = 411;
constexpr int32_t RenketuYosoDate = 2215;  // capacity 20
constexpr int32_t TandokuYosoDate = 2417;  // capacity 20
constexpr int32_t KessanDates = 2459;      // five texts of capacity 10
constexpr int32_t StatementYears = 2514;   // five texts of capacity 10
}  // namespace ZaimuField
