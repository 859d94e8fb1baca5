/*
 * Multiplies, inverts and takes the determinant of macro arrays whose elements are rows. Cells are
 * read with MatrixNumber and stored with PutMatrixNumber, both counting from 0. The inverse and
 * the determinant first copy the input into a TWorkMatrix, which counts from 1, and eliminate
 * there in extended precision, so the input array is not altered by the elimination. The product
 * works directly on the arrays.
 */
#include "macro/extlib/matrix_builtins.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "macro/builtins_host.h"
#include "macro/chartlib/chart_builtin_family.h"
#include "macro/chartlib/macro_bar_access.h"
#include "macro/extlib/ext_builtin_args.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_variables.h"

namespace {

using Real = long double;

// The largest matrix the inverse and the determinant work on.
constexpr int32_t MaxOrder = 100;

// An n x n working matrix indexed from 1, as the elimination steps count.
class TWorkMatrix {
public:
    // Row 0 and column 0 are allocated but unused, which lets indexes start at 1. The cells start
    // as zero, and Invert relies on that for its result matrix.
    explicit TWorkMatrix(int32_t n) : FOrder(n), FCells(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1)) {}
    // Indexes are not checked. For order 3 a row takes 4 cells, so (2, 3) is cell 2 * 4 + 3 = 11.
    Real& operator()(int32_t i, int32_t j) {
        return FCells[static_cast<size_t>(i) * static_cast<size_t>(FOrder + 1) + static_cast<size_t>(j)];
    }
    // Starting at fromColumn leaves the columns to its left in place, which suits a matrix whose
    // eliminated columns are not read again.
    void SwapRows(int32_t a, int32_t b, int32_t fromColumn) {
        for (int32_t j = fromColumn; j <= FOrder; ++j) std::swap((*this)(a, j), (*this)(b, j));
    }

private:
    int32_t FOrder;
    std::vector<Real> FCells;
};

// c[i][j] := sum over k of a[i][k] * b[k][j]; c is not cleared first.
void BuiltinArMult(TBaseBiML*, TArgs* args, TValue*) {
    args->CheckArgs("VV", true);
    TVariable* a = BuiltinArg(args, 0);
    TVariable* b = BuiltinArg(args, 1);
    TVariable* c = BuiltinArg(args, 2);
    // The sizes come from the number of rows of a and the first rows of a and b; later rows are
    // not measured.
    const int32_t rows = a->ArrayCount();
    TVariable* firstColumn = b->ElementAt(0);
    const int32_t columns = firstColumn ? firstColumn->ArrayCount() : 0;
    TVariable* firstRow = a->ElementAt(0);
    const int32_t inner = firstRow ? firstRow->ArrayCount() : 0;
    if (!c) return;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            // Double holds every sum the program's 6-byte real could.
            double sum = 0;
            for (int32_t k = 0; k < inner; ++k)
                sum += static_cast<double>(static_cast<Real>(MatrixNumber(*a, i, k, "ArMult")) *
                                           MatrixNumber(*b, k, j, "ArMult"));
            if (!std::isfinite(sum)) RaiseFloatOverflow("ArMult");
            // Cells are stored as they are found. If c were also a or b, later sums would read new
            // values, and an overflow further on leaves the earlier cells written.
            PutMatrixNumber(*c, i, j, sum, "ArMult");
        }
    }
}

// Gauss-Jordan with rows scaled first and partial pivoting.
bool Invert(TWorkMatrix& m, TWorkMatrix& r, int32_t n) {
    // Divides each row by its element of largest magnitude and puts the same factor on the
    // diagonal of r, so r still ends as the inverse of the unscaled matrix. Row 1 = (2, 4) becomes
    // (0.5, 1) with r(1, 1) = 0.25. A row of practically nothing but zeros has no inverse.
    for (int32_t i = 1; i <= n; ++i) {
        int32_t p = 1;
        for (int32_t j = 2; j <= n; ++j)
            if (std::fabs(m(i, j)) > std::fabs(m(i, p))) p = j;
        if (std::fabs(m(i, p)) <= 1e-30L) return false;
        const Real s = 1 / m(i, p);
        for (int32_t j = 1; j <= n; ++j) m(i, j) *= s;
        r(i, i) = s;
    }
    for (int32_t k = 1; k < n; ++k) {
        int32_t p = k;
        for (int32_t i = k + 1; i <= n; ++i)
            if (std::fabs(m(i, k)) > std::fabs(m(p, k))) p = i;
        // After scaling, the largest magnitude in a row is about 1, so this fixed bound means the
        // same for large and small inputs. A pivot below it counts as singular.
        if (std::fabs(m(p, k)) < 1e-10L) return false;
        if (p != k) {
            // m is exchanged from column k because earlier columns are finished; r needs its whole
            // rows exchanged.
            m.SwapRows(k, p, k);
            r.SwapRows(k, p, 1);
        }
        const Real s = 1 / m(k, k);
        // The pivot itself and the cells below it are not set to 1 and 0, since no later step
        // reads them.
        for (int32_t j = k + 1; j <= n; ++j) m(k, j) *= s;
        for (int32_t j = 1; j <= n; ++j) r(k, j) *= s;
        for (int32_t row = k + 1; row <= n; ++row) {
            const Real f = m(row, k);
            for (int32_t j = k + 1; j <= n; ++j) m(row, j) -= f * m(k, j);
            for (int32_t j = 1; j <= n; ++j) r(row, j) -= f * r(k, j);
        }
    }
    // The last pivot has no rows below it, so it is tested and divided out after the loop.
    if (std::fabs(m(n, n)) < 1e-10L) return false;
    const Real s = 1 / m(n, n);
    for (int32_t j = 1; j <= n; ++j) r(n, j) *= s;
    // Works upwards, because row i subtracts multiples of the rows below it, which must already be
    // final in r.
    for (int32_t i = n - 1; i >= 1; --i) {
        for (int32_t j = 1; j <= n; ++j) {
            Real sum = 0;
            for (int32_t k = i + 1; k <= n; ++k) sum += m(i, k) * r(k, j);
            r(i, j) -= sum;
        }
    }
    return true;
}

void BuiltinArInverse(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("VV", true);
    TVariable* a = BuiltinArg(args, 0);
    TVariable* b = BuiltinArg(args, 1);
    const int32_t n = a->ArrayCount();
    // The second row's length is read without making that row.
    TVariable* second = n > 1 ? a->ElementList()->Get(1) : nullptr;
    const int32_t secondLength = second ? second->ArrayCount() : 0;
    // An empty array passes this test with 0 on both sides and is refused further down by n > 0.
    if (n != secondLength) RaiseExecError(nullptr, "逆行列の計算は正方行列のみです:MInverse関数");
    if (n > MaxOrder || secondLength > MaxOrder)
        RaiseExecError(nullptr, "要素数が" + std::to_string(MaxOrder) + "を超えています:ArInverse関数");
    TWorkMatrix m(n);
    TWorkMatrix r(n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) m(i + 1, j + 1) = MatrixNumber(*a, i, j, "ArInverse");
    bool done = n > 0 && Invert(m, r, n);
    // The result is collected and checked for finite values before b is touched, so a failed
    // inversion leaves b as it was. As a has been read in full by then, a and b may be the same
    // array.
    std::vector<double> cells;
    for (int32_t i = 1; done && i <= n; ++i)
        for (int32_t j = 1; done && j <= n; ++j) {
            const double x = static_cast<double>(r(i, j));
            done = std::isfinite(x);
            cells.push_back(x);
        }
    if (!done) RaiseExecError(nullptr, "逆行列の計算が出来ませんでした:ArInverse関数");
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            PutMatrixNumber(*b, i, j, cells[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)],
                            "ArInverse");
    result->SetNumber(0);
}

// Elimination with partial pivoting; each row exchange turns the sign.
void BuiltinArDeterm(TBaseBiML*, TArgs* args, TValue* result) {
    args->CheckArgs("V", true);
    TVariable* a = BuiltinArg(args, 0);
    const int32_t n = a->ArrayCount();
    if (n < 1 || n > MaxOrder) RaiseMacroRangeError("ArDeterm");
    TWorkMatrix m(n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) m(i + 1, j + 1) = MatrixNumber(*a, i, j, "ArDeterm");
    Real sign = 1;
    for (int32_t k = 1; k < n; ++k) {
        int32_t p = k;
        for (int32_t i = k + 1; i <= n; ++i)
            if (std::fabs(m(i, k)) > std::fabs(m(p, k))) p = i;
        if (m(p, k) != 0 && p != k) {
            m.SwapRows(k, p, k);
            sign = -sign;
        }
        // A column without a usable pivot raises an error. Only the last diagonal cell can be zero
        // without one, and then the answer is 0.
        if (m(k, k) == 0) RaiseExecError(nullptr, "行列式の計算が出来ませんでした:ArDeterm関数");
        for (int32_t row = k + 1; row <= n; ++row) {
            const Real f = m(row, k) / m(k, k);
            for (int32_t j = k; j <= n; ++j) m(row, j) -= f * m(k, j);
        }
    }
    // With rows (0, 2) and (3, 4) one exchange makes the sign -1 and the diagonal 3 and 2, giving
    // -6.
    Real product = sign;
    for (int32_t i = 1; i <= n; ++i) product *= m(i, i);
    // Zero is answered directly, which also turns a negative zero into plain 0.
    result->SetNumber(product == 0 ? 0.0 : CheckedResult(product, "ArDeterm"));
}

const TChartBuiltin MatrixBuiltins[] = {
    {"ArMult", BuiltinArMult},
    {"ArInverse", BuiltinArInverse},
    {"ArDeterm", BuiltinArDeterm},
};

}  // namespace

TBuiltinHandler FindMatrixBuiltin(const std::string& name) { return FindChartBuiltin(MatrixBuiltins, name); }
