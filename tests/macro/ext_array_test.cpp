// The general library's array and matrix functions run in macros: stack and queue
// operations, set operations on texts, deep copies, element types, product, inverse and
// determinant.
#include "builtins_fixture.h"
#include "ext_library_fixture.h"
#include "macro/extlib/matrix_builtins.h"

TEST(ExtArrays, StackAndQueueOperations) {
    // In the expected texts a space separates the arguments of one out(), and a comma separates
    // both array elements and successive out() calls. ArPush and ArUnshift return the new count,
    // and arguments are evaluated left to right, so a trailing a shows the changed array. Pushing
    // a onto itself adds a copy of its earlier state: [5] becomes [5,[5]], and the unshift then
    // gives [[5,[5]],5,[5]]. Reversing 100001 elements moves index 7 to 100000 - 7 = 99993.
    RunExtCases({
        {"var a; begin out(ArPush(a, 1), ArPush(a, 'x'), ArPush(a, 3, 'ignored'), a) end", "1 2 3 1,x,3"},
        {"var a; begin a[0] := 1; a[1] := 2; a[2] := 3; out(ArPop(a)); out(a); out(ArShift(a), a) end", "3,1,2,1 2"},
        {"var a; begin a[0] := 1; a[1] := 2; out(ArUnshift(a, 0), a) end", "3 0,1,2"},
        {"var a, x; begin x := ArPop(a); out('[' + x + ']', Count(a), ArShift(a) = '') end", "[] 0 1"},
        // Arrays are copied whole, in and out.
        {"var a, b, x; begin b[0] := 1; b[1] := 2; ArPush(a, b); b[0] := 9; out(a[0][0], Count(a[0])); "
         "x := ArPop(a); out(x, Count(a)) end",
         "1 2,1,2 0"},
        {"var a; begin a[0] := 5; ArPush(a, a); ArUnshift(a, a); out(Count(a), a[0][1][0], a[2][0]) end", "3 5 5"},
        {"var a; begin a[0] := 1; a[1] := 'b'; a[2] := 3; out(ArReverse(a), a) end", "3 3,b,1"},
        {"var a; begin a[3] := 4; out(ArReverse(a), a[0], Count(a)) end", "4 4 4"},
        {"var a; begin a[100000] := 5; a[7] := 6; ArReverse(a); out(a[0], a[99993], Count(a)) end", "5 6 100001"},
    });
}

TEST(ExtArrays, TextSetsAndCopies) {
    // ArAdd skips texts already present, comparing case, so 'A' joins 'a'. ArDel removes one match
    // per given text: a,b,a becomes b,a, and the absent 'z' changes nothing. Both return the
    // resulting count. ArCopy takes destination and source pairs, hence the even argument count.
    // Asking ArType for index 5 extends the array to 6 elements, while -1 yields an empty text.
    RunExtCases({
        {"var a; begin out(ArAdd(a, 'a', 'b', 'a')); out(a); out(ArAdd(a, 'A'), a) end", "2,a,b,3 a,b,A"},
        {"var a; begin a[0] := 'a'; a[1] := 'b'; a[2] := 'a'; out(ArDel(a, 'a')); out(a); out(ArDel(a, 'z', 'a'), a) end",
         "2,b,a,1 b"},
        {"var a, b; begin a[0] := 1; b := 2; ArUndef(a, b); out(Count(a), Defined(a), Defined(b)) end", "0 0 0"},
        // The destination's old elements go; the copy is deep.
        {"var a, b, i; begin a[0] := 1; a[1][0] := 2; for i := 0 to 3 do b[i] := 7; ArCopy(b, a); a[1][0] := 9; "
         "out(Count(b), b[1][0]) end",
         "2 2"},
        {"var a, b, c; begin a := 'x'; ArCopy(b, a, c) end", "実行エラー: 引数は偶数個指定して下さい:ArCopy関数"},
        {"var a; begin a[0] := 1; a[1] := 'x'; out(ArType(a, 0), ArType(a, 1), ArType(a, 5), Count(a), ArType(a, -1)) end",
         "N S  6 "},
    });
}

TEST(ExtArrays, SetOperationsOnElementTexts) {
    // Here a holds 1,2,3 and b holds 2,3,4, so the intersection is 2,3, the union 1,2,3,4 and the
    // difference 1.
    const std::string setup = "var a, b, r, i; begin a[0] := 1; a[1] := 2; a[2] := 3; b[0] := 2; b[1] := 3; b[2] := 4; ";
    // Only the first character of the operator counts, as '+x' works like '+'. Results are stored
    // as texts, hence type S. In the union over five z, the elements of a replace the first three,
    // then 4 is appended after the remaining two, and the returned 6 is the full count of r. The
    // c_str() pointers refer to temporary strings that live until this call ends, so the list must
    // not be kept for later use.
    RunExtCases({
        {(setup + "out(ArCalcOp(r, a, '*', b), r) end").c_str(), "2 2,3"},
        {(setup + "out(ArCalcOp(r, a, '+x', b), r) end").c_str(), "4 1,2,3,4"},
        {(setup + "out(ArCalcOp(r, a, '-', b), r, ArType(r, 0)) end").c_str(), "1 1 S"},
        // Intersection appends to what r holds; union and difference overwrite its first elements.
        {(setup + "r[0] := 'k'; ArCalcOp(r, a, '*', b); out(r) end").c_str(), "k,2,3"},
        {(setup + "for i := 0 to 4 do r[i] := 'z'; out(ArCalcOp(r, a, '+', b), r) end").c_str(), "6 1,2,3,z,z,4"},
        {(setup + "ArCalcOp(r, a, '/', b) end").c_str(), "実行エラー: 演算要素の指定がないか不正です:ArCalcOp関数"},
        {(setup + "ArCalcOp(r, a, '', b) end").c_str(), "実行エラー: 演算要素の指定がないか不正です:ArCalcOp関数"},
    });
}

TEST(ExtMatrices, ProductInverseAndDeterminant) {
    // The rows are 0,1,2 / 1,0,3 / 4,-3,8. Expanding along the first row gives the determinant -1
    // * (8 - 12) + 2 * (-3 - 0) = -2, and the first element of the inverse is 9 / -2 = -4.5.
    const std::string square = "var a, b, c; begin a[0, 0] := 0; a[0, 1] := 1; a[0, 2] := 2; a[1, 0] := 1; a[1, 1] := 0; "
                               "a[1, 2] := 3; a[2, 0] := 4; a[2, 1] := -3; a[2, 2] := 8; ";
    // The first product element is 1*7 + 2*9 + 3*11 = 58, and c[5] shows that ArMult leaves other
    // elements of the destination alone. Results reached by elimination are scaled and rounded to
    // hide floating-point error, so 1000000000 stands for 1. The loops to 100 inclusive make 101
    // rows, one over the limit. Swapping rows changes the sign of a determinant, which the -1 case
    // checks.
    RunExtCases({
        {"var a, b, c; begin a[0, 0] := 1; a[0, 1] := 2; a[0, 2] := 3; a[1, 0] := 4; a[1, 1] := 5; a[1, 2] := 6; "
         "b[0, 0] := 7; b[0, 1] := 8; b[1, 0] := 9; b[1, 1] := 10; b[2, 0] := 11; b[2, 1] := 12; c[5] := 'kept'; "
         "ArMult(a, b, c); out(c[0, 0], c[0, 1], c[1, 0], c[1, 1], Count(c[0]), c[5]) end",
         "58 64 139 154 2 kept"},
        {"var a, b; begin a[0, 0] := 2; a[0, 1] := 0; a[1, 0] := 0; a[1, 1] := 4; "
         "out(ArInverse(a, b), b[0, 0], b[0, 1], b[1, 0], b[1, 1]) end",
         "0 0.5 0 0 0.25"},
        // Pivoting: a zero on the diagonal; the product with the inverse is the identity.
        {(square + "ArInverse(a, b); ArMult(a, b, c); out(round(b[0, 0] * 1e9) / 1e9, "
                   "round(c[0, 0] * 1e9), round(c[0, 1] * 1e9), round(c[1, 1] * 1e9), round(c[2, 0] * 1e9), "
                   "round(c[2, 2] * 1e9)) end")
             .c_str(),
         "-4.5 1000000000 0 1000000000 0 1000000000"},
        {"var a, b; begin a[0, 0] := 1; a[0, 1] := 2; a[1, 0] := 2; a[1, 1] := 4; ArInverse(a, b) end",
         "実行エラー: 逆行列の計算が出来ませんでした:ArInverse関数"},
        {"var a, b; begin a[0, 0] := 1; a[0, 1] := 2; a[0, 2] := 3; a[1, 0] := 4; a[1, 1] := 5; a[1, 2] := 6; "
         "ArInverse(a, b) end",
         "実行エラー: 逆行列の計算は正方行列のみです:MInverse関数"},
        {"var a, b, i, j; begin for i := 0 to 100 do for j := 0 to 100 do a[i, j] := 1; ArInverse(a, b) end",
         "実行エラー: 要素数が100を超えています:ArInverse関数"},
        {"var a, b; begin ArInverse(a, b) end", "実行エラー: 逆行列の計算が出来ませんでした:ArInverse関数"},
        {"var a; begin a[0, 0] := 0; a[0, 1] := 1; a[1, 0] := 1; a[1, 1] := 0; out(ArDeterm(a)) end", "-1"},
        {"var a; begin a[0, 0] := 1; a[0, 1] := 2; a[1, 0] := 2; a[1, 1] := 4; out(ArDeterm(a)) end", "0"},
        {(square + "out(round(ArDeterm(a) * 1e6) / 1e6) end").c_str(), "-2"},
        {"var a; begin a[0, 0] := 0; a[0, 1] := 0; a[1, 0] := 0; a[1, 1] := 1; ArDeterm(a) end",
         "実行エラー: 行列式の計算が出来ませんでした:ArDeterm関数"},
        {"var a; begin ArDeterm(a) end", "実行エラー: 範囲エラー:ArDeterm"},
        // Missing elements of the square read as 0 and are made.
        {"var a; begin a[0, 0] := 3; a[1, 1] := 2; out(ArDeterm(a), Count(a[0])) end", "6 2"},
    });
}

// A one-row matrix is refused without gaining an empty second row.
TEST(ExtMatrices, InverseOfOneRowLeavesTheRowsAsTheyWere) {
    // The built-in is called directly, not from a macro, because a failed macro yields just its
    // error text and the arrays could not be inspected afterwards.
    TVarPtr a = NewVariable();
    TVarPtr b = NewVariable();
    // ElementAt creates what it is asked for, so this line builds one row holding one element.
    // Reading a second row the same way during the size check would add it to the matrix.
    a->ElementAt(0)->ElementAt(0)->SetNumber(5);
    const TCallResult call = CallBuiltin(FindMatrixBuiltin("ArInverse"), "ArInverse", {V(a.get()), V(b.get())});
    EXPECT_EQ(call.Error, "逆行列の計算は正方行列のみです:MInverse関数");
    // A count of 2 here would mean the size check had created a row. The destination must stay
    // empty too, since the call fails before any result is stored.
    EXPECT_EQ(a->ArrayCount(), 1);
    EXPECT_EQ(b->ArrayCount(), 0);
}
