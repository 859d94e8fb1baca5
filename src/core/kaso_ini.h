#pragma once
// "Kaso.ini" in the program folder: the virtual trade's state and records.
//
// Section "ﾄﾚｰﾄﾞ条件": nowcode, nowdno, tesuryo (default 3000) and dispdata (the check of
// MainState.mnKasoDispData). Section "ﾄﾚｰﾄﾞﾃﾞｰﾀ": data1 .. data99, one record each as the
// comma list BuyDate, SellDate, BuyPrice, SellPrice, Code, BuyKind, SellKind, StartDno,
// EndDno, AshiCode, Shares. Only records in use (Code not 0) are written.
#include <string>

constexpr int32_t DefaultKasoTesuryo = 3000;

std::string KasoIniFileName();

// Reads the file into KasoTradeState and the menu check; a missing key gives its default,
// a missing record an empty one, a missing field an empty text or 0. Failures are
// swallowed.
void ReadKasoIni();
// Sets KasoTradeState.Written and writes the state and the records in use. Failures are
// swallowed; the file is replaced whole or left as it was.
void WriteKasoIni();
// Erases the stored records (section "ﾄﾚｰﾄﾞﾃﾞｰﾀ") from the file, so that records cleared in
// memory do not come back from it. Failures are swallowed as in WriteKasoIni.
void EraseKasoTradeRecords();
