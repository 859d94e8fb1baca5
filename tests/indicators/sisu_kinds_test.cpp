#include "indicators/sisu_kinds.h"

#include "platform/faults.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(SisuKinds, NamesLabelsAndKeysOfTheKinds) {
    struct {
        int32_t kind;
        const char* name;
        const char* label;
        const char* key;
    } const cases[] = {
        {1, "P/V･ﾚｼｵ", "PV", "PvRatio"},
        {6, "ﾓﾒﾝﾀﾑ", "ﾓﾒﾝ", "MomentumSaishu/MomentumHojo"},
        {12, "MACDｼｸﾞﾅﾙ", "MACDSig", "MACDSig"},
        {17, "DMI1(+DI/-DI/ADX)", "ADX", "DMI_PDI/DMI_MDI/DMI_Adx"},
        {19, "ｳｲﾘｱﾑ％R", "Wi%R", "WilliamsR"},
        {21, "各移動平均のﾓﾒﾝﾀﾑ(n日前比)", "ﾓﾒﾝ2", "Momentum2"},
        {23, "ユーザー定義指数１", "UserA", "UserSisuA"},
        {27, "ユーザー定義指数５", "UserE", "UserSisuE"},
        {31, "ﾋﾙﾍﾞﾙﾄ･ｵｼﾚｰﾀｰ", "ﾋﾙﾍﾞﾙﾄ", "ﾋﾙﾍﾞﾙﾄ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.name, SisuKindNames[c.kind].Str());
        EXPECT_EQ(c.label, SisuKindLabels[c.kind].Str());
        EXPECT_EQ(c.key, SisuKindKeys[c.kind].Str());
    }
    // Every kind is named, and names and keys tell the kinds apart in the dialogs.
    std::set<std::string> names, keys;
    for (int32_t k = 1; k <= SisuKindCount; ++k) {
        EXPECT_FALSE(SisuKindLabels[k].Empty()) << k;
        names.insert(SisuKindNames[k].Str());
        keys.insert(SisuKindKeys[k].Str());
    }
    EXPECT_EQ(size_t{SisuKindCount}, names.size());
    EXPECT_EQ(size_t{SisuKindCount}, keys.size());
    EXPECT_THROW(static_cast<void>(SisuKindNames[0]), ERangeError);
    EXPECT_THROW(static_cast<void>(SisuKindKeys[32]), ERangeError);
}

struct THookCall {
    int32_t slot;
    int32_t paneNo;
};
std::vector<THookCall> HookCalls;

int32_t RecordingUserPane(int32_t slot, const TSisuPaneArgs& args) {
    HookCalls.push_back({slot, args.PaneNo});
    return slot * 10;
}

int32_t FailingUserPane(int32_t, const TSisuPaneArgs&) { throw EDivByZero(); }

TEST(SisuKinds, UserKindsGoToTheUserPaneWithTheirSlot) {
    TSisuPaneArgs args;
    args.PaneNo = 4;
    SetUserSisuPaneHook(nullptr);
    EXPECT_EQ(0, CallSisuEntry(23, args));
    EXPECT_EQ(0, DispUserSisuPane(1, args));

    HookCalls.clear();
    SetUserSisuPaneHook(RecordingUserPane);
    for (int32_t kind = 23; kind <= 27; ++kind) EXPECT_EQ((kind - 22) * 10, CallSisuEntry(kind, args));
    ASSERT_EQ(5u, HookCalls.size());
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(k + 1, HookCalls[k].slot);
        EXPECT_EQ(4, HookCalls[k].paneNo);
    }
    HookCalls.clear();
    EXPECT_EQ(0, DispUserSisuPane(0, args));
    EXPECT_EQ(0, DispUserSisuPane(6, args));
    EXPECT_TRUE(HookCalls.empty());

    SetUserSisuPaneHook(FailingUserPane);
    EXPECT_EQ(0, CallSisuEntry(25, args));
    SetUserSisuPaneHook(nullptr);
}

TEST(SisuKinds, EveryKindHasAnEntryAndOtherKindsDrawNothing) {
    for (int32_t kind = 1; kind <= SisuKindCount; ++kind) {
        const bool user = kind >= FirstUserSisuKind && kind <= LastUserSisuKind;
        EXPECT_EQ(user, SisuKindEntry(kind) == nullptr) << kind;
    }
    TSisuPaneArgs args;
    for (int32_t kind : {-1, 0, 32, 1000}) {
        EXPECT_EQ(nullptr, SisuKindEntry(kind));
        EXPECT_EQ(0, CallSisuEntry(kind, args));
    }
}

}  // namespace
