/*
 * Market item texts, plus helpers that reset the hit grids and append error lines.
 */
#include "screening/kensaku_form_state.h"

// PassesKensakuSijo switches on the index, so reordering items changes which issues pass.
const char* const KensakuSijoItems[KensakuSijoItemCount] = {
    "全銘柄",       "注目銘柄(全)", "東証１，２部", "東証1部",     "東証2部",
    "大証１，２部", "明証１，２部", "ジャスダック", "マザーズ",     "ヘラクレス",
    "新興市場(ジャス,マザ,ヘラ)"};

void ResetKensakuGrids(TKensakuFormState& form) {
    for (TTextGrid* grid : {&form.BuyGrid, &form.SellGrid}) {
        // Undoes growth by an earlier scan, whose 24th hit made 25 rows.
        grid->SetRowCount(KensakuGridRows);
        grid->ClearRows(1);
        grid->Cell(0, 0) = "コード";
        grid->Cell(1, 0) = "市場";
        grid->Cell(2, 0) = "銘柄名";
        grid->Row = 0;
    }
}

void AddKensakuErrorLine(TKensakuFormState& form, const std::string& line) {
    // Separator first: "a" then "b" gives two lines without a trailing break.
    if (!form.ErrorMemo.empty()) form.ErrorMemo += '\n';
    form.ErrorMemo += line;
}
