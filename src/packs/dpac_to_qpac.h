#pragma once
// Converting a DPAC pack file (9-byte day records, kind 5) into a QPAC pack file (14-byte
// records, kind 3) of the same issues, dates and day slots.
#include <string>

// Converts the pack file source into destination (CP932 paths). The header, the date and
// code tables are copied; the correction area keeps its length but holds zeros, since each
// day's correction record (a spread the DPAC record cannot hold) goes into its QPAC record;
// every issue block keeps its name head and gets its days re-encoded.
//
// An existing destination is replaced only after the user agreed, and only once every
// block was written: the new file goes through a temporary file beside it that is synced
// and renamed, so a failure leaves the old file as it was. False, and nothing written,
// when the user declines, the header has no issue slots, the header's sizes do not fit
// the source's length (with a message), a block cannot be read, or the destination cannot
// be written ("ﾌｧｲﾙ作成にｴﾗｰがありました。(destination)"). A source that cannot be opened
// raises EInOutError.
bool ConvertDpacFileToQpac(const std::string& source, const std::string& destination);
