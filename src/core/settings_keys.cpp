/*
 * Describes the settings as tables of rows, each with a section, a key, a value kind, a function
 * that finds the field, and a default, and turns those defaults into field values.
 * ApplySettingDefaults walks SettingKeys in order; ApplySettingDefault picks where one default
 * comes from, and StoreKindText converts its text for the kind. Integer-like fields pass through
 * SetIntegerField and separated lists through TSplit. Smaller tables translate letters, pane texts
 * and colour names to numbers and back. TankiSignWorkKeys has the same row type, but its fields
 * lie in the global TankiSignWork instead of the record passed in.
 */
#include "core/settings_keys.h"

#include "core/color_table.h"
#include "core/field_split.h"
#include "state/string_list.h"
#include "core/text_parse.h"
#include "platform/faults.h"
#include "platform/program_folder.h"
#include "state/tanki_sign_work.h"

#include <charconv>
#include <memory>

namespace {

using K = TSettingKind;
using D = TDefaultKind;

// Built-in web addresses of the data sources. This build ships none, so they start empty
// and the user's own entries (where the file keeps them) take their place.
constexpr const char* BuiltInKabukaJoho1Ads = "";
constexpr const char* BuiltInDataDotComAds = "";
constexpr const char* BuiltInMujinzoAds = "";
constexpr const char* BuiltInMujinzoDataAds1 = "";
constexpr const char* BuiltInMujinzoDataAds2 = "";
constexpr const char* BuiltInKabukaJoho2Ads = "";
constexpr const char* BuiltInKabukaJoho2DataAds = "";
constexpr const char* BuiltInToshoSinyoAds = "";
constexpr const char* BuiltInHpAdrs = "";

// The record is a parameter of the lambda, so a row is not tied to one TSettingsRec: key.Field(s)
// refers into whichever record the caller hands over. Because f is pasted after "s.", an array
// element such as ChumokuName[1] works as well as a whole field.
#define FIELD(f) [](TSettingsRec& s) { return SettingRef(s.f); }
// The index picks the same sign in SignFlags, SignNames, SignPara1, SignPara2 and SignDefaults.
// The numbers in the rows must therefore keep step with the order of SignDefaults; a shifted
// number would give a key the name and parameters of its neighbour.
#define SIGN(i) [](TSettingsRec& s) { return SignEntryRef(s, i); }

}  // namespace

// Row order matters: a D::FromField row copies a field that an earlier row must have filled.
// MaxSisu 3 passes to ShuashiMaxSisu and from there to SimShuashiMaxDispSumSisu, so these rows
// must stay in that order, as must chokan before kabukajoho and datadotcom, sinyo before
// toshosinyo, and font_size before the two sizes taken from it. In D::FromField and D::Unchanged
// rows the default text, such as "FontSize - 2", only describes the default and is not parsed. The
// functions below read neither the flags nor the last two numbers that some rows carry.
const TSettingKey SettingKeys[] = {
    {"data", "data_kind", K::DataKindLetter, FIELD(DataKind), "Q",
     skMainFileOnly | skEmptyIsDefault},
    {"data", "data_ashi", K::AshiKindLetter, FIELD(AshiKind), "D",
     skMainFileOnly | skEmptyIsDefault},
    {"data", "outform", K::Int, FIELD(DispMode), "8"},
    {"chartdata", "chart_type", K::PaneModeText, FIELD(SisuPaneMode), "ﾛｰｿｸ足+指数"},
    {"flag", "chartkind", K::Int, FIELD(ChartKind), "0"},
    {"data", "pluscursorpenwidth", K::Int, FIELD(PlusCursorPenWidth), "1"},
    {"mainform", "chart_area(%)", K::Int, FIELD(ChartAreaPercent), "55"},
    {"mainform", "graph_area(%)", K::Int, FIELD(GraphAreaPercent), "24"},
    {"data", "data_area", K::Int, FIELD(DataArea), "134"},
    {"data", "memori_area", K::Int, FIELD(MemoriArea), "60"},
    {"directory", "kensakuoutfname", K::Text, FIELD(KensakuOutFName), "", skMainFileOnly},
    {"file", "deflatepos", K::Text, FIELD(DeflatePos), ""},
    {"directory", "chumokusub", K::Text, FIELD(ChumokuSubDir), "unchanged", skMainFileOnly,
     D::Unchanged},
    {"directory", "chokan", K::Text, FIELD(ChokanDir), "", skMainFileOnly},
    {"directory", "kabukajoho", K::Text, FIELD(KabukaJohoDir), "ChokanDir", skMainFileOnly,
     D::FromField, FIELD(ChokanDir)},
    {"directory", "datadotcom", K::Text, FIELD(DataDotComDir), "ChokanDir", skMainFileOnly,
     D::FromField, FIELD(ChokanDir)},
    {"directory", "usa", K::Text, FIELD(UsaDir), "unchanged", skMainFileOnly, D::Unchanged},
    {"directory", "qpac", K::Text, FIELD(QpacDir), "", skMainFileOnly},
    {"directory", "sinyo", K::Text, FIELD(SinyoDir), "", skMainFileOnly},
    {"directory", "toshosinyo", K::Text, FIELD(ToshoSinyoDir), "SinyoDir when empty",
     skMainFileOnly | skEmptyIsDefault, D::FromField, FIELD(SinyoDir)},
    {"directory", "dpac", K::Text, FIELD(DpacDir), "", skMainFileOnly},
    {"directory", "text", K::Text, FIELD(TextDir), "", skMainFileOnly},
    {"directory", "macro", K::Text, FIELD(MacroDir), "", skMainFileOnly},
    {"directory", "data", K::Text, FIELD(DataDir), "", skMainFileOnly},
    {"directory", "shohin", K::Text, FIELD(ShohinDir), "", skMainFileOnly},
    {"directory", "gyoseki", K::Text, FIELD(GyosekiDir), "", skMainFileOnly},
    {"directory", "temp", K::Text, FIELD(TempDir), "", skMainFileOnly},
    {"data", "reitcode", K::IntList, FIELD(ReitCode), "8951,8952,8953,8954,8955,8959"},
    {"file", "dateofkigyofile", K::Text, FIELD(DateOfKigyoFile), ""},
    {"file", "dateofsinyofile", K::Text, FIELD(DateOfSinyoFile), ""},
    {"file", "editor_name", K::Text, FIELD(EditorName), "WORDPAD"},
    {"file", "term_name", K::Text, FIELD(TermName), ""},
    {"file", "other_name", K::Text, FIELD(OtherName), ""},
    {"data", "optionpageno", K::Int, FIELD(OptionPageNo), "1"},
    {"data", "optiondot", K::Int, FIELD(OptionDot), "10"},
    {"file", "text_file_no", K::Int, FIELD(TextFileNo), "0"},
    {"file", "text_file_list1", K::Text, FIELD(TextFileList1), "text1.lst", skWriteDefault,
     D::ProgramFolderFile},
    {"file", "text_file_list2", K::Text, FIELD(TextFileList2), "text2.lst", skWriteDefault,
     D::ProgramFolderFile},
    {"file", "text_file_list3", K::Text, FIELD(TextFileList3), "text3.lst", skWriteDefault,
     D::ProgramFolderFile},
    {"file", "text_file_list4", K::Text, FIELD(TextFileList4), "text4.lst", skWriteDefault,
     D::ProgramFolderFile},
    {"file", "text_file_list5", K::Text, FIELD(TextFileList5), "text5.lst", skWriteDefault,
     D::ProgramFolderFile},
    {"file", "text_file_list6", K::Text, FIELD(TextFileList6), "text6.lst", skReadOnly,
     D::ProgramFolderFile},
    {"file", "text_file_list7", K::Text, FIELD(TextFileList7), "text7.lst", skReadOnly,
     D::ProgramFolderFile},
    {"file", "text_file_list8", K::Text, FIELD(TextFileList8), "text8.lst", skReadOnly,
     D::ProgramFolderFile},
    {"file", "text_file_list9", K::Text, FIELD(TextFileList9), "text9.lst", skReadOnly,
     D::ProgramFolderFile},
    {"file", "text_file_list10", K::Text, FIELD(TextFileList10), "text10.lst", skReadOnly,
     D::ProgramFolderFile},
    {"data", "formcolorno", K::Int, FIELD(FormColorNo), "0"},
    {"data", "higaradate1", K::Text, FIELD(HigaraDate1), "9,17,26,33"},
    {"data", "higaradate2", K::Text, FIELD(HigaraDate2), "9,17,26,33,42,51,65"},
    {"data", "higaradate3", K::Text, FIELD(HigaraDate3), "9,17,26,33,42,51,65,76,83,97"},
    {"data", "higaracolor1", K::Int, FIELD(HigaraColor1), "0xb58819"},
    {"data", "higaracolor2", K::Int, FIELD(HigaraColor2), "0x31a4ca"},
    {"data", "higaracolor3", K::Int, FIELD(HigaraColor3), "0x52b01c"},
    {"data", "higaralinelength", K::Int, FIELD(HigaraLineLength), "200"},
    {"data", "disphigaraarc", K::Bool, FIELD(DispHigaraArc), "false"},
    {"data", "higararedraw", K::Bool, FIELD(HigaraRedraw), "true"},
    {"data", "calchigaradateofstartend", K::Bool, FIELD(CalcHigaraDateOfStartEnd), "false"},
    {"data", "tomeikaofform", K::Bool, FIELD(TomeikaOfForm), "false"},
    {"data", "tomeikarate", K::Int, FIELD(TomeikaRate), "200"},
    {"data", "useproxyf", K::Bool, FIELD(UseProxy), "false"},
    {"data", "proxyname", K::Text, FIELD(ProxyName), ""},
    {"data", "proxyport", K::Text, FIELD(ProxyPort), ""},
    {"data", "taicomuserid", K::Text, FIELD(TaicomUserId), ""},
    {"data", "taicompassword", K::ProtectedText, FIELD(TaicomPassword), "", skMainFileOnly},
    {"data", "datadotcomuserid", K::Text, FIELD(DataDotComUserId), ""},
    {"data", "datadotcompassword", K::ProtectedText, FIELD(DataDotComPassword), "",
     skMainFileOnly},
    {"data", "chumokuname1", K::Text, FIELD(ChumokuName[1]), ""},
    {"data", "chumokuname2", K::Text, FIELD(ChumokuName[2]), ""},
    {"data", "chumokuname3", K::Text, FIELD(ChumokuName[3]), ""},
    {"data", "chumokuname4", K::Text, FIELD(ChumokuName[4]), ""},
    {"data", "chumokuname5", K::Text, FIELD(ChumokuName[5]), ""},
    {"data", "chumokuname6", K::Text, FIELD(ChumokuName[6]), ""},
    {"data", "chumokuname7", K::Text, FIELD(ChumokuName[7]), ""},
    {"data", "chumokuname8", K::Text, FIELD(ChumokuName[8]), ""},
    {"data", "chumokuname9", K::Text, FIELD(ChumokuName[9]), ""},
    {"data", "chumokuname10", K::Text, FIELD(ChumokuName[10]), ""},
    {"flag", "dispmeigaraitiran", K::Bool, FIELD(DispMeigaraItiranFlag), "true"},
    {"data", "sinyodatasourceno", K::Int, FIELD(SinyoDataSourceNo), "3"},
    {"data", "meigaralistnowno", K::Int, FIELD(MeigaraListNowNo), "-1"},
    {"data", "sijolistnowno", K::Int, FIELD(SijoListNowNo), "0"},
    {"data", "maxtoolbuttonnum", K::Int, FIELD(MaxToolButtonNum), "80"},
    {"data", "dragmodeno", K::Int, FIELD(DragModeNo), "2"},
    {"data", "kabukajoho1ads", K::Text, FIELD(KabukaJoho1Ads), BuiltInKabukaJoho1Ads},
    {"data", "datadotcomads", K::Text, FIELD(DataDotComAds), BuiltInDataDotComAds},
    {"data", "mujinzoads", K::Text, FIELD(MujinzoAds), BuiltInMujinzoAds, skWrittenOnly},
    {"data", "mujinzodataads1", K::Text, FIELD(MujinzoDataAds1), BuiltInMujinzoDataAds1,
     skWrittenOnly},
    {"data", "mujinzodataads2", K::Text, FIELD(MujinzoDataAds2), BuiltInMujinzoDataAds2,
     skWrittenOnly},
    {"data", "kabukajoho2ads", K::Text, FIELD(KabukaJoho2Ads), BuiltInKabukaJoho2Ads},
    {"data", "kabukajoho2dataads", K::Text, FIELD(KabukaJoho2DataAds), BuiltInKabukaJoho2DataAds},
    {"data", "toshosinyoads", K::Text, FIELD(ToshoSinyoAds), BuiltInToshoSinyoAds},
    {"data", "hpadrs", K::Text, FIELD(HpAdrs), BuiltInHpAdrs},
    {"data", "datasourcehpads1", K::Text, FIELD(DataSourceHpAds[0]), ""},
    {"data", "datasourcehpads2", K::Text, FIELD(DataSourceHpAds[1]), ""},
    {"data", "datasourcehpads3", K::Text, FIELD(DataSourceHpAds[2]), ""},
    {"data", "datasourcehpads4", K::Text, FIELD(DataSourceHpAds[3]), ""},
    {"data", "datasourcehpads5", K::Text, FIELD(DataSourceHpAds[4]), ""},
    {"data", "datasourcehpads6", K::Text, FIELD(DataSourceHpAds[5]), ""},
    {"data", "datasourcehpads7", K::Text, FIELD(DataSourceHpAds[6]), ""},
    {"data", "sinyosourcehpads1", K::Text, FIELD(SinyoSourceHpAds[0]), ""},
    {"data", "sinyosourcehpads2", K::Text, FIELD(SinyoSourceHpAds[1]), ""},
    {"data", "toshosinyostatsads", K::Text, FIELD(ToshoSinyoStatsAds), ""},
    {"data", "ipopageads", K::Text, FIELD(IpoPageAds), ""},
    {"data", "marketinfomemberads", K::Text, FIELD(MarketInfoMemberAds), ""},
    {"data", "tfxpageads", K::Text, FIELD(TfxPageAds), ""},
    {"data", "investorstatsads", K::Text, FIELD(InvestorStatsAds), ""},
    {"data", "usportalads", K::Text, FIELD(UsPortalAds), ""},
    {"file", "inetoffprogram", K::Text, FIELD(InetOffProgram), ""},
    {"file", "updaterprogram", K::Text, FIELD(UpdaterProgram), ""},
    {"data", "toshikanridate", K::Text, FIELD(ToshiKanriDate), ""},
    {"data", "overwritetextno1", K::Text, FIELD(OverwriteTextNo1), "22,20"},
    {"data", "overwritetextno2", K::Text, FIELD(OverwriteTextNo2), "2"},
    {"flag", "overwritetext1f", K::Bool, FIELD(OverwriteText1Flag), "false"},
    {"flag", "overwritetext2f", K::Bool, FIELD(OverwriteText2Flag), "false"},
    {"data", "sihyocolor", K::Text, FIELD(SihyoColor), ""},
    {"file", "qpac_day_file", K::Text, FIELD(QpacDayFile), ""},
    {"file", "dpac_day_file", K::Text, FIELD(DpacDayFile), ""},
    {"file", "daiwa_fname1", K::Text, FIELD(DaiwaFName[1]), ""},
    {"file", "daiwa_fname2", K::Text, FIELD(DaiwaFName[2]), ""},
    {"file", "daiwa_fname3", K::Text, FIELD(DaiwaFName[3]), ""},
    {"file", "daiwa_fname4", K::Text, FIELD(DaiwaFName[4]), ""},
    {"file", "daiwa_fname5", K::Text, FIELD(DaiwaFName[5]), ""},
    {"flag", "TanikabuDekidaka", K::Bool, FIELD(TanikabuDekidakaFlag), "true"},
    {"flag", "yahooformatno", K::Int, FIELD(YahooFormatNo), "1"},
    {"data", "yahoosite", K::Text, FIELD(YahooSiteAds), "https://finance.yahoo.co.jp"},
    {"flag", "yahoochumoku", K::Int, FIELD(ChumokuSelFlags), "65535"},
    {"chartdata", "dispyobiline", K::Int, FIELD(ChartDispYobiLine), "0"},
    {"data", "startthispointno", K::Int, FIELD(StartThisPointNo), "0"},
    {"data", "startthispointdate", K::Text, FIELD(StartThisPointDate), ""},
    {"data", "endthispointdate", K::Text, FIELD(EndThisPointDate), ""},
    {"data", "autodatasourceno", K::Int, FIELD(AutoDataSourceNo), "1"},
    {"chartdata", "sisumem1", K::SisuMem, FIELD(SisuMem[1]), "50,0,-50",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem2", K::SisuMem, FIELD(SisuMem[2]), "10,0,-10",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem3", K::SisuMem, FIELD(SisuMem[3]), "60,50,40",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem4", K::SisuMem, FIELD(SisuMem[4]), "60,0,-60",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem5", K::SisuMem, FIELD(SisuMem[5]), "75,50,25",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem6", K::SisuMem, FIELD(SisuMem[6]), "1,0,-1",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem7", K::SisuMem, FIELD(SisuMem[7]), "75,50,25",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem8", K::SisuMem, FIELD(SisuMem[8]), "75,50,25",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem9", K::SisuMem, FIELD(SisuMem[9]), "2.5,0,-2.5",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem10", K::SisuMem, FIELD(SisuMem[10]), "50,0,-50",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem11", K::SisuMem, FIELD(SisuMem[11]), "100,0,-100",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem12", K::SisuMem, FIELD(SisuMem[12]), "25,0,-25",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem13", K::SisuMem, FIELD(SisuMem[13]), "25,0,-25",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem14", K::SisuMem, FIELD(SisuMem[14]), "25,0,-25",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem15", K::SisuMem, FIELD(SisuMem[15]), "10,0,-10",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem16", K::SisuMem, FIELD(SisuMem[16]), "60,50,40",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem17", K::SisuMem, FIELD(SisuMem[17]), "60,40,20",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem18", K::SisuMem, FIELD(SisuMem[18]), "60,40,20",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem19", K::SisuMem, FIELD(SisuMem[19]), "0,50,100",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem20", K::SisuMem, FIELD(SisuMem[20]), "4,3,2",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem21", K::SisuMem, FIELD(SisuMem[21]), "30,0,-30",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem22", K::SisuMem, FIELD(SisuMem[22]), "0.4,0,-0.4",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem23", K::SisuMem, FIELD(SisuMem[23]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem24", K::SisuMem, FIELD(SisuMem[24]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem25", K::SisuMem, FIELD(SisuMem[25]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem26", K::SisuMem, FIELD(SisuMem[26]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem27", K::SisuMem, FIELD(SisuMem[27]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem28", K::SisuMem, FIELD(SisuMem[28]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem29", K::SisuMem, FIELD(SisuMem[29]), "0,0,0",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem30", K::SisuMem, FIELD(SisuMem[30]), "0.5,0,-0.5",
     skReadOnly | skEmptyIsDefault},
    {"chartdata", "sisumem31", K::SisuMem, FIELD(SisuMem[31]), "3,0,-3",
     skReadOnly | skEmptyIsDefault},
    {"data", "kabuka_source_no", K::Int, FIELD(KabukaSourceNo), "0"},
    {"data", "u_no_before", K::Int, FIELD(UNoBefore), "0", skMainFileOnly},
    {"data", "d_no_before", K::Int, FIELD(DNoBefore), "0", skMainFileOnly},
    {"data", "q_no_before", K::Int, FIELD(QNoBefore), "1", skMainFileOnly},
    {"data", "a_no_before", K::Int, FIELD(ANoBefore), "0", skMainFileOnly},
    {"data", "c_no_before", K::Int, FIELD(CNoBefore), "1", skMainFileOnly},
    {"data", "t_no_before", K::Int, FIELD(TNoBefore), "0", skMainFileOnly},
    {"flag", "sinneashinum", K::Int, FIELD(SinneAshiNum), "3"},
    {"flag", "kagiashiritu", K::Real, FIELD(KagiAshiRitu), "0.5"},
    {"flag", "kagiashinehaba", K::Real, FIELD(KagiAshiNehaba), "0"},
    {"flag", "neriashiritu", K::Real, FIELD(NeriAshiRitu), "1.0"},
    {"flag", "neriashinehaba", K::Real, FIELD(NeriAshiNehaba), "0"},
    {"flag", "notaddtaishomeishogaikokuf", K::Bool, FIELD(NotAddTaishoMeishoGaikokuFlag), "true"},
    {"flag", "speedbtnflatf", K::Bool, FIELD(SpeedBtnFlatFlag), "true"},
    {"flag", "usetoolbar", K::Bool, FIELD(UseToolBarFlag), "true"},
    {"flag", "toolbarflatf", K::Bool, FIELD(ToolBarFlatFlag), "true"},
    {"flag", "sarf", K::Bool, FIELD(SarFlag), "false"},
    {"chartdata", "sarnum", K::Int, FIELD(ChartSarNum), "7"},
    {"flag", "pldotf", K::Bool, FIELD(PLDotFlag), "false"},
    {"chartdata", "pldotnum", K::Int, FIELD(ChartPLDotNum), "10"},
    {"data", "DispRealTimeDataF", K::Bool, FIELD(DispRealTimeDataFlag), "false"},
    {"flag", "minkijunsakuzu", K::Bool, FIELD(MinKijunSakuzuFlag), "true"},
    {"data", "MinNumOfKabu", K::Int, FIELD(MinNumOfKabu), "5"},
    {"data", "sisulinewidth", K::Text, FIELD(SisuLineWidth), "111111"},
    {"data", "idolinewidth", K::Text, FIELD(IdoLineWidth), "111111"},
    {"flag", "fullcanvas1", K::Bool, FIELD(FullCanvas1Flag), "false"},
    {"flag", "fullcanvas2", K::Bool, FIELD(FullCanvas2Flag), "false"},
    {"flag", "fullcanvas3", K::Bool, FIELD(FullCanvas3Flag), "false"},
    {"flag", "fullcanvas4", K::Bool, FIELD(FullCanvas4Flag), "false"},
    {"flag", "fullcanvas5", K::Bool, FIELD(FullCanvas5Flag), "false"},
    {"data", "max_sisu", K::Int, FIELD(MaxSisu), "3"},
    {"data", "shuashi_max_sisu", K::Int, FIELD(ShuashiMaxSisu), "MaxSisu", 0, D::FromField,
     FIELD(MaxSisu)},
    {"flag", "heikatukenrif", K::Bool, FIELD(HeikatuKenriFlag), "true"},
    {"flag", "heikatukenridekif", K::Bool, FIELD(HeikatuKenriDekiFlag), "true"},
    {"flag", "sinohara", K::Bool, FIELD(SinoharaFlag), "false"},
    {"chartdata", "sinohara", K::Int, FIELD(ChartSinohara), "26"},
    {"data", "losscutrate", K::Real, FIELD(LossCutRate), "8"},
    {"flag", "saiteizan", K::Bool, FIELD(SaiteiZanFlag), "false"},
    {"flag", "3sijozanf", K::Bool, FIELD(ThreeSijoZanFlag), "false"},
    {"flag", "torakuratiof", K::Bool, FIELD(TorakuRatioFlag), "false"},
    {"flag", "usetorakuratiof", K::Bool, FIELD(UseTorakuRatioFlag), "true"},
    {"chartdata", "torakuratioheikatunum", K::Int, FIELD(ChartTorakuRatioHeikatuNum), "6"},
    {"chartdata", "torakukindno", K::Int, FIELD(ChartTorakuKindNo), "1"},
    {"flag", "readdatawithinchart", K::Bool, FIELD(ReadDataWithinChartFlag), "true"},
    {"flag", "nvaluef", K::Bool, FIELD(NValueFlag), "false"},
    {"flag", "lastnvaluef", K::Bool, FIELD(LastNValueFlag), "false"},
    {"data", "mnvaluesongirilevel", K::Real, FIELD(NValueSongiriLevel), "2"},
    {"flag", "parabolic", K::Bool, FIELD(ParabolicFlag), "false"},
    {"chartdata", "parabolic", K::RealList, FIELD(ChartParabolic), "0.02, 0.02, 0.2", 0,
     D::Value, nullptr, 0, 4, 2},
    {"flag", "pandftenkandate", K::Bool, FIELD(PandFTenkanDateFlag), "false"},
    {"pandf", "dnum", K::Int, FIELD(PandFDNum), "200"},
    {"pandf", "tenkanpoint", K::Int, FIELD(PandFTenkanPoint), "3"},
    {"pandf", "rate", K::Int, FIELD(PandFRate), "100"},
    {"pandf", "price", K::Real, FIELD(PandFPrice), "0", 0, D::Value, nullptr, 0, 5, 2},
    {"flag", "ListSelectMeigaraWithSglClickF", K::Bool, FIELD(ListSelectMeigaraWithSglClickFlag),
     "false"},
    {"data", "listgyoshuno", K::Int, FIELD(ListGyoshuNo), "1"},
    {"data", "kigyographkind", K::Int, FIELD(KigyoGraphKind), "1"},
    {"data", "compmeigarano", K::Int, FIELD(CompMeigaraNo), "1010"},
    {"flag", "upallwayratef", K::Bool, FIELD(UpAllwayRateFlag), "false"},
    {"flag", "dnallwayratef", K::Bool, FIELD(DnAllwayRateFlag), "false"},
    {"data", "maxotherdatanumset", K::IntList, FIELD(MaxOtherDataNumSet), "400,200,100,50",
     skEmptyIsDefault},
    {"data", "maxotherdatanum", K::Int, FIELD(MaxOtherDataNum), "200"},
    {"data", "selectgyoshunof", K::SectorList, FIELD(SelectGyoshuFlags), "14,15,17,23,25",
     skEmptyIsDefault},
    {"data", "datapageno", K::Int, FIELD(DataPageNo), "1"},
    {"data", "otherdatapageno", K::Int, FIELD(OtherDataPageNo), "1"},
    {"flag", "dispchartofclickf", K::Bool, FIELD(DispChartOfClickFlag), "true"},
    {"flag", "listflatbtnf", K::Bool, FIELD(ListFlatBtnFlag), "false"},
    {"flag", "datapagerightf", K::Bool, FIELD(DataPageRightFlag), "true"},
    {"flag", "memorirightf", K::Bool, FIELD(MemoriRightFlag), "true"},
    {"flag", "notdispjojohaishif", K::Bool, FIELD(NotDispJojoHaishiFlag), "true"},
    {"flag", "dispcompmeigarachartf", K::Bool, FIELD(DispCompMeigaraChartFlag), "false"},
    {"flag", "alreaddisphankakukanamenu", K::Bool, FIELD(AlreadDispHankakuKanaMenuFlag), "false"},
    {"flag", "savetaiseidataf", K::Bool, FIELD(SaveTaiseiDataFlag), "false"},
    {"flag", "savekabukajohodataf", K::Bool, FIELD(SaveKabukaJohoDataFlag), "true"},
    {"flag", "fixmemorif", K::Bool, FIELD(FixMemoriFlag), "false"},
    {"flag", "fixmemoriallf", K::Bool, FIELD(FixMemoriAllFlag), "false"},
    {"flag", "cutoffinternetf", K::Bool, FIELD(CutOffInternetFlag), "true"},
    {"flag", "dispruisekidekidaka", K::Bool, FIELD(DispRuisekiDekidakaFlag), "false"},
    {"flag", "disptejimailine", K::Bool, FIELD(DispTejimaiLineFlag), "false"},
    {"flag", "rank", K::Bool, FIELD(RankFlag), "true"},
    {"flag", "dispdata", K::Bool, FIELD(DispDataFlag), "true"},
    {"flag", "weekly", K::Bool, FIELD(WeeklyFlag), "false"},
    {"flag", "bollinger", K::Bool, FIELD(BollingerFlag), "false"},
    {"flag", "envelope", K::Bool, FIELD(EnvelopeFlag), "false"},
    {"flag", "zigzag", K::Bool, FIELD(ZigzagFlag), "false"},
    {"flag", "sptenzoko", K::Bool, FIELD(SpTenzokoFlag), "false"},
    {"flag", "disptenzokodata", K::Bool, FIELD(DispTenzokoDataFlag), "false"},
    {"flag", "disptenzokomark", K::Bool, FIELD(DispTenzokoMarkFlag), "false"},
    {"flag", "reversechart", K::Bool, FIELD(ReverseChartFlag), "false"},
    {"flag", "sisutenkanalarm", K::Bool, FIELD(SisuTenkanAlarmFlag), "false"},
    {"flag", "sisutenkan", K::Bool, FIELD(SisuTenkanFlag), "true"},
    {"flag", "sinyo", K::Bool, FIELD(SinyoFlag), "false"},
    {"flag", "dltextdata", K::Bool, FIELD(DLTextDataFlag), "true"},
    {"flag", "dlusadata", K::Bool, FIELD(DLUsaDataFlag), "false"},
    {"flag", "addmeigaraafterdpacf", K::Bool, FIELD(AddMeigaraAfterDpacFlag), "false"},
    {"flag", "month", K::Bool, FIELD(MonthFlag), "false"},
    {"flag", "widestartfromone", K::Bool, FIELD(WideStartFromOneFlag), "true"},
    {"flag", "widemeigara", K::Bool, FIELD(WideMeigaraFlag), "false"},
    {"flag", "dekidakaido", K::Bool, FIELD(DekidakaIdoFlag), "false"},
    {"flag", "dispfibonatchf", K::Bool, FIELD(DispFibonatchFlag), "false"},
    {"flag", "dispdekidaka", K::Bool, FIELD(DispDekidakaFlag), "true"},
    {"flag", "kabukaido", K::Bool, FIELD(KabukaIdoFlag), "true"},
    {"flag", "disptatiai", K::Bool, FIELD(DispTatiaiFlag), "true"},
    {"flag", "displine", K::Bool, FIELD(DispLineFlag), "true"},
    {"flag", "memoriyobine", K::Bool, FIELD(MemoriYobineFlag), "true"},
    {"flag", "dispcomment", K::Bool, FIELD(DispCommentFlag), "true"},
    {"flag", "kakugen", K::Bool, FIELD(KakugenFlag), "false"},
    {"flag", "upfillashi", K::Bool, FIELD(UpFillAshiFlag), "true"},
    {"flag", "dnfillashi", K::Bool, FIELD(DnFillAshiFlag), "true"},
    {"flag", "cursoratwidef", K::Bool, FIELD(CursorAtWideFlag), "false"},
    {"flag", "pluscursor", K::Bool, FIELD(PlusCursorFlag), "true"},
    {"flag", "motikabuhyoka", K::Bool, FIELD(MotikabuHyokaFlag), "true"},
    {"flag", "simsonekizu", K::Bool, FIELD(SimSonekiZuFlag), "false"},
    {"flag", "kigyodata", K::Bool, FIELD(KigyoDataFlag), "true"},
    {"flag", "graph", K::Bool, FIELD(GraphFlag), "true"},
    {"flag", "fixstartdot", K::Bool, FIELD(FixStartDotFlag), "false"},
    {"flag", "chartyokoline", K::Bool, FIELD(ChartYokoLineFlag), "true"},
    {"flag", "charttateline", K::Bool, FIELD(ChartTateLineFlag), "true"},
    {"flag", "dekidakaline", K::Bool, FIELD(DekidakaLineFlag), "true"},
    {"flag", "displogchart", K::Bool, FIELD(DispLogChartFlag), "true"},
    {"data", "defaultkizami", K::Text, FIELD(DefaultKizami), "1/650"},
    {"data", "fixmemoriall", K::Text, FIELD(FixMemoriAll), "H,L"},
    {"data", "timeoutmilisec", K::Int, FIELD(TimeoutMiliSec), "120000"},
    {"data", "shohin_source_no", K::Int, FIELD(ShohinSourceNo), "0"},
    {"flag", "dlkaigaishohinmeigara", K::Bool, FIELD(DLKaigaiShohinMeigaraFlag), "true"},
    {"flag", "useshohin", K::Bool, FIELD(UseShohinFlag), "true"},
    {"flag", "obihirokion", K::Bool, FIELD(ObihiroKionFlag), "true"},
    {"flag", "obihironisho", K::Bool, FIELD(ObihiroNishoFlag), "true"},
    {"flag", "allgengetu", K::Bool, FIELD(AllGengetuFlag), "false"},
    {"flag", "saya", K::Bool, FIELD(SayaFlag), "false"},
    {"flag", "sayagraph", K::Bool, FIELD(SayaGraphFlag), "false"},
    {"oresen", "oresendatanum", K::Int, FIELD(OresenDataNum), "0"},
    {"oresen", "oresenDot", K::Int, FIELD(OresenDot), "0"},
    {"dot", "dotbutton1", K::Int, FIELD(DotButtons[1]), "-3"},
    {"dot", "dotbutton2", K::Int, FIELD(DotButtons[2]), "-2"},
    {"dot", "dotbutton3", K::Int, FIELD(DotButtons[3]), "1"},
    {"dot", "dotbutton4", K::Int, FIELD(DotButtons[4]), "2"},
    {"dot", "dotbutton5", K::Int, FIELD(DotButtons[5]), "3"},
    {"dot", "dotbutton6", K::Int, FIELD(DotButtons[6]), "4"},
    {"dot", "dotbutton7", K::Int, FIELD(DotButtons[7]), "5"},
    {"dot", "dotbutton8", K::Int, FIELD(DotButtons[8]), "6"},
    {"chartdata", "ashi_dot", K::Int, FIELD(AshiDot), "6"},
    {"chartdata", "kagiashi_dot", K::Int, FIELD(KagiAshiDot), "10"},
    {"chartdata", "kasanari_rate", K::Int, FIELD(KasanariRate), "15"},
    {"data", "select_meigara", K::Int, FIELD(SelectMeigara), "0"},
    {"chartdata", "widemeigara_x", K::Int, FIELD(WideMeigaraX), "3"},
    {"chartdata", "widemeigara_y", K::Int, FIELD(WideMeigaraY), "3"},
    {"flag", "boarddlautof", K::Bool, FIELD(BoardDLAutoFlag), "true"},
    {"data", "board_dispkindno", K::Int, FIELD(BoardDispKindNo), "1"},
    {"data", "board_selectno", K::Int, FIELD(BoardSelectNo), "0"},
    {"chartdata", "jikancharttimer", K::Int, FIELD(JikanChartTimer), "10"},
    {"data", "board_timer_interval", K::Int, FIELD(BoardTimerInterval), "30"},
    {"data", "timer_interval", K::Int, FIELD(TimerInterval), "5"},
    {"data", "kigyo_format", K::Text, FIELD(KigyoFormat), "1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
    {"data", "kessan_format", K::Text, FIELD(KessanFormat), "1,2,3,4,5,6,7,8,9,10,11"},
    {"flag", "memosamepos", K::Bool, FIELD(MemoSamePosFlag), "true"},
    {"flag", "memoinchart", K::Bool, FIELD(MemoInChartFlag), "true"},
    {"memo", "posx", K::Int, FIELD(MemoPosX), "0"},
    {"memo", "posy", K::Int, FIELD(MemoPosY), "0"},
    {"data", "disppricejoken", K::IntList, FIELD(DispPriceJoken), "0,0,14"},
    {"flag", "DispPriceAndDateInChartF", K::Bool, FIELD(DispPriceAndDateInChartFlag), "false"},
    {"flag", "DispEndPriceF", K::Bool, FIELD(DispEndPriceFlag), "true"},
    {"flag", "datasamepos", K::Bool, FIELD(DataSamePosFlag), "true"},
    {"flag", "datainchart", K::Bool, FIELD(DataInChartFlag), "false"},
    {"flag", "sisuinchart", K::Bool, FIELD(SisuInChartFlag), "true"},
    {"data", "posx", K::Int, FIELD(DataPosX), "0"},
    {"data", "posy", K::Int, FIELD(DataPosY), "0"},
    {"色指定", "", K::ColorSlots, FIELD(ColorSettings), "", 0, D::PerKey},
    {"data", "meigaralistbkcolor", K::Int, FIELD(MeigaraListBkColor), "1"},
    {"data", "font_size", K::Int, FIELD(FontSize), "10"},
    {"data", "chart_memori_font_size", K::Int, FIELD(ChartMemoriFontSize), "FontSize", 0,
     D::FromField, FIELD(FontSize)},
    {"data", "sisu_memori_font_size", K::Int, FIELD(SisuMemoriFontSize), "FontSize - 2", 0,
     D::FromField, FIELD(FontSize), -2},
    {"data", "font_color", K::ColorName, FIELD(FontColor), "clBlack"},
    {"data", "font_style", K::FontStyle, FIELD(FontStyle), "0"},
    {"memo", "font_size", K::Int, FIELD(MemoFontSize), "10"},
    {"data", "rankingdate", K::Text, FIELD(RankingDate), ""},
    {"data", "traderparameter", K::Int, FIELD(TraderParameter), "13"},
    {"flag", "usebuylosscut", K::Bool, FIELD(UseBuyLossCutFlag), "false"},
    {"flag", "useselllosscut", K::Bool, FIELD(UseSellLossCutFlag), "false"},
    {"kensaku", "kensakusisu", K::SlashTexts, FIELD(KensakuSisu), ""},
    {"kensaku", "kensakukind1", K::Int, FIELD(KensakuKind1), "1"},
    {"kensaku", "kensakukind2", K::Int, FIELD(KensakuKind2), "1"},
    {"data", "usersgn", K::IntList, FIELD(UserSgn), "40,7,13,6,6"},
    {"flag", "totalquelbasignf", K::Bool, FIELD(TotalQuelbaSignFlag), "false"},
    {"flag", "selectuserjoken", K::Bool, FIELD(SelectUserJokenFlag), "false"},
    {"kensaku", "kensakusignkindno", K::Int, FIELD(KensakuSignKindNo), "0"},
    {"flag", "dispsgnonndot", K::Int, FIELD(DispSgnOnNDot), "0"},
    {"flag", "disptankisign", K::Bool, FIELD(DispTankiSignFlag), "false"},
    {"flag", "reactiontrendf", K::Bool, FIELD(ReactionTrendFlag), "false"},
    {"flag", "tfbreakoutf", K::Bool, FIELD(TFBreakoutFlag), "false"},
    {"flag", "swingindexf", K::Bool, FIELD(SwingIndexFlag), "false"},
    {"flag", "ExecAfterMacroEditF", K::Bool, FIELD(ExecAfterMacroEditFlag), "true"},
    {"flag", "inpulsesystemf", K::Bool, FIELD(InpulseSystemFlag), "false"},
    {"flag", "inpulsebarchartf", K::Bool, FIELD(InpulseBarChartFlag), "true"},
    {"flag", "dispunifysignf", K::Bool, FIELD(DispUnifySignFlag), "false"},
    {"flag", "unifysign", K::Text, FIELD(UnifySign), "11111111"},
    {"flag", "DispDirectionalMoveMentF", K::Bool, FIELD(DispDirectionalMovementFlag), "false"},
    {"flag", "disptrendsmaf", K::Bool, FIELD(DispTrendSmaFlag), "false"},
    {"chartdata", "trendsmapara1", K::Int, FIELD(ChartTrendSmaPara1), "65"},
    {"chartdata", "trendsmapara2", K::Int, FIELD(ChartTrendSmaPara2), "3"},
    {"flag", "dispbollingersignf", K::Bool, FIELD(DispBollingerSignFlag), "false"},
    {"flag", "hlband", K::Bool, FIELD(HLBandFlag), "false"},
    {"flag", "hlbanddata", K::Bool, FIELD(HLBandDataFlag), "true"},
    {"flag", "kingkeltner", K::Bool, FIELD(KingKeltnerFlag), "false"},
    {"flag", "kingkeltnerbarchart", K::Bool, FIELD(KingKeltnerBarChartFlag), "true"},
    {"flag", "thermostat", K::Bool, FIELD(ThermostatFlag), "false"},
    {"flag", "pattern", K::Bool, FIELD(PatternFlag), "false"},
    {"flag", "dispcrossidoheikin", K::Bool, FIELD(DispCrossIdoHeikinFlag), "false"},
    {"data", "crossidoheikin", K::IntList, FIELD(CrossIdoHeikin), "13,39,20"},
    {"flag", "dispcrossidoheikinwithstopf", K::Bool, FIELD(DispCrossIdoHeikinWithStopFlag),
     "false"},
    {"flag", "disptriplemomentum", K::Bool, FIELD(DispTripleMomentumFlag), "false"},
    {"data", "triplemomentum", K::IntList, FIELD(TripleMomentum), "5,15,25,4"},
    {"flag", "triplemomentumcrossmark", K::Bool, FIELD(TripleMomentumCrossMarkFlag), "false"},
    {"data", "oshimemodori", K::OshimeModoriList, FIELD(OshimeModori), "40,0,0,14,12,24,9"},
    {"flag", "oshimemodori", K::Bool, FIELD(OshimeModoriFlag), "false"},
    {"flag", "usersgn", K::Bool, FIELD(UserSgnFlag), "false"},
    {"flag", "threechargf", K::Bool, FIELD(ThreeChargFlag), "false"},
    {"data", "threecharg1", K::ThreeCharg, FIELD(ThreeCharg1), "2,26,-15"},
    {"data", "threecharg2", K::ThreeCharg, FIELD(ThreeCharg2), "3,25,70"},
    {"data", "threecharg3", K::ThreeCharg, FIELD(ThreeCharg3), "6,14,25"},
    {"data", "threechargsell1", K::ThreeCharg, FIELD(ThreeChargSell1), "2,26,15"},
    {"data", "threechargsell2", K::ThreeCharg, FIELD(ThreeChargSell2), "3,25,60"},
    {"data", "threechargsell3", K::ThreeCharg, FIELD(ThreeChargSell3), "6,14,25"},
    {"data", "threechargshohin1", K::ThreeCharg, FIELD(ThreeChargShohin1), "2,26,-10"},
    {"data", "threechargshohin2", K::ThreeCharg, FIELD(ThreeChargShohin2), "3,25,70"},
    {"data", "threechargshohin3", K::ThreeCharg, FIELD(ThreeChargShohin3), "6,14,25"},
    {"data", "threechargshohinsell1", K::ThreeCharg, FIELD(ThreeChargShohinSell1), "2,26,15"},
    {"data", "threechargshohinsell2", K::ThreeCharg, FIELD(ThreeChargShohinSell2), "3,25,60"},
    {"data", "threechargshohinsell3", K::ThreeCharg, FIELD(ThreeChargShohinSell3), "6,14,25"},
    {"simulation", "larryrate", K::Real, FIELD(SimLarryRate), "0", 0, D::Value, nullptr, 0, 6, 4},
    {"flag", "volasign", K::Bool, FIELD(VolaSignFlag), "false"},
    {"chartdata", "volasignpara1", K::Int, FIELD(ChartVolaSignPara1), "7"},
    {"chartdata", "volasignpara2", K::Real, FIELD(ChartVolaSignPara2), "3"},
    {"flag", "trendline", K::Bool, FIELD(TrendLineFlag), "false"},
    {"flag", "chugensen", K::Bool, FIELD(ChugensenFlag), "false"},
    {"flag", "dispsumsisu", K::Bool, FIELD(DispSumSisuFlag), "false"},
    {"flag", "dispsumsisumark", K::Bool, FIELD(DispSumSisuMarkFlag), "false"},
    {"simulation", "maxdispsumsisu", K::Int, FIELD(SimMaxDispSumSisu), "MaxSisu", 0, D::FromField,
     FIELD(MaxSisu)},
    {"simulation", "shuashi_maxdispsumsisu", K::Int, FIELD(SimShuashiMaxDispSumSisu),
     "ShuashiMaxSisu", 0, D::FromField, FIELD(ShuashiMaxSisu)},
    {"flag", "risksisuf", K::Bool, FIELD(RiskSisuFlag), "false"},
    {"macro", "macrousercharteditno", K::Int, FIELD(MacroUserChartEditNo), "0"},
    {"macro", "macrousersisueditno", K::Int, FIELD(MacroUserSisuEditNo), "0"},
    {"macro", "macrousersimeditno", K::Int, FIELD(MacroUserSimEditNo), "0"},
    {"macro", "macrousersearcheditno", K::Int, FIELD(MacroUserSearchEditNo), "0"},
    {"data", "MacroDebugPanelWidth", K::Int, FIELD(MacroDebugPanelWidth), "220"},
    {"data", "macroarraynum", K::Int, FIELD(MacroArrayNum), "10"},
    {"data", "macro_keyword_color", K::Int, FIELD(MacroKeywordColor), "128"},
    {"data", "macro_back_color", K::Int, FIELD(MacroBackColor), "0xc0dcc0"},
    {"data", "MacroDebugOutHeight", K::Int, FIELD(MacroDebugOutHeight), "80"},
    {"data", "macro_font_size", K::Int, FIELD(MacroFontSize), "10"},
    {"flag", "macrodisphintf", K::Bool, FIELD(MacroDispHintFlag), "true"},
    {"flag", "macrodispcrf", K::Bool, FIELD(MacroDispCRFlag), "true"},
    {"data", "simbacktestcalcpriod", K::Int, FIELD(SimBackTestCalcPriod), "20"},
    {"simulation", "simashikind", K::Int, FIELD(SimAshiKind), "0"},
    {"data", "simcalcpriod", K::Int, FIELD(SimCalcPriod), "3"},
    {"flag", "multuserchart", K::Bool, FIELD(MultiUserChartFlag), "false"},
    {"simulation", "tesuryo", K::Real, FIELD(SimTesuryo), "0", 0, D::Value, nullptr, 0, 6, 2},
    {"simulation", "simkabunum", K::Int, FIELD(SimKabuNum), "1"},
    {"flag", "userchart1", K::Bool, FIELD(UserChart1Flag), "false"},
    {"flag", "userchart2", K::Bool, FIELD(UserChart2Flag), "false"},
    {"flag", "userchart3", K::Bool, FIELD(UserChart3Flag), "false"},
    {"flag", "userchart4", K::Bool, FIELD(UserChart4Flag), "false"},
    {"flag", "userchart5", K::Bool, FIELD(UserChart5Flag), "false"},
    {"flag", "u1_name", K::Text, FIELD(UserChart1Name), ""},
    {"flag", "u2_name", K::Text, FIELD(UserChart2Name), ""},
    {"flag", "u3_name", K::Text, FIELD(UserChart3Name), ""},
    {"flag", "u4_name", K::Text, FIELD(UserChart4Name), ""},
    {"flag", "u5_name", K::Text, FIELD(UserChart5Name), ""},
    {"data", "usersisuno1", K::Int, FIELD(UserSisuNo1), "1"},
    {"data", "usersisuno2", K::Int, FIELD(UserSisuNo2), "1"},
    {"data", "usersisuno3", K::Int, FIELD(UserSisuNo3), "1"},
    {"data", "usersisuno4", K::Int, FIELD(UserSisuNo4), "1"},
    {"data", "usersisuno5", K::Int, FIELD(UserSisuNo5), "1"},
    {"flag", "user_sisu1_flg", K::Bool, FIELD(UserSisu1Flag), "false"},
    {"flag", "user_sisu2_flg", K::Bool, FIELD(UserSisu2Flag), "false"},
    {"flag", "user_sisu3_flg", K::Bool, FIELD(UserSisu3Flag), "false"},
    {"flag", "user_sisu4_flg", K::Bool, FIELD(UserSisu4Flag), "false"},
    {"flag", "user_sisu5_flg", K::Bool, FIELD(UserSisu5Flag), "false"},
    {"flag", "s1_name", K::Text, FIELD(UserSisu1Name), ""},
    {"flag", "s2_name", K::Text, FIELD(UserSisu2Name), ""},
    {"flag", "s3_name", K::Text, FIELD(UserSisu3Name), ""},
    {"flag", "s4_name", K::Text, FIELD(UserSisu4Name), ""},
    {"flag", "s5_name", K::Text, FIELD(UserSisu5Name), ""},
    {"flag", "sgn_u1_flg", K::Bool, FIELD(SgnUser1Flag), "false"},
    {"flag", "sgn_u2_flg", K::Bool, FIELD(SgnUser2Flag), "false"},
    {"flag", "sgn_u3_flg", K::Bool, FIELD(SgnUser3Flag), "false"},
    {"flag", "sgn_u4_flg", K::Bool, FIELD(SgnUser4Flag), "false"},
    {"flag", "sgn_u5_flg", K::Bool, FIELD(SgnUser5Flag), "false"},
    {"flag", "sim1_name", K::Text, FIELD(Sim1Name), ""},
    {"flag", "sim2_name", K::Text, FIELD(Sim2Name), ""},
    {"flag", "sim3_name", K::Text, FIELD(Sim3Name), ""},
    {"flag", "sim4_name", K::Text, FIELD(Sim4Name), ""},
    {"flag", "sim5_name", K::Text, FIELD(Sim5Name), ""},
    {"flag", "search1_flg", K::Bool, FIELD(Search1Flag), "false"},
    {"flag", "search2_flg", K::Bool, FIELD(Search2Flag), "false"},
    {"flag", "search3_flg", K::Bool, FIELD(Search3Flag), "false"},
    {"flag", "search4_flg", K::Bool, FIELD(Search4Flag), "false"},
    {"flag", "search5_flg", K::Bool, FIELD(Search5Flag), "false"},
    {"flag", "search1_name", K::Text, FIELD(Search1Name), ""},
    {"flag", "search2_name", K::Text, FIELD(Search2Name), ""},
    {"flag", "search3_name", K::Text, FIELD(Search3Name), ""},
    {"flag", "search4_name", K::Text, FIELD(Search4Name), ""},
    {"flag", "search5_name", K::Text, FIELD(Search5Name), ""},
    {"flag", "TejimaiAllAtLast", K::Bool, FIELD(TjimaiAllAtLastFlag), "true"},
    {"flag", "BackTest1_flg", K::Bool, FIELD(BackTest1Flag), "false"},
    {"flag", "BackTest2_flg", K::Bool, FIELD(BackTest2Flag), "false"},
    {"flag", "BackTest3_flg", K::Bool, FIELD(BackTest3Flag), "false"},
    {"flag", "BackTest4_flg", K::Bool, FIELD(BackTest4Flag), "false"},
    {"flag", "BackTest5_flg", K::Bool, FIELD(BackTest5Flag), "false"},
    {"flag", "BackTest1_name", K::Text, FIELD(BackTest1Name), ""},
    {"flag", "BackTest2_name", K::Text, FIELD(BackTest2Name), ""},
    {"flag", "BackTest3_name", K::Text, FIELD(BackTest3Name), ""},
    {"flag", "BackTest4_name", K::Text, FIELD(BackTest4Name), ""},
    {"flag", "BackTest5_name", K::Text, FIELD(BackTest5Name), ""},
    {"flag", "quelbasign", K::SignEntry, SIGN(0), ""},
    {"flag", "sinetrend", K::SignEntry, SIGN(1), ""},
    {"flag", "sgn_f3", K::SignEntry, SIGN(2), ""},
    {"flag", "sgn_f4", K::SignEntry, SIGN(3), ""},
    {"flag", "sgn_t1", K::SignEntry, SIGN(4), ""},
    {"flag", "sgn_t2", K::SignEntry, SIGN(5), ""},
    {"flag", "sgn_t3", K::SignEntry, SIGN(6), ""},
    {"flag", "sgn_t4", K::SignEntry, SIGN(7), ""},
    {"flag", "sgn_t5", K::SignEntry, SIGN(8), ""},
    {"flag", "sgn_t6", K::SignEntry, SIGN(9), ""},
    {"flag", "sgn_t7", K::SignEntry, SIGN(10), ""},
    {"flag", "sgn_t8", K::SignEntry, SIGN(11), ""},
    {"flag", "sgn_t9", K::SignEntry, SIGN(12), ""},
    {"flag", "sgn_t10", K::SignEntry, SIGN(13), ""},
    {"flag", "sgn_t11", K::SignEntry, SIGN(14), ""},
    {"flag", "sgn_t12", K::SignEntry, SIGN(15), ""},
    {"flag", "sgn_t13", K::SignEntry, SIGN(16), ""},
    {"flag", "sgn_t14", K::SignEntry, SIGN(17), ""},
    {"flag", "sgn_t15", K::SignEntry, SIGN(18), ""},
    {"flag", "sgn_t16", K::SignEntry, SIGN(19), ""},
    {"flag", "sgn_t17", K::SignEntry, SIGN(20), ""},
    {"flag", "sgn_t18", K::SignEntry, SIGN(21), ""},
    {"flag", "sgn_t19", K::SignEntry, SIGN(22), ""},
    {"flag", "sgn_t20", K::SignEntry, SIGN(23), ""},
    {"flag", "sgn_t21", K::SignEntry, SIGN(24), ""},
    {"flag", "sgn_t22", K::SignEntry, SIGN(25), ""},
};

// The record argument is ignored. TankiSignWork is dereferenced when the row's function is called,
// not when the table is built, so the reference leads to the work object in use at that moment.
// Passing a different TSettingsRec does not redirect these rows.
#define WORK(f) [](TSettingsRec&) { return SettingRef(TankiSignWork->f); }

// Kept apart from SettingKeys because the fields belong to another object. ApplySettingDefaults
// and FindSettingKey walk SettingKeys alone, so these rows are neither reset nor found by them,
// and code that needs them has to loop over this table with TankiSignWorkKeyCount. The numbered
// keys match the array index directly: sisudn1 is sisudn[1] and sisuchk6 is sisuchk[6].
const TSettingKey TankiSignWorkKeys[] = {
    {"kensaku", "sijono", K::Int, WORK(sijono), "-1"},
    {"kensaku", "gyoshuno", K::Int, WORK(gyoshuno), "-1"},
    {"kensaku", "kabuka", K::Text, WORK(kabuka), ""},
    {"kensaku", "inchumokukind", K::Text, WORK(inchumokukind), "", skUpperTrim},
    {"kensaku", "outchumokukind", K::Text, WORK(outchumokukind), "", skUpperTrim},
    {"kensaku", "outtextfilekind", K::Text, WORK(outtextfilekind), "", skUpperTrim},
    {"kensaku", "buysellkind", K::Int, WORK(buysellkind), "1"},
    {"kensaku", "disphlband", K::Bool, WORK(disphlband), "false"},
    {"kensaku", "quelbasignkind", K::Int, WORK(quelbasignkind), "0"},
    {"kensaku", "quelbastartmeigaracode", K::Int, WORK(quelbastartmeigaracode), "0"},
    {"kensaku", "quelbameigaranum", K::Int, WORK(quelbameigaranum), "0"},
    {"kensaku", "sisusumheikatu", K::Int, WORK(sisusumheikatu), "4"},
    {"kensaku", "sisudn1", K::Text, WORK(sisudn[1]), ""},
    {"kensaku", "sisudn2", K::Text, WORK(sisudn[2]), ""},
    {"kensaku", "sisudn3", K::Text, WORK(sisudn[3]), ""},
    {"kensaku", "sisudn4", K::Text, WORK(sisudn[4]), ""},
    {"kensaku", "sisudn5", K::Text, WORK(sisudn[5]), ""},
    {"kensaku", "sisudn6", K::Text, WORK(sisudn[6]), ""},
    {"kensaku", "sisuup1", K::Text, WORK(sisuup[1]), ""},
    {"kensaku", "sisuup2", K::Text, WORK(sisuup[2]), ""},
    {"kensaku", "sisuup3", K::Text, WORK(sisuup[3]), ""},
    {"kensaku", "sisuup4", K::Text, WORK(sisuup[4]), ""},
    {"kensaku", "sisuup5", K::Text, WORK(sisuup[5]), ""},
    {"kensaku", "sisuup6", K::Text, WORK(sisuup[6]), ""},
    {"kensaku", "sisuchk1", K::Bool, WORK(sisuchk[1]), "false"},
    {"kensaku", "sisuchk2", K::Bool, WORK(sisuchk[2]), "false"},
    {"kensaku", "sisuchk3", K::Bool, WORK(sisuchk[3]), "false"},
    {"kensaku", "sisuchk4", K::Bool, WORK(sisuchk[4]), "false"},
    {"kensaku", "sisuchk5", K::Bool, WORK(sisuchk[5]), "false"},
    {"kensaku", "sisuchk6", K::Bool, WORK(sisuchk[6]), "false"},
    {"kensaku", "quelbasignkalw", K::Int, WORK(quelbasignkalw), "13", skDeveloperOnly},
    {"kensaku", "quelbasignd1", K::Int, WORK(quelbasignd1), "20", skDeveloperOnly},
    {"kensaku", "quelbasignd2", K::Int, WORK(quelbasignd2), "8", skDeveloperOnly},
    {"kensaku", "quelbasignw1", K::Int, WORK(quelbasignw1), "20", skDeveloperOnly},
    {"kensaku", "quelbasignw2", K::Int, WORK(quelbasignw2), "8", skDeveloperOnly},
    {"kensaku", "quelbasignk1", K::Int, WORK(quelbasignk1), "6", skDeveloperOnly},
    {"kensaku", "quelbasignk2", K::Int, WORK(quelbasignk2), "13", skDeveloperOnly},
    {"kensaku", "quelbasignk3", K::Int, WORK(quelbasignk3), "26", skDeveloperOnly},
    {"kensaku", "quelbasignk4", K::Int, WORK(quelbasignk4), "50", skDeveloperOnly},
    {"kensaku", "quelbasignk5", K::Int, WORK(quelbasignk5), "75", skDeveloperOnly},
    {"kensaku", "quelbasignk6", K::Int, WORK(quelbasignk6), "150", skDeveloperOnly},
    {"kensaku", "quelbasignmacd", K::IntList, WORK(quelbasignmacd), "12,24,9", skDeveloperOnly},
    {"kensaku", "quelbasignmacdosc", K::IntList, WORK(quelbasignmacdosc), "26,43,9",
     skDeveloperOnly},
    {"kensaku", "quelbasignadxw", K::Int, WORK(quelbasignadxw), "14", skDeveloperOnly},
};

#undef FIELD
#undef SIGN
#undef WORK

// Both counts follow from the array sizes, so a row added to or removed from a table needs no
// change here. They have to stand after the tables, where the number of rows is known.
const int SettingKeyCount = static_cast<int>(sizeof SettingKeys / sizeof SettingKeys[0]);
const int TankiSignWorkKeyCount =
    static_cast<int>(sizeof TankiSignWorkKeys / sizeof TankiSignWorkKeys[0]);

namespace {

// Indexed by sign number, the same number that SIGN puts into the rows of SettingKeys; the key
// beside each row shows the match. Index 5, for example, is sgn_t2 with the name "短期 2" and the
// parameters 40 and 9. A row beyond SignCount does not compile, but a row too few does and leaves
// an empty entry at the end, so a new sign needs its row here, its SIGN row above and a larger
// SignCount.
const TSignDefault SignDefaults[SignCount] = {
    {"Quelba1(週)", 0, 0},  // quelbasign
    {"Quelba2", 0, 0},  // sinetrend
    {"Quelba3(週)", 0, 0},  // sgn_f3
    {"Quelba4(週)", 0, 0},  // sgn_f4
    {"短期 1", 20, 0},  // sgn_t1
    {"短期 2", 40, 9},  // sgn_t2
    {"短期 3", 14, 30},  // sgn_t3
    {"短期 4", 50, 9},  // sgn_t4
    {"短期 5", 50, 10},  // sgn_t5
    {"短期 6", 50, 0},  // sgn_t6
    {"短期 7", 50, 9},  // sgn_t7
    {"短期 8", 14, 0},  // sgn_t8
    {"短期9", 40, 0},  // sgn_t9
    {"短期 10", 40, 0},  // sgn_t10
    {"短期 11", 40, 0},  // sgn_t11
    {"短期 12", 40, 0},  // sgn_t12
    {"短期 13", 20, 0},  // sgn_t13
    {"短期 14", 50, 10},  // sgn_t14
    {"短期 15", 40, 0},  // sgn_t15
    {"短期 16", 10, 0},  // sgn_t16
    {"短期17", 50, 14},  // sgn_t17
    {"短期 18", 40, 10},  // sgn_t18
    {"短期 19", 28, 12},  // sgn_t19
    {"短期 20", 20, 0},  // sgn_t20
    {"短期 21", 40, 0},  // sgn_t21
    {"短期 22", 14, 20},  // sgn_t22
};

// One pairing of a colour name with its value. ColorOfStandardName searches the pairs by name and
// StandardNameOfColor by value, and in both searches the first matching row wins, so row order is
// part of the result.
struct TColorName {
    const char* Name;
    TColor Color;
};

// Basic colours first, so a colour with two names is written with the usual one.
const TColorName ColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

// Pairs the letter written in the settings file with the number kept in the record. One table
// serves both directions, so a letter or a code that occurred twice would be found only in its
// first row.
struct TLetterCode {
    char Letter;
    int Code;
};
// The codes are not consecutive: 1 and 2 have no letter, so a record holding one of them is
// written as a space. The default "Q" of data_kind becomes 3, and 3 becomes 'Q' again.
const TLetterCode DataKindLetters[] = {{'U', 0}, {'Q', 3}, {'K', 4}, {'D', 5}, {'C', 6}, {'T', 7}};
// The letters have their own meaning per table: 'D' is 0 here but 5 in DataKindLetters, so the two
// must not be exchanged in a lookup.
const TLetterCode AshiKindLetters[] = {{'D', 0}, {'W', 1}, {'M', 2}, {'Y', 3}};

// Walks the half-open range from first to last and compares the letters exactly, so a lower-case
// 'q' is not found. The result -1 stands for an unknown letter; a caller that passes it on to
// SetIntegerField with a byte field ends up with 255, because only the low eight bits are kept
// there.
int CodeOfLetter(const TLetterCode* first, const TLetterCode* last, char letter) {
    for (; first != last; ++first)
        if (first->Letter == letter) return first->Code;
    return -1;
}

// The reverse of CodeOfLetter, again by first match. A code without a row gives a space, and a
// space read back gives -1, so such a code does not survive being written and read.
char LetterOfCode(const TLetterCode* first, const TLetterCode* last, int code) {
    for (; first != last; ++first)
        if (first->Code == code) return first->Letter;
    return ' ';
}

// The position in this array is the mode number, and both SisuPaneModeOfText and SisuPaneModeText
// rely on it: 0, 1 and 2 from left to right. The last text is also the default of chart_type, so
// that default is stored as 2.
const char* const PaneModeTexts[] = {"ﾛｰｿｸ足のみ", "指数のみ", "ﾛｰｿｸ足+指数"};

// An integer default of the table: decimal with an optional sign, or "0x" and hex digits.
int32_t IntegerOfDefault(std::string_view text) {
    int base = 10;
    // The prefix is taken off because from_chars does not accept "0x" in base 16. At least one
    // character has to follow it: a bare "0x" stays decimal, parsing stops at the x, and the check
    // below refuses it. "0xc0dcc0" is parsed as c0dcc0 and gives 12639424.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // The parse goes into 64 bits, so a number somewhat beyond the 32-bit range still parses and
    // is left to CheckedNarrow, which makes the step down to int32_t.
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Comparing ptr with the end refuses a text that is only partly a number, such as "12a", where
    // from_chars itself reports success after "12". An empty text fails through ec. A leading
    // minus as in "-3" is accepted, a plus is not.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw EConvertError("bad integer default");
    }
    return CheckedNarrow(value);
}

// Split of a default text; the table is large, so it lives on the heap.
struct TSplit {
    std::unique_ptr<TFieldTable> Table = std::make_unique<TFieldTable>();
    int32_t Count = 0;

    // Table is created by its member initializer before this body runs, so SplitFields has a table
    // to fill. Fields are numbered from 1, and the index operator checks only the upper end, so
    // callers start at 1. Use a field's text while the TSplit is alive, since the table goes away
    // with it.
    TSplit(char sep, std::string_view text) { Count = SplitFields(sep, text, *Table); }
    // Field k, or an empty text beyond the last field.
    std::string_view operator[](int k) const { return k <= Count ? (*Table)[k] : std::string_view(); }
};

// Resets the elements from Low to High, both included, to zero or false. The list functions call
// it before they store, so that elements for which the text has no field do not keep values from
// an earlier load. An element 0, where the array has one, is cleared too, although the fields are
// stored from 1 on.
template <typename T>
void ClearArray(const TArrayRef<T>& a) {
    for (int i = a.Low; i <= a.High; ++i) a[i] = T{};
}

// Puts field k into element k after clearing the array. With "13,39,20" element 1 becomes 13,
// element 2 becomes 39 and element 3 becomes 20; elements after the last field stay 0.
void StoreIntList(const TArrayRef<int32_t>& a, std::string_view text) {
    ClearArray(a);
    const TSplit fields(',', text);
    // Two limits apply: fields beyond the size of the array are dropped, and elements beyond the
    // last field are not touched again after the clearing. The bound is Count and not High, which
    // fits arrays numbered from 1.
    for (int k = 1; k <= fields.Count && k <= a.Count(); ++k) a[k] = TextToInt(fields[k]);
}

// The fields stand in the file in another order than in memory, so each goes through
// OshimeModoriElementOfField. The default "40,0,0,14,12,24,9" puts 40 into element 1, the two
// zeros into 6 and 7, and 14, 12, 24 and 9 into 2 to 5; read from element 1 the array is then 40,
// 14, 12, 24, 9, 0, 0.
void StoreOshimeModori(const TArrayRef<int32_t>& a, std::string_view text) {
    ClearArray(a);
    const TSplit fields(',', text);
    // The size of the order table limits the loop, since a field beyond the seventh has no element
    // assigned to it.
    for (int k = 1; k <= fields.Count && k <= OshimeModoriElementOfField.HighIndex; ++k) {
        a[OshimeModoriElementOfField[k]] = TextToInt(fields[k]);
    }
}

// The text lists the numbers of the flags to switch on, not one value per element.
// "14,15,17,23,25" sets those five and leaves the others false. Order does not matter, and a
// number given twice sets the same flag again.
void StoreSectors(const TArrayRef<bool>& flags, std::string_view text) {
    ClearArray(flags);
    const TSplit fields(',', text);
    for (int k = 1; k <= fields.Count; ++k) {
        const int32_t sector = TextToInt(fields[k]);
        // Numbers outside the array are skipped without an error, which keeps a stray entry in the
        // list from writing beyond the flags.
        if (sector >= flags.Low && sector <= flags.High) flags[sector] = true;
    }
}

// Works like the comma lists but splits at '/', so an entry may itself contain a comma. The
// entries are emptied one by one from Low to High first, so those without a field come out empty
// instead of keeping an older text.
void StoreSlashTexts(const TArrayRef<ShortString<10>>& entries, std::string_view text) {
    for (int i = entries.Low; i <= entries.High; ++i) entries[i].Clear();
    const TSplit fields('/', text);
    // High is the last valid index, so surplus fields are dropped here as well.
    for (int k = 1; k <= fields.Count && k <= entries.High; ++k) entries[k] = fields[k];
}

// Field k into element k; elements without a field become 0.
void StoreReals(const TArrayRef<float>& a, std::string_view text) {
    const TSplit fields(',', text);
    // Unlike the integer lists this runs over the elements and not over the fields, so no clearing
    // is needed beforehand: beyond the last field TSplit hands out an empty text, which is stored
    // like the others. "2.5,0,-2.5" gives 2.5, 0 and -2.5 in elements 1 to 3.
    for (int k = 1; k <= a.Count(); ++k) a[k] = TextToFloat(fields[k]);
}

// Writes through the four references of the entry, so flag, name and both parameters of one sign
// change together. The flag is cleared, so a sign is off by default, while name and parameters
// come from the row of SignDefaults with the same index. For index 5 that is "短期 2", 40 and 9.
void StoreSignDefault(const TSignEntryRef& sign) {
    const TSignDefault& d = SignDefault(sign.Index);
    *sign.Flag = false;
    sign.Name.Assign(d.Name);
    *sign.Para1 = d.Para1;
    *sign.Para2 = d.Para2;
}

// Converts one text in the notation of the default column and stores it through field. The kind
// must fit what field refers to: std::get throws std::bad_variant_access when, say, K::Real is
// paired with an integer field. The integer kinds are more tolerant, because SetIntegerField
// accepts several widths and bool. A new TSettingKind needs its own case here; without one its
// text would be dropped silently.
void StoreKindText(TSettingKind kind, const TSettingRef& field, std::string_view text) {
    switch (kind) {
    case K::Int:
        SetIntegerField(field, IntegerOfDefault(text));
        break;
    // Only the exact text "true" switches the field on. Anything else, including "TRUE" or "1",
    // stores false and raises no error.
    case K::Bool:
        *std::get<bool*>(field) = text == "true";
        break;
    case K::Text:
    // A protected text is stored just like an ordinary one: no encryption or decryption takes
    // place at this point, so text has to be the plain value.
    case K::ProtectedText:
        std::get<TTextRef>(field).Assign(text);
        break;
    case K::Real:
        *std::get<float*>(field) = TextToFloat(text);
        break;
    // Only the first character counts. An empty text is looked up as a space, which has no row in
    // the table, so it gives the same -1 as an unknown letter.
    case K::DataKindLetter:
        SetIntegerField(field, DataKindOfLetter(text.empty() ? ' ' : text[0]));
        break;
    case K::AshiKindLetter:
        SetIntegerField(field, AshiKindOfLetter(text.empty() ? ' ' : text[0]));
        break;
    case K::PaneModeText:
        SetIntegerField(field, SisuPaneModeOfText(text));
        break;
    // An unknown colour name raises EConvertError instead of falling back to black, so a misspelt
    // name in the table shows up when the defaults are applied. The starting value of color is
    // never stored in that case.
    case K::ColorName: {
        TColor color = clBlack;
        if (!ColorOfStandardName(text, color)) throw EConvertError("bad colour default");
        SetIntegerField(field, color);
        break;
    }
    // The text is a small code and not the stored value: "1" becomes fsBold, "2" becomes fsItalic,
    // and other integers, among them the default "0", give 0, which is neither of the two.
    case K::FontStyle: {
        const int32_t style = IntegerOfDefault(text);
        SetIntegerField(field, style == 1 ? fsBold : style == 2 ? fsItalic : 0);
        break;
    }
    case K::IntList:
        StoreIntList(std::get<TArrayRef<int32_t>>(field), text);
        break;
    case K::OshimeModoriList:
        StoreOshimeModori(std::get<TArrayRef<int32_t>>(field), text);
        break;
    case K::SectorList:
        StoreSectors(std::get<TArrayRef<bool>>(field), text);
        break;
    case K::SlashTexts:
        StoreSlashTexts(std::get<TArrayRef<ShortString<10>>>(field), text);
        break;
    // Both kinds use the same list of floats here and differ in nothing this function does; the
    // array behind field decides how many values are taken.
    case K::RealList:
    case K::SisuMem:
        StoreReals(std::get<TArrayRef<float>>(field), text);
        break;
    case K::ThreeCharg:
        *std::get<TThreeChargRec*>(field) = ParseThreeCharg(text);
        break;
    // The text is ignored. The reference carries the sign's index, and the default is looked up by
    // that index in SignDefaults, which is why the default column of the SignEntry rows holds
    // nothing of use.
    case K::SignEntry:
        StoreSignDefault(std::get<TSignEntryRef>(field));
        break;
    case K::ColorSlots:
        break;  // per-slot defaults belong to the colour table
    }
}

}  // namespace

// Makes the conversion of StoreKindText, which is local to this file, available to other code. The
// notation is that of the default column, so a boolean has to be "true" and a hexadecimal number
// may start with "0x".
void StoreSettingText(TSettingKind kind, const TSettingRef& field, std::string_view text) {
    StoreKindText(kind, field, text);
}

// Gathers the four parallel array elements of one sign into a single reference, which lets one
// table row stand for them together. It holds pointers into s and must not be used after that
// record is gone. The index counts from 0, in the order of SignDefaults.
TSettingRef SignEntryRef(TSettingsRec& s, int index) {
    return TSignEntryRef{index, &s.SignFlags[index], TTextRef(s.SignNames[index]),
                         &s.SignPara1[index], &s.SignPara2[index]};
}

// Reads whichever of the four integer-like types the field refers to and widens it to int32_t; a
// bool gives 1 or 0. The unsigned types are not sign-extended, so a byte that was stored from -1
// is read as 255. Text, float, list and sign references raise EConvertError.
int32_t IntegerField(const TSettingRef& field) {
    if (auto p = std::get_if<int32_t*>(&field)) return **p;
    if (auto p = std::get_if<uint8_t*>(&field)) return **p;
    if (auto p = std::get_if<uint16_t*>(&field)) return **p;
    if (auto p = std::get_if<bool*>(&field)) return **p ? 1 : 0;
    throw EConvertError("not an integer field");
}

// The counterpart of IntegerField. A value too large for the field is not refused but cut to its
// low bits: 300 becomes 44 in a byte, 70000 becomes 4464 in a 16-bit field, and -1 becomes 255 or
// 65535. A bool takes any value other than 0 as true. Callers that need a range check have to make
// it before the call.
void SetIntegerField(const TSettingRef& field, int32_t value) {
    if (auto p = std::get_if<int32_t*>(&field)) {
        **p = value;
    } else if (auto p = std::get_if<uint8_t*>(&field)) {
        **p = static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
    } else if (auto p = std::get_if<uint16_t*>(&field)) {
        **p = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
    } else if (auto p = std::get_if<bool*>(&field)) {
        **p = value != 0;
    } else {
        throw EConvertError("not an integer field");
    }
}

// Searches from the first row and returns a pointer into the constant table, so there is nothing
// to free and it stays valid for the whole run. A pair without a row gives a null pointer, which
// callers must check. Rows of TankiSignWorkKeys are not searched.
const TSettingKey* FindSettingKey(std::string_view section, std::string_view key) {
    const std::string s(section), k(key);
    for (const TSettingKey& entry : SettingKeys) {
        // Both parts have to match, since the same key occurs in several sections: font_size
        // stands under "data" and "memo", and oshimemodori is a list under "data" but a flag under
        // "flag". Testing the key first avoids the second comparison for the many rows that merely
        // share the section.
        if (SameTextCp932(entry.Key, k) && SameTextCp932(entry.Section, s)) return &entry;
    }
    return nullptr;
}

// Sets one field of s to its default, taking the value from the place that DefaultKind names. It
// writes at once and does not look at what the field held, so the decision whether a default is
// needed lies with the caller. It can be called for a single row as well as for the whole table.
void ApplySettingDefault(const TSettingKey& key, TSettingsRec& s) {
    const TSettingRef field = key.Field(s);
    switch (key.DefaultKind) {
    case D::Value:
        StoreKindText(key.Kind, field, key.Default);
        break;
    case D::FromField: {
        // The source is read from the same record at this moment, so the result follows its
        // current value and not the source's own default. If s already holds a FontSize of 12, the
        // size for chart_memori_font_size becomes 12 and the one for sisu_memori_font_size 10.
        const TSettingRef source = key.DefaultSource(s);
        // The type of the target decides how the copy is made. For a text target the source must
        // be a text too, otherwise std::get throws; DefaultDelta plays no part in that branch.
        if (auto text = std::get_if<TTextRef>(&field)) {
            text->Assign(std::get<TTextRef>(source).View());
        } else {
            // Going through IntegerField and SetIntegerField lets source and target have different
            // widths. With the default FontSize of 10 and a delta of -2 the stored size is 8; rows
            // that give no delta copy the number as it is.
            SetIntegerField(field, CheckedAdd(IntegerField(source), key.DefaultDelta));
        }
        break;
    }
    case D::ProgramFolderFile:
        // The name is appended directly, without a separator, because the folder text already ends
        // with one. The field thus holds a full path and not just "text1.lst".
        std::get<TTextRef>(field).Assign(ProgramFolder() + key.Default);
        break;
    // Nothing is written for these two. An Unchanged field keeps what the record held before the
    // call, and the colour slots are filled by ApplyColorDefaults, which has to be called
    // separately when rows are applied one at a time.
    case D::Unchanged:
    case D::PerKey:
        break;
    }
}

// Brings a whole record to its defaults in a fixed sequence. The rows go first and in table order,
// because copied defaults read fields set by earlier rows. Fields of the D::Unchanged kind, such
// as ChumokuSubDir and UsaDir, come out as they went in, so the call does not by itself make two
// different records equal.
void ApplySettingDefaults(TSettingsRec& s) {
    for (const TSettingKey& key : SettingKeys) ApplySettingDefault(key, s);
    // The row for the colours in SettingKeys does nothing in the loop above, so the colour fields
    // depend on this call.
    ApplyColorDefaults(s);
    s.GapRate = 0.02f;  // kept in no settings file
    // Comes after the loop because it derives its result from SignFlags, which the SignEntry rows
    // have just cleared. After a full reset both summary flags are therefore false.
    RecomputeSignOnFlags(s);
}

// Derives the two summary flags from the single sign flags. They are stored and not computed on
// use, so code that changes SignFlags has to call this afterwards or the summaries stay out of
// date. One flag that is on is enough for its group, and both groups may be on at once.
void RecomputeSignOnFlags(TSettingsRec& s) {
    // Both start as false because the loop only ever sets them to true; otherwise a group would
    // stay on after its last sign was switched off.
    s.WeeklySignOnFlag = false;
    s.TankiSignOnFlag = false;
    for (int i = 0; i < SignCount; ++i) {
        if (!s.SignFlags[i]) continue;
        // The index alone decides the group: signs before FirstTankiSignIndex count as weekly,
        // those from it onwards as short-term. The order of the signs in the tables therefore
        // carries meaning, and a sign moved across that border changes its group.
        if (i < FirstTankiSignIndex) {
            s.WeeklySignOnFlag = true;
        } else {
            s.TankiSignOnFlag = true;
        }
    }
}

// The index goes through CheckedIndex with the bounds 0 and SignCount - 1 before the table is
// read. The reference points into constant data and stays valid, so callers may keep it without
// copying.
const TSignDefault& SignDefault(int index) {
    return SignDefaults[CheckedIndex(index, 0, SignCount - 1)];
}

// 'K' gives 4, and a letter outside the table gives -1, which callers have to expect from a file
// edited by hand.
int DataKindOfLetter(char letter) {
    return CodeOfLetter(std::begin(DataKindLetters), std::end(DataKindLetters), letter);
}

// 4 gives 'K'; codes without a letter, such as 1 and 2, give a space.
char DataKindLetter(int dataKind) {
    return LetterOfCode(std::begin(DataKindLetters), std::end(DataKindLetters), dataKind);
}

// 'W' gives 1 and an unknown letter -1, just as for the data kinds but from the other table.
int AshiKindOfLetter(char letter) {
    return CodeOfLetter(std::begin(AshiKindLetters), std::end(AshiKindLetters), letter);
}

// 2 gives 'M'. The codes here run from 0 to 3 without a gap, so a space appears only for a number
// outside that range.
char AshiKindLetter(int ashiKind) {
    return LetterOfCode(std::begin(AshiKindLetters), std::end(AshiKindLetters), ashiKind);
}

// The comparison is byte for byte, so the half-width characters have to match exactly. There is no
// failure result: an empty, misspelt or unknown text gives 2, the same as the third text, and the
// caller cannot tell them apart.
uint8_t SisuPaneModeOfText(std::string_view text) {
    if (text == PaneModeTexts[0]) return 0;
    if (text == PaneModeTexts[1]) return 1;
    return 2;
}

// Keeps the index inside the array by treating each mode above 1 as 2. A record holding 7 is thus
// written with the third text and comes back as 2.
const char* SisuPaneModeText(uint8_t mode) {
    return PaneModeTexts[mode <= 1 ? mode : 2];
}

// Entry k is the array element that takes the k-th field of the text, so field 2 goes to element 6
// and field 4 to element 2. Each element from 1 to 7 occurs exactly once, which ensures that no
// field overwrites another and none is left out when seven fields are given. Code that writes the
// list has to go through the same table to get the fields back in file order.
const TRangeArray<int, 1, 7> OshimeModoriElementOfField = {{1, 6, 7, 2, 3, 4, 5}};

// Reports through the result whether the name is in the table and sets color only then; on false
// it keeps the caller's value, so a caller may preset a fallback. Numeric colour texts are not
// understood here, only the listed names.
bool ColorOfStandardName(std::string_view name, TColor& color) {
    const std::string wanted(name);
    for (const TColorName& entry : ColorNames) {
        if (SameTextCp932(entry.Name, wanted)) {
            color = entry.Color;
            return true;
        }
    }
    return false;
}

// Returns the name from the first row with exactly this value, so the result may differ from the
// name a colour was read with if two names share a value. A colour without a name gives an empty
// text, which callers have to handle, for instance by writing the number instead.
std::string StandardNameOfColor(TColor color) {
    for (const TColorName& entry : ColorNames) {
        if (entry.Color == color) return entry.Name;
    }
    return std::string();
}

// Takes three comma-separated fields, of which the second may hold up to three parts separated by
// colons. "3,25:9:4,70" gives A 3, B 25, C 9, D 4 and E 70. With the plain form "2,26,-15" A is 2,
// B is 26 and E is -15, while C and D are parsed from an empty text.
TThreeChargRec ParseThreeCharg(std::string_view text) {
    TThreeChargRec rec{};
    const TSplit fields(',', text);
    rec.A = TextToInt(fields[1]);
    // Splits the second field a second time, now at colons. Without a colon the whole field is the
    // first part, which is how the short form in the table's defaults reaches B. The outer split
    // stays alive for the rest of the function, so its text can be used here without a copy.
    const TSplit middle(':', fields[2]);
    rec.B = TextToInt(middle[1]);
    rec.C = TextToInt(middle[2]);
    rec.D = TextToInt(middle[3]);
    // E comes from the third comma field and not from the colon list, so its place does not shift
    // with the number of parts in the middle. Fields after the third are ignored.
    rec.E = TextToInt(fields[3]);
    return rec;
}
