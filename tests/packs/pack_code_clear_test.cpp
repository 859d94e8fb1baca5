/*
 * Checks the clearing of an issue code in pack files, both by direct call and through the delete
 * page's button handler. The fixture points the global settings at a temporary folder, where small
 * packs are built by patching codes into a freshly created file. The tests then read the raw bytes
 * back, because the outcome has to show in the file itself. A recording message handler captures
 * the warnings, and an install hook simulates a replacement that fails.
 */
#include "packs/pack_code_clear.h"

#include "data/pack_format.h"
#include "data/small_file_fixture.h"
#include "data/pack_install.h"
#include "packs/pending_meigara.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The texts shown, without the beeps that come before warnings.
std::vector<std::string> Texts(const TRecordingMessageHandler& m) {
    std::vector<std::string> t;
    for (const auto& e : m.Events)
        if (!e.IsBeep) t.push_back(e.Request.Text);
    return t;
}

class PackCodeClearTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        Settings.QpacDir = DirText();
        DpacFileState = TDpacFileState{};
    }
    void TearDown() override {
        // The hook is global and may hold references to a test's local variables, so it must not
        // outlive the test.
        SetPackInstallHook(nullptr);
        DpacFileState = TDpacFileState{};
        SmallFileTest::TearDown();
    }
    // A QPAC file of four slots holding the given codes (market 0).
    void MakePack(const std::string& name, const std::vector<int>& codes) {
        const std::string path = (Dir() / name).string();
        ASSERT_TRUE(CreatePackFile(3, path, 4, 2, 13));
        std::string bytes = Read(name);
        const TPackLayout layout(4, 2, 13, GetDayRecSize(3));
        // Slots count from 1 while the vector counts from 0, and at most four codes fit. A code is
        // stored low byte first: 7203 is 0x1C23 and becomes 0x23, 0x1C.
        for (std::size_t k = 0; k < codes.size(); ++k) {
            bytes[layout.CodeEntryPos(k + 1)] = static_cast<char>(codes[k] & 0xFF);
            bytes[layout.CodeEntryPos(k + 1) + 1] = static_cast<char>(codes[k] >> 8);
        }
        Write(name, bytes);
    }
    int CodeAt(const std::string& name, int k) {
        const std::string bytes = Read(name);
        const TPackLayout layout(4, 2, 13, GetDayRecSize(3));
        // Read as unsigned bytes, since a plain char may be signed and a low byte of 0x80 or more
        // would spoil the result.
        const auto* e = reinterpret_cast<const uint8_t*>(bytes.data() + layout.CodeEntryPos(k));
        return e[0] | (e[1] << 8);
    }
};

// 7203 sits in slots 2 and 3, and one call may empty slot 2 only. A code or a file that is not
// found gives false without a message.
TEST_F(PackCodeClearTest, ClearsTheFirstSlotOnlyAndReplacesTheFileWhole) {
    MakePack("Q03", {1301, 7203, 7203, 6758});
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_TRUE(ClearPackCode(3, 7203));
    EXPECT_EQ(CodeAt("Q03", 2), 0);
    EXPECT_EQ(CodeAt("Q03", 3), 7203);
    EXPECT_EQ(CodeAt("Q03", 1), 1301);
    EXPECT_FALSE(Exists("Qpac.Tmp"));
    EXPECT_FALSE(ClearPackCode(3, 9999));  // not there: nothing written
    EXPECT_FALSE(ClearPackCode(4, 1301));  // no such file
    EXPECT_TRUE(Texts(messages).empty());
}

TEST_F(PackCodeClearTest, AFailedInstallLeavesThePackAsItWas) {
    MakePack("Q03", {1301, 7203});
    const std::string before = Read("Q03");
    bool called = false;
    // Returning false makes the install fail. The flag also proves that the temporary file had
    // been written before the pack was to be replaced.
    SetPackInstallHook([&](const std::string& tmp, const std::string&) {
        called = std::filesystem::exists(tmp);
        return false;
    });
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_FALSE(ClearPackCode(3, 7203));
    EXPECT_TRUE(called);
    EXPECT_EQ(Read("Q03"), before);
    EXPECT_FALSE(Exists("Qpac.Tmp"));
    EXPECT_EQ(Texts(messages).size(), 1u);
}

TEST_F(PackCodeClearTest, AHeaderPromisingMoreThanTheFileHoldsIsRefused) {
    MakePack("Q01", {1301});
    std::string bytes = Read("Q01");
    // The header now claims 9000 slots while the file still has the size for four.
    const uint16_t p = 9000;
    std::memcpy(bytes.data(), &p, 2);
    Write("Q01", bytes);
    // The length is passed explicitly because the text contains zero bytes, at which a plain
    // literal would end.
    Write("Q02", std::string("\x04\x00\x02\x00", 4));  // header cut short
    for (int n : {1, 2}) {
        TRecordingMessageHandler messages;
        TScopedMessageHandler scoped(&messages);
        const std::string name = "Q0" + std::to_string(n);
        const std::string was = Read(name);
        EXPECT_FALSE(ClearPackCode(n, 1301));
        ASSERT_EQ(Texts(messages).size(), 1u);
        EXPECT_EQ(Texts(messages)[0], "読み取りﾌｧｲﾙにｴﾗｰがあります。");
        EXPECT_EQ(Read(name), was);
    }
}

TEST_F(PackCodeClearTest, DeletePageRanges) {
    MakePack("Q01", {7203});
    MakePack("Q02", {7203});
    MakePack("Q03", {7203});
    Settings.QpacDayFile = "Q01-Q03";
    struct Case { std::string range; std::vector<int> cleared; bool message; };
    // The cases share the same three files, so their order matters: "Q 02" empties Q02, which
    // leaves Q01 and Q03 for the empty range at the end. A reversed range is passed over silently,
    // while a missing or zero number brings the message.
    const Case cases[] = {
        {"Q05-Q03", {}, false},
        {"Q00", {}, true},
        {"Q", {}, true},
        {"Q 02", {2}, false},
        {"", {1, 3}, false},  // Q01 to the last file of the list
    };
    for (const Case& c : cases) {
        TRecordingMessageHandler messages;
        TScopedMessageHandler scoped(&messages);
        DpacFileState.DeleteQpacNo = c.range;
        DpacFileState.DeleteMeigaraCode = "7203";
        DeleteOKBtnClick();
        EXPECT_EQ(Texts(messages).size(), c.message ? 1u : 0u) << c.range;
        if (c.message) {
            EXPECT_EQ(Texts(messages)[0],
                      "Qpacファイルの指定に誤りがあります(ex. Q22 or Q01-Q22)");
        }
        for (int n : c.cleared) EXPECT_EQ(CodeAt("Q0" + std::to_string(n), 1), 0) << c.range;
    }
    // The last case left the field empty, and the handler filled it with the range from
    // Settings.QpacDayFile.
    EXPECT_EQ(DpacFileState.DeleteQpacNo, "Q01-Q03");
}

}  // namespace
