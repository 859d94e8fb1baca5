/*
 * Checks how issues are registered in a newly created pack file. Tests fill the global issue list
 * through AddIssue or write a small list file, create an empty pack with NewFile, and run
 * WriteMeigaraData on it. Slots then decodes the names, codes and markets straight from the file's
 * bytes, so what is compared is what reached the disk. Messages go to a recording handler for the
 * whole of a test, which lets a test compare their exact text or require that none was shown.
 */
#include "data/pack_registration.h"

#include "data/pack_format.h"
#include "platform/message_handler.h"
#include "small_file_fixture.h"

#include <string>
#include <vector>

namespace {

class PackRegistration : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
    }
    void AddIssue(int32_t code, int8_t market, const std::string& name) {
        // Entries count from 1, and the same n indexes both tables, so code, name and market of an
        // issue stay together.
        const int32_t n = ++MeigaraCount;
        MeigaraList->Rec[n].Code = static_cast<int16_t>(code);
        MeigaraList->Rec[n].Name = name;
        MeigaraInfo->Rec[n].Sijo = market;
    }
    // A new empty file of the kind with P issue entries, 3 day entries and one correction record.
    std::string NewFile(const std::string& name, uint8_t kind, uint16_t p) {
        const std::string path = PathText(Dir() / name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has a path
        // to return.
        EXPECT_TRUE(CreatePackFile(kind, path, p, 3, 13));
        return path;
    }
    struct TSlot {
        std::string Head;  // up to the first zero byte
        int32_t Code;
        int32_t Market;
    };
    std::vector<TSlot> Slots(const std::string& name, uint8_t kind) const {
        const std::string bytes = Read(name);
        TPackHeader h{};
        std::memcpy(&h, bytes.data(), sizeof h);
        const TPackLayout layout(h, GetDayRecSize(kind));
        std::vector<TSlot> entries;
        for (int64_t k = 1; k <= layout.NumP; ++k) {
            const auto at = [&](int64_t pos) { return static_cast<uint8_t>(bytes[static_cast<std::size_t>(pos)]); };
            const std::string head = bytes.substr(static_cast<std::size_t>(layout.BlockPos(k)), 13);
            // The code is stored low byte first: 1301 lies there as 21 and 5, and 21 + 5 * 256
            // gives 1301. The byte after it is the market.
            entries.push_back({head.substr(0, head.find('\0')),
                             at(layout.CodeEntryPos(k)) | at(layout.CodeEntryPos(k) + 1) << 8,
                             at(layout.CodeEntryPos(k) + 2)});
        }
        return entries;
    }

    TRecordingMessageHandler messages_;
    // Declared after messages_, whose address it takes, so that it is also destroyed before it.
    TScopedMessageHandler scoped_{&messages_};
};

TEST_F(PackRegistration, IndexFileKeepsTwoUnusableBlocksThenTheFirstIndexIssuesThatFit) {
    AddIssue(1301, 1, "KYOKUYO");
    for (int i = 1; i <= 5; ++i) AddIssue(10 + i, 5, "INDEX" + std::to_string(i));
    AddIssue(0, 5, "EMPTY");
    NewFile("K90", 1, 6);
    // Six entries less the two unusable ones leave four, so INDEX5 no longer fits. The market 1
    // issue and the entry with code 0 take no place.
    ASSERT_TRUE(WriteMeigaraData(1, 0, 0, PathText(Dir() / "K90"), "", 6, 3, 13));
    const std::vector<TSlot> entries = Slots("K90", 1);
    ASSERT_EQ(entries.size(), 6u);
    for (int k : {0, 1}) {
        EXPECT_EQ(entries[k].Head, "使用不可");
        EXPECT_EQ(entries[k].Code, 0);
    }
    for (int k = 2; k < 6; ++k) {
        EXPECT_EQ(entries[k].Head, "INDEX" + std::to_string(k - 1));
        EXPECT_EQ(entries[k].Code, 10 + k - 1);
        EXPECT_EQ(entries[k].Market, 5);
    }
    EXPECT_TRUE(messages_.Events.empty());
}

TEST_F(PackRegistration, OtherKindsTakeTheIssuesOfTheFilteredMarketUpToP) {
    AddIssue(1301, 1, "A");
    AddIssue(1332, 2, "B");
    AddIssue(0, 1, "FREE");
    AddIssue(1333, 1, "C");
    AddIssue(1334, 1, "D");
    struct Case {
        const char* filter;
        std::vector<int32_t> codes;
    } cases[] = {{"1", {1301, 1333, 1334}}, {" 2 ", {1332, 0, 0}}, {"", {1301, 1332, 1333}}};
    for (const Case& c : cases) {
        NewFile("Q05", 3, 3);
        // Code 0 is passed over under each filter. The blanks around " 2 " do not hinder the
        // match, and an empty filter takes both markets until the three entries are full, which
        // leaves out 1334.
        ASSERT_TRUE(WriteMeigaraData(3, 0, 0, PathText(Dir() / "Q05"), c.filter, 3, 3, 13));
        std::vector<int32_t> codes;
        for (const TSlot& s : Slots("Q05", 3)) codes.push_back(s.Code);
        EXPECT_EQ(codes, c.codes) << c.filter;
    }
}

TEST_F(PackRegistration, LongHistoryFileTakesListedCodesWithLongEnoughSourceFiles) {
    AddIssue(1301, 1, "A");
    AddIssue(1332, 2, "B");
    AddIssue(2001, 1, "C");
    // Exactly 102,400 bytes is long enough and 102,399 is not, so the two lengths pin the limit.
    const std::string big(102400, 'x');
    Write("PanData/1000/1301T.txt", big);
    Write("PanData/1000/1332O.txt", big);
    Write("PanData/2000/2001T.txt", big.substr(1));  // one byte short
    Write("PanData/3000/3001T.txt", big);            // not in the list
    NewFile("Q00", 3, 5);
    // Kind and filter are as in a plain file; the name Q00 is what brings in the source files.
    ASSERT_TRUE(WriteMeigaraData(3, 0, 0, PathText(Dir() / "Q00"), "", 5, 3, 13));
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"2銘柄のQ00ファイルが作成されました。"});
    const std::vector<TSlot> entries = Slots("Q00", 3);
    EXPECT_EQ(entries[0].Code, 1301);
    EXPECT_EQ(entries[1].Code, 1332);
    EXPECT_EQ(entries[1].Market, 2);
    EXPECT_EQ(entries[1].Head, "B");
    EXPECT_EQ(entries[2].Code, 0);
}

TEST_F(PackRegistration, UsIssuesComeFromUpacListWithoutCodes) {
    Settings.UsaDir = DirText();
    NewFile("U01", 0, 3);
    EXPECT_FALSE(WriteMeigaraData(0, 0, 0, PathText(Dir() / "U01"), "", 3, 3, 13));
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"USAフォルダーに、Upac.lstがありません。"});

    messages_.Clear();
    // The first and third fields are joined without a gap and cut at 13 bytes: "IBM" plus ten
    // letters of the name, "GE" plus eleven. The blank line takes no entry.
    Write("Upac.lst", "IBM,x,International\r\n\r\nGE,y,General Electric Co\r\n");
    ASSERT_TRUE(WriteMeigaraData(0, 0, 0, PathText(Dir() / "U01"), "", 3, 3, 13));
    const std::vector<TSlot> entries = Slots("U01", 0);
    EXPECT_EQ(entries[0].Head, "IBMInternatio");
    EXPECT_EQ(entries[1].Head, "GEGeneral Ele");
    EXPECT_EQ(entries[2].Head, "");
    for (const TSlot& s : entries) EXPECT_EQ(s.Code, 0);
    EXPECT_TRUE(messages_.Events.empty());
}

TEST_F(PackRegistration, FailuresAreShownAndGiveFalse) {
    AddIssue(1301, 1, "A");
    const std::string missing = PathText(Dir() / "Q09");
    struct Case {
        int32_t kind;
        std::string file;
        std::string message;
    } cases[] = {
        {3, missing, "QPACﾌｧｲﾙにエラーがありました。" + missing + " ﾌｧｲﾙ ?"},
        {0, missing, "UPACﾌｧｲﾙにエラーがありました。" + missing + " ﾌｧｲﾙ ?"},
        {5, missing, ""},
        // Created with fewer entries than the call names: refused before anything is written.
        {3, NewFile("Q06", 3, 2), "WriteMeigaraDataルーチンでInOutエラーがありました。"},
    };
    for (const Case& c : cases) {
        messages_.Clear();
        // Only Q06 exists, so only there can the bytes before and after the refused call be
        // compared; the call names 8 entries where the file has 2.
        const std::string before = c.file == missing ? "" : Read("Q06");
        EXPECT_FALSE(WriteMeigaraData(c.kind, 0, 0, c.file, "", 8, 3, 13)) << c.message;
        EXPECT_EQ(messages_.Texts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (!before.empty()) {
            EXPECT_EQ(Read("Q06"), before);
        }
    }
}

}  // namespace
