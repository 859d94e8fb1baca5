#include "data/day_file_reader.h"

#include "core/field_split.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/sihyo_table.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cmath>

namespace {

using Fields = std::vector<std::string_view>;

// How a line names its market.
enum class TMarketRule {
    Letters,         // field 3: "t1", "t2", "o" ...; unknown letters keep the stored market
    ExchSection,     // field 3: two-digit sections; unknown sections keep the stored market
    StoredOrSection, // the stored market; a new listing by its one-digit section (field 3)
    MarketName,      // field 10: Japanese market names; others 東証1部
    Stored,          // the stored market
    LettersElse4,    // field 3 letters; others マザーズ
    SectionElse0,    // field 3 two-digit sections; others 東証1部
    Section1Else0,   // field 3 one-digit sections; others 東証1部
    ExchangeName,    // field 3 exchange names; others 13
};

// Where the code stands.
enum class TCodeForm {
    Whole,     // the whole field
    Head4,     // the first four characters of the field
    Suffixed,  // field 1 "7203-T" (a sixth character J, O or T); the index names in field 2
};

// Which header lines come before the first line.
enum class THeaderRule { None, FirstLine, FirstLineUnlessDigit };

// The market written into the error list for a code the list lacks.
enum class TNewListingMarket { AsLine, Letter, Name, Section, Section1 };

// Which line of a multi-market group is taken.
enum class TGroupChoice {
    HomeElseVolume,       // the first line on the home market (MotoSijo 101 and up), else
                          // the largest volume above 0
    LastHomeElseVolume,   // the last other line on the home market (MotoSijo above 0), else
                          // with no home market the largest volume, the current line first
    FirstHomeElseVolume,  // the first other line on the home market (MotoSijo above 100),
                          // else with no home market the largest volume, the current first
    Current,              // the current line; the others are passed over
};

// Which codes are skipped.
enum class TSkipRule {
    None,
    ValueRange,  // 1003..1299 by value
    TextRange,   // "1003".."1102" as text, except 1010 and 1001
    TextRangeAll,  // "1003".."1102" as text
};

// When the lines after a line are read for more markets of the same issue.
enum class TGroupRule {
    None,
    AfterNonIndex,  // after every line but those of the index issues
    AfterListed,    // after a line whose code is in the list
    AfterListedShare,  // after a line whose code is in the list and no index code
};

// How the market of one line of a group is told.
enum class TGroupMarket { Letter, Section, Section1 };

struct TDesignation {
    std::string_view Text;
    int32_t Sijo;
};

constexpr TDesignation kLetters[] = {
    {"t1", 0}, {"t2", 6}, {"o", 1}, {"q", 3}, {"n", 2}, {"m", 4}, {"j", 10}};
constexpr TDesignation kSections[] = {
    {"11", 0}, {"12", 6}, {"21", 1}, {"22", 7}, {"91", 3},
    {"31", 2}, {"32", 8}, {"13", 4}, {"24", 10}, {"14", 9}};
constexpr TDesignation kMarketNames[] = {
    {"東証１部", 0}, {"東証２部", 6}, {"東証マ", 4}, {"ＪＡＱ", 3}};
constexpr TDesignation kSections1[] = {
    {"1", 0}, {"2", 6}, {"3", 4}, {"4", 3}, {"6", 1}, {"7", 7}, {"8", 10}};
constexpr TDesignation kExchangeNames[] = {
    {"東証", 0}, {"東証1部", 0}, {"東証2部", 6}, {"大証", 1}, {"大証1部", 1},
    {"大証2部", 7}, {"名証1部", 2}, {"名証2部", 8}, {"JQスタンダード", 3},
    {"JQグロース", 10}, {"東証マザーズ", 4}, {"東証1部外国", 9}, {"札証", 11}};

bool LookUp(const TDesignation* begin, const TDesignation* end, std::string_view text,
            int32_t& sijo) {
    for (const TDesignation* d = begin; d != end; ++d) {
        if (d->Text == text) {
            sijo = d->Sijo;
            return true;
        }
    }
    return false;
}

}  // namespace

struct TDayFileReader::TLayout {
    int CodeField;              // 1-based
    TCodeForm CodeForm;
    bool UpperCode;
    std::string_view To1010;    // the source's text for index 1010; empty = none
    std::string_view To1001;
    TSkipRule Skip;
    TMarketRule Market;
    int NameField;              // 0 = no name; else the field, from its 5th character
    int OpenField;              // open, high, low, close, volume follow one another
    float IndexVolumeDivisor;
    bool ZeroVolumeZeroPrices;  // a share of volume 0 has no prices
    bool SectorRows;
    TGroupRule Group;
    TGroupMarket GroupMarket;
    bool SkipsHeader;           // a first line not beginning with a digit is a header
    // The local sources differ in these.
    THeaderRule Header = THeaderRule::None;
    TNewListingMarket NewListing = TNewListingMarket::AsLine;
    TGroupChoice Choice = TGroupChoice::HomeElseVolume;
    int GroupKeyField = 2;
    bool RoundVolume = false;
};

namespace {

using TLayout = TDayFileReader::TLayout;

constexpr TLayout kVendor{2, TCodeForm::Whole, true, "0101", "0201", TSkipRule::None,
                          TMarketRule::Letters, 0, 4, 10, false, true,
                          TGroupRule::AfterNonIndex, TGroupMarket::Letter, false};
constexpr TLayout kTFile{2, TCodeForm::Whole, true, "1001", "1002", TSkipRule::ValueRange,
                         TMarketRule::ExchSection, 4, 5, 10, true, false,
                         TGroupRule::AfterListed, TGroupMarket::Section, false};
constexpr TLayout kDFile{2, TCodeForm::Whole, false, "1001", "1002", TSkipRule::TextRange,
                         TMarketRule::StoredOrSection, 0, 4, 10, false, false,
                         TGroupRule::AfterListed, TGroupMarket::Section1, true};
constexpr TLayout kNameFile{4, TCodeForm::Head4, false, "", "", TSkipRule::None,
                            TMarketRule::MarketName, 4, 5, 10000, false, false,
                            TGroupRule::None, TGroupMarket::Letter, false};
constexpr TLayout kYFile{2, TCodeForm::Whole, true, "", "", TSkipRule::None,
                         TMarketRule::Stored, 0, 4, 1, false, false,
                         TGroupRule::AfterNonIndex, TGroupMarket::Letter, false};

// The local sources of the pack maintenance: C, M and J read the files of price sources
// 1, 2 and 3 with rules of their own, K a layout of its own.
constexpr TLayout kLocalC{2, TCodeForm::Whole, false, "0101", "0201", TSkipRule::None,
                          TMarketRule::LettersElse4, 0, 4, 10, false, true,
                          TGroupRule::AfterListed, TGroupMarket::Letter, false,
                          THeaderRule::None, TNewListingMarket::Letter,
                          TGroupChoice::LastHomeElseVolume, 2, true};
constexpr TLayout kLocalK{1, TCodeForm::Suffixed, false, "日経平均", "TOPIX", TSkipRule::None,
                          TMarketRule::ExchangeName, 0, 4, 10, false, false,
                          TGroupRule::AfterListedShare, TGroupMarket::Letter, false,
                          THeaderRule::FirstLine, TNewListingMarket::Name,
                          TGroupChoice::Current, 1, true};
constexpr TLayout kLocalM{2, TCodeForm::Whole, false, "1001", "1002", TSkipRule::ValueRange,
                          TMarketRule::SectionElse0, 4, 5, 10, true, false,
                          TGroupRule::AfterListed, TGroupMarket::Section, false,
                          THeaderRule::None, TNewListingMarket::Section,
                          TGroupChoice::FirstHomeElseVolume, 2, false};
constexpr TLayout kLocalJ{2, TCodeForm::Whole, false, "1001", "1002", TSkipRule::TextRangeAll,
                          TMarketRule::Section1Else0, 0, 4, 10, false, false,
                          TGroupRule::AfterListed, TGroupMarket::Section1, false,
                          THeaderRule::FirstLineUnlessDigit, TNewListingMarket::Section1,
                          TGroupChoice::FirstHomeElseVolume, 2, true};

std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The layout of a source's day file; sources 5 and 6 by the file's first letter.
const TLayout* LayoutOf(int32_t source, std::string_view fileName) {
    switch (source) {
        case 1: return &kVendor;
        case 2: return &kTFile;
        case 3: return &kDFile;
        case 4: return &kNameFile;
        case 5:
        case 6: {
            const std::string_view name = BaseName(fileName);
            return !name.empty() && (name[0] == 'T' || name[0] == 't') ? &kTFile : &kYFile;
        }
        default: return nullptr;
    }
}

std::string_view Field(const Fields& f, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= f.size() ? f[k - 1] : std::string_view();
}

float FieldValue(const Fields& f, int k) { return TextToFloat(Field(f, k)); }

std::string UpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsIndexCode(std::string_view code) { return code == "1010" || code == "1001"; }

// The code text of a line as the source writes it (before the index mapping); empty when
// the line has none.
std::string RawCode(const TLayout& layout, const Fields& f) {
    std::string_view text = Field(f, layout.CodeField);
    if (layout.CodeForm == TCodeForm::Suffixed) {
        const std::string_view named = Field(f, 2);
        if (named == layout.To1010 || named == layout.To1001) return std::string(named);
        if (text.size() != 6 || (text[5] != 'J' && text[5] != 'O' && text[5] != 'T'))
            return std::string();
    }
    if (layout.CodeForm != TCodeForm::Whole) {
        text = TrimBlanks(text.substr(0, 4));
        if (text.size() != 4) return std::string();
    }
    return layout.UpperCode ? UpperAscii(text) : std::string(TrimBlanks(text));
}

bool IsSkipped(const TLayout& layout, const std::string& raw) {
    switch (layout.Skip) {
        case TSkipRule::None: return false;
        case TSkipRule::ValueRange: {
            const int32_t value = TextToInt(raw);
            return value >= 1003 && value <= 1299;
        }
        case TSkipRule::TextRange:
            return raw >= "1003" && raw <= "1102" && !IsIndexCode(raw);
        case TSkipRule::TextRangeAll: return raw >= "1003" && raw <= "1102";
    }
    return false;
}

std::string MapIndexCode(const TLayout& layout, std::string raw) {
    if (!layout.To1010.empty() && raw == layout.To1010) return "1010";
    if (!layout.To1001.empty() && raw == layout.To1001) return "1001";
    return raw;
}

// Looks the code up in the master list; 0 when it is not there.
int32_t ListIndexOf(const TMeigaraCodeIndex& codes, const std::string& code) {
    int32_t index = 0;
    if (!codes.Find(code, index) || index < 1 || index > MaxMeigaraCount) return 0;
    return index;
}

// The market of a line of a multi-market group.
int32_t GroupLineMarket(const TLayout& layout, const Fields& f) {
    switch (layout.GroupMarket) {
        case TGroupMarket::Letter: return SijoFromLetter(Field(f, 3));
        case TGroupMarket::Section: return SijoFromExchCode(Field(f, 2), Field(f, 3));
        case TGroupMarket::Section1: return SijoFromExchCode1(Field(f, 2), Field(f, 3));
    }
    return kNoSijo;
}

int32_t LineMarket(const TLayout& layout, const Fields& f, const std::string& code,
                   int32_t index) {
    if (TextToInt(code) < 1300) return 5;
    int32_t sijo = index > 0 ? MeigaraInfo->Rec[index].Sijo : 0;
    switch (layout.Market) {
        case TMarketRule::Letters:
            LookUp(std::begin(kLetters), std::end(kLetters), Field(f, 3), sijo);
            break;
        case TMarketRule::ExchSection:
            LookUp(std::begin(kSections), std::end(kSections), Field(f, 3), sijo);
            break;
        case TMarketRule::StoredOrSection:
            if (index == 0) {
                const uint8_t s = SijoFromExchCode1(code, Field(f, 3));
                if (s != kNoSijo) sijo = s;
            }
            break;
        case TMarketRule::MarketName: {
            const std::string_view name = Field(f, 10);
            if (!LookUp(std::begin(kMarketNames), std::end(kMarketNames), name, sijo))
                sijo = name.substr(0, 4) == "名証" ? 8 : 0;
            break;
        }
        case TMarketRule::Stored: break;
        case TMarketRule::LettersElse4:
            if (!LookUp(std::begin(kLetters), std::end(kLetters), Field(f, 3), sijo)) sijo = 4;
            break;
        case TMarketRule::SectionElse0:
            if (!LookUp(std::begin(kSections), std::end(kSections), Field(f, 3), sijo)) sijo = 0;
            break;
        case TMarketRule::Section1Else0:
            if (!LookUp(std::begin(kSections1), std::end(kSections1), Field(f, 3), sijo)) sijo = 0;
            break;
        case TMarketRule::ExchangeName: {
            const std::string_view name = Field(f, 3);
            if (!LookUp(std::begin(kExchangeNames), std::end(kExchangeNames), name, sijo))
                sijo = name.substr(0, 4) == "福証" ? 12 : 13;
            break;
        }
    }
    return sijo;
}

// The market of a code the list lacks, for the error list.
int32_t NewListingMarket(const TLayout& layout, const Fields& f, const std::string& code) {
    uint8_t sijo = kNoSijo;
    switch (layout.NewListing) {
        case TNewListingMarket::AsLine: return LineMarket(layout, f, code, 0);
        case TNewListingMarket::Letter: return SijoFromLetter(Field(f, 3));
        case TNewListingMarket::Name: return SijoFromName(Field(f, 3));
        case TNewListingMarket::Section: sijo = SijoFromExchCode(code, Field(f, 3)); break;
        case TNewListingMarket::Section1: sijo = SijoFromExchCode1(code, Field(f, 3)); break;
    }
    return sijo == kNoSijo ? 3 : sijo;
}

// A sector index row of the vendor: "I" and three digits in field 2, at least 8 fields.
// Stores sectors 1..41 and drops the rest; false when the line is no sector row.
bool TakeSectorRow(const Fields& f, const std::string& code, const std::string& date) {
    if (f.size() < 8 || code.size() != 4 || code[0] != 'I' || !IsDigits(code.substr(1)) ||
        code == "I001")
        return false;
    const int32_t sector = TextToInt(code.substr(1)) - 100;
    if (sector < 1 || sector > 41) return true;
    std::string row = date;
    for (int k = 4; k <= 8; ++k) {
        row += ',';
        row += Field(f, k);
    }
    AppendGyoshuSisuRow(sector, row);
    const std::string_view first = Field(f, 1);
    UpdateSihyoRow(first.size() >= 3 ? first.substr(2, 6) : std::string_view(), 28,
                   FloatToZeroFixedText(2, 0, static_cast<float>(sector)) + "," +
                       std::string(Field(f, 7)));
    return true;
}

void SplitLines(std::string_view contents, std::vector<std::string_view>& lines) {
    lines.clear();
    while (!contents.empty()) {
        const std::size_t end = FindLineEnd(contents);
        const std::string_view line = contents.substr(0, end);
        contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
        const std::string_view trimmed = TrimBlanks(line);
        if (!trimmed.empty()) lines.push_back(line.substr(0, trimmed.data() + trimmed.size() - line.data()));
    }
}

}  // namespace

std::string DayFileDate(int32_t source, std::string_view fileName) {
    const std::string_view name = BaseName(fileName);
    std::size_t from = 0;
    switch (source) {
        case 1:
        case 4: from = 2; break;
        case 2:
        case 3:
        case 5:
        case 6: from = 1; break;
        default: return std::string();
    }
    if (name.size() < from + 6 || !IsDigits(name.substr(from, 6))) return std::string();
    return std::string(name.substr(from, 6));
}

int32_t DayFileYear(std::string_view yymmdd) {
    const int32_t yy = TextToInt(yymmdd.substr(0, 2));
    return yy >= 50 ? 1900 + yy : 2000 + yy;
}

bool TDayFileReader::Open(int32_t source, const std::string& path) {
    return Load(LayoutOf(source, path), DayFileDate(source, path), path);
}

bool TDayFileReader::OpenLocal(char letter, const std::string& path, const std::string& yymmdd) {
    const TLayout* layout = nullptr;
    switch (letter) {
        case 'C': layout = &kLocalC; break;
        case 'K': layout = &kLocalK; break;
        case 'M': layout = &kLocalM; break;
        case 'J': layout = &kLocalJ; break;
        default: return false;
    }
    return Load(layout, yymmdd, path);
}

bool TDayFileReader::Load(const TLayout* layout, std::string date, const std::string& path) {
    Layout_ = layout;
    Date_ = std::move(date);
    Pos_ = 0;
    Lines_.clear();
    Contents_.clear();
    if (!ReadWholeFile(SysPath(path), Contents_)) return false;
    SplitLines(Contents_, Lines_);
    if (Layout_ && !Lines_.empty()) {
        const std::string_view first = TrimBlanksLeft(Lines_[0]);
        if (Layout_->Header == THeaderRule::FirstLine ||
            (Layout_->Header == THeaderRule::FirstLineUnlessDigit &&
             (first.empty() || !IsDigit(first[0]))))
            Pos_ = 1;
    }
    // The list stays as it is while the lines are read: changes found are applied after.
    Codes_.emplace();
    return true;
}

std::size_t TDayFileReader::ChooseGroupLine(int32_t index, std::size_t current,
                                            std::size_t end) {
    const TLayout& layout = *Layout_;
    const uint8_t moto = index != 0 ? MeigaraInfo->Rec[index].MotoSijo : 0;
    const int volumeField = layout.OpenField + 4;
    const auto lineFields = [&](std::size_t i) -> const Fields& {
        SplitFieldViews(',', Lines_[i].substr(0, 255), Other_);
        return Other_;
    };
    // The largest volume, strictly above the best so far; the first best is the current
    // line's (local sources) or 0.
    const auto byVolume = [&](bool fromCurrent, bool wholeNumbers) {
        std::size_t chosen = current;
        const auto volume = [&](const Fields& f) {
            return wholeNumbers ? static_cast<float>(TextToInt(Field(f, volumeField)))
                                : FieldValue(f, volumeField);
        };
        float best = fromCurrent ? volume(lineFields(current)) : 0;
        for (std::size_t i = fromCurrent ? current + 1 : current; i < end; ++i) {
            const float v = volume(lineFields(i));
            if (v > best && (fromCurrent || v > 0)) {
                best = v;
                chosen = i;
            }
        }
        return chosen;
    };
    switch (layout.Choice) {
        case TGroupChoice::HomeElseVolume:
            if (moto >= 101) {
                const int32_t home = DecodeSijoByte(moto);
                for (std::size_t i = current; i < end; ++i)
                    if (GroupLineMarket(layout, lineFields(i)) == home) return i;
            }
            // No home market, or none of the lines is on it.
            return byVolume(false, false);
        case TGroupChoice::LastHomeElseVolume: {
            if (moto == 0) return byVolume(true, true);
            const int32_t home = DecodeSijoByte(moto);
            std::size_t chosen = current;
            for (std::size_t i = current + 1; i < end; ++i)
                if (GroupLineMarket(layout, lineFields(i)) == home) chosen = i;
            return chosen;
        }
        case TGroupChoice::FirstHomeElseVolume: {
            if (moto <= 100) return byVolume(true, false);
            const int32_t home = DecodeSijoByte(moto);
            for (std::size_t i = current + 1; i < end; ++i)
                if (GroupLineMarket(layout, lineFields(i)) == home) return i;
            return current;
        }
        case TGroupChoice::Current: return current;
    }
    return current;
}

bool TDayFileReader::Next(TDayLine& out) {
    if (!Layout_) return false;
    const TLayout& layout = *Layout_;
    while (Pos_ < Lines_.size()) {
        std::string_view text = Lines_[Pos_++];
        SplitFieldViews(',', text, Fields_);
        const std::string raw = RawCode(layout, Fields_);
        if (raw.empty()) continue;
        if (layout.SectorRows && TakeSectorRow(Fields_, raw, Date_)) continue;
        if (IsSkipped(layout, raw)) continue;
        const std::string code = MapIndexCode(layout, raw);
        const int32_t index = ListIndexOf(*Codes_, code);
        if (index == 0 && !(code.size() == 4 && IsDigit(code[0]))) continue;

        const bool readsAhead =
            (layout.Group == TGroupRule::AfterNonIndex && !IsIndexCode(code)) ||
            (layout.Group == TGroupRule::AfterListed && index != 0) ||
            (layout.Group == TGroupRule::AfterListedShare && index != 0 && !IsIndexCode(code));
        if (readsAhead) {
            // The group: the following lines with the same key, however many there are.
            const std::string key(Field(Fields_, layout.GroupKeyField));
            std::size_t end = Pos_;
            while (end < Lines_.size()) {
                SplitFieldViews(',', Lines_[end].substr(0, 255), Other_);
                if (Field(Other_, layout.GroupKeyField) != key) break;
                ++end;
            }
            if (end > Pos_) {
                const std::size_t chosen = ChooseGroupLine(index, Pos_ - 1, end);
                text = Lines_[chosen].substr(0, chosen + 1 == Pos_ ? std::string_view::npos : 255);
                Pos_ = end;
                SplitFieldViews(',', text, Fields_);
            }
        }

        out = TDayLine{};
        out.Kind = index != 0 ? TDayLineKind::Issue : TDayLineKind::NewListing;
        out.Index = index;
        out.Code = MapIndexCode(layout, RawCode(layout, Fields_));
        out.Sijo = index != 0 ? LineMarket(layout, Fields_, out.Code, index)
                              : NewListingMarket(layout, Fields_, out.Code);
        if (layout.NameField != 0) {
            const std::string_view name = Field(Fields_, layout.NameField);
            out.Name = std::string(TrimBlanks(name.size() > 4 ? name.substr(4) : std::string_view()));
        }
        out.Open = FieldValue(Fields_, layout.OpenField);
        out.High = FieldValue(Fields_, layout.OpenField + 1);
        out.Low = FieldValue(Fields_, layout.OpenField + 2);
        out.Close = FieldValue(Fields_, layout.OpenField + 3);
        out.Volume = FieldValue(Fields_, layout.OpenField + 4);
        if (IsIndexCode(out.Code)) out.Volume /= layout.IndexVolumeDivisor;
        if (layout.RoundVolume) out.Volume = std::nearbyint(out.Volume);
        else if (layout.ZeroVolumeZeroPrices && out.Volume == 0 && TextToInt(out.Code) >= 1300)
            out.Open = out.High = out.Low = out.Close = 0;
        out.Text = std::string(text);
        return true;
    }
    return false;
}

bool HasDayFileLayout(int32_t kind) { return kind >= 1 && kind <= 3; }

bool ReadDayFileRows(int32_t kind, const std::string& path, std::vector<TDayFileRow>& rows) {
    if (!HasDayFileLayout(kind)) return false;
    const TLayout& layout = *LayoutOf(kind, path);
    std::string contents;
    if (!ReadWholeFile(SysPath(path), contents)) return false;
    std::vector<std::string_view> lines;
    SplitLines(contents, lines);
    Fields f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (i == 0 && layout.SkipsHeader && !IsDigit(TrimBlanksLeft(line)[0])) continue;
        SplitFieldViews(',', line, f);
        if (f.size() < 3) continue;
        TDayFileRow row;
        row.Code = std::string(TrimBlanks(f[1]));
        row.Market = std::string(TrimBlanks(f[2]));
        row.Close = FieldValue(f, layout.OpenField + 3);
        if (layout.ZeroVolumeZeroPrices && FieldValue(f, layout.OpenField + 4) == 0 &&
            TextToInt(row.Code) >= 1300)
            row.Close = 0;
        rows.push_back(std::move(row));
    }
    return true;
}
