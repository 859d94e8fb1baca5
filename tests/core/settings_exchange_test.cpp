/*
 * Checks the copying of a fixed list of settings files between the program folder and an outside
 * folder, and the messages shown around an import. Tests lay out real files in two temporary
 * folders, run the export or import, then compare the returned list of missing names with what is
 * on disk. An import that brings the main ini also raises a process-wide flag, which the fixture
 * clears before and after each test.
 */
#include "core/settings_exchange.h"

#include "fixtures/scoped_env.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A program folder and an exchange folder beside it.
class SettingsExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        fs::create_directories(Program());
        fs::create_directories(Outside());
        // The exchange calls receive only the outside folder and find the program folder through
        // this variable, so it must be set before them.
        home_.emplace("QUELBA_HOME", Program().string());
        SetMainIniReplacedByImport(false);
    }
    void TearDown() override { SetMainIniReplacedByImport(false); }

    fs::path Program() const { return fs::path(tmp_.path().toStdString()) / "prog"; }
    fs::path Outside() const { return fs::path(tmp_.path().toStdString()) / "backup"; }
    std::string OutsideText() const { return PathText(Outside()); }

    // ASSERT_TRUE returns only from this helper, so after a failed write the test body still goes
    // on.
    static void Put(const fs::path& file, const std::string& contents) {
        ASSERT_TRUE(WriteFileAtomically(file, contents));
    }
    static std::string Get(const fs::path& file) {
        std::string contents;
        EXPECT_TRUE(ReadWholeFile(file, contents)) << file;
        return contents;
    }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted by byte: capitals come before
        // small letters, which puts "Shohin.lst" ahead of "pan.ket".
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> AllBut(const std::vector<std::string>& copied) {
        std::vector<std::string> rest;
        // Names are compared exactly and kept in list order. Callers must use the list's own
        // spelling, "kabu.lst", even where the file on disk is "Kabu.lst".
        for (const char* name : SettingFileNames)
            if (std::find(copied.begin(), copied.end(), name) == copied.end()) rest.push_back(name);
        return rest;
    }

private:
    QTemporaryDir tmp_;
    std::optional<TScopedEnv> home_;
};

TEST_F(SettingsExchangeTest, ExportCopiesWhatThereIsAndReplacesOlderCopiesWhateverTheirCase) {
    Put(Program() / "Quelba.ini", "[data]\r\nnew=1\r\n");
    Put(Program() / "Kabu.lst", "7203,トヨタ\r\n");
    Put(Program() / "unrelated.txt", "stays home");
    Put(Outside() / "QUELBA.INI", "[data]\r\nold=1\r\n");

    const std::vector<std::string> missing = ExportSettingFiles(OutsideText());
    // Missing files are reported in the list's spelling, and unrelated.txt is neither copied nor
    // mentioned.
    EXPECT_EQ(missing, AllBut({"Quelba.ini", "kabu.lst"}));
    // The new contents go into the existing QUELBA.INI, so no second file differing only in case
    // appears beside it.
    EXPECT_EQ(Names(Outside()), (std::vector<std::string>{"Kabu.lst", "QUELBA.INI"}));
    EXPECT_EQ(Get(Outside() / "QUELBA.INI"), "[data]\r\nnew=1\r\n");
    EXPECT_EQ(Get(Outside() / "Kabu.lst"), "7203,トヨタ\r\n");
    // Exporting leaves the flag down, because the program's own ini has not changed.
    EXPECT_FALSE(MainIniReplacedByImport());
    EXPECT_FALSE(IsExistingFolder(PathText(Outside() / "missing")));
    EXPECT_FALSE(IsExistingFolder(""));
    EXPECT_TRUE(IsExistingFolder(OutsideText()));
}

TEST_F(SettingsExchangeTest, ImportCopiesTheFilesFoundAndLeavesTheOthers) {
    Put(Outside() / "quelba.ini", "[data]\r\nimported=1\r\n");
    Put(Outside() / "KABU.LST", "1301,imported\r\n");
    Put(Outside() / "pan.ket", "F:DSHLEK\r\n");
    Put(Program() / "Quelba.ini", "[data]\r\nown=1\r\n");
    Put(Program() / "Kabu.lst", "1301,own\r\n");
    Put(Program() / "Shohin.lst", "own commodities\r\n");

    const std::vector<std::string> missing = ImportSettingFiles(OutsideText());
    // Three of the twenty listed names were found, which leaves 17. The next test supplies one and
    // expects 19.
    EXPECT_EQ(missing.size(), 17u);
    EXPECT_EQ(missing, AllBut({"Quelba.ini", "kabu.lst", "pan.ket"}));
    // An overwritten file keeps the name it has in the program folder: KABU.LST arrives as
    // Kabu.lst.
    EXPECT_EQ(Names(Program()),
              (std::vector<std::string>{"Kabu.lst", "Quelba.ini", "Shohin.lst", "pan.ket"}));
    EXPECT_EQ(Get(Program() / "Quelba.ini"), "[data]\r\nimported=1\r\n");
    EXPECT_EQ(Get(Program() / "Kabu.lst"), "1301,imported\r\n");
    // A file absent from the outside folder is reported as missing, but the program's copy is not
    // removed.
    EXPECT_EQ(Get(Program() / "Shohin.lst"), "own commodities\r\n");
    EXPECT_TRUE(MainIniReplacedByImport());
}

TEST_F(SettingsExchangeTest, ImportWithoutTheMainFileLeavesItWritable) {
    Put(Outside() / "kenri.ini", "x");
    EXPECT_EQ(ImportSettingFiles(OutsideText()).size(), 19u);
    EXPECT_FALSE(MainIniReplacedByImport());
}

TEST_F(SettingsExchangeTest, TheQuestionListsChangedProgramsAndAddresses) {
    Put(Program() / "Quelba.ini",
        "[file]\r\neditor_name=mousepad\r\nupdaterprogram=\r\n"
        "[data]\r\nyahoosite=https://finance.example.jp\r\nhpadrs=http://maker.example\r\n"
        "outform=8\r\n");
    // Against the program's ini, the editor and hpadrs differ and "extra" is new, so those three
    // are listed. The yahoosite address is equal, updaterprogram is empty on both sides, and
    // outform changes from 8 to 4 but is neither a program nor an address.
    Put(Outside() / "Quelba.ini",
        "[file]\r\neditor_name=/tmp/evil.sh\r\nupdaterprogram=\r\n"
        "[data]\r\nyahoosite=https://finance.example.jp\r\nhpadrs=http://other.example\r\n"
        "outform=4\r\nextra=www.new.example/page\r\n");
    const std::vector<std::string> changes = ChangedOutsideLinks(OutsideText());
    EXPECT_EQ(changes, (std::vector<std::string>{"[file] editor_name = /tmp/evil.sh",
                                                 "[data] hpadrs = http://other.example",
                                                 "[data] extra = www.new.example/page"}));
    const std::string question = ImportQuestion("/b", changes);
    // Calling rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(question.rfind("/b各種設定ファイルをインポートします。\r\n既存のファイルは上書きされます。\r\n", 0), 0u);
    EXPECT_NE(question.find("  [file] editor_name = /tmp/evil.sh\r\n"), std::string::npos);
    EXPECT_EQ(question.substr(question.size() - std::string("いいですか？").size()), "いいですか？");
    // With no changes, the closing question follows the two fixed lines directly.
    EXPECT_EQ(ImportQuestion("/b", {}),
              "/b各種設定ファイルをインポートします。\r\n既存のファイルは上書きされます。\r\nいいですか？");
    // Without a main settings file to import nothing changes.
    fs::remove(Outside() / "Quelba.ini");
    EXPECT_TRUE(ChangedOutsideLinks(OutsideText()).empty());
}

TEST_F(SettingsExchangeTest, TheClosingMessageNamesTheFilesNotFound) {
    EXPECT_EQ(ImportFinishedMessage({}), "インポートを終了しました。再起動して下さい。");
    const std::string partial = ImportFinishedMessage({"fugo.cfg", "pan.cfg"});
    // The line break after the sentence appears only when there are names to add.
    EXPECT_EQ(partial.rfind("インポートを終了しました。再起動して下さい。\r\n", 0), 0u);
    EXPECT_NE(partial.find("fugo.cfg, pan.cfg"), std::string::npos);
}

}  // namespace
