#pragma once
// The company-data sheet "企業ﾃﾞｰﾀ" of the financial statements page: the company record
// KigyoRec of the shown issue as texts of the sheet's edit boxes, with the ratios worked
// out from it and from the last bar of the loaded series.
#include <array>
#include <cstdint>
#include <string>

// The sheet's boxes in the order it lays them out.
enum class TKigyoBox : int32_t {
    fmKigyoDate, fmSihon, fmKabu, fmSisan, fmKabunusiSihon, fmHitokabusisan, fmSijoNo, fmTorihikiTani,
    fmBunkatuyoryoku, fmSinyoNo, fmKubunCode, fmFudoKabuhiritu, fmTjugyoin, fmRjugyoin, fmNenrei, fmShunyu,
    fmTokushoku, YoteiEkimawari, JikaSogaku, fmJikosihonhiritu, HaitoSeiko, Urikeiriritu, fmBiko,
};
constexpr int32_t KigyoBoxCount = 23;

struct TKigyoBoxInfo {
    const char* Name;     // the box's name
    const char* Caption;  // the label beside it, with its unit
};
const TKigyoBoxInfo& KigyoBoxInfo(TKigyoBox box);

struct TKigyoDataSheet {
    std::array<std::string, KigyoBoxCount> Text;
    std::string& operator[](TKigyoBox box) { return Text[static_cast<std::size_t>(box)]; }
    const std::string& operator[](TKigyoBox box) const { return Text[static_cast<std::size_t>(box)]; }
};
extern TKigyoDataSheet KigyoDataSheet;

// Empties every box, then fills them for the issue when the company file is open, the
// issue is no index (market 5) and it has a company record.
void FillKigyoDataSheet(int32_t index);

// The feature text up to its last "、" (the whole text without one), the characters
// scanned from the start so that no trail byte is taken for one.
std::string TokushokuBeforeLastComma(const std::string& text);
