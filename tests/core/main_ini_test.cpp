/*
 * Checks how the main settings file, a display-condition file, the shipped defaults and the
 * registry key turn into Settings, the work area TankiSignWork and a few window flags, and how
 * those are written back. ReadMainIni and WriteMainIni take an empty name for the main file and a
 * path for another one. The fixture gives a test its own program and configuration folders and
 * records window calls and messages. The helpers walk the key tables: FieldText turns a field into
 * text for comparing, and Mutate changes it by kind before a round trip.
 */
#include "core/main_ini.h"

#include "core/program_relative_paths.h"
#include "core/color_table.h"
#include "core/secret_store.h"
#include "core/settings_keys.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "fixtures/scoped_env.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/registry.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/tanki_sign_work.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Join(const std::vector<std::string>& parts, char sep = ',') {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, sep) : "") + parts[i];
    return out;
}

// A stream prints a float with six significant digits, so two values that differ only beyond them
// count as equal in the comparisons.
std::string FloatText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Bool, float and short strings need a form of their own; other types go through std::to_string,
// where a byte-sized value is promoted to int and prints as a number, not as a character.
template <typename T>
std::string ElementText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return v ? "1" : "0";
    else if constexpr (std::is_same_v<T, float>) return FloatText(v);
    else if constexpr (std::is_same_v<T, ShortString<10>>) return v.Str();
    else return std::to_string(v);
}

// The value a key's field holds, as one text.
std::string FieldText(const TSettingRef& field) {
    return std::visit(
        [](const auto& f) -> std::string {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, TTextRef>) {
                return std::string(f.View());
            } else if constexpr (std::is_same_v<F, TSignEntryRef>) {
                return Join({*f.Flag ? "1" : "0", std::string(f.Name.View()),
                             std::to_string(*f.Para1), std::to_string(*f.Para2)});
            } else if constexpr (std::is_same_v<F, TThreeChargRec*>) {
                // The record pointer has its own branch ahead of the general pointer one, which
                // would pass the whole record to std::to_string.
                return Join({std::to_string(f->A), std::to_string(f->B), std::to_string(f->C),
                             std::to_string(f->D), std::to_string(f->E)});
            } else if constexpr (std::is_pointer_v<F>) {
                return ElementText(*f);
            } else {
                std::vector<std::string> parts;
                for (int i = f.Low; i <= f.High; ++i) parts.push_back(ElementText(f[i]));
                return Join(parts);
            }
        },
        field);
}

template <typename T, int L, int H>
std::string ArrayText(const TRangeArray<T, L, H>& a) {
    std::vector<std::string> parts;
    for (const T& v : a) parts.push_back(ElementText(v));
    return Join(parts);
}

std::string KeyName(const TSettingKey& key) {
    return std::string("[") + key.Section + "] " + key.Key;
}

// A program folder, a configuration folder (registry key and password key) and the main
// window's and message box's recorders, fresh for every test.
class MainIniTest : public ::testing::Test {
protected:
    // The old settings and command line are copied before they are cleared, and the folders exist
    // before the variables point to them. Clearing the command line also keeps the developer keys
    // switched off, unless a test sets the parameter itself.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        saved_ = std::make_unique<TSettingsRec>(Settings);
        savedParams_ = CommandLineParams();
        SetCommandLineParams({});
        fs::create_directories(ProgramDir());
        fs::create_directories(ConfigDir());
        programFolder_.emplace("QUELBA_HOME", ProgramDir().string());
        configFolder_.emplace("XDG_CONFIG_HOME", ConfigDir().string());
        // QSettings applies a new path only to objects created later, so this has to come before
        // the first registry access of the test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((Root() / "registry").string()));
        AllocateTankiSignWork();
        std::memset(static_cast<void*>(TankiSignWork), 0, sizeof *TankiSignWork);
        std::memset(static_cast<void*>(&Settings), 0, sizeof Settings);
        std::memset(MainState.StartPointFlag, 0, sizeof MainState.StartPointFlag);
    }
    void TearDown() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        configFolder_.reset();
        programFolder_.reset();
        SetCommandLineParams(savedParams_);
        // Settings is a global that outlives the fixture, so the copy made in SetUp goes back.
        Settings = *saved_;
    }

    fs::path Root() const { return fs::path(tmp_.path().toStdString()); }
    fs::path ProgramDir() const { return Root() / "prog"; }
    fs::path ConfigDir() const { return Root() / "config"; }
    fs::path MainFile() const { return ProgramDir() / "Quelba.ini"; }
    std::string Cp(const fs::path& p) const { return PathText(p); }

    // A failed ASSERT leaves only this helper; the test that called it runs on.
    void WriteFile(const fs::path& path, const std::string& text) const {
        ASSERT_TRUE(WriteFileAtomically(path, text));
    }
    std::string ReadFile(const fs::path& path) const {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(path, text)) << path;
        return text;
    }
    // Reads a main settings file made of the given lines.
    void ReadMain(const std::string& lines) {
        WriteFile(MainFile(), lines);
        ReadMainIni("");
    }
    // Folders are not listed, so the two that SetUp makes do not count as files the program
    // created.
    static std::vector<std::string> FilesUnder(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(e.path().string());
        return names;
    }

    TRecordingMessageHandler messages_;
    TRecordingMainWindowServices window_;

private:
    QTemporaryDir tmp_;
    std::unique_ptr<TSettingsRec> saved_;
    std::vector<std::string> savedParams_;
    std::optional<TScopedEnv> programFolder_;
    std::optional<TScopedEnv> configFolder_;
    // These two hold pointers to the recorders above and are declared after them, so they are
    // destroyed first.
    TScopedMessageHandler scopedMessages_{&messages_};
    TScopedMainWindowServices scopedWindow_{&window_};
};

// The record every keyed field of which holds what reading no file gives.
std::unique_ptr<TSettingsRec> ExpectedDefaults() {
    auto s = std::make_unique<TSettingsRec>();
    ApplySettingDefaults(*s);
    s->DispPriceJoken[1] = 90;  // "0,0,14" is brought into its ranges
    s->DispPriceJoken[2] = 10;
    return s;
}

// Compares two records key by key, as text. skip returns true for a key to leave out. Colour slots
// are passed over here because the callers that need them compare ColorSettings slot by slot.
void ExpectKeyedFieldsEqual(TSettingsRec& expected, TSettingsRec& actual,
                            const std::function<bool(const TSettingKey&)>& skip = nullptr) {
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        if (key.Kind == TSettingKind::ColorSlots || (skip && skip(key))) continue;
        EXPECT_EQ(FieldText(key.Field(expected)), FieldText(key.Field(actual))) << KeyName(key);
    }
}

// ---------------------------------------------------------------------------------------
// Missing files and the shipped file

TEST_F(MainIniTest, NoFileAtAllGivesEveryDefaultAndCreatesNothing) {
    ReadMainIni("");

    auto expected = ExpectedDefaults();
    ExpectKeyedFieldsEqual(*expected, Settings);
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_EQ(Settings.DispMode, 8);
    EXPECT_FLOAT_EQ(Settings.GapRate, 0.02f);  // the read-out's gap, in no file
    for (int slot = 0; slot <= 97; ++slot)
        EXPECT_EQ(Settings.ColorSettings[slot], expected->ColorSettings[slot]) << slot;
    EXPECT_TRUE(window_.Calls.empty());
    EXPECT_TRUE(FilesUnder(ProgramDir()).empty());
    EXPECT_TRUE(FilesUnder(ConfigDir()).empty());
    EXPECT_TRUE(messages_.Events.empty());
    EXPECT_GE(MaxSisuPeriod, 100);
}

TEST_F(MainIniTest, ShippedFileIsReadGrayedAndCopiedToTheMainFile) {
    const std::string shipped =
        "; shipped\r\n[data]\r\noutform=6\r\nfont_size=12\r\n[色指定]\r\nbkdata=123\r\n";
    // With this file in place and no main file, the read takes its values from here, replaces the
    // colours by the gray scheme, has the window apply them and copies the file unchanged to the
    // main file.
    WriteFile(ProgramDir() / "Defalt.ini", shipped);
    ReadMainIni("");

    EXPECT_EQ(Settings.DispMode, 6);
    EXPECT_EQ(Settings.FontSize, 12);
    EXPECT_EQ(Settings.SisuMemoriFontSize, 10);  // font_size - 2
    EXPECT_NE(Settings.ColorSettings[1], 123) << "the colour section is not read";
    EXPECT_EQ(Settings.ColorSettings[2], 0xE8E8E8) << "the gray scheme";
    EXPECT_EQ(window_.Calls, (std::vector<std::string>{"ApplyMainColors"}));
    ASSERT_TRUE(fs::exists(MainFile()));
    EXPECT_EQ(ReadFile(MainFile()), shipped);
    EXPECT_TRUE(messages_.Events.empty());

    // The next start reads the copy, colours included.
    window_.Clear();
    ReadMainIni("");
    EXPECT_EQ(Settings.ColorSettings[1], 123);
    EXPECT_TRUE(window_.Calls.empty());
}

// A display-condition file that has gone missing reads as one without keys; it neither
// brings in the shipped folders nor replaces the user's settings file.
TEST_F(MainIniTest, MissingDisplayConditionFileLeavesTheMainFileAlone) {
    // The first read sets /mine and mode 6. The missing .cht then puts the mode back to its
    // default 8, as for an absent key, while the folder stays, being taken from the main file
    // alone.
    const std::string main = "[directory]\r\nqpac=/mine\r\n[data]\r\noutform=6\r\n";
    WriteFile(MainFile(), main);
    WriteFile(ProgramDir() / "Defalt.ini", "[directory]\r\nqpac=/shipped\r\n");
    ReadMainIni("");

    ReadMainIni(Cp(Root() / "gone.cht"));
    EXPECT_EQ(Settings.QpacDir, "/mine");
    EXPECT_EQ(Settings.DispMode, 8);
    EXPECT_EQ(ReadFile(MainFile()), main);
    EXPECT_TRUE(window_.Calls.empty());

    // Reading the shipped file by name while the main file exists copies nothing either.
    ReadMainIni(Cp(ProgramDir() / "Defalt.ini"));
    EXPECT_EQ(ReadFile(MainFile()), main);
}

// ---------------------------------------------------------------------------------------
// Keys with their own rules

struct TRuleCase {
    const char* Lines;  // of the main file
    std::function<void(const TSettingsRec&)> Check;
};

TEST_F(MainIniTest, KeysWithTheirOwnRules) {
    using S = const TSettingsRec&;
    // Values a key does not allow are replaced, not stored: outform=4 gives 8. chartkind=258 keeps
    // its low byte, 258 - 256 = 2, and $3FF is hexadecimal for 1023. sisulinewidth holds six
    // digits: "12" is filled up with 1 to "121111", and a longer text is cut.
    const std::vector<TRuleCase> cases = {
        {"[data]\noutform=4", [](S s) { EXPECT_EQ(s.DispMode, 8); }},
        {"[data]\noutform=6", [](S s) { EXPECT_EQ(s.DispMode, 6); }},
        {"[data]\noutform=261", [](S s) { EXPECT_EQ(s.DispMode, 8); }},
        {"[data]\ndata_kind=Q", [](S s) { EXPECT_EQ(s.DataKind, 3); }},
        {"[data]\ndata_kind=K", [](S s) { EXPECT_EQ(s.DataKind, 4); }},
        {"[data]\ndata_kind=", [](S s) { EXPECT_EQ(s.DataKind, 3); }},
        {"[data]\ndata_kind=Txt", [](S s) { EXPECT_EQ(s.DataKind, 7); }},
        {"[data]\ndata_ashi=M", [](S s) { EXPECT_EQ(s.AshiKind, 2); }},
        {"[data]\ndata_ashi=", [](S s) { EXPECT_EQ(s.AshiKind, 0); }},
        {"[data]\nmax_sisu=0\n",
         [](S s) {
             // 0 is not allowed and becomes 3; the counts missing from the file come out equal to
             // it.
             EXPECT_EQ(s.MaxSisu, 3);
             EXPECT_EQ(s.ShuashiMaxSisu, 3);
             EXPECT_EQ(s.SimMaxDispSumSisu, 3);
         }},
        {"[data]\nmax_sisu=5\nshuashi_max_sisu=-2",
         [](S s) {
             // -2 is no valid count, so max_sisu's 5 stands in for it, and the simulation's count
             // follows.
             EXPECT_EQ(s.ShuashiMaxSisu, 5);
             EXPECT_EQ(s.SimShuashiMaxDispSumSisu, 5);
         }},
        {"[data]\nsimcalcpriod=-1\n[simulation]\nsimkabunum=0",
         [](S s) {
             EXPECT_EQ(s.SimCalcPriod, 3);
             EXPECT_EQ(s.SimKabuNum, 1);
         }},
        {"[data]\npluscursorpenwidth=6", [](S s) { EXPECT_EQ(s.PlusCursorPenWidth, 1); }},
        {"[data]\nMinNumOfKabu=12", [](S s) { EXPECT_EQ(s.MinNumOfKabu, 10); }},
        {"[kensaku]\nkensakukind1=3\nkensakukind2=2\nkensakusignkindno=3",
         [](S s) {
             // 3 is out of range for both keys, but the fallback differs: 1 for kensakukind1, 0
             // for kensakusignkindno.
             EXPECT_EQ(s.KensakuKind1, 1);
             EXPECT_EQ(s.KensakuKind2, 2);
             EXPECT_EQ(s.KensakuSignKindNo, 0);
         }},
        {"[flag]\nchartkind=258", [](S s) { EXPECT_EQ(s.ChartKind, 2); }},
        {"[flag]\nyahoochumoku=$3FF", [](S s) { EXPECT_EQ(s.ChumokuSelFlags, 1023); }},
        {"[chartdata]\nchart_type=ﾛｰｿｸ足のみ", [](S s) { EXPECT_EQ(s.SisuPaneMode, 0); }},
        {"[chartdata]\nchart_type=指数のみ", [](S s) { EXPECT_EQ(s.SisuPaneMode, 1); }},
        {"[chartdata]\nchart_type=other", [](S s) { EXPECT_EQ(s.SisuPaneMode, 2); }},
        {"[data]\nsisulinewidth=12", [](S s) { EXPECT_EQ(s.SisuLineWidth, "121111"); }},
        {"[data]\nsisulinewidth=12345678", [](S s) { EXPECT_EQ(s.SisuLineWidth, "123456"); }},
        {"[data]\nreitcode=1,2",
         [](S s) { EXPECT_EQ(ArrayText(s.ReitCode), "1,2,0,0,0,0"); }},
        {"[data]\noshimemodori=1,2,3,4,5,6,7",
         [](S s) {
             // The file's order is not the array's: the second and third numbers of the file go to
             // the last two elements, and the fourth to seventh move up behind the first.
             EXPECT_EQ(ArrayText(s.OshimeModori), "1,4,5,6,7,2,3");
         }},
        {"[data]\ndisppricejoken=1,95,7",
         [](S s) {
             // 1 and 95 lie outside their ranges and become 90 and 10; 7 is kept.
             EXPECT_EQ(ArrayText(s.DispPriceJoken), "90,10,7");
         }},
        {"[data]\nmaxotherdatanumset=500,300",
         [](S s) {
             // 500 is too large and becomes 400, 300 is kept, and the two numbers missing at the
             // end take their defaults, 100 and 50.
             EXPECT_EQ(ArrayText(s.MaxOtherDataNumSet), "400,300,100,50");
         }},
        {"[data]\nmaxotherdatanumset=1,2,0,4",
         [](S s) {
             EXPECT_EQ(ArrayText(s.MaxOtherDataNumSet), "1,2,100,4");
         }},
        {"[data]\nmaxotherdatanumset=1,2,3,4,5",
         [](S s) {
             // One number too many makes the whole list invalid, so the four defaults apply.
             EXPECT_EQ(ArrayText(s.MaxOtherDataNumSet), "400,200,100,50");
         }},
        {"[data]\nselectgyoshunof=3,99,41",
         [](S s) {
             for (int k = 1; k <= 41; ++k) EXPECT_EQ(s.SelectGyoshuFlags[k], k == 3 || k == 41) << k;
         }},
        {"[data]\nselectgyoshunof=",
         [](S s) {
             for (int k = 1; k <= 41; ++k) {
                 // An empty list does not mean no sector; it gives this default choice.
                 const bool shipped = k == 14 || k == 15 || k == 17 || k == 23 || k == 25;
                 EXPECT_EQ(s.SelectGyoshuFlags[k], shipped) << k;
             }
         }},
        {"[kensaku]\nkensakusisu=a/b//0123456789AB",
         [](S s) {
             EXPECT_EQ(s.KensakuSisu[1], "a");
             EXPECT_EQ(s.KensakuSisu[2], "b");
             EXPECT_EQ(s.KensakuSisu[3], "");
             EXPECT_EQ(s.KensakuSisu[4], "0123456789");
         }},
        {"[chartdata]\nparabolic=0,0.03,-1",
         [](S s) {
             // Numbers not above 0 take the default of their own place, 0.02 for the first and 0.2
             // for the third; 0.03 between them is kept.
             EXPECT_FLOAT_EQ(s.ChartParabolic[1], 0.02f);
             EXPECT_FLOAT_EQ(s.ChartParabolic[2], 0.03f);
             EXPECT_FLOAT_EQ(s.ChartParabolic[3], 0.2f);
         }},
        {"[flag]\nkagiashinehaba=0\nkagiashiritu=0\nneriashinehaba=0\nneriashiritu=0",
         [](S s) {
             // The rate gets its default only when the width is 0 as well; the next case has width
             // 2 and keeps rate 0.
             EXPECT_FLOAT_EQ(s.KagiAshiRitu, 0.5f);
             EXPECT_FLOAT_EQ(s.NeriAshiRitu, 1.0f);
         }},
        {"[flag]\nkagiashinehaba=2\nkagiashiritu=0",
         [](S s) { EXPECT_FLOAT_EQ(s.KagiAshiRitu, 0.0f); }},
        {"[data]\nfont_color=clRed\nfont_style=1", [](S s) {
             EXPECT_EQ(s.FontColor, clRed);
             EXPECT_EQ(s.FontStyle, fsBold);
         }},
        {"[data]\nfont_color=$00123456\nfont_style=2", [](S s) {
             EXPECT_EQ(s.FontColor, 0x123456);
             EXPECT_EQ(s.FontStyle, fsItalic);
         }},
        {"[data]\nfont_color=bogus\nfont_style=3", [](S s) {
             EXPECT_EQ(s.FontColor, clBlack);
             EXPECT_EQ(s.FontStyle, 0);
         }},
        {"[data]\nfont_size=14", [](S s) {
             // Neither scale font size is in the file; they follow font_size, the second one 2
             // smaller: 14 - 2 = 12.
             EXPECT_EQ(s.ChartMemoriFontSize, 14);
             EXPECT_EQ(s.SisuMemoriFontSize, 12);
         }},
        {"[directory]\nsinyo=/s\nchokan=/c\ntoshosinyo=", [](S s) {
             // Folders that are empty or absent borrow another: toshosinyo takes sinyo's, while
             // KabukaJohoDir and DataDotComDir take chokan's.
             EXPECT_EQ(s.ToshoSinyoDir, "/s");
             EXPECT_EQ(s.KabukaJohoDir, "/c");
             EXPECT_EQ(s.DataDotComDir, "/c");
         }},
        {"[data]\nusersisuno3=7\nchumokuname2=注目Ｂ\n[file]\ndaiwa_fname5=d5.txt",
         [](S s) {
             EXPECT_EQ(s.UserSisuNo3, 7);
             EXPECT_EQ(s.UserSisuNo1, 1);
             EXPECT_EQ(s.ChumokuName[2], "注目Ｂ");
             EXPECT_EQ(s.DaiwaFName[5], "d5.txt");
         }},
        {"[data]\nthreecharg1=1,2:3:4,5\nthreecharg2=7", [](S s) {
             // The third and fourth numbers hang on the second by colons and are left out when
             // both are 0: "7" is read as 7 followed by zeros and written as "7,0,0".
             EXPECT_EQ(WriteThreeCharg(s.ThreeCharg1), "1,2:3:4,5");
             EXPECT_EQ(WriteThreeCharg(s.ThreeCharg2), "7,0,0");
         }},
        {"[chartdata]\nsisumem1=1,2\nsisumem2=", [](S s) {
             EXPECT_FLOAT_EQ(s.SisuMem[1][1], 1);
             EXPECT_FLOAT_EQ(s.SisuMem[1][2], 2);
             EXPECT_FLOAT_EQ(s.SisuMem[1][3], 0);
             EXPECT_FLOAT_EQ(s.SisuMem[2][1], 10);
             EXPECT_FLOAT_EQ(s.SisuMem[2][3], -10);
         }},
        {"[data]\nmujinzoads=http://elsewhere/\nproxyname=", [](S s) {
             EXPECT_EQ(s.MujinzoAds, "");  // a built-in address, never taken from the file
             EXPECT_EQ(s.ProxyName, "");
             EXPECT_EQ(s.EditorName, "WORDPAD");
         }},
        {"[file]\ntext_file_list2=/x/list.lst", [](S s) {
             EXPECT_EQ(s.TextFileList2, "/x/list.lst");
             EXPECT_NE(s.TextFileList3.View().find("text3.lst"), std::string_view::npos);
         }},
    };
    for (const TRuleCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        std::string lines = c.Lines;
        // Going on 2 places after the insertion steps over the new pair; otherwise the same line
        // feed would be found again without end.
        for (size_t p = 0; (p = lines.find('\n', p)) != std::string::npos; p += 2)
            lines.insert(p, "\r");
        // The file is replaced for each case and keys it lacks take their defaults, so the cases
        // do not depend on their order.
        ReadMain(lines + "\r\n");
        c.Check(Settings);
    }
}

TEST_F(MainIniTest, StartPointKeysSetTheWindowFlags) {
    ReadMain("[data]\r\nstartthispointno=3\r\nstartthispointdate=240105\r\n");
    EXPECT_TRUE(MainState.StartPointFlag[0]);
    EXPECT_TRUE(MainState.StartPointFlag[1]);
    EXPECT_FALSE(MainState.StartPointFlag[3]);
    EXPECT_EQ(Settings.StartThisPointDate, "240105");

    // An end date overrides the start point: flags 0 and 1 go off and the start date comes out
    // empty although the file has it. Flag 3 goes on instead.
    ReadMain("[data]\r\nstartthispointno=3\r\nstartthispointdate=240105\r\n"
             "endthispointdate=240301\r\n");
    EXPECT_FALSE(MainState.StartPointFlag[0]);
    EXPECT_FALSE(MainState.StartPointFlag[1]);
    EXPECT_TRUE(MainState.StartPointFlag[3]);
    EXPECT_EQ(Settings.StartThisPointDate, "");
    EXPECT_EQ(Settings.EndThisPointDate, "240301");
}

// ---------------------------------------------------------------------------------------
// Sign entries

TEST_F(MainIniTest, SignEntries) {
    // An entry reads flag, name, first number, second number, and sgn_tN is kept at index N + 3:
    // sgn_t2 at 5, sgn_t19 at 22. Parts that are missing, blank or not above 0 are filled in one
    // by one, so the other parts of the entry survive.
    ReadMain(
        "[flag]\r\n"
        "sgn_t2=1\r\n"
        "sgn_t3=0,,5\r\n"
        "sgn_t4=1,   ,0,-3\r\n"
        "sgn_t5=1,ずっと長い名前がここに入るので三十バイトを超える,7,8\r\n"
        "sgn_t19=1,ADXｷﾞｬｯﾊﾟｰ,28\r\n"
        "sgn_t22=0,どこか\r\n");
    const TSettingsRec& s = Settings;
    // "1" alone: on, default name and parameters.
    EXPECT_TRUE(s.SignFlags[5]);
    EXPECT_EQ(s.SignNames[5], "短期 2");
    EXPECT_EQ(s.SignPara1[5], 40);
    EXPECT_EQ(s.SignPara2[5], 9);
    // "0,,5": off, default name, first number 5.
    EXPECT_FALSE(s.SignFlags[6]);
    EXPECT_EQ(s.SignNames[6], "短期 3");
    EXPECT_EQ(s.SignPara1[6], 5);
    EXPECT_EQ(s.SignPara2[6], 30);
    // A blank name and numbers not above 0 take the defaults.
    EXPECT_EQ(s.SignNames[7], "短期 4");
    EXPECT_EQ(s.SignPara1[7], 50);
    EXPECT_EQ(s.SignPara2[7], 9);
    // Names are cut to 30 bytes.
    EXPECT_EQ(s.SignNames[8].Length(), 30u);
    EXPECT_EQ(s.SignPara2[8], 8);
    // "ADXｷﾞｬｯﾊﾟｰ" at index 22 renames index 25.
    EXPECT_EQ(s.SignNames[25], "聖杯");
    EXPECT_EQ(s.SignNames[0], "Quelba1(週)");
    // These two flags are worked out from the entries at each read: a short-term entry is on here,
    // and in the next file only sgn_f4 is, which turns them the other way round.
    EXPECT_FALSE(s.WeeklySignOnFlag);
    EXPECT_TRUE(s.TankiSignOnFlag);

    ReadMain("[flag]\r\nsgn_f4=1\r\n");
    EXPECT_TRUE(Settings.WeeklySignOnFlag);
    EXPECT_FALSE(Settings.TankiSignOnFlag);
}

TEST_F(MainIniTest, SignAndThreePointTextsRoundTrip) {
    auto s = std::make_unique<TSettingsRec>();
    // The same entry 9 serves all cases, so the 3 left by the first case must be gone after the
    // second, which writes "0,x,12" with no second number. "1,x" gives no number at all and gets
    // this entry's default, 50.
    const TSignEntryRef sign = std::get<TSignEntryRef>(SignEntryRef(*s, 9));
    struct Case {
        const char* Text;
        const char* Written;
    };
    for (const Case& c : {Case{"1,名前,12,3", "1,名前,12,3"}, Case{"0,x,12", "0,x,12"},
                          Case{"1,x", "1,x,50"}}) {
        ReadSignEntry(c.Text, sign);
        EXPECT_EQ(WriteSignEntry(sign), c.Written) << c.Text;
    }
    using R = TThreeChargRec;
    // The last two records have a 0 in just one of the middle numbers; it must be written, or the
    // other one could not be told from it. Only when both are 0, as in the first record, are they
    // left out.
    for (const R& rec : {R{2, 26, 0, 0, -15}, R{1, 2, 3, 4, 5}, R{1, 2, 3, 0, 5}, R{1, 2, 0, 4, 5}}) {
        const TThreeChargRec back = ParseThreeCharg(WriteThreeCharg(rec));
        EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0) << WriteThreeCharg(rec);
    }
    EXPECT_EQ(WriteThreeCharg({2, 26, 0, 0, -15}), "2,26,-15");
}

// ---------------------------------------------------------------------------------------
// Colours

TEST_F(MainIniTest, ColourSectionRules) {
    ReadMain(
        "[色指定]\r\n"
        "bkdata=$FF\r\n"
        "bkchart=255\r\n"
        "clsisutanki=17\r\nclsisuchuki=18\r\nclsisuchoki1=19\r\nclsisu2L=99\r\n"
        "clashiup=21\r\n"
        "bkmenu=33\r\n"
        "clpricefont=5\r\nbkprice=5\r\n"
        "cldatefont=6\r\nbkdate=8421504\r\n"
        "clpriceinfont=255\r\n");
    auto color = [](int index) { return GetSettingColor(static_cast<uint8_t>(index)); };
    EXPECT_EQ(color(1), 0xFF);
    EXPECT_EQ(color(58), 17);                   // clsisu1s follows clsisutanki
    EXPECT_EQ(color(59), 18);                   // clsisu1m follows clsisuchuki
    EXPECT_EQ(color(60), 19);                   // clsisu1L follows clsisuchoki1
    EXPECT_EQ(color(63), 99);                   // clsisu2L from the file
    EXPECT_EQ(color(77), 21);                   // clalarmup follows clashiup
    EXPECT_EQ(color(79), 33);
    EXPECT_EQ(color(92), 0);                    // a price background equal to its text
    EXPECT_EQ(color(93), 0xC0F4F5);
    // 8421504 is 0x808080; such a background is replaced together with its text colour, though the
    // two differ.
    EXPECT_EQ(color(94), 0);                    // a plain gray date background
    EXPECT_EQ(color(95), 0xC0F4F5);
    EXPECT_EQ(color(98), 128);                  // the same as the chart background
}

// A value that cannot be converted takes its key's default; every key after it is still
// read (a zero in its place would be written back at exit).
TEST_F(MainIniTest, UnconvertibleValueTakesItsDefaultAndReadingGoesOn) {
    // Good values follow the bad ones within a section and in later sections, so a read that broke
    // off at the first bad value would fail.
    ReadMain(
        "[data]\r\nfont_color=nocolour\r\nfont_style=1\r\nsinyodatasourceno=5\r\n"
        "[flag]\r\nyahoochumoku=70000\r\nchartkind=4\r\n"
        "[oresen]\r\noresendatanum=7\r\n[dot]\r\ndotbutton1=9\r\n"
        "[色指定]\r\nbkdata=gray\r\nbksisu=0x10\r\nbkcomment=12;\r\nclsisutanki=17\r\n");
    const TSettingsRec& s = Settings;
    EXPECT_EQ(s.FontColor, clBlack);
    EXPECT_EQ(s.FontStyle, fsBold);
    EXPECT_EQ(s.SinyoDataSourceNo, 5);
    EXPECT_EQ(s.ChumokuSelFlags, 65535);
    EXPECT_EQ(s.ChartKind, 4);
    EXPECT_EQ(s.OresenDataNum, 7);
    EXPECT_EQ(s.DotButtons[1], 9);
    EXPECT_EQ(s.DotButtons[2], -2);
    EXPECT_EQ(s.MaxSisu, 3);
    EXPECT_EQ(GetSettingColor(1), 0xE8E8E8);
    // The C form 0x10 is read as 16, but "12;" for the next colour is refused as a whole, not cut
    // to 12.
    EXPECT_EQ(GetSettingColor(3), 0x10);
    EXPECT_EQ(GetSettingColor(4), 0xCFE6D3);
    EXPECT_EQ(GetSettingColor(16), 17);
    EXPECT_EQ(GetSettingColor(97), 0xC0C0C0);
}

// ---------------------------------------------------------------------------------------
// Writing and reading back

// Gives a key a value other than its default, by its form, so that a key written under
// the wrong name or read into the wrong field shows.
void Mutate(const TSettingKey& key, int n, TSettingsRec& s) {
    using K = TSettingKind;
    // n is the key's index in its table and goes into many of the values, so that two keys mixed
    // up do not look alike.
    const std::string k = key.Key;
    const TSettingRef field = key.Field(s);
    switch (key.Kind) {
    case K::Int: {
        // 1000 + n would not be accepted for the keys named below and would be replaced at the
        // read, so they get a fixed value that is allowed.
        int32_t v = 1000 + n;
        if (k == "outform") v = 6;
        if (k == "pluscursorpenwidth") v = 3;
        if (k == "MinNumOfKabu") v = 7;
        if (k == "kensakukind1" || k == "kensakukind2" || k == "kensakusignkindno") v = 2;
        SetIntegerField(field, v);
        break;
    }
    case K::Bool:
        *std::get<bool*>(field) = !*std::get<bool*>(field);
        break;
    case K::Text:
    case K::ProtectedText:
        // The read changes some texts, and these values are chosen to pass through it unchanged:
        // six digits for line widths, capitals without blanks, and absolute paths that are not
        // joined to the program folder. An end date has to stay empty, as it would wipe the start
        // date.
        if (k == "sisulinewidth" || k == "idolinewidth") std::get<TTextRef>(field).Assign("123456");
        else if (key.Flags & skUpperTrim) std::get<TTextRef>(field).Assign("U" + std::to_string(n));
        else if (k == "endthispointdate") std::get<TTextRef>(field).Assign("");
        else if (IsProgramRelativeKey(key)) std::get<TTextRef>(field).Assign("/abs/T" + std::to_string(n) + "名");
        else std::get<TTextRef>(field).Assign("T" + std::to_string(n) + "名");
        break;
    // Halves such as 3.5 are exact as a float and need one decimal, so writing with two or four
    // decimals loses nothing.
    case K::Real:
        *std::get<float*>(field) = static_cast<float>(n % 7) + 0.5f;
        break;
    case K::DataKindLetter:
        SetIntegerField(field, 5);
        break;
    case K::AshiKindLetter:
        SetIntegerField(field, 2);
        break;
    case K::PaneModeText:
        SetIntegerField(field, 1);
        break;
    case K::ColorName:
        SetIntegerField(field, 0x123456 + n);
        break;
    case K::FontStyle:
        SetIntegerField(field, fsItalic);
        break;
    // Neighbouring elements differ, so an element written to the wrong place shows, which matters
    // for the list whose file order is not the array order.
    case K::IntList:
    case K::OshimeModoriList: {
        const auto& a = std::get<TArrayRef<int32_t>>(field);
        for (int i = a.Low; i <= a.High; ++i) a[i] = 10 + i + n % 5;
        break;
    }
    // 3 and 41 are not in the default choice, and the list is not empty, which would bring that
    // choice back.
    case K::SectorList: {
        const auto& a = std::get<TArrayRef<bool>>(field);
        for (int i = a.Low; i <= a.High; ++i) a[i] = i == 3 || i == 41;
        break;
    }
    case K::SlashTexts: {
        const auto& a = std::get<TArrayRef<ShortString<10>>>(field);
        for (int i = 1; i <= a.High; ++i) a[i] = "s" + std::to_string(i);
        break;
    }
    case K::RealList: {
        const auto& a = std::get<TArrayRef<float>>(field);
        for (int i = a.Low; i <= a.High; ++i) a[i] = static_cast<float>(i) + 0.25f;
        break;
    }
    // With C at 0 and D at 4 the written text has to keep its colon part.
    case K::ThreeCharg:
        *std::get<TThreeChargRec*>(field) = {n, 2, 0, 4, 5};
        break;
    case K::SignEntry: {
        // Both numbers stay above 0, as 0 would be replaced by the entry's default.
        const auto& sign = std::get<TSignEntryRef>(field);
        *sign.Flag = sign.Index % 2 == 1;
        if (sign.Index == 0) break;  // kept as its flag alone
        sign.Name.Assign("n" + std::to_string(sign.Index));
        *sign.Para1 = 5 + sign.Index;
        *sign.Para2 = 7 + sign.Index;
        break;
    }
    case K::SisuMem:
    case K::ColorSlots:
        break;
    }
}

// Keys with one of these flags are not expected to come back from the file as they were set, so
// they are neither changed nor compared.
bool KeptOutOfTheRoundTrip(const TSettingKey& key) {
    return (key.Flags & (skReadOnly | skWrittenOnly | skWriteDefault | skDeveloperOnly)) != 0;
}

// Settings with every written key and colour slot changed; the work area too.
std::unique_ptr<TSettingsRec> MutateAll() {
    // The read puts the keys that are left out on their defaults. Settings itself stays changed
    // for the write that follows; the returned copy is what the test compares with later.
    ReadMainIni("");
    for (int i = 0; i < SettingKeyCount; ++i)
        if (!KeptOutOfTheRoundTrip(SettingKeys[i])) Mutate(SettingKeys[i], i, Settings);
    for (int i = 0; i < TankiSignWorkKeyCount; ++i)
        if (!KeptOutOfTheRoundTrip(TankiSignWorkKeys[i])) Mutate(TankiSignWorkKeys[i], i, Settings);
    // A different colour per slot also keeps the rule for equal text and background colours from
    // replacing one.
    for (int slot = 0; slot <= 97; ++slot) Settings.ColorSettings[slot] = 0x10000 + slot;
    return std::make_unique<TSettingsRec>(Settings);
}

std::string WorkAreaText() {
    // The accessors ask for a settings record, but these fields live in TankiSignWork, so an empty
    // record serves.
    TSettingsRec unused{};
    std::string text;
    for (int i = 0; i < TankiSignWorkKeyCount; ++i)
        text += std::string(TankiSignWorkKeys[i].Key) + "=" +
                FieldText(TankiSignWorkKeys[i].Field(unused)) + "\n";
    return text;
}

TEST_F(MainIniTest, EveryKeyRoundTripsThroughTheMainFile) {
    auto written = MutateAll();
    const std::string work = WorkAreaText();
    WriteMainIni("");
    EXPECT_TRUE(messages_.Events.empty());

    // Without this the work area would still hold the changed values and match even if nothing
    // were read. Settings needs no clearing, as a key missing from the file would come back as its
    // default.
    std::memset(static_cast<void*>(TankiSignWork), 0, sizeof *TankiSignWork);
    ReadMainIni("");
    ExpectKeyedFieldsEqual(*written, Settings, KeptOutOfTheRoundTrip);
    for (int slot = 0; slot <= 97; ++slot)
        EXPECT_EQ(Settings.ColorSettings[slot], written->ColorSettings[slot]) << slot;
    EXPECT_EQ(WorkAreaText(), work);
}

TEST_F(MainIniTest, DisplayConditionFileKeepsFoldersKindPositionsAndPasswords) {
    auto written = MutateAll();
    const fs::path cht = Root() / fs::u8path(u8"見方.cht");
    WriteMainIni(Cp(cht));
    EXPECT_TRUE(messages_.Events.empty());
    const std::string text = ReadFile(cht);
    // Keys flagged skMainFileOnly must stay out of this file, which is why neither folders nor
    // passwords, plain or protected, are found in it.
    EXPECT_EQ(text.find("[directory]"), std::string::npos);
    EXPECT_EQ(text.find("data_kind"), std::string::npos);
    EXPECT_EQ(text.find("password"), std::string::npos);
    EXPECT_EQ(text.find(ProtectedSecretPrefix), std::string::npos);

    // Back to the defaults, with folders, kind, period, positions and passwords of its own.
    ReadMainIni("");
    Settings.QpacDir = "/own/qpac";
    Settings.DataKind = 7;
    Settings.AshiKind = 1;
    Settings.QNoBefore = 42;
    Settings.TaicomPassword = "own";
    auto before = std::make_unique<TSettingsRec>(Settings);

    ReadMainIni(Cp(cht));
    // The two comparisons split the keys between them: those the .cht carries must match what was
    // written, the main-file ones must match the copy from just before the read.
    ExpectKeyedFieldsEqual(*written, Settings, [](const TSettingKey& key) {
        return KeptOutOfTheRoundTrip(key) || (key.Flags & skMainFileOnly);
    });
    ExpectKeyedFieldsEqual(*before, Settings, [](const TSettingKey& key) {
        return !(key.Flags & skMainFileOnly);
    });
    EXPECT_EQ(Settings.QpacDir, "/own/qpac");
    EXPECT_EQ(Settings.DataKind, 7);
    EXPECT_EQ(Settings.TaicomPassword, "own");

    // An absent key takes its default.
    WriteFile(cht, "[data]\r\noutform=7\r\n");
    ReadMainIni(Cp(cht));
    EXPECT_EQ(Settings.DispMode, 7);
    EXPECT_EQ(Settings.FontSize, 10);
    EXPECT_EQ(Settings.QpacDir, "/own/qpac");
}

TEST_F(MainIniTest, WrittenForms) {
    ReadMainIni("");
    // Some of the values set here cannot be read back as they are: mode 4, kind 8, bold with
    // italic, and an empty sector list.
    Settings.DispMode = 4;
    Settings.SisuPaneMode = 0;
    Settings.FontColor = clRed;
    Settings.FontStyle = fsBold | fsItalic;
    Settings.PandFPrice = 1.5f;
    Settings.SimLarryRate = 0.125f;
    Settings.ChartParabolic[1] = 0.02f;
    Settings.SignFlags[0] = true;
    Settings.DataKind = 8;
    for (bool& flag : Settings.SelectGyoshuFlags) flag = false;
    // This path does not reach the file; the check below finds the default name text1.lst under
    // the key.
    Settings.TextFileList1 = "/elsewhere/list.lst";
    WriteMainIni("");

    // "?" as the fallback tells a missing key from one written empty.
    TMemIniFile ini(MainFile());
    EXPECT_EQ(ini.ReadString("data", "outform", "?"), "4");
    EXPECT_EQ(ini.ReadString("chartdata", "chart_type", "?"), "ﾛｰｿｸ足のみ");
    EXPECT_EQ(ini.ReadString("data", "font_color", "?"), "clRed");
    EXPECT_EQ(ini.ReadString("data", "font_style", "?"), "0");
    EXPECT_EQ(ini.ReadString("pandf", "price", "?"), "1.50");
    EXPECT_EQ(ini.ReadString("simulation", "larryrate", "?"), "0.1250");
    EXPECT_EQ(ini.ReadString("chartdata", "parabolic", "?"), "0.02,0.02,0.20");
    EXPECT_EQ(ini.ReadString("flag", "quelbasign", "?"), "1");
    EXPECT_EQ(ini.ReadString("flag", "sgn_t2", "?"), "0,短期 2,40,9");
    EXPECT_EQ(ini.ReadString("flag", "sgn_t1", "?"), "0,短期 1,20");
    EXPECT_EQ(ini.ReadString("data", "oshimemodori", "?"), "40,0,0,14,12,24,9");
    EXPECT_EQ(ini.ReadString("data", "selectgyoshunof", "?"), "");
    EXPECT_EQ(ini.ReadString("data", "data_kind", "?"), "");  // a blank: no letter
    // A list file of the program folder is written by its name alone, read back joined to it.
    EXPECT_EQ(ini.ReadString("file", "text_file_list1", "?"), "text1.lst");
    EXPECT_FALSE(ini.ValueExists("file", "text_file_list6"));
    EXPECT_FALSE(ini.ValueExists("chartdata", "sisumem1"));
    EXPECT_EQ(ini.ReadString("directory", "qpac", "?"), "");

    // What the file gives back where a value has no exact form.
    ReadMainIni("");
    // 4 is written but not accepted on reading, so 8 comes back; the blank kind gives 3, and the
    // empty sector list gives the default choice with 14 in it.
    EXPECT_EQ(Settings.DispMode, 8);
    EXPECT_EQ(Settings.DataKind, 3);
    EXPECT_TRUE(Settings.SelectGyoshuFlags[14]);
    EXPECT_FLOAT_EQ(Settings.SimLarryRate, 0.125f);
}

// ---------------------------------------------------------------------------------------
// Passwords

TEST_F(MainIniTest, PasswordsAreStoredProtectedAndReadBack) {
    ReadMainIni("");
    // One password has non-ASCII characters, the other the sign that parts key and value in an ini
    // file, so both the encoding and the parsing of the line are tested.
    Settings.TaicomPassword = "s3cret-パス";
    Settings.DataDotComPassword = "other=pw";
    WriteMainIni("");
    WriteMainIni(Cp(Root() / "cond.cht"));

    for (const fs::path& file : {MainFile(), Root() / "cond.cht"}) {
        const std::string text = ReadFile(file);
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << file;
        EXPECT_EQ(text.find("other=pw"), std::string::npos) << file;
    }
    TMemIniFile ini(MainFile());
    EXPECT_TRUE(IsProtectedSecret(ini.ReadString("data", "taicompassword", "")));
    EXPECT_TRUE(IsProtectedSecret(ini.ReadString("data", "datadotcompassword", "")));

    // The key is the user's, kept out of the program folder.
    const fs::path keyFile = SecretKeyFilePath();
    EXPECT_EQ(keyFile.parent_path(), ConfigDir() / "quelba");
    EXPECT_TRUE(fs::exists(keyFile));

    ReadMainIni("");
    EXPECT_EQ(Settings.TaicomPassword, "s3cret-パス");
    EXPECT_EQ(Settings.DataDotComPassword, "other=pw");
}

TEST_F(MainIniTest, PlainPasswordOfAnOlderFileIsProtectedAtTheNextWrite) {
    // A value that is not in the protected form is taken as it stands, and an empty one stays
    // empty; the write then stores the protected form, which must read back as the same word.
    ReadMain("[data]\r\ntaicompassword=oldplain\r\ndatadotcompassword=\r\n");
    EXPECT_EQ(Settings.TaicomPassword, "oldplain");
    EXPECT_EQ(Settings.DataDotComPassword, "");
    WriteMainIni("");
    EXPECT_EQ(ReadFile(MainFile()).find("oldplain"), std::string::npos);
    ReadMainIni("");
    EXPECT_EQ(Settings.TaicomPassword, "oldplain");
}

// ---------------------------------------------------------------------------------------
// Failures, work area, registry, periods

TEST_F(MainIniTest, FailedWriteIsReportedOnceAndLeavesNoFile) {
    ReadMainIni("");
    // A folder with the target's name makes the write fail. One message with the file name is
    // expected, and the folder must still be there.
    const fs::path blocked = Root() / "blocked.cht";
    fs::create_directories(blocked);  // a folder where the file should go
    WriteMainIni(Cp(blocked));
    ASSERT_EQ(messages_.Texts().size(), 1u);
    EXPECT_NE(messages_.Texts()[0].find("blocked.cht"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(blocked));

    messages_.Clear();
    WriteMainIni("");
    EXPECT_TRUE(messages_.Events.empty());
}

TEST_F(MainIniTest, WorkAreaKeysAndTheDeveloperSwitch) {
    // SetUp filled the work area with zeros, so the -1, 1 and 4 below come from the defaults of
    // absent keys. inchumokukind is stripped of its blanks and raised to capitals.
    ReadMain(
        "[kensaku]\r\nsijono=2\r\nkabuka=100-200\r\ninchumokukind= ab \r\nsisuchk3=1\r\n"
        "sisuup6=up\r\nquelbasignkalw=99\r\nquelbasignmacd=1,2,3\r\n");
    EXPECT_EQ(TankiSignWork->sijono, 2);
    EXPECT_EQ(TankiSignWork->gyoshuno, -1);
    EXPECT_EQ(TankiSignWork->kabuka, "100-200");
    EXPECT_EQ(TankiSignWork->inchumokukind, "AB");
    EXPECT_TRUE(TankiSignWork->sisuchk[3]);
    EXPECT_EQ(TankiSignWork->sisuup[6], "up");
    EXPECT_EQ(TankiSignWork->buysellkind, 1);
    EXPECT_EQ(TankiSignWork->sisusumheikatu, 4);
    EXPECT_EQ(TankiSignWork->quelbasignkalw, 0) << "developer keys are left alone";

    // The same file is read again with the developer parameter set: quelbasignkalw now takes the
    // file's 99, and developer keys that are absent take defaults such as 150 and 43.
    SetCommandLineParams({"qorvamp"});
    ReadMainIni("");
    EXPECT_EQ(TankiSignWork->quelbasignkalw, 99);
    EXPECT_EQ(TankiSignWork->quelbasignk6, 150);
    EXPECT_EQ(TankiSignWork->quelbasignmacd[3], 3);
    EXPECT_EQ(TankiSignWork->quelbasignmacdosc[2], 43);
    TankiSignWork->quelbasignadxw = 21;
    WriteMainIni("");
    TMemIniFile ini(MainFile());
    EXPECT_EQ(ini.ReadString("kensaku", "quelbasignadxw", "?"), "21");
    EXPECT_EQ(ini.ReadString("kensaku", "inchumokukind", "?"), "AB");
}

TEST_F(MainIniTest, EmptyFoldersAreCompletedFromTheRegistryKey) {
    {
        TRegistryIniFile registry;
        registry.WriteString("directory", "qpac", "/reg/qpac");
        registry.WriteString("directory", "sinyo", "/reg/sinyo");
        registry.WriteString("directory", "gyoseki", "/reg/gyoseki");
        ASSERT_TRUE(registry.UpdateFile());
    }
    // sinyo alone does not count as a data folder, so the empty ones are completed from the key;
    // shohin in the next file does count, and qpac stays empty.
    ReadMain("[directory]\r\nsinyo=/ini/sinyo\r\n");
    EXPECT_EQ(Settings.QpacDir, "/reg/qpac");
    EXPECT_EQ(Settings.GyosekiDir, "/reg/gyoseki");
    EXPECT_EQ(Settings.SinyoDir, "/ini/sinyo") << "the file wins";

    ReadMain("[directory]\r\nshohin=/ini/shohin\r\n");
    EXPECT_EQ(Settings.QpacDir, "") << "a file with a data folder is not completed";

    // Writing the main file keeps the folders in the key.
    Settings.DpacDir = "/ini/dpac";
    WriteMainIni("");
    EXPECT_EQ(TRegistryIniFile().ReadString("directory", "dpac", ""), "/ini/dpac");
}

TEST_F(MainIniTest, RelativeFoldersResolveAgainstTheProgramFolderAndAreWrittenBackAsTheyWere) {
    const std::string home = Cp(ProgramDir()) + "/";
    // A leading ./ is dropped in memory, so data becomes the program folder plus Data, but the
    // file's own wording has to come back on writing.
    ReadMain("[directory]\r\ntext=TextData\r\ndata=./Data\r\nqpac=/elsewhere/QPAC\r\n"
             "[file]\r\ntext_file_list2=lists/t2.lst\r\n");
    EXPECT_EQ(Settings.TextDir, home + "TextData");
    EXPECT_EQ(Settings.DataDir, home + "Data");
    EXPECT_EQ(Settings.QpacDir, "/elsewhere/QPAC") << "an absolute folder stays as it is";
    EXPECT_EQ(Settings.TextFileList2, home + "lists/t2.lst");

    Settings.MacroDir = home + "Macro";  // set in the program: written as it stands
    // An unchanged folder is written as the file had it, relative; macro was not in the file and
    // so is written in full.
    WriteMainIni("");
    TIniFile ini(Cp(MainFile()));
    EXPECT_EQ(ini.ReadString("directory", "text", "?"), "TextData");
    EXPECT_EQ(ini.ReadString("directory", "data", "?"), "./Data");
    EXPECT_EQ(ini.ReadString("directory", "qpac", "?"), "/elsewhere/QPAC");
    EXPECT_EQ(ini.ReadString("directory", "macro", "?"), home + "Macro");
    EXPECT_EQ(ini.ReadString("file", "text_file_list1", "?"), "text1.lst")
        << "a list file in the program folder under its default name";

    // A folder changed since reading is written as the new value.
    Settings.TextDir = "/moved/TextData";
    WriteMainIni("");
    EXPECT_EQ(TIniFile(Cp(MainFile())).ReadString("directory", "text", "?"), "/moved/TextData");
}

TEST_F(MainIniTest, MaxSisuPeriodIsTheLongestNeededPeriodAndAtLeast100) {
    auto table = std::make_unique<TSisuPeriodTable>();
    std::memset(static_cast<void*>(table.get()), 0, sizeof *table);
    EXPECT_EQ(ComputeMaxSisuPeriod(*table), 100);
    table->SetIntAt(53, 150);
    table->SetIntAt(87, 240);
    table->SetIntAt(91, 999);  // not a period the range needs
    table->SetIntAt(47, 999);
    EXPECT_EQ(ComputeMaxSisuPeriod(*table), 240);
    // Index 90 still counts, while 91 above does not, so 90 is the last index of the range.
    table->SetIntAt(90, 300);
    EXPECT_EQ(ComputeMaxSisuPeriod(*table), 300);
}

}  // namespace
