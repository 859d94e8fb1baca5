#pragma once
// The floors of the whole-folder load: the least work that brings the same bars. Both keep
// every pack file open (as the loader does between loads), hold each file's date and code
// tables from the start, and decode each issue's records one by one into the bars; one
// reads the records with the same single pread per file as the loader, the other
// decodes them straight out of a mapping of the file.
#include "pack_folder_8000.h"
#include "data/pack_bar_dates.h"
#include "data/pack_format.h"
#include "data/price_model.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pack_folder_floor {

struct TFloorFile {
    int Fd = -1;
    const uint8_t* Map = nullptr;
    std::size_t Size = 0;
    TPackLayout Layout{0, 0, 0, 0};
    int32_t Records = 0;                   // dated slots from the front
    std::vector<uint8_t> Dates;            // the date table
    std::vector<int32_t> EntryOfCode;      // code -> first code-table entry, 0 when none
};

class TFloorFolder {
public:
    explicit TFloorFolder(const std::string& folder) {
        for (int32_t f = 1; f <= pack_folder_8000::kFiles; ++f) {
            char name[8];
            std::snprintf(name, sizeof name, "/Q%02d", f);
            files_.push_back(Open(folder + name));
        }
    }
    ~TFloorFolder() {
        for (TFloorFile& file : files_) {
            if (file.Map) ::munmap(const_cast<uint8_t*>(file.Map), file.Size);
            if (file.Fd >= 0) ::close(file.Fd);
        }
    }
    TFloorFolder(const TFloorFolder&) = delete;
    TFloorFolder& operator=(const TFloorFolder&) = delete;

    // Issue `code` into bars 1.. as the loader's mode 1 does (days without trading left out);
    // returns the bar count. `mapped` decodes from the mappings instead of reading.
    int32_t Load(int32_t code, bool mapped) {
        int32_t bar = 0;
        for (const TFloorFile& file : files_) {
            const int32_t k = code < static_cast<int32_t>(file.EntryOfCode.size()) ? file.EntryOfCode[code] : 0;
            if (k == 0) continue;
            const std::size_t bytes = static_cast<std::size_t>(file.Layout.DayRecOffset(file.Records + 1));
            const uint8_t* block;
            if (mapped) {
                block = file.Map + file.Layout.BlockPos(k);
            } else {
                buffer_.resize(bytes);
                if (::pread(file.Fd, buffer_.data(), bytes, file.Layout.BlockPos(k)) != static_cast<ssize_t>(bytes))
                    std::abort();
                block = buffer_.data();
            }
            for (int32_t t = 1; t <= file.Records; ++t) {
                float o, h, l, c, v;
                DecodeWholeDayRecord(block + file.Layout.DayRecOffset(t), o, h, l, c, v, 3);
                if (v == 0 && (o == 0 || h == 0 || l == 0 || c == 0)) continue;
                TKabukaRec& rec = KabukaData->Rec[++bar];
                char text[9];
                rec.Date = EntryDateText(text, &file.Dates[static_cast<std::size_t>(PackDateEntrySize * (t - 1))]);
                rec.Mark = 0;
                rec.Open = o;
                rec.High = h;
                rec.Low = l;
                rec.Close = c;
                rec.Dekidaka = v;
                rec.KenriDate.Clear();
            }
        }
        return bar;
    }

private:
    static TFloorFile Open(const std::string& path) {
        TFloorFile file;
        file.Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (file.Fd < 0 || ::fstat(file.Fd, &st) != 0) std::abort();
        file.Size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, file.Size, PROT_READ, MAP_SHARED, file.Fd, 0);
        if (map == MAP_FAILED) std::abort();
        file.Map = static_cast<const uint8_t*>(map);
        const uint8_t* h = file.Map;
        file.Layout = TPackLayout(h[0] | h[1] << 8, h[2] | h[3] << 8, h[4] | h[5] << 8, GetDayRecSize(3));
        file.Dates.assign(h + file.Layout.DateTablePos(), h + file.Layout.CodeTablePos());
        while (file.Records < file.Layout.NumQ && file.Dates[static_cast<std::size_t>(3 * file.Records)] != 0)
            ++file.Records;
        file.EntryOfCode.assign(1 << 16, 0);
        for (int32_t k = static_cast<int32_t>(file.Layout.NumP); k >= 1; --k) {
            const uint8_t* entry = h + file.Layout.CodeEntryPos(k);
            const int32_t c = entry[0] | entry[1] << 8;
            if (c != 0) file.EntryOfCode[static_cast<std::size_t>(c)] = k;
        }
        return file;
    }

    std::vector<TFloorFile> files_;
    std::vector<uint8_t> buffer_;
};

}  // namespace pack_folder_floor
