/*
 * Runs WriteRegistrySettings and ReadRegistrySettings on the global Settings record, with the key
 * placed by the base fixture. Writing puts the record's texts into the key, and reading fills only
 * the fields that are still empty. The tests therefore blank or fill Settings first, then compare
 * the record or look into the key directly with TRegistryIniFile. The kFolders table lets the same
 * loops fill and check the folder fields.
 */
#include "core/registry_settings.h"

#include "state/settings_record.h"
#include "fixtures/registry_fixture.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One text field of Settings kept in the key.
struct TKeptField {
    const char* Section;
    const char* Key;
    // A pointer to member, so a loop can reach the field with Settings.*f.Folder without naming
    // it.
    ShortString<100> TSettingsRec::*Folder;  // null for the fields of other widths
    // False for values that are written to the key but not taken back from it: macro, temp and
    // chumokusub.
    bool ReadBack;
};

// The loops below apply Folder without testing it, so a row added here needs a real member.
const TKeptField kFolders[] = {
    {"directory", "sinyo", &TSettingsRec::SinyoDir, true},
    {"directory", "toshosinyo", &TSettingsRec::ToshoSinyoDir, true},
    {"directory", "dpac", &TSettingsRec::DpacDir, true},
    {"directory", "qpac", &TSettingsRec::QpacDir, true},
    {"directory", "text", &TSettingsRec::TextDir, true},
    {"directory", "usa", &TSettingsRec::UsaDir, true},
    {"directory", "shohin", &TSettingsRec::ShohinDir, true},
    {"directory", "gyoseki", &TSettingsRec::GyosekiDir, true},
    {"directory", "data", &TSettingsRec::DataDir, true},
    {"directory", "macro", &TSettingsRec::MacroDir, false},
    {"directory", "chokan", &TSettingsRec::ChokanDir, true},
    {"directory", "temp", &TSettingsRec::TempDir, false},
    {"directory", "chumokusub", &TSettingsRec::ChumokuSubDir, false},
    {"directory", "kabukajoho", &TSettingsRec::KabukaJohoDir, true},
    {"directory", "datadotcom", &TSettingsRec::DataDotComDir, true},
    {"file", "editor", &TSettingsRec::EditorName, true},
};

class RegistrySettingsTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Settings outlives the test, so its contents are copied before blanking and put back in
        // TearDown. Without that, later tests would see these values.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
    }
    void TearDown() override {
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    // Every kept field holds a distinct Japanese text.
    static void FillAll() {
        // Building the text from the key name, as in "/株価/qpac/", makes a value that lands in the
        // wrong field show up as a mismatch.
        for (const TKeptField& f : kFolders)
            Settings.*f.Folder = std::string("/株価/") + f.Key + "/";
        Settings.VersionText = "2.5ｂ";
        Settings.QpacDayFile = "日足Q.lzh";
        Settings.DpacDayFile = "日足D.zip";
    }

    // The texts of every kept field, in table order.
    static std::vector<std::string> KeptTexts() {
        // The fixed order lets two snapshots, taken before and after a call, be compared as whole
        // vectors.
        std::vector<std::string> texts;
        for (const TKeptField& f : kFolders) texts.push_back(Settings.*f.Folder);
        texts.push_back(Settings.VersionText);
        texts.push_back(Settings.QpacDayFile);
        texts.push_back(Settings.DpacDayFile);
        return texts;
    }

private:
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(RegistrySettingsTest, WrittenValuesComeBackIntoEmptyFields) {
    FillAll();
    WriteRegistrySettings();
    // Reading leaves filled fields alone, so without this blanking the checks would pass on the
    // old contents.
    Settings = TSettingsRec{};
    ReadRegistrySettings();

    for (const TKeptField& f : kFolders) {
        const std::string expected = f.ReadBack ? std::string("/株価/") + f.Key + "/" : "";
        EXPECT_EQ((Settings.*f.Folder).Str(), expected) << f.Section << "/" << f.Key;
    }
    EXPECT_EQ(Settings.VersionText.Str(), "2.5ｂ");
    EXPECT_EQ(Settings.QpacDayFile.Str(), "日足Q.lzh");
    EXPECT_EQ(Settings.DpacDayFile.Str(), "日足D.zip");

    // The macro folder is not read back, so only a look into the key shows that it was written.
    // The "qpac" value under "file" is the day file, separate from the folder of that name under
    // "directory".
    const TRegistryIniFile reg;
    EXPECT_EQ(reg.ReadString("directory", "macro", ""), "/株価/macro/");
    EXPECT_EQ(reg.ReadString("file", "qpac", ""), "日足Q.lzh");
}

TEST_F(RegistrySettingsTest, FieldsThatHoldATextAreKept) {
    {
        // The block ends this object's life before ReadRegistrySettings runs.
        TRegistryIniFile reg;
        for (const TKeptField& f : kFolders) reg.WriteString(f.Section, f.Key, "/registry/");
        reg.WriteString("data", "version", "9.9");
        reg.WriteString("file", "qpac", "reg.q");
        reg.WriteString("file", "dpac", "reg.d");
    }
    FillAll();
    // Every field is filled while the key holds different texts, so any field that reading
    // overwrites changes the snapshot.
    const std::vector<std::string> before = KeptTexts();
    ReadRegistrySettings();
    EXPECT_EQ(KeptTexts(), before);

    // Only the two empty margin folders take the key's values.
    Settings.SinyoDir = "";
    Settings.ToshoSinyoDir = "";
    ReadRegistrySettings();
    // The emptied fields take the key's text, while neighbours such as QpacDir keep theirs, so the
    // choice is made field by field.
    EXPECT_EQ(Settings.SinyoDir.Str(), "/registry/");
    EXPECT_EQ(Settings.ToshoSinyoDir.Str(), "/registry/");
    EXPECT_EQ(Settings.QpacDir.Str(), "/株価/qpac/");
    EXPECT_EQ(Settings.VersionText.Str(), "2.5ｂ");
}

TEST_F(RegistrySettingsTest, ValuesAreCutToTheirFields) {
    {
        TRegistryIniFile reg;
        reg.WriteString("data", "version", std::string(20, 'v'));
        reg.WriteString("file", "qpac", std::string(90, 'q'));
        reg.WriteString("directory", "data", std::string(150, 'd'));
    }
    ReadRegistrySettings();
    // The stored texts are longer than their fields, 20 against 10, 90 against 80 and 150 against
    // 100, and are shortened rather than refused.
    EXPECT_EQ(Settings.VersionText.Str(), std::string(10, 'v'));
    EXPECT_EQ(Settings.QpacDayFile.Str(), std::string(80, 'q'));
    EXPECT_EQ(Settings.DataDir.Str(), std::string(100, 'd'));
    EXPECT_TRUE(Settings.DpacDir.Empty());  // missing value: empty text
}

TEST_F(RegistrySettingsTest, ProgramFolderIsWrittenAsRootEvenWithNothingSet) {
    WriteRegistrySettings();
    const TRegistryIniFile reg;
    const std::string root = reg.ReadString("directory", "Root", "");
    EXPECT_EQ(root, ProgramFolder());
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), '/');
    EXPECT_TRUE(reg.ValueExists("directory", "qpac"));
    // The fallback "x" tells an empty value that was written from one that is absent.
    EXPECT_EQ(reg.ReadString("directory", "qpac", "x"), "");
    // Root is never read back into the settings.
    ReadRegistrySettings();
    for (const TKeptField& f : kFolders) EXPECT_TRUE((Settings.*f.Folder).Empty()) << f.Key;
}

TEST_F(RegistrySettingsTest, AKeyThatCannotBeWrittenIsSwallowed) {
    const std::filesystem::path blocker = Root() / "blocker";
    ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
    // A plain file now stands where a folder is needed, so the key cannot be created beneath it.
    PointConfigTo(blocker);
    FillAll();
    const std::vector<std::string> before = KeptTexts();
    // Neither call may let an exception out, since one would end the test here.
    WriteRegistrySettings();
    ReadRegistrySettings();
    EXPECT_EQ(KeptTexts(), before);
    // Nothing was created in place of the blocking file.
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(blocker, contents));
    EXPECT_EQ(contents, "x");
}

}  // namespace
