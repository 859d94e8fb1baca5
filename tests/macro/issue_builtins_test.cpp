// The issue and market built-ins on the sample folder's issue list and rights-off records.
#include "sample_macro_fixture.h"

#include "core/field_split.h"
#include "data/kenri_adjust.h"
#include "data/sector_names.h"

namespace {

// The texts are borrowed pointers. Cases built with c_str() on a temporary string work because the
// temporary lives until the end of the whole RunCases call.
struct TCase {
    const char* Source;
    const char* Expected;
};

void RunCases(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunChartMacro(c.Source), c.Expected);
    }
}

}  // namespace

TEST_F(SampleMacroTest, IssueBuiltinsNameTheShownIssueAndLookCodesUp) {
    // These values are written over the sample's records so that each lookup has an answer that
    // differs from that of an unknown code.
    MeigaraInfo->Rec[IndexOf(6758)].Sijo = 8;
    MeigaraInfo->Rec[IndexOf(6758)].NikkeiKind = 3;
    MeigaraInfo->Rec[IndexOf(6501)].Sijo = 11;
    // A delisted issue counts as not existing and gets no market name, though MeigaraName still
    // finds it in the last case of this test.
    MeigaraList->Rec[IndexOf(6501)].Haishi = 1;
    MeigaraList->Rec[IndexOf(6758)].GyoshuCode = 17;
    // An unknown code gives 1000 from Sijo and Gyoshu, an empty text from the name functions and 0
    // from the others. A missing argument is an error for the lookups at the end, and so is 0.4,
    // which counts as zero.
    RunCases({
        {"begin out(Code, GetCode, Nikkei, Tosho) end", "7203 7203 0 0"},
        {"begin out(MeigaraName, '|', MeigaraName(6758), '|', MeigaraName(12345), '|', MeigaraName(999)) end",
         "見本自工株式会社 | 架空電子グループ株式会社 |  | "},
        {"begin out(ExistCode(7203), ExistCode(6501), ExistCode(1234), ExistCode(99999), ExistCode) end",
         "1 0 0 0 0"},
        {"begin out(Sijo(7203), Sijo(6758), Sijo(1234)) end", "1 8 1000"},
        {"begin out(SijoName(6758), '|', SijoName(7203), '|', SijoName(6501), '|', SijoName(1234)) end",
         "明証２部 | 大証１部 |  | "},
        {"begin out(Nikkei225(6758), Nikkei225(7203), Nikkei225(1234)) end", "1 0 0"},
        {"begin out(Gyoshu(6758), Gyoshu(1234)) end", "17 1000"},
        // The company file of the sample has no records.
        {"begin out(Baibaitani(7203), Baibaitani(1234)) end", "0 0"},
        {"begin out(CodeAtSearch, '|', NameAtSearch, '|') end", "0 |  |"},
        {"begin Sijo(0) end", "実行エラー: Sijo関数の引数がないか、ゼロになっています。"},
        {"begin SijoName end", "実行エラー: Sijo関数の引数がないか、ゼロになっています。"},
        {"begin Baibaitani(0.4) end", "実行エラー: Sijo関数の引数がないか、ゼロになっています。"},
        {"begin Nikkei225 end", "実行エラー: Sijo関数の引数がないか、ゼロになっています。"},
        {"begin Gyoshu end", "実行エラー: Gyoshu関数の引数がないか、ゼロになっています。"},
    });
    // The AtSearch functions follow this index, not the shown issue. With the formal name emptied,
    // the shorter name is given instead.
    MainState.MacroRunState.SimMeigaraIndex = IndexOf(6758);
    MeigaraList->Rec[IndexOf(6758)].FormalName = "";
    RunCases({{"begin out(CodeAtSearch, NameAtSearch) end", "6758 架空電子"}});
    // The shown issue is the Nikkei average or the Tokyo index.
    MeigaraList->Rec[MainState.MeigaraIndex].Code = 1010;
    RunCases({{"begin out(Code, Nikkei, Tosho) end", "1010 1 0"}});
    MeigaraList->Rec[MainState.MeigaraIndex].Code = 1001;
    RunCases({{"begin out(Nikkei, Tosho) end", "0 1"}});
    // Index 0 means no shown issue: the forms without an argument give 0 or an empty text, while a
    // lookup by code still works.
    MainState.MeigaraIndex = 0;
    RunCases({{"begin out(Code, MeigaraName, MeigaraName(6501), GyoshuData) end", "0  株式会社見本電機製作所 0"}});
}

TEST_F(SampleMacroTest, GyoshuDataGivesTheShownIssuesSectorAndItsName) {
    MeigaraList->Rec[MainState.MeigaraIndex].GyoshuCode = 17;
    std::string name;
    GetGyoshuName(MainState.MeigaraIndex, name);
    // An empty name would let the first case pass without showing that s was filled.
    ASSERT_FALSE(name.empty());
    // The sector number comes back in each form, but s is filled only when it is the single
    // argument; with a second argument it keeps its x.
    RunCases({
        {"var s; begin s := 'x'; out(GyoshuData(s), s) end", ("17 " + name).c_str()},
        {"var s; begin s := 'x'; out(GyoshuData, GyoshuData(s, 1), s) end", "17 17 x"},
    });
}

TEST_F(SampleMacroTest, OtherDataKindsAnswerWithoutErrors) {
    const int32_t shown = MainState.MeigaraIndex;
    Settings.DataKind = 6;
    MeigaraList->Rec[shown].Name = "0409";
    // Under this data kind Sijo(0) and Gyoshu without an argument give 0 instead of the error they
    // raise in the test above. Gengetu reads the four digits from the issue's name.
    RunCases({
        {"begin out(Sijo(1301), Sijo(0), SijoName(1301), Gyoshu, ExistCode(7203), Nikkei) end", "0 0 0 0 0 0"},
        {"begin out(Gengetu, Code) end", "0409 7203"},
    });
    // A name that is not a number gives 0000, and MeigaraName returns it without its outer spaces.
    // With an empty name even Code becomes 0.
    MeigaraList->Rec[shown].Name = " AB12 ";
    RunCases({{"begin out(Gengetu, '|', MeigaraName, '|') end", "0000 | AB12 |"}});
    MeigaraList->Rec[shown].Name = "";
    RunCases({{"begin out(Gengetu, '|', Code, MeigaraName, '|') end", " | 0  |"}});
    // Here MeigaraName ignores its argument and gives the shown issue's name.
    Settings.DataKind = 7;
    MeigaraList->Rec[shown].Name = "NIKKEI";
    RunCases({{"begin out(MeigaraName(7203), Code, Gengetu, '|') end", "NIKKEI 0  |"}});
}

TEST_F(SampleMacroTest, BunkatuGivesTheSplitFactorOfTheBarsRightsOffRecord) {
    // The last bar carrying a rights-off date is taken. It must lie after bar 1, because the bar
    // before it serves as the one without a record.
    int32_t marked = 0;
    for (int32_t i = 1; i <= KabukaCount; ++i)
        if (!KabukaData->Rec[i].KenriDate.View().empty()) marked = i;
    ASSERT_GT(marked, 1);
    const std::string at = std::to_string(marked);
    // Bars 0 and -3 give 0 quietly, but 12001 is a range error. Bunkatu needs exactly one
    // argument: without one it does not fall back to Dno, even when Dno stands on the marked bar.
    RunCases({
        {("begin out(Bunkatu(" + at + "), Bunkatu(" + std::to_string(marked - 1) + "), Bunkatu(0), Bunkatu(-3)) end")
             .c_str(),
         "5 0 0 0"},
        {("begin Dno := " + at + "; out(Bunkatu, Bunkatu(" + at + ", 1)) end").c_str(), "0 0"},
        {"begin Bunkatu(12001) end", "実行エラー: 範囲エラー:Bunkatu"},
    });
    // Rates above and below 1000 % take different rounding steps.
    const std::string code = std::to_string(MeigaraList->Rec[MainState.MeigaraIndex].Code);
    // The record's own date is read from slot 1, so the replacement records below still match the
    // marked bar.
    auto fields = std::make_unique<TFieldTable>();
    ASSERT_TRUE(FindKenriRecord(MainState.MeigaraIndex, KabukaData->Rec[marked].KenriDate.View(), *fields));
    const std::string date(fields->Slots[1].View());
    // Rate 150 gives 2 and 200 gives 3, while 1500 gives 25 and 2000 gives 30. The first pair is
    // spelled out so that the element type of the list can be deduced.
    for (const auto& [rate, factor] : {std::pair{"150", "2"}, {"2000", "30"}, {"200", "3"}, {"1500", "25"}}) {
        // The list is emptied each time so that only the record with the current rate can answer.
        MainState.KenriList.Clear();
        MainState.KenriList.Add(code + "=" + date + ":1:" + rate);
        RunCases({{("begin out(Bunkatu(" + at + ")) end").c_str(), factor}});
    }
}
