#pragma once
// The company record files Kigyo.Dat, Kigyo2.Dat and Kigyo3.Dat and the financial record
// file Zaimu.Dat, all in Settings.GyosekiDir. The four files share one numbering: an
// issue's record number is MeigaraInfo->Rec[i].KigyoRecNo (0 = none).
//
// The fields are laid out as the files hold them (little-endian, no padding); reserved bytes
// keep whatever the file holds.
// The files stay open between calls; MainState.KigyoDataOpen, Kigyo2DataOpen,
// Kigyo3DataOpen and ZaimuDataOpen tell which of them are in use (the data-kind switch
// stores the results of opening them there). I/O errors never reach the user: they give
// false, or clear the optional file's flag on reading.
#include "core/real6.h"
#include "platform/faults.h"
#include "state/short_string.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>

#pragma pack(push, 1)

// One fiscal period of one basis (parent-only or consolidated).
struct TKessanSlot {
    ShortString<5> Kessanki;   // period "YYMM"; empty = free slot
    int16_t Shubetu;           // 0 parent closed, 1 parent forecast, 4 consolidated closed, 5 consolidated forecast
    int32_t Uriage;            // sales, million yen
    int32_t Eigyo;             // operating profit
    int32_t Keijo;             // ordinary profit
    int32_t Rieki;             // net profit
    Real6 Hitokabueki;         // earnings per share, yen
    Real6 Haito;               // dividend per share, yen
    ShortString<6> HakkoDate;  // publication date "YYMMDD"
    int16_t Joho;              // information source
    uint8_t Reserved[8];
    int16_t Shusei;            // 1 when the figures are a revision
};

// Six periods of one basis, numbered 1 to 6 as the period chain counts them (oldest
// first; in Kigyo.Dat 1..4 are closed periods, 5 and 6 the two forecasts).
struct TKessanSlots {
    TKessanSlot Slot[6];

    TKessanSlot& operator[](int32_t k) { return Slot[CheckedIndex(k, 1, 6) - 1]; }
    const TKessanSlot& operator[](int32_t k) const { return Slot[CheckedIndex(k, 1, 6) - 1]; }
};

// A company record of Kigyo.Dat: the profile and the six newest periods of each basis.
struct TKigyoRec {
    int16_t Code;
    ShortString<12> Name;
    uint8_t Reserved1[6];
    int32_t Sihon;              // capital, million yen
    int32_t Kabu;               // shares issued, thousands
    int32_t Sisan;              // total assets, million yen
    int32_t KabunusiSihon;      // shareholders' equity, million yen
    int16_t TorihikiTani;       // trading unit, shares
    Real6 Bunkatuyoryoku;       // split capacity, times
    Real6 FudoKabuhiritu;       // free-float ratio, per cent
    int16_t SinyoKind;          // margin-kind flag bits
    int16_t SijoNo;             // listed market code
    int16_t KubunCode;          // classification code
    ShortString<6> KigyoDate;   // date of the profile "YYMMDD"
    Real6 Hitokabusisan;        // net assets per share, yen
    uint8_t Reserved2[12];
    int32_t Tjugyoin;           // employees, parent only
    int32_t Rjugyoin;           // employees, consolidated
    int32_t Shunyu;             // average annual salary, thousand yen
    uint8_t Reserved3[6];
    Real6 Nenrei;               // average age of employees
    uint8_t Reserved4[6];
    TKessanSlots Tandoku;       // parent-only periods
    TKessanSlots Renketu;       // consolidated periods
    ShortString<50> Tokushoku;  // features text
};

// A record of Kigyo2.Dat (six older parent periods) or Kigyo3.Dat (six older
// consolidated periods), slot 1 the oldest.
struct TKigyoSubRec {
    TKessanSlots Slots;
};

// A record of Zaimu.Dat.
struct TZaimuRec {
    uint8_t Bytes[4889];
};

#pragma pack(pop)

static_assert(sizeof(TKessanSlot) == 55 && std::is_trivial_v<TKessanSlot>);
static_assert(offsetof(TKessanSlot, Shubetu) == 6 && offsetof(TKessanSlot, Uriage) == 8 &&
              offsetof(TKessanSlot, Eigyo) == 12 && offsetof(TKessanSlot, Keijo) == 16 &&
              offsetof(TKessanSlot, Rieki) == 20 && offsetof(TKessanSlot, Hitokabueki) == 24 &&
              offsetof(TKessanSlot, Haito) == 30 && offsetof(TKessanSlot, HakkoDate) == 36 &&
              offsetof(TKessanSlot, Joho) == 43 && offsetof(TKessanSlot, Reserved) == 45 &&
              offsetof(TKessanSlot, Shusei) == 53);
static_assert(sizeof(TKigyoRec) == 823 && std::is_trivial_v<TKigyoRec>);
static_assert(offsetof(TKigyoRec, Name) == 2 && offsetof(TKigyoRec, Reserved1) == 15 &&
              offsetof(TKigyoRec, Sihon) == 21 && offsetof(TKigyoRec, Kabu) == 25 &&
              offsetof(TKigyoRec, Sisan) == 29 && offsetof(TKigyoRec, KabunusiSihon) == 33 &&
              offsetof(TKigyoRec, TorihikiTani) == 37 && offsetof(TKigyoRec, Bunkatuyoryoku) == 39 &&
              offsetof(TKigyoRec, FudoKabuhiritu) == 45 && offsetof(TKigyoRec, SinyoKind) == 51 &&
              offsetof(TKigyoRec, SijoNo) == 53 && offsetof(TKigyoRec, KubunCode) == 55 &&
              offsetof(TKigyoRec, KigyoDate) == 57 && offsetof(TKigyoRec, Hitokabusisan) == 64 &&
              offsetof(TKigyoRec, Reserved2) == 70 && offsetof(TKigyoRec, Tjugyoin) == 82 &&
              offsetof(TKigyoRec, Rjugyoin) == 86 && offsetof(TKigyoRec, Shunyu) == 90 &&
              offsetof(TKigyoRec, Reserved3) == 94 && offsetof(TKigyoRec, Nenrei) == 100 &&
              offsetof(TKigyoRec, Reserved4) == 106 && offsetof(TKigyoRec, Tandoku) == 112 &&
              offsetof(TKigyoRec, Renketu) == 442 && offsetof(TKigyoRec, Tokushoku) == 772);
static_assert(sizeof(TKigyoSubRec) == 330 && std::is_trivial_v<TKigyoSubRec>);
static_assert(sizeof(TZaimuRec) == 4889 && std::is_trivial_v<TZaimuRec>);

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
// As OpenKigyoFiles on the three files at the given paths (CP932), such as work copies
// that a run installs over the originals when it succeeds.
bool OpenKigyoFilesAt(const std::string& kigyo, const std::string& kigyo2, const std::string& kigyo3,
                      bool& kigyo2Open, bool& kigyo3Open);
// The path of a company file of the results folder ("Kigyo.Dat", "Kigyo2.Dat", ...).
std::string KigyoFilePath(const char* name);
void CloseKigyoFiles();
// Closes and opens Zaimu.Dat for reading and writing.
bool OpenZaimuFile();
void CloseZaimuFile();

// Reads record KigyoRecNo of Kigyo.Dat into KigyoRec while the company data is shown
// (MainState.sbDispData, Settings.GraphFlag, KigyoDataFlag or DataInChartFlag), and with
// an odd flags value the Kigyo2.Dat and Kigyo3.Dat records too (a failed read clears that
// file's open flag). KigyoIndex becomes index on success.
bool ReadKigyoData(int32_t index, int32_t flags);
// ReadKigyoData whatever the display switches, for the runs that update the records.
bool ReadKigyoRecords(int32_t index, int32_t flags);
// Record KigyoRecNo of Kigyo.Dat into rec whatever the display switches, leaving KigyoRec
// and KigyoIndex alone; false when the file is not open, the issue has no record or the
// read fails.
bool ReadKigyoRecordInto(int32_t index, TKigyoRec& rec);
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

// One lock for the four record files and the issue list's record numbers: every call above
// takes it, and a thread that writes records with buffers of its own (the earnings worker)
// holds it around each issue, so no reader ever sees a record half written or two issues'
// records mixed. Recursive: the holder may call the routines above.
std::recursive_mutex& KigyoFilesMutex();

// The number of whole records of Kigyo.Dat; 0 when it is not open.
int32_t KigyoRecordCount();
// The issue's records into the caller's buffers, leaving the shared buffers alone; false
// (buffers unchanged) when the files are not open or the issue has no record.
bool ReadIssueRecordsInto(int32_t index, TKigyoRec& kigyo, TZaimuRec& zaimu);
// Writes the caller's company record (with the code put in) and financial record at recNo;
// a record number past the end of Kigyo.Dat also gets empty older-period records, so the
// four files keep one numbering. Either buffer may be null (not written).
bool WriteIssueRecordsAt(int32_t recNo, int16_t code, const TKigyoRec* kigyo, const TZaimuRec* zaimu);
