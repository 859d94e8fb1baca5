#pragma once
// The margin panel reads the shown issue's margin records on every redraw. Read this way,
// while none of the three margin files has changed since an earlier read of the same
// record, the records are taken as that read left them: no file is opened, and older files
// that are missing are not looked for again in every letter case. Files are compared by
// their stamps (platform/file_stamp.h); a missing file by the stamp of its folder, which
// changes when a file of any letter case appears there.
#include "data/sinyo_records.h"

#include <cstdint>

// ReadSinyoData: the same buffers, answer and olderFiles.
bool ReadSinyoDataKept(int32_t index, TSinyoOlderFiles* olderFiles = nullptr);
