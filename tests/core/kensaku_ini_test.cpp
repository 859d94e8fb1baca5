/*
 * Checks how search conditions, ranking menus and virtual trades travel between ini files and the
 * globals Settings, MainState and KasoTradeState. The fixture points the program folder at a
 * temporary one and puts known or deliberately wrong values into those globals, so a reader that
 * skips a field is noticed. A test puts a file in place or leaves it out, calls a reader and looks
 * at the globals; the round-trip tests also write and then check the file's text or read it back.
 */
#include "core/kaso_ini.h"
#include "core/kensaku_ini.h"
#include "core/ranking_menus.h"

#include "state/settings_record.h"
#include "fixtures/scoped_env.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A fresh program folder and cleared settings, virtual-trade state and menus.
class SecondIniTest : public ::testing::Test {
protected:
    // Settings is copied before it is cleared, for TearDown to put back. KasoTradeState is filled
    // with 0xA5 and mnKasoDispData set to true, so that the defaults of a missing Kaso.ini show
    // only if the reader really stores them.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        home_.emplace("QUELBA_HOME", tmp_.path().toStdString());
        saved_ = std::make_unique<TSettingsRec>(Settings);
        std::memset(static_cast<void*>(&Settings), 0, sizeof Settings);
        std::memset(static_cast<void*>(&KasoTradeState), 0xA5, sizeof KasoTradeState);
        MainState.PopupMenuRankUp.Clear();
        MainState.PopupMenuRankDn.Clear();
        MainState.mnKasoDispData = true;
    }
    void TearDown() override {
        Settings = *saved_;
        MainState.PopupMenuRankUp.Clear();
        MainState.PopupMenuRankDn.Clear();
        MainState.mnKasoDispData = false;
    }
    std::string Dir() const { return tmp_.path().toStdString() + "/"; }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomically(SysPath(Dir() + name), text));
    }
    std::string Read(const std::string& name) {
        std::string text;
        ReadWholeFile(SysPath(Dir() + name), text);
        return text;
    }

    QTemporaryDir tmp_;
    // Declared after tmp_ and so destroyed before it: the override ends before the folder is
    // removed.
    std::optional<TScopedEnv> home_;
    std::unique_ptr<TSettingsRec> saved_;
};

// ---------------------------------------------------------------------------------------
// Quelba2.ini and .SRH files

TEST_F(SecondIniTest, MissingFileGivesTheTableDefaults) {
    // A value left from before must give way to the empty default, since flag 0 covers the folder
    // keys too.
    Settings.dataindrive = "old";
    ReadKensakuIni(0, "");
    EXPECT_TRUE(Settings.NKSchkCSV60);
    EXPECT_FALSE(Settings.NKSchkCSV20);
    EXPECT_EQ(Settings.simcalckijitu, "1");
    EXPECT_EQ(Settings.bollinrate, "13,2");
    EXPECT_EQ(Settings.outchumoku, "E");
    EXPECT_EQ(Settings.ratiocatordate, 100);
    EXPECT_EQ(Settings.ratiocatorrate, 130);
    EXPECT_EQ(Settings.sisuandor, 1);
    EXPECT_EQ(Settings.tandokurenketu, 1);
    EXPECT_EQ(Settings.selectno, 1);
    EXPECT_EQ(Settings.rankoutup, 'E');
    EXPECT_EQ(Settings.rankoutdn, 'F');
    EXPECT_EQ(Settings.dataindrive, "");  // flag 0 reads the folders
    EXPECT_FALSE(std::filesystem::exists(SysPath(KensakuIniFileName())));
}

TEST_F(SecondIniTest, RankLettersKeepAToJUpperCasedElseTheirFallback) {
    // Only the first character counts ("Jx" gives J). A lower-case letter is raised, and K, a
    // digit, a question mark or nothing gives E for up and F for down.
    struct Case {
        const char* up;
        const char* dn;
        char wantUp;
        char wantDn;
    } cases[] = {{"c", "", 'C', 'F'}, {"K", "j", 'E', 'J'}, {"1", "a", 'E', 'A'},
                 {"Jx", "?", 'J', 'F'}};
    for (const Case& c : cases) {
        Write("Quelba2.ini", std::string("[data]\nrankoutup=") + c.up + "\nrankoutdn=" + c.dn +
                                 "\n");
        ReadKensakuIni(1, "");
        EXPECT_EQ(Settings.rankoutup, c.wantUp) << c.up;
        EXPECT_EQ(Settings.rankoutdn, c.wantDn) << c.dn;
    }
}

TEST_F(SecondIniTest, SrhFileRoundTripsAndFlagOneLeavesTheFoldersAlone) {
    Settings.dataindrive = "/in";
    Settings.dataoutdrive = "/out";
    Settings.datagetcomlistdrive = "/list";
    Settings.simgyoshuno3 = 17;
    Settings.simkabuka = "100-500";
    Settings.kabuido7rate = 2.5f;
    Settings.sisu5rate = 3.0f;
    Settings.chkkabukaido28 = true;
    Settings.NKSchkCSV20 = true;
    Settings.NKSchkCSV60 = false;
    Settings.rankoutup = 'B';
    const std::string srh = Dir() + "cond.SRH";
    WriteKensakuIni(srh);

    const std::string text = Read("cond.SRH");
    EXPECT_NE(text.find("dataindrive=/in"), std::string::npos);
    EXPECT_NE(text.find("kabuido7rate=2.5"), std::string::npos);
    EXPECT_NE(text.find("sisu5rate=3\r"), std::string::npos);  // whole values without decimals
    EXPECT_NE(text.find("NKSchkCSV20=1"), std::string::npos);
    EXPECT_EQ(text.find("rankout"), std::string::npos);         // never written

    auto written = std::make_unique<TSettingsRec>(Settings);
    // Clearing the record first means that whatever matches below came from the file; /keep marks
    // the folder that flag 1 must not touch.
    std::memset(static_cast<void*>(&Settings), 0, sizeof Settings);
    Settings.dataindrive = "/keep";
    ReadKensakuIni(1, srh);
    EXPECT_EQ(Settings.dataindrive, "/keep");
    EXPECT_EQ(Settings.dataoutdrive, "");
    EXPECT_EQ(Settings.simgyoshuno3, 17);
    EXPECT_EQ(Settings.simkabuka, "100-500");
    EXPECT_FLOAT_EQ(Settings.kabuido7rate, 2.5f);
    EXPECT_TRUE(Settings.chkkabukaido28);
    EXPECT_FALSE(Settings.NKSchkCSV60);

    // Flag 0 on the same file brings in the folders that flag 1 passed over.
    ReadKensakuIni(0, srh);
    EXPECT_EQ(Settings.dataindrive, "/in");
    EXPECT_EQ(Settings.datagetcomlistdrive, "/list");
    // Every key of the table reads back what was written.
    for (int i = 0; i < KensakuKeyCount; ++i) {
        const TKensakuKey& key = KensakuKeys[i];
        // A row without a field accessor has no setting to compare.
        if (!key.Field) continue;
        // Both references come from the same accessor and so hold the same alternative, which lets
        // the form of a pick the std::get on b. What is neither text nor float is compared as an
        // integer.
        const TSettingRef a = key.Field(*written), b = key.Field(Settings);
        if (auto* t = std::get_if<TTextRef>(&a))
            EXPECT_EQ(t->View(), std::get<TTextRef>(b).View()) << key.Key;
        else if (auto* f = std::get_if<float*>(&a))
            EXPECT_FLOAT_EQ(**f, *std::get<float*>(b)) << key.Key;
        else
            EXPECT_EQ(IntegerField(a), IntegerField(b)) << key.Key;
    }
}

TEST_F(SecondIniTest, ReaderSpellingOfTheCsv20KeyIsTheSameKey) {
    // The first key differs from NKSchkCSV20 in the case of one letter. Both values are the
    // opposite of the defaults, so a key that was not found would fail the check.
    Write("Quelba2.ini", "[nikkei225]\nNKschkCSV20=1\nNKSchkCSV60=0\n");
    ReadKensakuIni(0, "");
    EXPECT_TRUE(Settings.NKSchkCSV20);
    EXPECT_FALSE(Settings.NKSchkCSV60);
}

// ---------------------------------------------------------------------------------------
// Ranking menus

TEST_F(SecondIniTest, RankingCaptionsSkipBlanksAndBreakColumnsEveryTwenty) {
    // 21 entries are one more than a column holds, so the break falls on item 20, counted from 0.
    // Key 2 of rankingdn is blank and gets no item: key 3 becomes item 1.
    std::string up = "[rankingup]\n";
    for (int k = 1; k <= 21; ++k) up += std::to_string(k) + "=search " + std::to_string(k) + "\n";
    Write("Quelba2.ini", up + "[rankingdn]\n1=a\n2=   \n3=c\n");
    LoadRankingUpMenu();
    LoadRankingDnMenu();

    const auto& menu = MainState.PopupMenuRankUp.Items;
    ASSERT_EQ(menu.size(), 21u);
    EXPECT_EQ(menu[20].Caption, "search 21");
    for (size_t i = 0; i < menu.size(); ++i)
        EXPECT_EQ(menu[i].Break != TMenuBreak::None, i == 20) << i;
    ASSERT_EQ(MainState.PopupMenuRankDn.Count(), 2);
    EXPECT_EQ(MainState.PopupMenuRankDn.Items[1].Caption, "c");

    // Saving numbers the items afresh and leaves higher keys as they are.
    MainState.PopupMenuRankDn.Items[1].Caption = "new c";
    // The two items are written to keys 1 and 2: the caption read from key 3 is saved under key 2,
    // and key 3 keeps its old text.
    SaveRankingDnMenu();
    TMemIniFile ini(KensakuIniFileName());
    EXPECT_EQ(ini.ReadString("rankingdn", "2", ""), "new c");
    EXPECT_EQ(ini.ReadString("rankingdn", "3", ""), "c");
    EXPECT_EQ(ini.ReadString("rankingup", "21", ""), "search 21");
}

// ---------------------------------------------------------------------------------------
// Kaso.ini

TEST_F(SecondIniTest, MissingKasoFileGivesEmptyRecordsAndTheDefaultCommission) {
    ReadKasoIni();
    EXPECT_EQ(KasoTradeState.NowCode, 0);
    EXPECT_EQ(KasoTradeState.NowDno, 0);
    EXPECT_EQ(KasoTradeState.Tesuryo, 3000);
    EXPECT_FALSE(MainState.mnKasoDispData);
    // The loop covers the whole array, as the 0xA5 fill would show in a record the reader left
    // out.
    for (const TKasoTradeRec& r : KasoTradeState.Trades) {
        EXPECT_EQ(r.Code, 0);
        EXPECT_TRUE(r.BuyDate.Empty());
        EXPECT_EQ(r.Shares, 0);
    }
}

TEST_F(SecondIniTest, KasoRecordsRoundTripInFileOrderAndShortListsFillWithZero) {
    // The fields of a record go by position: dates, prices, code, kinds, start and end, ashi,
    // shares. data2 stops after its first field, so the rest of that record is empty or 0.
    Write("Kaso.ini",
          "[ﾄﾚｰﾄﾞ条件]\nnowcode=7203\nnowdno=2\ntesuryo=500\ndispdata=1\n"
          "[ﾄﾚｰﾄﾞﾃﾞｰﾀ]\ndata1=24/01/05,24/02/09,1200,1350,7203,1,2,100,160,1,1000\n"
          "data2=24/02/09\ndata99=,,0,0,9999,0,0,0,0,0,0\n");
    ReadKasoIni();
    const TKasoTradeRec& a = KasoTradeState.Trades[1];
    EXPECT_EQ(KasoTradeState.NowCode, 7203);
    EXPECT_EQ(KasoTradeState.NowDno, 2);
    EXPECT_EQ(KasoTradeState.Tesuryo, 500);
    EXPECT_TRUE(MainState.mnKasoDispData);
    EXPECT_EQ(a.BuyDate, "24/01/05");
    EXPECT_EQ(a.SellDate, "24/02/09");
    EXPECT_EQ(a.BuyPrice, 1200);
    EXPECT_EQ(a.SellPrice, 1350);
    EXPECT_EQ(a.Code, 7203);
    EXPECT_EQ(a.BuyKind, 1);
    EXPECT_EQ(a.SellKind, 2);
    EXPECT_EQ(a.StartDno, 100);
    EXPECT_EQ(a.EndDno, 160);
    EXPECT_EQ(a.AshiCode, 1);
    EXPECT_EQ(a.Shares, 1000);
    const TKasoTradeRec& b = KasoTradeState.Trades[2];
    EXPECT_EQ(b.BuyDate, "24/02/09");
    EXPECT_TRUE(b.SellDate.Empty());
    EXPECT_EQ(b.Code, 0);
    EXPECT_EQ(b.Shares, 0);

    // Record 2 is not in use and is not written; the rest comes back as it was.
    KasoTradeState.Trades[3].Code = 1301;
    // The switch is kept in MainState, not with the trades, yet is saved in Kaso.ini as dispdata.
    MainState.mnKasoDispData = false;
    WriteKasoIni();
    EXPECT_EQ(KasoTradeState.Written, 1);
    const std::string text = Read("Kaso.ini");
    EXPECT_NE(text.find("data1=24/01/05,24/02/09,1200,1350,7203,1,2,100,160,1,1000"),
              std::string::npos);
    // Slot 3 had no line in the file, so the read left it empty; with only the code set, its dates
    // are blank and its other numbers 0.
    EXPECT_NE(text.find("data3=,,0,0,1301,0,0,0,0,0,0"), std::string::npos);
    EXPECT_NE(text.find("dispdata=0"), std::string::npos);
    TMemIniFile ini(KasoIniFileName());
    // data2 was in the file; it stays as the trade commands left it (they erase the section).
    EXPECT_EQ(ini.ReadString("ﾄﾚｰﾄﾞﾃﾞｰﾀ", "data2", "?"), "24/02/09");
}

}  // namespace
