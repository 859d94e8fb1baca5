/*
 * Checks how MakePackFile turns the text fields of a page into an empty pack file or refuses them.
 * Run fills the page, makes the call and returns the keepOpen flag: true after a refusal, so that
 * the input can be corrected, false after success or Cancel. The fixture supplies the free disk
 * space and the answers to the questions, so a test sets both before it calls Run.
 */
#include "packs/make_pack_file.h"

#include "data/small_file_fixture.h"
#include "platform/message_handler.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty vector, so
// the tests check the size before they index.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MakePackFileTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 1;
        page.MakeDrive = DirText();
        // The query reads the free member when it is called, so a test can change the value
        // between runs. It captures this fixture, which is why TearDown removes it.
        SetFreeSpaceQuery([this](const std::string& folder) {
            askedFolder = folder;
            return free;
        });
    }
    void TearDown() override {
        SetFreeSpaceQuery(nullptr);
        SmallFileTest::TearDown();
    }
    // The first letter of the name selects the kind of pack, but the global data kind must be back
    // at 1 after each run, including refused and cancelled ones. MakeDrive is not set here.
    bool Run(const std::string& name, const std::string& p, const std::string& q,
             const std::string& w) {
        page.MakeFname = name;
        page.MakeNumP = p;
        page.MakeNumQ = q;
        page.MakeNumW = w;
        bool keepOpen = false;
        MakePackFile(page, keepOpen);
        EXPECT_EQ(Settings.DataKind, 1) << "data kind restored";
        return keepOpen;
    }

    TMakePackPage page;
    std::uintmax_t free = 1u << 30;
    std::string askedFolder;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};
};

TEST_F(MakePackFileTest, SmallQpacFileHasTheExactLayoutAndEndMessage) {
    EXPECT_FALSE(Run("q02", "2", "3", "13"));
    const auto bytes = ReadAll(Dir() / "q02");
    // 36 bytes stand before the blocks: 6 header, 9 dates, 6 codes and 15 more. Two blocks of 13 +
    // 3 x 14 = 55 bytes bring the file to 146.
    ASSERT_EQ(bytes.size(), 146u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<uint8_t>{0x02, 0x00, 0x03, 0x00, 0x0D, 0x00}));
    // Byte 21 follows the header, the dates and the codes (6 + 9 + 6); the block head size of 13
    // is stored there again as a word.
    EXPECT_EQ(bytes[21], 0x0D);
    EXPECT_EQ(bytes[22], 0x00);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().front(), "QPACﾌｧｲﾙを作成します。　いいですか ? ");
    EXPECT_EQ(messages.Texts().back(), "QPACﾌｧｲﾙの作成が終了しました。\r\n再起動後有効になります。");
    EXPECT_EQ(page.MakePrompt, "QPAC銘柄ﾃﾞｰﾀを書込中...");
    EXPECT_EQ(askedFolder, DirText()) << "space of the target folder, not the current one";
}

TEST_F(MakePackFileTest, DpacFileKeepsAZeroCodeTableAndEndsSilently) {
    EXPECT_FALSE(Run("d05", "2", "3", "13"));
    const auto bytes = ReadAll(Dir() / "d05");
    ASSERT_EQ(bytes.size(), PackFileSize(5, 2, 3, 13));
    // Same layout as a QPAC file but with day records of 9 bytes instead of 14, so a block has 40
    // bytes and the file 116.
    EXPECT_EQ(bytes.size(), 9u + 6 + 6 + 2 + 13 + 2 * (9 * 3 + 13));
    // The code table starts after 6 + 9 bytes and has two entries of three bytes.
    for (std::size_t i = 15; i < 21; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"DPACﾌｧｲﾙを作成します。　いいですか ? "});
}

TEST_F(MakePackFileTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string Name, P, Q, W, Folder, Message;
    };
    const std::string folder = DirText();
    const std::vector<Case> cases = {
        {"K05", "2", "3", "13", folder, "作成ファイル名に誤りがあります。"},
        {"", "2", "3", "13", folder, "作成ファイル名に誤りがあります。"},
        {" Q05", "2", "3", "13", folder, "作成ファイル名に誤りがあります。"},
        {"5Q", "2", "3", "13", folder, "作成ファイル名に誤りがあります。"},
        {"Q05", "2", "3", "13", "   ", "ドライブ・ファイル名がありません。"},
        {"Q05", "0", "3", "13", folder, "ゼロのデータがあります"},
        {"Q05", "2", "3", "", folder, "ゼロのデータがあります"},
        {"Q05", "8001", "3", "13", folder, "最大銘柄数、ﾃﾞｰﾀ数を越えています。"},
        {"Q05", "2", "12001", "13", folder, "最大銘柄数、ﾃﾞｰﾀ数を越えています。"},
    };
    // A single message per case shows that the refusal comes before the question whether to create
    // the file. An empty number counts as zero.
    for (const auto& c : cases) {
        messages.Clear();
        page.MakeDrive = c.Folder;
        EXPECT_TRUE(Run(c.Name, c.P, c.Q, c.W)) << c.Name;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.Message}) << c.Name << c.P << c.Q;
    }
    EXPECT_FALSE(std::filesystem::exists(Dir() / "Q05"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "K05"));
}

TEST_F(MakePackFileTest, LimitsPassAndShortSpaceIsRefused) {
    // The largest sizes pass the limit check and reach the space check.
    free = 0;
    EXPECT_TRUE(Run("Q05", "8000", "12000", "13"));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind("ﾄﾞﾗｲﾌﾞの容量が足りません。\r\nﾌｧｲﾙｻｲｽﾞ=", 0), 0u);

    const auto size = PackFileSize(3, 2, 3, 13);
    // The file needs 10000 bytes of space beyond its own size. With 146 + 9999 = 10145 bytes free
    // it is refused, and one byte more is enough. The message rounds these sizes to 0K and 10K.
    free = size + 9999;
    messages.Clear();
    EXPECT_TRUE(Run("Q05", "2", "3", "13"));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"ﾄﾞﾗｲﾌﾞの容量が足りません。\r\nﾌｧｲﾙｻｲｽﾞ=0Kﾊﾞｲﾄ\r\nﾄﾞﾗｲﾌﾞ容量=10Kﾊﾞｲﾄ"});
    EXPECT_FALSE(std::filesystem::exists(Dir() / "Q05"));

    free = size + 10000;
    messages.Clear();
    EXPECT_FALSE(Run("Q05", "2", "3", "13"));
    EXPECT_TRUE(std::filesystem::exists(Dir() / "Q05"));
}

TEST_F(MakePackFileTest, CancelLeavesAnExistingFileAndClosesTheWindow) {
    { std::ofstream(Dir() / "Q07", std::ios::binary) << "keep"; }
    // Cancel at the question about the existing file ends the run before the question about
    // creating one. The window closes although nothing was written.
    messages.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(Run("Q07", "2", "3", "13"));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"同名のﾌｧｲﾙがあります。削除していいですか ? "});
    EXPECT_EQ(ReadAll(Dir() / "Q07"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));

    messages.Clear();
    // Here no file of that name exists, so Cancel answers the question about creating it.
    messages.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(Run("u01", "2", "3", "13"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "u01"));
}

}  // namespace
