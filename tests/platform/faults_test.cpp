/*
 * Pins the texts of the fault classes and the limits of the checked arithmetic. A helper throws, a
 * catch block asks CurrentFaultText for the text, and results just inside the limits come back as
 * plain values.
 */
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>

TEST(Faults, EachClassHasItsText) {
    EXPECT_STREQ("0で除算エラー", FaultText(TFaultClass::DivByZero));
    EXPECT_STREQ("ファイル入出力エラー", FaultText(TFaultClass::InOut));
    EXPECT_STREQ("範囲エラー", FaultText(TFaultClass::Range));
    EXPECT_STREQ("整数オーバーフロー", FaultText(TFaultClass::IntOverflow));
    EXPECT_STREQ("その外エラー", FaultText(TFaultClass::Conversion));
    EXPECT_STREQ("その外エラー", FaultText(TFaultClass::Other));
}

TEST(Faults, CatchSitesMapAnyExceptionToItsText) {
    auto textOf = [](auto thrower) -> std::string {
        try {
            thrower();
        } catch (...) {
            return CurrentFaultText();
        }
        // Reached only when nothing was thrown; the empty text matches no expectation, so a
        // missing throw fails.
        return "";
    };
    EXPECT_EQ("0で除算エラー", textOf([] { CheckedDiv(1, 0); }));
    EXPECT_EQ("0で除算エラー", textOf([] { CheckedFloatDiv(1.0, 0.0); }));
    EXPECT_EQ("整数オーバーフロー", textOf([] { CheckedAdd(INT_MAX, 1); }));
    EXPECT_EQ("整数オーバーフロー", textOf([] { CheckedMul(65536, 65536); }));
    // The quotient would be 2147483648, one above INT_MAX.
    EXPECT_EQ("整数オーバーフロー", textOf([] { CheckedDiv(INT_MIN, -1); }));
    EXPECT_EQ("範囲エラー", textOf([] { CheckedIndex(12001, 0, 12000); }));
    EXPECT_EQ("ファイル入出力エラー", textOf([] { throw EInOutError(); }));
    EXPECT_EQ("その外エラー", textOf([] { throw std::bad_alloc(); }));
}

TEST(Faults, CheckedArithmeticInRange) {
    EXPECT_EQ(INT_MAX, CheckedAdd(INT_MAX - 1, 1));
    EXPECT_EQ(INT_MIN, CheckedSub(INT_MIN + 1, 1));
    // Division truncates toward zero: -7.5 gives -7, not -8.
    EXPECT_EQ(-7, CheckedDiv(-15, 2));
    // The remainder is 0 although the matching quotient overflows, so this must not throw.
    EXPECT_EQ(0, CheckedMod(INT_MIN, -1));
    EXPECT_EQ(12000, CheckedIndex(12000, 0, 12000));
    EXPECT_THROW(CheckedNarrow(int64_t(INT_MAX) + 1), EIntOverflow);
}
