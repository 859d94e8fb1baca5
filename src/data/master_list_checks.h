#pragma once
// Correction of the issue master list (Kabu.lst) from outside files: issue names and
// sectors from the vendor's issue-information file, the Nikkei 225 marks from
// "日経225.txt", or the delisted marks from a vendor day file. The list page and the
// acquisition window's list checks both run these.
//
// The files are outside input. Each is read whole and applied to a working copy of the
// master list first; only a file that was read to its end without a fault reaches the
// list, Kabu.lst and the log "change.txt". Any fault changes and writes nothing.
#include <cstdint>
#include <string>

// The corrections, by the numbers the list page asks for.
enum TListCorrection : int32_t {
    kCorrectNames = 1,      // names and sectors from the issue-information file
    kCorrectNikkei225 = 2,  // Nikkei 225 marks from 日経225.txt
    kCorrectDelisted = 3,   // delisted marks from a day file
};

struct TCorrectionOutcome {
    bool Ok = false;
    std::string Error;      // the message when not Ok
    int32_t Count = 0;      // Nikkei 225 issues marked
    bool LogWritten = true; // change.txt could be written (the list is saved anyway)
};

// Correction 1 or 3 with the vendor file at path: corrects the master list, saves
// Kabu.lst (SaveMeigaraList(false)) and rewrites the log at logPath with one line per
// issue whose sector before the line differs from the line's sector number.
TCorrectionOutcome CorrectFromVendorFile(TListCorrection choice, const std::string& path,
                                         const std::string& logPath);
// Correction 2: every issue of the file is marked 225 only, every other one unmarked;
// saves Kabu.lst. Count tells the issues marked.
TCorrectionOutcome CorrectNikkei225(const std::string& path);
