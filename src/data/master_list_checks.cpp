/*
 * Applies an outside file to the issue master list so that either the whole correction takes
 * effect or none of it. The lines are read and checked for length, the correctable fields are
 * copied into a working list, and the corrections are made there. SaveWorkingList then installs
 * the copy in MeigaraList and MeigaraInfo and saves it, putting the old values back when saving
 * fails. Both entry functions follow this path and return early with a message on a fault, before
 * the global tables have been changed.
 */
#include "data/master_list_checks.h"

#include "core/field_split.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// The highest sector number of the master list.
constexpr int32_t kMaxGyoshu = 41;

// What the correction may change of one issue.
struct TEntry {
    ShortString<12> Name;
    ShortString<60> FormalName;
    int8_t GyoshuCode;
    uint8_t Haishi;
    int8_t NikkeiKind;
};
using TWorkingList = std::vector<TEntry>;  // by master index 0..MaxMeigaraCount

TWorkingList Snapshot() {
    // One element more than the issues, so that an index here equals the index in Rec; element 0
    // is unused.
    TWorkingList list(MaxMeigaraCount + 1);
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        // The values are taken in the order TEntry declares its fields; reordering the struct
        // means reordering this line too.
        list[i] = {rec.Name, rec.FormalName, rec.GyoshuCode, rec.Haishi, MeigaraInfo->Rec[i].NikkeiKind};
    }
    return list;
}

// Writes back just the five fields of TEntry, for both applying and undoing a correction. A
// correction that changes another field must add it to TEntry, Snapshot and here, or it could not
// be undone.
void Install(const TWorkingList& list) {
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        TMeigaraRec& rec = MeigaraList->Rec[i];
        const TEntry& e = list[i];
        rec.Name = e.Name;
        rec.FormalName = e.FormalName;
        rec.GyoshuCode = e.GyoshuCode;
        rec.Haishi = e.Haishi;
        MeigaraInfo->Rec[i].NikkeiKind = e.NikkeiKind;
    }
}

// The corrected list becomes the master list and Kabu.lst; when Kabu.lst cannot be
// written the master list is put back as it was.
bool SaveWorkingList(const TWorkingList& list, TCorrectionOutcome& out) {
    // Must be taken before Install, which overwrites the only other copy of the old values.
    const TWorkingList before = Snapshot();
    Install(list);
    if (SaveMeigaraList(false)) return true;
    Install(before);
    out.Error = "Kabu.lstを保存出来ませんでした。";
    return false;
}

// Line numbers start at 1; 0 means the fault concerns the file as a whole, and reason is then
// ignored.
std::string ReadError(const std::string& path, std::size_t lineNo = 0, const char* reason = "") {
    std::string text = "ファイル(" + path + ")を読み込めませんでした。";
    if (lineNo > 0) text += "\r\n" + std::to_string(lineNo) + "行目: " + reason;
    return text;
}

// The file's lines; false, with the message, when it cannot be read or a line is longer
// than a short text.
bool ReadInputLines(const std::string& path, std::vector<std::string>& lines, TCorrectionOutcome& out) {
    if (!ReadTextLines(path, lines)) {
        out.Error = ReadError(path);
        return false;
    }
    for (std::size_t n = 0; n < lines.size(); ++n)
        if (lines[n].size() > kShortTextMax) {
            out.Error = ReadError(path, n + 1, "行が長すぎます。");
            return false;
        }
    return true;
}

std::string ThreeDigits(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(value));
    return text;
}

// Choice 1's corrections of one issue from fields 3 and 4; false for a sector number
// outside the list's range.
bool CorrectNames(TEntry& e, std::string_view code, std::string_view formal, std::string_view sector,
                  std::vector<std::string>& log) {
    const int32_t number = TextToInt(sector);
    // 0 is let through and means that the line gives no sector, so the issue keeps its own. The
    // check comes before the first change to the entry.
    if (number != 0 && (number < 1 || number > kMaxGyoshu)) return false;
    const int32_t before = e.GyoshuCode;
    // Compares with the cut text, because a formal name over the field's 60 bytes would otherwise
    // differ from its stored form each time.
    if (CutAtCharBoundary(formal, e.FormalName.Capacity()) != e.FormalName.View()) AssignWholeChars(e.FormalName, formal);
    if (number != 0) e.GyoshuCode = static_cast<int8_t>(number);
    // Runs after the formal name is set, so an issue without a short name gets one from the new
    // formal name, cut to 12 bytes. An existing short name is kept.
    if (e.Name.Empty() && !e.FormalName.Empty()) AssignWholeChars(e.Name, e.FormalName.View());
    // A change from sector 7 to 9 logs the code, "007", "009" and the short name.
    if (before != number)
        log.push_back(std::string(code) + " " + ThreeDigits(before) + " " + ThreeDigits(number) + " " + e.Name.Str());
    return true;
}

}  // namespace

TCorrectionOutcome CorrectFromVendorFile(TListCorrection choice, const std::string& path,
                                         const std::string& logPath) {
    TCorrectionOutcome out;
    std::vector<std::string> lines;
    if (!ReadInputLines(path, lines, out)) return out;
    TWorkingList list = Snapshot();
    // Starts by marking the issues as delisted; the loop below clears the mark for those the file
    // lists. Code 1330 stays unmarked, while 1331 is marked unless its market is 5. Empty slots
    // have code 0 and stay unmarked.
    if (choice == kCorrectDelisted) {
        // Indexes and the lowest codes are never delisted.
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
            list[i].Haishi = MeigaraList->Rec[i].Code <= 1330 || MeigaraInfo->Rec[i].Sijo == 5 ? 0 : 1;
    }
    const TMeigaraCodeIndex codes;
    std::vector<std::string> log;
    std::vector<std::string_view> fields;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        SplitFieldViews(',', lines[n], fields);
        int32_t index = 0;
        // Lines without a known four-byte code, such as headings, are passed over and are no
        // fault. The emptiness test must come first, as the next one reads fields[0].
        if (fields.empty() || fields[0].size() != 4 || !codes.Find(fields[0], index) || index < 1 ||
            index > MaxMeigaraCount)
            continue;
        TEntry& e = list[index];
        // Holds for both choices: an issue that the file lists is not delisted. Choice 1 only
        // clears marks and sets none.
        e.Haishi = 0;
        if (choice != kCorrectNames || fields.size() < 3) continue;
        const std::string_view formal = TrimBlanks(fields[2]);
        if (formal.empty()) continue;
        const std::string_view sector = fields.size() >= 4 ? fields[3] : std::string_view();
        if (!CorrectNames(e, fields[0], formal, sector, log)) {
            out.Error = ReadError(path, n + 1, "業種番号が1-41の範囲外です。");
            // Earlier lines have changed only the working list, which is dropped here.
            return out;
        }
    }
    if (!SaveWorkingList(list, out)) return out;
    // Written only after the list is saved, so the log does not report corrections that were
    // undone. A failure here shows in LogWritten and leaves Ok true.
    out.LogWritten = WriteFileAtomically(SysPath(logPath), JoinTextLines(log));
    out.Ok = true;
    return out;
}

TCorrectionOutcome CorrectNikkei225(const std::string& path) {
    TCorrectionOutcome out;
    std::vector<std::string> lines;
    if (!ReadInputLines(path, lines, out)) return out;
    TWorkingList list = Snapshot();
    // Unmarks the used slots first, so issues missing from the file lose their mark. This also
    // clears kinds 2 and 3.
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code != 0) list[i].NikkeiKind = 0;
    const TMeigaraCodeIndex codes;
    for (const std::string& line : lines) {
        // The second trim shortens a code of fewer than four characters followed by a blank, so
        // the length test rejects it.
        const std::string_view code = TrimBlanks(TrimBlanks(line).substr(0, 4));
        int32_t index = 0;
        // The cast is needed because Shift-JIS bytes can be negative as char, for which isdigit is
        // undefined.
        if (code.size() != 4 || !std::isdigit(static_cast<unsigned char>(code[0])) || !codes.Find(code, index) ||
            index < 1 || index > MaxMeigaraCount)
            continue;
        list[index].NikkeiKind = 1;
        ++out.Count;
    }
    if (!SaveWorkingList(list, out)) return out;
    out.Ok = true;
    return out;
}
