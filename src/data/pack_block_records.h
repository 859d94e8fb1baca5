#pragma once
// The day records of one issue block of a pack file into the bars of KabukaData, each bar
// dated from its day slot's date-table entry.
#include <cstddef>
#include <cstdint>

// Decodes the recordCount day records of `kind` in `block` (the 13-byte block head first,
// then records recSize bytes apart) into the bars from d + 1 on and returns the last bar
// written. Bar of record t: its date from date-table entry t (`dates`, 3 bytes an entry)
// and that entry's DateWord (dateWords[t - 1]), its prices and volume as
// DecodeWholeDayRecord gives them; the last record's bar is dated only when lastDated, else
// its date is cleared. A bar dated or cleared gets the mark 0 and every bar an empty
// rights-off date. A day with a volume of 0 and any price 0 gets all four prices 0; in
// mode 1 such a day gives its bar back to the next record, left empty (every byte 0).
// Every byte of every bar a record goes to is written, and no other byte. Throws
// EInOutError when the records do not lie whole in the block. Picks the wide form where
// the processor has AVX2.
int32_t DecodeBlockRecords(uint8_t kind, int32_t mode, const uint8_t* block,
                           std::size_t blockSize, int64_t recSize, const uint8_t* dates,
                           const uint64_t* dateWords, int32_t recordCount, bool lastDated,
                           int32_t d);

// DecodeBlockRecords in the form asked for: plain, or with `wide` the form that decodes the
// kind-3 records eight at a time with AVX2 (only where the processor has it). Both leave the
// same bytes in every bar.
int32_t DecodeBlockRecordsIn(bool wide, uint8_t kind, int32_t mode, const uint8_t* block,
                             std::size_t blockSize, int64_t recSize, const uint8_t* dates,
                             const uint64_t* dateWords, int32_t recordCount, bool lastDated,
                             int32_t d);

// Holds DecodeBlockRecords to the plain form even where the processor has AVX2 (true), or
// lets it pick again (false): for tests that compare whole loads through both forms.
void UsePlainBlockRecords(bool plain);
