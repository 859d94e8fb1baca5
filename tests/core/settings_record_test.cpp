/*
 * Checks the table that ties each section and key to a field of TSettingsRec, together with the
 * record's own limits. FindSettingKey yields a table row, and the row's Field function yields a
 * typed reference into a given record. The helpers turn that variant into text, byte ranges or a
 * type check, so one loop can serve fields of every kind. Some defaults are taken from other
 * fields, which makes the order of the table matter. Further tests cover text lengths, array
 * bounds and the conversions between stored numbers and their text forms.
 */
#include "core/settings_keys.h"
#include "state/settings_record.h"
#include "platform/faults.h"
#include "platform/program_folder.h"
#include "platform/text_codec.h"

#include "fixtures/scoped_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// A zeroed record on the heap with the program folder pointed at a fresh folder, so the
// text-list defaults have a known place.
class SettingsRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        programFolder_.emplace("QUELBA_HOME", home_.path().toStdString());
    }

    // make_unique value-initialises the record, so a field no default reaches still reads as zero
    // or empty. The checks on fields without a key depend on this.
    std::unique_ptr<TSettingsRec> rec_ = std::make_unique<TSettingsRec>();
    // Members are initialised in declaration order, so this reference has to stay below rec_.
    TSettingsRec& s = *rec_;

private:
    QTemporaryDir home_;
    std::optional<TScopedEnv> programFolder_;
};

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    // The comma goes before every part but the first, so empty parts remain visible: three of them
    // give ",,".
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}

std::string FloatText(float v) {
    std::ostringstream out;
    // A stream prints six significant digits and drops trailing zeros, so 0.02f gives "0.02" and
    // 1.0f gives "1". std::to_string would give "0.020000".
    out << v;
    return out.str();
}

// The value a key's field holds, as one text: numbers joined with ",", texts as they are.
std::string FieldText(const TSettingRef& field) {
    // std::visit needs a call operator for each alternative of TSettingRef, so a new field type
    // needs its own overload here.
    struct Render {
        std::string operator()(bool* p) const { return *p ? "true" : "false"; }
        std::string operator()(uint8_t* p) const { return std::to_string(*p); }
        std::string operator()(uint16_t* p) const { return std::to_string(*p); }
        std::string operator()(int32_t* p) const { return std::to_string(*p); }
        std::string operator()(float* p) const { return FloatText(*p); }
        std::string operator()(const TTextRef& t) const { return std::string(t.View()); }
        std::string operator()(const TArrayRef<bool>& a) const {
            // A flag array is shown as the indexes that are set, not as a row of flags. Sectors 14
            // and 15 switched on give "14,15".
            std::vector<std::string> set;
            for (int i = a.Low; i <= a.High; ++i)
                if (a[i]) set.push_back(std::to_string(i));
            return Join(set);
        }
        std::string operator()(const TArrayRef<int32_t>& a) const {
            std::vector<std::string> v;
            // Low and High are the declared bounds and both are included, so an array that starts
            // at 1 is read from 1.
            for (int i = a.Low; i <= a.High; ++i) v.push_back(std::to_string(a[i]));
            return Join(v);
        }
        std::string operator()(const TArrayRef<float>& a) const {
            std::vector<std::string> v;
            for (int i = a.Low; i <= a.High; ++i) v.push_back(FloatText(a[i]));
            return Join(v);
        }
        std::string operator()(const TArrayRef<ShortString<10>>& a) const {
            std::vector<std::string> v;
            for (int i = a.Low; i <= a.High; ++i) v.push_back(a[i].Str());
            return Join(v);
        }
        std::string operator()(TThreeChargRec* p) const {
            return Join({std::to_string(p->A), std::to_string(p->B), std::to_string(p->C),
                         std::to_string(p->D), std::to_string(p->E)});
        }
        std::string operator()(const TSignEntryRef& e) const {
            // The four parts come out as flag, name, first and second parameter, for example "0,短期
            // 2,40,9".
            return Join({*e.Flag ? "1" : "0", std::string(e.Name.View()),
                         std::to_string(*e.Para1), std::to_string(*e.Para2)});
        }
    };
    return std::visit(Render{}, field);
}

// The byte ranges a key's field occupies.
std::vector<std::pair<const char*, const char*>> FieldBytes(const TSettingRef& field) {
    using Range = std::pair<const char*, const char*>;
    // A range is half open: the second pointer is one past the last byte, so adjacent fields share
    // that address without overlapping.
    auto of = [](const void* p, size_t n) {
        const char* b = static_cast<const char*>(p);
        return Range{b, b + n};
    };
    return std::visit(
        [&](const auto& f) -> std::vector<Range> {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, TTextRef>) {
                return {of(f.Address(), f.Size())};
            } else if constexpr (std::is_same_v<F, TSignEntryRef>) {
                // A sign entry has its parts in separate arrays of the record, so it gives four
                // ranges instead of one.
                return {of(f.Flag, sizeof *f.Flag), of(f.Name.Address(), f.Name.Size()),
                        of(f.Para1, sizeof *f.Para1), of(f.Para2, sizeof *f.Para2)};
            } else if constexpr (std::is_pointer_v<F>) {
                // The size is that of the object pointed to, so a TThreeChargRec is covered whole,
                // with all its members.
                return {of(f, sizeof *f)};
            } else {
                // The elements lie one after another from First, so a single range covers the
                // array.
                return {of(f.First, sizeof *f.First * static_cast<size_t>(f.Count()))};
            }
        },
        field);
}

// Whether the field's type is the one the key's text form stores into.
bool KindFitsField(TSettingKind kind, const TSettingRef& f) {
    using K = TSettingKind;
    switch (kind) {
    case K::Int:
        // An integer key may store into any of three widths, while the letter and style kinds
        // below accept only a single byte.
        return std::holds_alternative<int32_t*>(f) || std::holds_alternative<uint8_t*>(f) ||
               std::holds_alternative<uint16_t*>(f);
    case K::DataKindLetter:
    case K::AshiKindLetter:
    case K::PaneModeText:
    case K::FontStyle:
        return std::holds_alternative<uint8_t*>(f);
    case K::ColorName:
        return std::holds_alternative<int32_t*>(f);
    case K::Bool:
        return std::holds_alternative<bool*>(f);
    case K::Text:
    case K::ProtectedText:
        return std::holds_alternative<TTextRef>(f);
    case K::Real:
        return std::holds_alternative<float*>(f);
    case K::IntList:
    case K::ColorSlots:
        return std::holds_alternative<TArrayRef<int32_t>>(f);
    case K::OshimeModoriList:
        // The length is checked as well as the type, because this form holds seven numbers, as in
        // "40,14,12,24,9,0,0".
        return std::holds_alternative<TArrayRef<int32_t>>(f) &&
               std::get<TArrayRef<int32_t>>(f).Count() == 7;
    case K::SectorList:
        return std::holds_alternative<TArrayRef<bool>>(f);
    case K::SlashTexts:
        return std::holds_alternative<TArrayRef<ShortString<10>>>(f);
    case K::RealList:
        return std::holds_alternative<TArrayRef<float>>(f);
    case K::SisuMem:
        // This form holds three levels, such as "2.5,0,-2.5", so a float array of another length
        // does not fit.
        return std::holds_alternative<TArrayRef<float>>(f) &&
               std::get<TArrayRef<float>>(f).Count() == 3;
    case K::ThreeCharg:
        return std::holds_alternative<TThreeChargRec*>(f);
    case K::SignEntry:
        return std::holds_alternative<TSignEntryRef>(f);
    }
    // Reached by a kind that has no case above, so a newly added kind fails the type test until it
    // is listed.
    return false;
}

std::string KeyName(const TSettingKey& key) {
    // The table's names are CP932 and are converted so that failure messages can be read.
    return Cp932ToUtf8(std::string("[") + key.Section + "] " + key.Key);
}

TEST_F(SettingsRecordTest, NoSettingsFileGivesEveryDefault) {
    ApplySettingDefaults(s);

    struct Case {
        const char* Section;
        const char* Key;
        std::string Expected;
    };
    // Expected is the text FieldText makes from the field, not the text a settings file would
    // hold. A data kind of 'Q' therefore appears as "3", and the colour 0xb58819 in decimal as
    // 11896857.
    const Case cases[] = {
        // letters and texts that the record holds as numbers
        {"data", "data_kind", "3"},
        {"data", "data_ashi", "0"},
        {"chartdata", "chart_type", "2"},
        {"data", "font_color", "0"},
        {"data", "font_style", "0"},
        // integers of every width, colours, negative and hex defaults
        {"data", "outform", "8"},
        {"flag", "yahoochumoku", "65535"},
        {"mainform", "chart_area(%)", "55"},
        {"mainform", "graph_area(%)", "24"},
        {"data", "meigaralistnowno", "-1"},
        {"data", "timeoutmilisec", "120000"},
        {"data", "higaracolor1", std::to_string(0xb58819)},
        {"data", "macro_back_color", std::to_string(0xc0dcc0)},
        {"data", "q_no_before", "1"},
        {"dot", "dotbutton1", "-3"},
        {"dot", "dotbutton8", "6"},
        {"pandf", "dnum", "200"},
        {"oresen", "oresendot", "0"},
        {"memo", "font_size", "10"},
        {"macro", "macrousersisueditno", "0"},
        {"kensaku", "kensakukind2", "1"},
        {"simulation", "simkabunum", "1"},
        {"data", "usersisuno5", "1"},
        // booleans
        {"data", "higararedraw", "true"},
        {"data", "disphigaraarc", "false"},
        {"flag", "displogchart", "true"},
        {"flag", "ExecAfterMacroEditF", "true"},
        {"flag", "userchart3", "false"},
        // texts, empty and not
        {"file", "editor_name", "WORDPAD"},
        {"file", "daiwa_fname2", ""},
        {"data", "chumokuname10", ""},
        {"data", "higaradate3", "9,17,26,33,42,51,65,76,83,97"},
        {"data", "defaultkizami", "1/650"},
        {"data", "sisulinewidth", "111111"},
        {"flag", "unifysign", "11111111"},
        {"directory", "qpac", ""},
        {"data", "taicompassword", ""},
        // reals
        {"flag", "kagiashiritu", "0.5"},
        {"flag", "neriashiritu", "1"},
        {"data", "losscutrate", "8"},
        {"chartdata", "volasignpara2", "3"},
        {"simulation", "larryrate", "0"},
        // multi-value forms
        {"data", "reitcode", "8951,8952,8953,8954,8955,8959"},
        {"data", "usersgn", "40,7,13,6,6"},
        {"data", "oshimemodori", "40,14,12,24,9,0,0"},
        {"data", "disppricejoken", "0,0,14"},
        {"data", "maxotherdatanumset", "400,200,100,50"},
        {"data", "selectgyoshunof", "14,15,17,23,25"},
        {"kensaku", "kensakusisu", ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"},
        {"chartdata", "parabolic", "0.02,0.02,0.2"},
        {"data", "threecharg1", "2,26,0,0,-15"},
        {"data", "threechargshohinsell2", "3,25,0,0,60"},
        {"chartdata", "sisumem9", "2.5,0,-2.5"},
        {"chartdata", "sisumem19", "0,50,100"},
        {"chartdata", "sisumem31", "3,0,-3"},
        {"flag", "quelbasign", "0,Quelba1(週),0,0"},
        {"flag", "sgn_t2", "0,短期 2,40,9"},
        {"flag", "sgn_t9", "0,短期9,40,0"},
        {"flag", "sgn_t11", "0,短期 11,40,0"},
        {"flag", "sgn_t22", "0,短期 22,14,20"},
        // defaults taken from another field
        {"data", "shuashi_max_sisu", "3"},
        {"simulation", "shuashi_maxdispsumsisu", "3"},
        {"data", "chart_memori_font_size", "10"},
        {"data", "sisu_memori_font_size", "8"},
        {"file", "text_file_list10", ProgramFolder() + "text10.lst"},
    };
    for (const Case& c : cases) {
        const TSettingKey* key = FindSettingKey(c.Section, c.Key);
        // ASSERT stops the test here, since the next line would otherwise dereference a null row.
        ASSERT_NE(key, nullptr) << c.Section << " " << c.Key;
        // Both sides go through the same conversion, so a mismatch is printed as legible text.
        EXPECT_EQ(Cp932ToUtf8(FieldText(key->Field(s))), Cp932ToUtf8(c.Expected))
            << KeyName(*key);
    }

    // The same through the fields' names.
    EXPECT_EQ(s.DataKind, 3);
    // The key's name and the field's name can differ: "outform" is held in DispMode and
    // "yahoochumoku" in ChumokuSelFlags.
    EXPECT_EQ(s.DispMode, 8);
    EXPECT_EQ(s.ChumokuSelFlags, 65535);
    EXPECT_EQ(s.SisuPaneMode, 2);
    EXPECT_EQ(s.HigaraColor2, 0x31a4ca);
    EXPECT_FALSE(s.TomeikaOfForm);
    EXPECT_TRUE(s.DispMeigaraItiranFlag);
    EXPECT_EQ(s.EditorName, "WORDPAD");
    EXPECT_EQ(s.OverwriteTextNo1, "22,20");
    EXPECT_FLOAT_EQ(s.KagiAshiRitu, 0.5f);
    EXPECT_FLOAT_EQ(s.NValueSongiriLevel, 2.0f);
    // Indexes here start at 1, so the list "40,14,12,24,9,0,0" puts 40 at [1] and 14 at [2].
    EXPECT_EQ(s.OshimeModori[1], 40);
    EXPECT_EQ(s.OshimeModori[2], 14);
    EXPECT_EQ(s.OshimeModori[6], 0);
    EXPECT_EQ(s.ReitCode[6], 8959);
    EXPECT_EQ(s.DotButtons[3], 1);
    // The default list contains 14, 15 and 17 but not 16, so neighbouring flags must differ.
    EXPECT_TRUE(s.SelectGyoshuFlags[15]);
    EXPECT_FALSE(s.SelectGyoshuFlags[16]);
    EXPECT_FLOAT_EQ(s.ChartParabolic[3], 0.2f);
    EXPECT_EQ(s.ThreeChargSell1.A, 2);
    EXPECT_EQ(s.ThreeChargSell1.E, 15);
    // The first index is the entry and the second its level, which also counts from 1.
    EXPECT_FLOAT_EQ(s.SisuMem[22][1], 0.4f);
    EXPECT_FLOAT_EQ(s.SisuMem[22][3], -0.4f);
    EXPECT_EQ(s.SignNames[0], "Quelba1(週)");
    EXPECT_EQ(s.SignPara1[22], 28);
    EXPECT_EQ(s.SignPara2[22], 12);
    EXPECT_FALSE(s.SignFlags[4]);
    EXPECT_FALSE(s.WeeklySignOnFlag);
    EXPECT_FALSE(s.TankiSignOnFlag);
    EXPECT_EQ(s.SimMaxDispSumSisu, 3);
    EXPECT_EQ(s.MemoFontSize, 10);
    EXPECT_EQ(s.FontSize, 10);
    EXPECT_EQ(s.TextFileList1, ProgramFolder() + "text1.lst");
    // Fields without a key stay as they were.
    EXPECT_EQ(s.PackNo, 0);
    EXPECT_EQ(s.SisuKinds[1], 0);
    EXPECT_EQ(s.KeyTable[279].Key, "");
}

TEST_F(SettingsRecordTest, DefaultsThatNameAnotherFieldFollowIt) {
    // Each source gets a value unlike its normal default, so a target that shows it must have
    // followed the field and not a constant.
    s.ChokanDir = "/day/files";
    s.SinyoDir = "/margin";
    s.UsaDir = "/usa";
    s.ChumokuSubDir = "/lists";
    s.FontSize = 14;
    s.MaxSisu = 5;
    s.ShuashiMaxSisu = 4;
    s.ColorSettings[2] = 0x123456;
    // The first three take their text from ChokanDir or SinyoDir. The last two, usa and
    // chumokusub, must keep what they already hold.
    for (const char* key : {"kabukajoho", "datadotcom", "toshosinyo", "usa", "chumokusub"})
        ApplySettingDefault(*FindSettingKey("directory", key), s);
    for (const char* key : {"chart_memori_font_size", "sisu_memori_font_size"})
        ApplySettingDefault(*FindSettingKey("data", key), s);
    for (const char* key : {"maxdispsumsisu", "shuashi_maxdispsumsisu"})
        ApplySettingDefault(*FindSettingKey("simulation", key), s);
    ApplySettingDefault(*FindSettingKey("色指定", ""), s);

    EXPECT_EQ(s.KabukaJohoDir, "/day/files");
    EXPECT_EQ(s.DataDotComDir, "/day/files");
    EXPECT_EQ(s.ToshoSinyoDir, "/margin");
    EXPECT_EQ(s.UsaDir, "/usa");
    EXPECT_EQ(s.ChumokuSubDir, "/lists");
    EXPECT_EQ(s.ChartMemoriFontSize, 14);
    // This default is the font size less two: 14 gives 12, just as the normal size of 10 gives 8.
    EXPECT_EQ(s.SisuMemoriFontSize, 12);
    EXPECT_EQ(s.SimMaxDispSumSisu, 5);
    EXPECT_EQ(s.SimShuashiMaxDispSumSisu, 4);
    EXPECT_EQ(s.ColorSettings[2], 0x123456);

    // A font size at the bottom of the range cannot wrap below it.
    s.FontSize = INT32_MIN;
    // Taking two from INT32_MIN does not fit in 32 bits, so the call must throw instead of storing
    // a large positive size.
    EXPECT_THROW(ApplySettingDefault(*FindSettingKey("data", "sisu_memori_font_size"), s),
                 EIntOverflow);

    // In table order every such source comes first.
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        // The other default kinds do not copy a field, so their place in the table is not checked
        // here.
        if (key.DefaultKind != TDefaultKind::FromField) continue;
        ASSERT_NE(key.DefaultSource, nullptr) << KeyName(key);
        const auto source = FieldBytes(key.DefaultSource(s));
        // The source is recognised by the bytes it occupies, and only rows before the current one
        // are searched. A result of SettingKeys + i means none was found. Defaults applied in
        // table order would then copy a field that has not received its own default.
        const auto earlier = std::find_if(SettingKeys, SettingKeys + i, [&](const TSettingKey& k) {
            return FieldBytes(k.Field(s)) == source;
        });
        EXPECT_NE(earlier, SettingKeys + i) << KeyName(key);
    }
}

TEST_F(SettingsRecordTest, KeyTableNamesEachKeyOnce) {
    std::set<std::string> seen;
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        // Upper case makes names that differ only in case count as duplicates. The line feed keeps
        // the two parts apart, so "ab" with "c" is not mistaken for "a" with "bc".
        const std::string name = Cp932Upper(key.Section) + '\n' + Cp932Upper(key.Key);
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << KeyName(key);
        // The lookup must ignore case and return this very row, which is why addresses are
        // compared.
        EXPECT_EQ(FindSettingKey(Cp932Upper(key.Section), Cp932Upper(key.Key)), &key);
    }
    EXPECT_EQ(FindSettingKey("data", "no_such_key"), nullptr);
    // "data_kind" exists under "data", so finding nothing under "flag" shows that the section
    // counts too.
    EXPECT_EQ(FindSettingKey("flag", "data_kind"), nullptr);
}

TEST_F(SettingsRecordTest, EveryKeyReachesAFieldOfItsOwnOfTheRightType) {
    // Addresses are taken as char pointers so that fields of different types can be compared byte
    // by byte.
    const char* recordBegin = reinterpret_cast<const char*>(&s);
    const char* recordEnd = recordBegin + sizeof s;
    // Each range carries its row number, so after sorting an overlap can still be reported by the
    // names of both keys.
    std::vector<std::pair<std::pair<const char*, const char*>, int>> ranges;
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        const TSettingRef field = key.Field(s);
        EXPECT_TRUE(KindFitsField(key.Kind, field)) << KeyName(key);
        for (const auto& range : FieldBytes(field)) {
            // Both ends must lie within this record, which rules out a Field function that refers
            // to some other object.
            EXPECT_TRUE(range.first >= recordBegin && range.second <= recordEnd) << KeyName(key);
            ranges.push_back({range, i});
        }
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) {
        // After sorting by start, any overlap shows up between some pair of neighbours, so
        // comparing each range with the one before it is enough. Equal addresses are allowed
        // because the end is exclusive.
        EXPECT_LE(ranges[i - 1].first.second, ranges[i].first.first)
            << KeyName(SettingKeys[ranges[i - 1].second]) << " and "
            << KeyName(SettingKeys[ranges[i].second]) << " share a field";
    }
}

TEST_F(SettingsRecordTest, SignNamesHoldAtMostThirtyBytes) {
    const std::string longName = "ADXｷﾞｬｯﾊﾟｰ と ボリンジャー の 複合 シグナル";  // CP932, > 30 bytes
    ASSERT_GT(longName.size(), 30u);

    s.SignNames[25] = longName;
    EXPECT_EQ(s.SignNames[25].Length(), 30u);
    // The limit counts bytes, not characters, so what is kept is exactly the first 30 bytes of the
    // text.
    EXPECT_EQ(s.SignNames[25].View(), std::string_view(longName).substr(0, 30));

    // Through the key table, as the reader stores it.
    const TSettingRef entry = FindSettingKey("flag", "sgn_t21")->Field(s);
    const TSignEntryRef& sign = std::get<TSignEntryRef>(entry);
    // The number in the key is not the array index: sgn_t21 refers to entry 24.
    EXPECT_EQ(sign.Index, 24);
    EXPECT_EQ(sign.Name.Capacity(), 30u);
    // Assign writes through the reference into the record, with the same cut at 30 bytes as direct
    // assignment.
    sign.Name.Assign(longName);
    EXPECT_EQ(s.SignNames[24].View(), std::string_view(longName).substr(0, 30));
    // A short text after a long one must leave nothing of the old tail behind.
    sign.Name.Assign("x");
    EXPECT_EQ(s.SignNames[24], "x");
}

TEST_F(SettingsRecordTest, ArraysTakeExactlyTheirDeclaredIndexes) {
    // The writes include first and last slots of several arrays, such as 0 and 25 for the signs, 1
    // and 6 for ReitCode, and 0 and 97 for the colours. None of them may throw.
    s.SignNames[0] = "a";
    s.SignFlags[25] = true;
    s.ReitCode[1] = 1;
    s.ReitCode[6] = 6;
    s.ColorSettings[0] = 1;
    s.ColorSettings[97] = 2;
    s.SisuMarkPara1[32] = 1.5f;
    s.SelectGyoshuFlags[41] = true;
    s.KensakuSisu[0] = "k";
    s.KeyTable[1].Modifier = "C";
    s.SisuMem[31][3] = -1.0f;
    // Items is the storage counted from 0, whatever the declared lower bound: ReitCode[6] is
    // Items[5] and SelectGyoshuFlags[41] is Items[40].
    EXPECT_EQ(s.ReitCode.Items[5], 6);
    EXPECT_TRUE(s.SelectGyoshuFlags.Items[40]);
    EXPECT_EQ(s.KeyTable.Items[0].Modifier, "C");

    // These indexes lie just outside the declared bounds, so a limit that is off by one would be
    // noticed.
    EXPECT_THROW(s.SignNames[26], ERangeError);
    EXPECT_THROW(s.SignPara1[-1], ERangeError);
    EXPECT_THROW(s.ReitCode[0], ERangeError);
    EXPECT_THROW(s.ReitCode[7], ERangeError);
    EXPECT_THROW(s.ColorSettings[98], ERangeError);
    EXPECT_THROW(s.SelectGyoshuFlags[0], ERangeError);
    EXPECT_THROW(s.KeyTable[280], ERangeError);
    EXPECT_THROW(s.SisuMem[0], ERangeError);
    // The inner array checks its own index, even when the outer one is valid.
    EXPECT_THROW(s.SisuMem[1][0], ERangeError);
    // The two free functions keep to the sign range of 0 to 25, as the arrays do.
    EXPECT_THROW(SignEntryRef(s, 26), ERangeError);
    EXPECT_THROW(SignDefault(-1), ERangeError);

    // Through a reference of the key table the same bounds hold.
    const auto reit = std::get<TArrayRef<int32_t>>(FindSettingKey("data", "reitcode")->Field(s));
    // The reference counts from 1 like the array itself, so it finds the 6 stored above at index
    // 6.
    EXPECT_EQ(reit[6], 6);
    EXPECT_THROW(reit[0], ERangeError);
}

TEST(SettingValueForms, LettersTextsColoursAndCharges) {
    const std::pair<char, int> dataKinds[] = {{'U', 0}, {'Q', 3}, {'K', 4},
                                              {'D', 5}, {'C', 6}, {'T', 7}};
    for (const auto& [letter, kind] : dataKinds) {
        EXPECT_EQ(DataKindOfLetter(letter), kind) << letter;
        EXPECT_EQ(DataKindLetter(kind), letter) << kind;
    }
    // An unknown letter gives -1, while a number that has no letter gives a space.
    EXPECT_EQ(DataKindOfLetter('X'), -1);
    EXPECT_EQ(DataKindLetter(2), ' ');
    const std::pair<char, int> periods[] = {{'D', 0}, {'W', 1}, {'M', 2}, {'Y', 3}};
    for (const auto& [letter, period] : periods) {
        EXPECT_EQ(AshiKindOfLetter(letter), period) << letter;
        EXPECT_EQ(AshiKindLetter(period), letter) << period;
    }
    EXPECT_EQ(AshiKindLetter(4), ' ');

    EXPECT_EQ(SisuPaneModeOfText("ﾛｰｿｸ足のみ"), 0);
    EXPECT_EQ(SisuPaneModeOfText("指数のみ"), 1);
    // Any text that is not one of the two single-pane names means mode 2, so unknown input is
    // accepted, not refused.
    EXPECT_EQ(SisuPaneModeOfText("anything"), 2);
    for (uint8_t mode : {0, 1, 2}) EXPECT_EQ(SisuPaneModeOfText(SisuPaneModeText(mode)), mode);
    // A mode out of range gets the text for both panes, in line with the fallback for unknown
    // text.
    EXPECT_STREQ(SisuPaneModeText(7), "ﾛｰｿｸ足+指数");

    // Starting from 1 makes it visible that clBlack, which is 0, was really stored.
    TColor color = 1;
    // Colour names are matched without regard to case.
    EXPECT_TRUE(ColorOfStandardName("CLBLACK", color));
    EXPECT_EQ(color, clBlack);
    EXPECT_TRUE(ColorOfStandardName("clBtnFace", color));
    EXPECT_EQ(color, clBtnFace);
    EXPECT_FALSE(ColorOfStandardName("clNoSuch", color));
    EXPECT_EQ(StandardNameOfColor(0xC0C0C0), "clSilver");
    EXPECT_EQ(StandardNameOfColor(clInfoBk), "clInfoBk");
    // A colour without a standard name gives an empty text, which the caller can test for.
    EXPECT_EQ(StandardNameOfColor(0x123456), "");

    struct ChargeCase {
        const char* Text;
        TThreeChargRec Expected;
    };
    // Commas separate A, B and E, and colons after B introduce the optional C and D. "2,26::4,-15"
    // leaves C at 0 and sets D to 4, and parts absent from the end also stay 0.
    const ChargeCase charges[] = {
        {"2,26,-15", {2, 26, 0, 0, -15}},
        {"2,26:3:4,-15", {2, 26, 3, 4, -15}},
        {"2,26::4,-15", {2, 26, 0, 4, -15}},
        {"5", {5, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0}},
    };
    for (const ChargeCase& c : charges) {
        const TThreeChargRec r = ParseThreeCharg(c.Text);
        // Putting the five members in vectors compares them in one step and prints them all on a
        // mismatch.
        EXPECT_EQ(std::vector<int32_t>({r.A, r.B, r.C, r.D, r.E}),
                  std::vector<int32_t>({c.Expected.A, c.Expected.B, c.Expected.C,
                                        c.Expected.D, c.Expected.E}))
            << c.Text;
    }
}

}  // namespace
