#include "data/text_data_entry.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/sihyo_table.h"
#include "data/text_lines.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "small_file_fixture.h"

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(TextEntryRowTest, SplitsDateAndData) {
    struct Case {
        const char* Text;
        const char* Date;
        const char* Data;
    };
    const Case cases[] = {
        {"100,110,90,105,5000", "240105", "100,110,90,105,5000"},
        {"100/110/90/105/5000", "240105", "100,110,90,105,5000"},  // "/" separates too
        {"D240104,1,2", "240104", "1,2"},                         // its own date
        {"d 20240104 ,1,2", "20240104", "1,2"},                   // trimmed, lower case
        {"D240104/1/2", "240104", "1,2"},
        {"D240104", "240105", "D240104"},  // no comma: an ordinary row
        {"E240104,1", "240105", "E240104,1"},
    };
    for (const Case& c : cases) {
        std::string date, data;
        ParseTextEntryRow(c.Text, "240105", date, data);
        EXPECT_EQ(date, c.Date) << c.Text;
        EXPECT_EQ(data, c.Data) << c.Text;
    }
}

TEST(TextEntryRowTest, DataMustReadAsTheSeriesNumbers) {
    struct Case {
        const char* Layout;
        const char* Data;
        TTextDataCheck Result;
        std::size_t Field;
        const char* Value;
    };
    const Case cases[] = {
        {"DSHLEK", "100,110,90,105,5000", TTextDataCheck::Ok, 0, ""},
        {"DSHLEK", " -1.5 , +2 ,.5", TTextDataCheck::Ok, 0, ""},  // blanks, signs, points
        {"DSHLEK", "100,110", TTextDataCheck::Ok, 0, ""},         // fewer fields than columns
        {"DSHLEK", "1,2,3,4,-", TTextDataCheck::Ok, 0, ""},       // no volume
        {"DTSHLEK", "09:00,1,2,3,4", TTextDataCheck::Ok, 0, ""},  // a time is no number
        {"DBSHLEK", "x,1,2,3,4,5", TTextDataCheck::Ok, 0, ""},    // a skipped column
        {"DSHLEK", "xyz,1,2", TTextDataCheck::NotANumber, 1, "xyz"},
        {"DSHLEK", "1,2,,4", TTextDataCheck::NotANumber, 3, ""},
        {"DSHLEK", "1,2,3,4e2", TTextDataCheck::NotANumber, 4, "4e2"},
        {"DSHLEK", "1,2,3,1.2.3", TTextDataCheck::NotANumber, 4, "1.2.3"},
        {"DSHLEK", "1,2,3,-", TTextDataCheck::NotANumber, 4, "-"},
        {"DSHLEK", "1,2,3,4,5,6", TTextDataCheck::TooManyFields, 5, ""},
        {"D", "1", TTextDataCheck::TooManyFields, 0, ""},
    };
    for (const Case& c : cases) {
        std::size_t field = 99;
        std::string value = "?";
        EXPECT_EQ(CheckTextEntryData(c.Layout, c.Data, field, value), c.Result) << c.Data;
        EXPECT_EQ(field, c.Field) << c.Data;
        if (c.Result == TTextDataCheck::NotANumber) EXPECT_EQ(value, c.Value) << c.Data;
    }
}

class TextDataEntryTest : public SmallFileTest {
protected:
    void WriteSeries(const std::string& name, const Lines& rows) {
        Lines lines = {name, "F:DSHLEK"};
        lines.insert(lines.end(), rows.begin(), rows.end());
        Write(SysPath(JoinPath(DirText(), name + ".csv")).filename(), JoinTextLines(lines));
    }
    Lines ReadRows(const std::string& name) {
        Lines lines;
        EXPECT_TRUE(ReadTextLines(JoinPath(DirText(), name + ".csv"), lines)) << name;
        if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);
        return lines;
    }
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scope_{&messages_};
};

TEST_F(TextDataEntryTest, RowGoesInDateOrderByTheDateLength) {
    struct Case {
        const char* What;
        Lines Rows;
        std::string Date;
        Lines Expected;
    };
    const Case cases[] = {
        {"between", {"240104,1", "240108,1"}, "240105", {"240104,1", "240105,9", "240108,1"}},
        {"replaces its date", {"240104,1", "240105,1"}, "240105", {"240104,1", "240105,9"}},
        {"at the end", {"240104,1"}, "240105", {"240104,1", "240105,9"}},
        {"first", {"240108,1"}, "240105", {"240105,9", "240108,1"}},
        {"into a series without rows", {}, "240105", {"240105,9"}},
        // An eight-digit date compares eight characters of each row.
        {"long dates", {"20240104,1", "20240108,1"}, "20240105",
         {"20240104,1", "20240105,9", "20240108,1"}},
    };
    for (const Case& c : cases) {
        WriteSeries("日経平均", c.Rows);
        EXPECT_EQ(WriteTextEntryRow(DirText(), "日経平均", c.Date, "9"), TTextEntryStatus::Written)
            << c.What;
        EXPECT_EQ(ReadRows("日経平均"), c.Expected) << c.What;
    }
}

// A date that is none, or that no row of the series can be compared with, used to vanish
// while the dialog reported success: now nothing is written and the user is told.
TEST_F(TextDataEntryTest, DatesThatFitNoRowAreRefused) {
    for (const char* date : {"2405", "24o105", "20240105"}) {
        WriteSeries("A", {"240104,1"});
        EXPECT_EQ(WriteTextEntryRow(DirText(), "A", date, "9"), TTextEntryStatus::BadDate) << date;
        EXPECT_EQ(ReadRows("A"), Lines{"240104,1"}) << date;
    }
    WriteSeries("B", {});
    EXPECT_EQ(WriteTextEntryRow(DirText(), "B", "x", "9"), TTextEntryStatus::BadDate);
    EXPECT_EQ(ReadRows("B"), Lines{});

    WriteSeries("C", {"240104,3"});
    EXPECT_FALSE(EnterTextRows(DirText(), "20240105", {{"A", "7"}, {"C", "9"}}));
    EXPECT_EQ(ReadRows("C"), Lines{"240104,3"});
    ASSERT_EQ(messages_.Texts().size(), 1u);
    EXPECT_NE(messages_.Texts()[0].find("20240105"), std::string::npos);
    EXPECT_NE(messages_.Texts()[0].find("「A.csv」"), std::string::npos);
}

// List names come from downloaded lists: none may reach outside the text folder.
TEST_F(TextDataEntryTest, NamesThatAreNoFileNameAreSkipped) {
    std::filesystem::create_directories(Dir() / "text");
    const std::string folder = DirText() + "/text";
    WriteSeries("evil", {"240104,1"});  // beside the text folder, where "../evil" points
    for (const char* name : {"../evil", "a/b", ".."}) {
        EXPECT_EQ(WriteTextEntryRow(folder, name, "240105", "9"), TTextEntryStatus::Skipped)
            << name;
    }
    EXPECT_EQ(ReadRows("evil"), Lines{"240104,1"});
    EXPECT_TRUE(EnterTextRows(folder, "240105", {{"../evil", "9"}}));
    EXPECT_EQ(ReadRows("evil"), Lines{"240104,1"});
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(TextDataEntryTest, GridRowsGoIntoTheirSeries) {
    WriteSeries("A", {"240104,1"});
    WriteSeries("B", {"240104,2"});
    WriteSeries("C", {"240104,3"});
    const std::vector<TTextEntryRow> rows = {
        {"A", "10/11/9/10/100"}, {"B", ""}, {"", "orphan"}, {"C", "D240103,5"}};
    EXPECT_TRUE(EnterTextRows(DirText(), "240105", rows));
    EXPECT_EQ(ReadRows("A"), (Lines{"240104,1", "240105,10,11,9,10,100"}));
    EXPECT_EQ(ReadRows("B"), Lines{"240104,2"});
    EXPECT_EQ(ReadRows("C"), (Lines{"240103,5", "240104,3"}));
    // Without a date nothing is written.
    EXPECT_FALSE(EnterTextRows(DirText(), "", rows));
    EXPECT_EQ(ReadRows("B"), Lines{"240104,2"});
    EXPECT_TRUE(messages_.Texts().empty());
}

// Rows that were no numbers went into the series without a word and squashed its chart:
// a bad row is named with its field and no series of the run is touched.
TEST_F(TextDataEntryTest, RowsThatAreNoNumbersAreRefusedAndNothingIsWritten) {
    WriteSeries("A", {"240104,1"});
    WriteSeries("B", {"240104,2"});
    const std::string before = Read("B.csv");
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + (i < 20 ? "," : "");
    struct Case {
        const char* Text;
        const char* Part;  // a text the message must hold
    };
    const Case cases[] = {{"xyz,1,2", "xyz"}, {twenty.c_str(), "多すぎ"}};
    for (const Case& c : cases) {
        messages_.Events.clear();
        EXPECT_FALSE(EnterTextRows(DirText(), "240105", {{"A", "7"}, {"B", c.Text}})) << c.Text;
        EXPECT_EQ(ReadRows("A"), Lines{"240104,1"}) << "a good row before it waits too";
        EXPECT_EQ(Read("B.csv"), before) << c.Text;
        ASSERT_EQ(messages_.Texts().size(), 1u) << c.Text;
        const std::string text = messages_.Texts()[0];
        EXPECT_NE(text.find("「B.csv」"), std::string::npos) << text;
        EXPECT_NE(text.find(c.Text), std::string::npos) << text;
        EXPECT_NE(text.find(c.Part), std::string::npos) << text;
    }
}

// A series that cannot be rewritten used to be lost without a word: now it stays as it
// was, the message names it and the rows below wait for the next run.
TEST_F(TextDataEntryTest, AFailureKeepsTheSeriesAndNamesIt) {
    WriteSeries("A", {"240104,1"});
    std::filesystem::create_directories(Dir() / "B.csv");  // cannot be read as a series
    WriteSeries("C", {"240104,3"});
    EXPECT_FALSE(EnterTextRows(DirText(), "240105", {{"A", "7"}, {"B", "8"}, {"C", "9"}}));
    EXPECT_EQ(ReadRows("A"), (Lines{"240104,1", "240105,7"}));
    EXPECT_TRUE(std::filesystem::is_directory(Dir() / "B.csv"));
    EXPECT_EQ(ReadRows("C"), Lines{"240104,3"});
    ASSERT_EQ(messages_.Texts().size(), 1u);
    EXPECT_NE(messages_.Texts()[0].find("「B.csv」"), std::string::npos);
    // A series that vanished is not created again.
    EXPECT_EQ(WriteTextEntryRow(DirText(), "D", "240105", "1"), TTextEntryStatus::Failed);
    EXPECT_FALSE(Exists("D.csv"));
}

// A copy of the sample program folder used to write into the folder it was copied from.
class CopiedSampleFolderTest : public RegistryFolderTest {};

TEST_F(CopiedSampleFolderTest, WritesOnlyUnderTheCopy) {
    namespace fs = std::filesystem;
    const auto saved = std::make_unique<TSettingsRec>(Settings);
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);
    const fs::path original = Root() / "original";
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(original, info, error)) << error;
    fs::remove_all(Program());
    fs::copy(original, Program(), fs::copy_options::recursive);
    setenv("QUELBA_HOME", Program().c_str(), 1);  // the fixture puts it back
    auto contents = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) EXPECT_TRUE(ReadWholeFile(e.path(), files[e.path().string()]));
        return files;
    };
    const auto before = contents(original);

    Settings = TSettingsRec{};
    ReadMainIni("");
    EXPECT_EQ(Settings.TextDir, PathText(Program()) + "/TextData");
    std::vector<std::string> list;
    ASSERT_TRUE(ReadTextLines(PathText(Program() / "TextFile.lst"), list));
    ASSERT_FALSE(list.empty());
    const std::string series = list[0].substr(0, list[0].find(','));
    EXPECT_TRUE(EnterTextRows(Settings.TextDir.Str(), "991231", {{series, "1,2,1,2,10"}}));
    EXPECT_TRUE(SaveSihyoTable());
    WriteMainIni("");

    EXPECT_EQ(contents(original), before);
    std::vector<std::string> rows;
    ASSERT_TRUE(ReadTextLines(PathText(Program() / "TextData" / (series + ".csv")), rows));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "991231,1,2,1,2,10"), rows.end());
    EXPECT_TRUE(fs::exists(Program() / "Data" / "Sihyo.txt"));
    EXPECT_TRUE(messages.Texts().empty());
    Settings = *saved;
}

}  // namespace
