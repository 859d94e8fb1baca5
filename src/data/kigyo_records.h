#pragma once
// The company record files Kigyo.Dat, Kigyo2.Dat and Kigyo3.Dat and the financial record
// file Zaimu.Dat, all in Settings.GyosekiDir. The four files share one numbering: an
// issue's record number is MeigaraInfo->Rec[i].KigyoRecNo (0 = none).
//
// The records are carried whole here; the company data tools give their fields meaning.
// The files stay open between calls; MainState.KigyoDataOpen, Kigyo2DataOpen,
// Kigyo3DataOpen and ZaimuDataOpen tell which of them are in use (the data-kind switch
// stores the results of opening them there). I/O errors never reach the user: they give
// false, or clear the optional file's flag on reading.
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)

// A company record of Kigyo.Dat. The issue code leads it (signed 16-bit); the trading
// unit is the signed 16-bit value at byte 37.
struct TKigyoRec {
    uint8_t Bytes[823];
};

// A record of Kigyo2.Dat or Kigyo3.Dat.
struct TKigyoSubRec {
    uint8_t Bytes[330];
};

// A record of Zaimu.Dat.
struct TZaimuRec {
    uint8_t Bytes[4889];
};

#pragma pack(pop)

static_assert(sizeof(TKigyoRec) == 823 && std::is_trivial_v<TKigyoRec>);
static_assert(sizeof(TKigyoSubRec) == 330 && std::is_trivial_v<TKigyoSubRec>);
static_assert(sizeof(TZaimuRec) == 4889 && std::is_trivial_v<TZaimuRec>);

constexpr int32_t KigyoRecUnitOffset = 37;

int16_t KigyoRecCode(const TKigyoRec& rec);
void SetKigyoRecCode(TKigyoRec& rec, int16_t code);
// The trading unit by which volumes of the issue are divided.
int16_t KigyoRecTradingUnit(const TKigyoRec& rec);
void SetKigyoRecTradingUnit(TKigyoRec& rec, int16_t unit);

// Buffers of the issue's records.
extern TKigyoRec KigyoRec;
extern TKigyoSubRec Kigyo2Rec;
extern TKigyoSubRec Kigyo3Rec;
extern TZaimuRec ZaimuRec;
// The issue whose company record is in KigyoRec; 0 = none.
extern int32_t KigyoIndex;

// Closes the three company files, then opens Kigyo.Dat for reading and writing; false
// when it cannot be opened (and then the other two stay closed). Kigyo2.Dat is opened, or
// created empty when missing; Kigyo3.Dat is opened, or when missing created with as many
// all-zero records as Kigyo2.Dat has. kigyo2Open and kigyo3Open tell the outcomes.
bool OpenKigyoFiles(bool& kigyo2Open, bool& kigyo3Open);
void CloseKigyoFiles();
// Closes and opens Zaimu.Dat for reading and writing.
bool OpenZaimuFile();
void CloseZaimuFile();

// Reads record KigyoRecNo of Kigyo.Dat into KigyoRec while the company data is shown
// (MainState.sbDispData, Settings.GraphFlag, KigyoDataFlag or DataInChartFlag), and with
// an odd flags value the Kigyo2.Dat and Kigyo3.Dat records too (a failed read clears that
// file's open flag). KigyoIndex becomes index on success.
bool ReadKigyoData(int32_t index, int32_t flags);
// The trading unit in the issue's Kigyo.Dat record, read without touching KigyoRec; 0
// when the file is not open or the issue has no record.
int16_t ReadIssueTradingUnit(int32_t index);
// Clears ZaimuRec and reads the issue's Zaimu.Dat record (a failed read leaves it clear);
// false when the issue has no record in the file.
bool ReadZaimuData(int32_t index);

// Writes KigyoRec (with the issue's code put in) and the open sub-records at the issue's
// record. An issue without a record asks first and, on OK, gets a new one at the end of
// Kigyo.Dat, with an all-zero record at the same number of Zaimu.Dat. The result tells
// whether the Kigyo.Dat write succeeded.
bool WriteKigyoData(int32_t index);
// Writes ZaimuRec at the issue's record.
bool WriteZaimuData(int32_t index);
// Gives the issue a new record at the end of Kigyo.Dat and writes cleared buffers there
// (and at the same number of the open sub-files).
bool AddKigyoRecord(int32_t index);
// Appends an empty Kigyo.Dat record carrying the code (and empty records at the same
// number of the open sub-files) without touching the buffers; returns its number, 0 when
// it could not be written.
int32_t AppendEmptyKigyoRecord(int16_t code);
