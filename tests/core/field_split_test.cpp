/*
 * Checks how separated text is cut into a table of fields counted from 1, turned into floats, or
 * taken apart one comma field at a time. A table or float array is reused from call to call within
 * a test, so leftovers of an earlier call would show. The limits are tried as well: 100 fields, 50
 * numbers and 255 bytes a field.
 */
#include "core/field_split.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// Fields(3) gives "f1,f2,f3", with no separator at the end.
std::string Fields(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) text += (k > 1 ? "," : "") + ("f" + std::to_string(k));
    return text;
}
}  // namespace

TEST(SplitFields, CountsFieldsAndTrimsAllButTheFirstFieldsLead) {
    auto t = std::make_unique<TFieldTable>();
    EXPECT_EQ(0, SplitFields(',', "", *t));
    EXPECT_EQ("", (*t)[1]);

    // A separator at the end opens no further field, while an empty field between two separators
    // counts.
    EXPECT_EQ(2, SplitFields(',', "a,b,", *t));
    EXPECT_EQ("a", (*t)[1]);
    EXPECT_EQ("b", (*t)[2]);

    EXPECT_EQ(3, SplitFields(',', "a,,b", *t));
    EXPECT_EQ("", (*t)[2]);
    EXPECT_EQ("b", (*t)[3]);

    EXPECT_EQ(2, SplitFields(',', " a , b ,", *t));
    EXPECT_EQ(" a ", (*t)[1]);
    EXPECT_EQ("b ", (*t)[2]);

    // The last field has no separator after it and loses its trailing blanks too, unlike "b "
    // above.
    EXPECT_EQ(2, SplitFields('\t', "x\t  y  ", *t));
    EXPECT_EQ("y", (*t)[2]);

    // 表 is 95 5C: its second byte is no separator.
    EXPECT_EQ(2, SplitFields('\\', "表\\x", *t));
    EXPECT_EQ("表", (*t)[1]);
}

TEST(SplitFields, KeepsAtMost100FieldsOf255BytesAndClearsTheTable) {
    auto t = std::make_unique<TFieldTable>();
    EXPECT_EQ(100, SplitFields(',', Fields(120), *t));
    EXPECT_EQ("f100", (*t)[100]);
    EXPECT_EQ(100, SplitFields(',', Fields(100), *t));
    EXPECT_EQ(100, SplitFields(',', Fields(100) + ",", *t));
    EXPECT_EQ(100, SplitFields(',', Fields(101), *t));
    EXPECT_EQ(99, SplitFields(',', Fields(99), *t));
    EXPECT_EQ("", (*t)[100]);  // cleared from the call before
    EXPECT_EQ("", (*t)[0]);

    // The bytes past 255 are dropped and do not run over into field 2.
    EXPECT_EQ(2, SplitFields(',', std::string(300, 'x') + ",y", *t));
    EXPECT_EQ(std::string(255, 'x'), (*t)[1]);
    EXPECT_EQ(1, SplitFields(',', std::string(300, 'z'), *t));
    EXPECT_EQ(std::string(255, 'z'), (*t)[1]);

    EXPECT_THROW((*t)[101], ERangeError);
    EXPECT_THROW((*t)[-1], ERangeError);
}

TEST(SplitToFloats, ReadsUpTo50NumbersAndClearsTheRest) {
    TFloatFields v;
    SplitToFloats(',', "9,9,9,9,9,9,9", v);
    // Empty and unreadable fields give 0 but keep their place, so -3 still lands in slot 5.
    SplitToFloats(',', "1, 2.5,,abc,-3", v);
    const float want[] = {1, 2.5f, 0, 0, -3, 0};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(want[k - 1], v[k]) << k;
    EXPECT_EQ(0.0f, v[50]);

    std::string many;
    for (int k = 1; k <= 60; ++k) many += std::to_string(k) + ";";
    SplitToFloats(';', many, v);
    EXPECT_EQ(1.0f, v[1]);
    EXPECT_EQ(50.0f, v[50]);
    EXPECT_THROW(v[51], ERangeError);
    EXPECT_THROW(v[0], ERangeError);

    SplitToFloats(',', "", v);
    EXPECT_EQ(0.0f, v[1]);
}

TEST(CutCommaField, TakesTheFirstFieldOffTheText) {
    std::string s = "  a , b , c";
    EXPECT_EQ("a", CutCommaField(s));
    EXPECT_EQ("b , c", s);
    EXPECT_EQ("b", CutCommaField(s));
    EXPECT_EQ("c", CutCommaField(s));
    EXPECT_EQ("", s);
    EXPECT_EQ("", CutCommaField(s));
    EXPECT_EQ("", s);

    s = ",x ";
    EXPECT_EQ("", CutCommaField(s));
    EXPECT_EQ("x ", s);  // only the comma goes

    s = " abc ";
    EXPECT_EQ("abc", CutCommaField(s));
    EXPECT_EQ("", s);

    // An over-long first field takes the rest of the text with it, ",r" included.
    s = std::string(300, 'q') + ",r";
    EXPECT_EQ(std::string(255, 'q'), CutCommaField(s));
    EXPECT_EQ("", s);
}
