/*
 * Keeps four record files open and moves whole records between them, the shared buffers and
 * buffers the caller passes in. Reads and writes by issue take the recursive lock, check the open
 * flag and the index, and find the record number in MeigaraInfo. The open routines only report
 * their outcome: the caller must set the MainState flags before reads and writes work. New numbers
 * follow from the length of Kigyo.Dat, and the other files are written at the same number to stay
 * in step.
 */
#include "data/kigyo_records.h"

#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/record_files.h"
#include "state/main_state.h"
#include "platform/message_handler.h"

#include <cstring>
#include <limits>
#include <string>

TKigyoRec KigyoRec;
TKigyoSubRec Kigyo2Rec;
TKigyoSubRec Kigyo3Rec;
TZaimuRec ZaimuRec;
int32_t KigyoIndex = 0;

namespace {

TRecordFile KigyoFile(sizeof(TKigyoRec));
TRecordFile Kigyo2File(sizeof(TKigyoSubRec));
TRecordFile Kigyo3File(sizeof(TKigyoSubRec));
TRecordFile ZaimuFile(sizeof(TZaimuRec));

std::string GyosekiFile(const char* name) { return JoinPath(Settings.GyosekiDir.Str(), name); }

using TFilesLock = std::lock_guard<std::recursive_mutex>;

bool IsIssueIndex(int32_t index) { return index >= 1 && index <= MaxMeigaraCount; }

// Both conditions are needed: a file can still be open after its flag was cleared, and the flag
// alone does not prove that an open file stands behind it.
bool KigyoUsable() { return MainState.KigyoDataOpen && KigyoFile.IsOpen(); }
bool Kigyo2Usable() { return MainState.Kigyo2DataOpen && Kigyo2File.IsOpen(); }
bool Kigyo3Usable() { return MainState.Kigyo3DataOpen && Kigyo3File.IsOpen(); }
bool ZaimuUsable() { return MainState.ZaimuDataOpen && ZaimuFile.IsOpen(); }

bool ShowsCompanyData() {
    return MainState.sbDispData || Settings.GraphFlag || Settings.KigyoDataFlag ||
           Settings.DataInChartFlag;
}

// The number after the last whole record of Kigyo.Dat; 0 when it cannot be given.
int32_t NextKigyoRecNo() {
    const int64_t count = KigyoFile.RecordCount();
    // A count of 2147483646 still gives 2147483647; one more would not fit in int32_t, so it gives
    // 0.
    if (count < 0 || count >= std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(count + 1);
}

// Reads an optional sub-record; a failure clears the file's open flag.
void ReadSubRecord(TRecordFile& file, int32_t recNo, TKigyoSubRec& rec, bool& openFlag) {
    if (!openFlag || !file.IsOpen()) return;
    // Clearing the flag also stops WriteSubRecords and the other writers from using this file
    // until the flag is set again.
    if (file.ReadRecord(recNo, &rec) != TRecordReadResult::Ok) openFlag = false;
}

// The results are dropped, so callers report the Kigyo.Dat write alone. The buffers go out as they
// stand and must belong to the same issue as KigyoRec.
void WriteSubRecords(int32_t recNo) {
    if (Kigyo2Usable()) Kigyo2File.WriteRecord(recNo, &Kigyo2Rec);
    if (Kigyo3Usable()) Kigyo3File.WriteRecord(recNo, &Kigyo3Rec);
}

}  // namespace

int16_t KigyoRecCode(const TKigyoRec& rec) { return rec.Code; }

void SetKigyoRecCode(TKigyoRec& rec, int16_t code) { rec.Code = code; }

int16_t KigyoRecTradingUnit(const TKigyoRec& rec) { return rec.TorihikiTani; }

void SetKigyoRecTradingUnit(TKigyoRec& rec, int16_t unit) { rec.TorihikiTani = unit; }

std::string KigyoFilePath(const char* name) { return GyosekiFile(name); }

bool OpenKigyoFiles(bool& kigyo2Open, bool& kigyo3Open) {
    return OpenKigyoFilesAt(GyosekiFile("Kigyo.Dat"), GyosekiFile("Kigyo2.Dat"), GyosekiFile("Kigyo3.Dat"),
                            kigyo2Open, kigyo3Open);
}

bool OpenKigyoFilesAt(const std::string& kigyo, const std::string& kigyo2, const std::string& kigyo3Path,
                      bool& kigyo2Open, bool& kigyo3Open) {
    const TFilesLock lock(KigyoFilesMutex());
    CloseKigyoFiles();
    kigyo2Open = false;
    kigyo3Open = false;
    // Kigyo.Dat is the one required file: without it neither of the others is opened or created,
    // while their own failures show only in the two out flags.
    if (!KigyoFile.Open(kigyo, true)) return false;

    kigyo2Open = Kigyo2File.OpenOrCreate(kigyo2);

    if (!RecordFileExists(kigyo3Path)) {
        // A new third file gets one empty record per record of the second, so the shared
        // numbering reaches it too.
        const int64_t count = kigyo2Open ? Kigyo2File.RecordCount() : 0;
        // With 1000 records in the second file this makes 1000 times 330 = 330000 zero bytes; a
        // second file that did not open gives an empty one.
        CreateZeroRecordFile(kigyo3Path, sizeof(TKigyoSubRec), count > 0 ? count : 0);
    }
    kigyo3Open = Kigyo3File.Open(kigyo3Path, true);
    return true;
}

void CloseKigyoFiles() {
    const TFilesLock lock(KigyoFilesMutex());
    KigyoFile.Close();
    Kigyo2File.Close();
    Kigyo3File.Close();
}

bool OpenZaimuFile() {
    const TFilesLock lock(KigyoFilesMutex());
    CloseZaimuFile();
    return ZaimuFile.Open(GyosekiFile("Zaimu.Dat"), true);
}

void CloseZaimuFile() {
    const TFilesLock lock(KigyoFilesMutex());
    ZaimuFile.Close();
}

bool ReadKigyoData(int32_t index, int32_t flags) {
    return ShowsCompanyData() && ReadKigyoRecords(index, flags);
}

bool ReadKigyoRecords(int32_t index, int32_t flags) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!KigyoUsable() || !IsIssueIndex(index)) return false;
    const int32_t recNo = MeigaraInfo->Rec[index].KigyoRecNo;
    if (recNo <= 0) return false;
    if (KigyoFile.ReadRecord(recNo, &KigyoRec) != TRecordReadResult::Ok) return false;
    // Comparing with 0 also accepts negative odd values, as -1 % 2 is -1. With an even value the
    // two sub-buffers keep whatever an earlier call left in them.
    if (flags % 2 != 0) {
        ReadSubRecord(Kigyo2File, recNo, Kigyo2Rec, MainState.Kigyo2DataOpen);
        ReadSubRecord(Kigyo3File, recNo, Kigyo3Rec, MainState.Kigyo3DataOpen);
    }
    KigyoIndex = index;
    return true;
}

bool ReadKigyoRecordInto(int32_t index, TKigyoRec& rec) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!KigyoUsable() || !IsIssueIndex(index)) return false;
    const int32_t recNo = MeigaraInfo->Rec[index].KigyoRecNo;
    return recNo > 0 && KigyoFile.ReadRecord(recNo, &rec) == TRecordReadResult::Ok;
}

int16_t ReadIssueTradingUnit(int32_t index) {
    // Needs no initial value, as the unit is taken only after a successful read. Callers must
    // catch a result of 0 before dividing by it.
    TKigyoRec rec;
    return ReadKigyoRecordInto(index, rec) ? KigyoRecTradingUnit(rec) : 0;
}

bool ReadZaimuData(int32_t index) {
    const TFilesLock lock(KigyoFilesMutex());
    // Cleared before the checks, so that a false return also leaves zeros and not the previous
    // issue's figures.
    std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
    if (!ZaimuUsable() || !IsIssueIndex(index)) return false;
    const int32_t recNo = MeigaraInfo->Rec[index].KigyoRecNo;
    const int64_t count = ZaimuFile.RecordCount();
    if (recNo < 1 || recNo > count) return false;
    ZaimuFile.ReadRecord(recNo, &ZaimuRec);  // a failed read leaves the buffer clear
    return true;
}

bool WriteKigyoData(int32_t index) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!KigyoUsable() || !IsIssueIndex(index)) return false;
    TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    const bool isNew = info.KigyoRecNo <= 0;
    if (isNew) {
        if (!AskOkCancel("この銘柄の企業データが指定がありません。\r\n新規に作成・追加しますか？")) return false;
        // With 120 records in Kigyo.Dat the issue gets number 121. On 0 it stays without a record
        // and nothing is written.
        info.KigyoRecNo = NextKigyoRecNo();
        if (info.KigyoRecNo == 0) return false;
    }
    const int32_t recNo = info.KigyoRecNo;
    SetKigyoRecCode(KigyoRec, MeigaraList->Rec[index].Code);
    const bool written = KigyoFile.WriteRecord(recNo, &KigyoRec);
    WriteSubRecords(recNo);
    // Only a new number is blanked; an existing issue's financial record must survive a save of
    // its company data.
    if (isNew && ZaimuUsable()) {
        static const TZaimuRec emptyZaimu{};
        ZaimuFile.WriteRecord(recNo, &emptyZaimu);
    }
    return written;
}

bool WriteZaimuData(int32_t index) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!ZaimuUsable() || !IsIssueIndex(index)) return false;
    const int32_t recNo = MeigaraInfo->Rec[index].KigyoRecNo;
    // No number is given out here: an issue without one must first get it, for example through
    // WriteKigyoData or AddKigyoRecord.
    if (recNo <= 0) return false;
    return ZaimuFile.WriteRecord(recNo, &ZaimuRec);
}

bool AddKigyoRecord(int32_t index) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!KigyoUsable() || !IsIssueIndex(index)) return false;
    const int32_t recNo = NextKigyoRecNo();
    if (recNo == 0) return false;
    MeigaraInfo->Rec[index].KigyoRecNo = recNo;
    // The third buffer is cleared too: it still holds the previously shown issue, whose
    // figures must not land in the new record.
    std::memset(&KigyoRec, 0, sizeof KigyoRec);
    std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
    std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
    const bool written = KigyoFile.WriteRecord(recNo, &KigyoRec);
    WriteSubRecords(recNo);
    return written;
}

// The issue list is not updated here, so the caller must store the returned number in KigyoRecNo
// itself.
int32_t AppendEmptyKigyoRecord(int16_t code) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!KigyoUsable()) return 0;
    TKigyoRec rec{};
    SetKigyoRecCode(rec, code);
    int64_t recNo = 0;
    if (!KigyoFile.AppendRecord(&rec, &recNo) || recNo <= 0 || recNo > std::numeric_limits<int32_t>::max())
        return 0;
    static const TKigyoSubRec emptySub{};
    if (Kigyo2Usable()) Kigyo2File.WriteRecord(recNo, &emptySub);
    if (Kigyo3Usable()) Kigyo3File.WriteRecord(recNo, &emptySub);
    return static_cast<int32_t>(recNo);
}

// The local static is built on the first call, thread-safely, so it is ready even during another
// file's static initialisation.
std::recursive_mutex& KigyoFilesMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

int32_t KigyoRecordCount() {
    const TFilesLock lock(KigyoFilesMutex());
    return KigyoUsable() ? NextKigyoRecNo() - 1 : 0;
}

bool ReadIssueRecordsInto(int32_t index, TKigyoRec& kigyo, TZaimuRec& zaimu) {
    const TFilesLock lock(KigyoFilesMutex());
    if (!KigyoUsable() || !ZaimuUsable() || !IsIssueIndex(index)) return false;
    const int32_t recNo = MeigaraInfo->Rec[index].KigyoRecNo;
    if (recNo <= 0) return false;
    // Both reads go into locals, and the caller's buffers are assigned only after both have
    // passed, so they never hold records of two issues.
    TKigyoRec k;
    if (KigyoFile.ReadRecord(recNo, &k) != TRecordReadResult::Ok) return false;
    TZaimuRec z{};
    // A financial record not written yet reads as an empty one.
    if (ZaimuFile.ReadRecord(recNo, &z) == TRecordReadResult::Failed) return false;
    kigyo = k;
    zaimu = z;
    return true;
}

bool WriteIssueRecordsAt(int32_t recNo, int16_t code, const TKigyoRec* kigyo, const TZaimuRec* zaimu) {
    const TFilesLock lock(KigyoFilesMutex());
    if (recNo <= 0 || !KigyoUsable()) return false;
    bool written = true;
    if (zaimu != nullptr) written = ZaimuUsable() && ZaimuFile.WriteRecord(recNo, zaimu);
    if (kigyo == nullptr) return written;
    // Decided before the write, which lengthens the file: with 10 records the next number is 11,
    // so 11 is new and 10 is not. Tested after writing 11, it would come out false and the
    // older-period files would miss their empty records.
    const bool isNew = recNo >= NextKigyoRecNo();
    TKigyoRec rec = *kigyo;
    SetKigyoRecCode(rec, code);
    // The write stands left of && so that it runs even when the financial write failed.
    written = KigyoFile.WriteRecord(recNo, &rec) && written;
    if (isNew) {
        static const TKigyoSubRec emptySub{};
        if (Kigyo2Usable()) Kigyo2File.WriteRecord(recNo, &emptySub);
        if (Kigyo3Usable()) Kigyo3File.WriteRecord(recNo, &emptySub);
    }
    return written;
}
