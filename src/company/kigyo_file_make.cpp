/*
 * Builds three company files from scratch out of the issue list and a reference file of settlement
 * months. The whole reference is read first and turned into one month per list entry; then the
 * list is walked once, and the first entry of each code writes its labelled records while later
 * entries of that code share the number. The list takes the new numbers only after the file set
 * has been committed, so each early return leaves it as it was. The open company files are closed
 * just before the commit and opened again after it, on failure too.
 */
#include "company/kigyo_file_make.h"

#include "company/kessan_periods.h"
#include "company/kigyo_files.h"
#include "company/kigyo_form_labels.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/record_files.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* WriteErrorText = "企業・決算ﾌｧｲﾙへ書き込み出来ません";

enum class TReadResult { Ok, CannotOpen, ReadError };

// A missing file and a broken read are told apart because the caller shows a different message for
// each. On ReadError contents may hold the part read so far.
TReadResult ReadReferenceFile(const std::string& name, std::string& contents) {
    std::FILE* file = std::fopen(SysPath(name).c_str(), "rb");
    if (!file) return TReadResult::CannotOpen;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? TReadResult::ReadError : TReadResult::Ok;
}

// The settlement month of each list entry named by the reference lines (0 = none).
std::vector<int32_t> ReadSettlementMonths(const std::string& contents) {
    // Indexed by list entry, which counts from 1, so slot 0 stays unused; a later line for the
    // same entry overwrites an earlier one.
    std::vector<int32_t> months(MaxMeigaraCount + 1, 0);
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        const std::string_view line = TrimBlanksLeft(std::string_view(contents).substr(start, end - start));
        start = end + 1;
        int32_t index = 0;
        if (!MeigaraCodeToIndex(line.substr(0, 4), index) || index < 1 || index > MaxMeigaraCount) continue;
        // With "7203 ," the sixth character is a comma and the month is 3; with "7203 xx12" the
        // characters at offsets 7 and 8 give 12. A line that ends sooner passes an empty text.
        months[static_cast<std::size_t>(index)] =
            line.size() > 5 && line[5] == ',' ? 3 : TextToInt(line.size() > 7 ? line.substr(7, 2) : std::string_view());
        ShowKigyoLabel(TKigyoLabel::makekigyoprompt2, "Code=" + std::to_string(index));
    }
    return months;
}

// The labelled records of one company: the closed periods up to the last settlement
// before today, both forecasts the year after.
void BuildEmptyRecords(int16_t code, int32_t month, int32_t cy, int32_t cm, TKigyoRec& rec, TKigyoSubRec& sub) {
    rec = TKigyoRec{};
    sub = TKigyoSubRec{};
    // Entries without a reference line arrive here with 0 and so count as March.
    if (month < 1 || month > 12) month = 3;
    const std::string monthText = FloatToZeroFixedText(2, 0, static_cast<float>(month));
    // The two-digit year of the next settlement, the current month counting as not yet past. In
    // May 2024 (cy 24, cm 5) month 3 gives 25 and month 12 gives 24; month 5 itself gives 24.
    const int32_t year = month < cm ? cy + 1 : cy;
    rec.Code = code;
    LabelRecentPeriods(rec.Tandoku, year, monthText);
    LabelOlderPeriods(sub.Slots, year - 4, monthText);
    // Copied only after the labelling, so that both halves start with the same periods.
    rec.Renketu = rec.Tandoku;
}

bool AskReplace() {
    TMsgRequest ask;
    ask.Text = "すでに企業・決算ﾌｧｲﾙがあります\r\n削除してもいいですか？";
    ask.Buttons = TMsgButtons::OkCancel;
    ask.Icon = TMsgIcon::Warning;
    return ShowMessageRequest(ask) == TMsgAnswer::Ok;
}

}  // namespace

void MakeKigyoFiles(const std::string& makeKigyoDir, const std::string& sanshoKigyoFile, bool& keepOpen) {
    keepOpen = true;
    const std::string today = TodayYYYYMMDD();  // yyyy/MM/dd
    const int32_t cy = TextToInt(today.substr(2, 2));
    const int32_t cm = TextToInt(today.substr(5, 2));
    if (makeKigyoDir.empty() || sanshoKigyoFile.empty()) {
        ShowMsgBox("ﾄﾞﾗｲﾌﾞ指定 or 決算月参照ﾌｧｲﾙがありません。", "", 1);
        return;
    }
    std::string referenceName = sanshoKigyoFile;
    const std::string upper = UpperShortStr(referenceName);
    // The ending is compared in upper case, so "list.dat" stays as it is and "list" becomes
    // "list.DAT".
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".DAT") != 0) referenceName += ".DAT";

    std::string reference;
    const TReadResult read = ReadReferenceFile(referenceName, reference);
    if (read == TReadResult::CannotOpen) {
        ShowMsgBox("決算期参照ﾌｧｲﾙをｵｰﾌﾟﾝ出来ません。\r\nDIRの指定はしましたか？", "", 1);
        return;
    }
    ShowKigyoLabel(TKigyoLabel::MakekigyoPrompt1, "決算期参照ﾌｧｲﾙ読込中...");
    if (read == TReadResult::ReadError) {
        ShowMsgBox("企業決算ﾌｧｲﾙ読み取りｴﾗｰ", "", 1);
        return;
    }
    const std::vector<int32_t> months = ReadSettlementMonths(reference);

    const std::array<std::string, 3> targets = {JoinPath(makeKigyoDir, "kigyo.DAT"),
                                                JoinPath(makeKigyoDir, "kigyo2.DAT"),
                                                JoinPath(makeKigyoDir, "kigyo3.DAT")};
    bool anyExists = false;
    for (const std::string& target : targets) anyExists = anyExists || RecordFileExists(target);
    if (anyExists && !AskReplace()) return;

    TAtomicFileSet files;
    std::array<std::FILE*, 3> out{};
    for (std::size_t f = 0; f < targets.size(); ++f) {
        out[f] = files.Add(SysPath(targets[f]));
        if (!out[f]) {
            ShowMsgBox("KIGYO.DATﾌｧｲﾙが作成出来ません。", "", 1);
            return;
        }
    }
    ShowKigyoLabel(TKigyoLabel::MakekigyoPrompt1, "企業決算ﾌｧｲﾙ作成中...");
    ShowKigyoLabel(TKigyoLabel::makekigyoprompt2, "");

    // Record numbers go into the list only once the files are in place.
    std::vector<int32_t> recNos(MaxMeigaraCount + 1, 0);
    std::vector<int32_t> recNoOfCode(65536, 0);  // by code + 32768: the first entry's record
    int32_t recordCount = 0;
    TKigyoRec rec;
    TKigyoSubRec sub;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const int16_t code = MeigaraList->Rec[i].Code;
        if (code == 0) continue;
        // The sum maps the 16-bit code to 0..65535, for example 7203 to 39971, so negative codes
        // have a slot too. Record numbers start at 1, which leaves 0 free to mean that no record
        // was written yet.
        int32_t& shared = recNoOfCode[static_cast<std::size_t>(code + 32768)];
        if (shared == 0) {
            BuildEmptyRecords(code, months[static_cast<std::size_t>(i)], cy, cm, rec, sub);
            if (!WriteKigyoRecord(out[0], rec) || !WriteKigyoRecord(out[1], sub) || !WriteKigyoRecord(out[2], sub)) {
                ShowMsgBox(WriteErrorText, "", 1);
                return;
            }
            shared = ++recordCount;
        }
        recNos[static_cast<std::size_t>(i)] = shared;
        ShowKigyoLabel(TKigyoLabel::makekigyoprompt2, "Code=" + std::to_string(code));
    }

    // The open company files may be the ones being replaced.
    CloseKigyoFiles();
    if (!files.Commit()) {
        ShowMsgBox(WriteErrorText, "", 1);
        ReopenKigyoFiles();
        return;
    }
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code != 0) MeigaraInfo->Rec[i].KigyoRecNo = recNos[static_cast<std::size_t>(i)];
    ShowMsgBox("企業決算ﾌｧｲﾙを作成しました。\r\n企業・決算ﾃﾞｰﾀを読み込むことが出来ます。", "", 1);
    SaveMeigaraList(false);
    keepOpen = false;
    ReopenKigyoFiles();
}
