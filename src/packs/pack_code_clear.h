#pragma once
// The page that clears an old issue code from the code tables of a range of QPAC files.
#include <cstdint>

// Clears the first code-table entry of "Q" + two-digit n (QPAC folder) holding code; the
// file is replaced whole. Nothing happens when the file does not exist. False on a fault
// (shown) or when the code was not found.
bool ClearPackCode(int32_t n, int32_t code);

// "実行" of the delete page: DpacFileState.DeleteQpacNo ("Q22" or "Q01-Q22"; empty = Q01 to
// the last file of the QPAC pack list) and DeleteMeigaraCode.
void DeleteOKBtnClick();
