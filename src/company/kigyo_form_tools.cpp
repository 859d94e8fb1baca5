/*
 * Runs two maintenance jobs on the company files, both on whole-file images in memory. One copies
 * the records of linked list entries into .tmp files in list order; the other takes records from
 * the temp folder, corrects their settlement periods and puts them into the files of the results
 * folder under the same numbers. Disk files are replaced only at the end, as one set, so a record
 * that cannot be read stops a job before anything is installed. Both leave the issue list
 * unchanged.
 */
#include "company/kigyo_form_tools.h"

#include "company/kessan_periods.h"
#include "company/kigyo_files.h"
#include "company/kigyo_form_labels.h"
#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/record_files.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <array>
#include <cstring>

namespace {

// The position is the file number of the image calls: 0 holds TKigyoRec, 1 and 2 hold TKigyoSubRec
// for the parent and the consolidated slots.
constexpr std::array<const char*, 3> KigyoFileNames = {"kigyo.dat", "kigyo2.dat", "kigyo3.dat"};

std::string GyosekiPath(const std::string& name) { return JoinPath(Settings.GyosekiDir.View(), name); }

// The company files of one folder read whole.
struct TKigyoFileImages {
    std::array<std::string, 3> Bytes;

    bool Load(const std::string& folder) {
        for (std::size_t f = 0; f < Bytes.size(); ++f)
            if (!ReadWholeFile(SysPath(JoinPath(folder, KigyoFileNames[f])), Bytes[f])) return false;
        return true;
    }
    template <class TRec>
    bool Read(std::size_t f, int32_t recNo, TRec& rec) const {
        // Record numbers count from 1, so number 3 starts at two record sizes. Below 1 the offset
        // wraps, but the test on recNo rejects it first.
        const std::size_t at = static_cast<std::size_t>(recNo - 1) * sizeof rec;
        if (recNo < 1 || at + sizeof rec > Bytes[f].size()) return false;
        std::memcpy(&rec, Bytes[f].data() + at, sizeof rec);
        return true;
    }
    template <class TRec>
    void Append(std::size_t f, const TRec& rec) {
        Bytes[f].append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    // Writes the record in place; a number past the end extends the image with zeros.
    template <class TRec>
    void Write(std::size_t f, int32_t recNo, const TRec& rec) {
        // Unlike Read this has no lower check; recNo must be at least 1, which IsLinked ensures
        // for the caller.
        const std::size_t at = static_cast<std::size_t>(recNo - 1) * sizeof rec;
        if (Bytes[f].size() < at + sizeof rec) Bytes[f].resize(at + sizeof rec, '\0');
        std::memcpy(Bytes[f].data() + at, &rec, sizeof rec);
    }
};

bool InstallImages(const TKigyoFileImages& images, const std::array<std::string, 3>& targets) {
    TAtomicFileSet files;
    for (std::size_t f = 0; f < targets.size(); ++f) {
        std::FILE* file = files.Add(SysPath(targets[f]));
        const std::string& bytes = images.Bytes[f];
        // Leaving before Commit means that a short write in one file keeps the other two from
        // being installed.
        if (!file || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()))
            return false;
    }
    return files.Commit();
}

bool IsLinked(int32_t i) { return MeigaraList->Rec[i].Code > 0 && MeigaraInfo->Rec[i].KigyoRecNo > 0; }

std::string EntryText(int32_t i) {
    return std::to_string(MeigaraList->Rec[i].Code) + " " + MeigaraList->Rec[i].Name.Str();
}

int32_t YearOf(const TKessanSlot& slot) { return TextToInt(slot.Kessanki.View().substr(0, 2)); }
int32_t MonthOf(const TKessanSlot& slot) {
    const std::string_view period = slot.Kessanki.View();
    return period.size() > 2 ? TextToInt(period.substr(2, 2)) : 0;
}
bool ForecastFollows(const TKessanSlot& latest, const TKessanSlot& forecast) {
    // Only years are compared, and 99 is followed by 0: "9903" accepts "0003", while "0703" does
    // not accept "0903".
    return YearOf(forecast) == (YearOf(latest) == 99 ? 0 : YearOf(latest) + 1);
}

// Moves a whole chain one place towards the newer end: slot 6 of the newer chain is
// cleared, slot 5 stays, and the oldest older slot becomes free.
void CarryUp(TKessanSlots& recent, TKessanSlots& older) {
    ClearKessanSlot(recent[6]);
    // Both loops start at the newer end so that a slot is read before it is overwritten, and
    // older[6] is taken before its own chain moves. With older A..F and recent 1 to 4 as G..J,
    // older becomes empty, A..E and recent F, G, H, I; J is dropped.
    for (int32_t k = 4; k >= 2; --k) recent[k] = recent[k - 1];
    recent[1] = older[6];
    for (int32_t k = 6; k >= 2; --k) older[k] = older[k - 1];
    ClearKessanSlot(older[1]);
}

// Corrects one issue's records; returns the memo line, empty when nothing was wrong.
std::string RepairRecords(int32_t i, TKigyoRec& rec, TKigyoSubRec& parent, TKigyoSubRec& consolidated) {
    TKessanSlots& t = rec.Tandoku;
    TKessanSlots& r = rec.Renketu;
    auto newPeriods = [&] { return t[4].Kessanki.Str() + "-" + t[5].Kessanki.Str(); };
    const std::string_view latest = t[4].Kessanki.View();
    // Matches a label such as " 103", which trims to three characters, when Uriage is 0. This
    // latest slot is the one CarryUp drops.
    if (latest.substr(0, 2) == " 1" && TrimBlanks(latest).size() == 3 && t[4].Uriage == 0) {
        const std::string old = t[4].Kessanki.Str();
        CarryUp(t, parent.Slots);
        CarryUp(r, consolidated.Slots);
        t[5].Kessanki = NextYearPeriod(t[4]);
        r[5].Kessanki = t[5].Kessanki;
        t[6].Kessanki = "";
        r[6].Kessanki = "";
        return "(繰上げ) -> " + old + "   " + EntryText(i) + " " + newPeriods();
    }
    const std::string old = t[5].Kessanki.Str();
    // "0703" followed by "0903" is corrected, as 7 + 1 is not 9. Only the period labels change;
    // the figures in slot 5 stay. A year or month reading as 0 is not corrected.
    if (latest.size() == 4 && YearOf(t[4]) != 0 && MonthOf(t[4]) != 0 && !ForecastFollows(t[4], t[5])) {
        t[5].Kessanki = NextYearPeriod(t[4]);
        r[5].Kessanki = t[5].Kessanki;
        t[6].Kessanki = "";
        r[6].Kessanki = "";
        return "(本ズレ)" + old + " -> " + EntryText(i) + " " + newPeriods();
    }
    if (r[4].Kessanki.Length() == 4 && YearOf(t[4]) != 0 && MonthOf(t[4]) != 0 && !ForecastFollows(t[4], t[5])) {
        r[5].Kessanki = NextYearPeriod(t[4]);
        r[6].Kessanki = "";
        return "(連ずれ)" + old + " -> " + EntryText(i) + " " + newPeriods();
    }
    return std::string();
}

}  // namespace

namespace KigyoFormTools {

void ChangeDataBtnClick() {
    if (!AskOkCancel("企業決算データを整形します。\r\nいいですか？")) return;
    TKigyoFileImages source;
    if (!source.Load(Settings.GyosekiDir.Str())) {
        ShowMsgBox(FaultText(TFaultClass::InOut), "", 1);
        return;
    }
    TKigyoFileImages copies;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (!IsLinked(i)) continue;
        ShowKigyoLabel(TKigyoLabel::KigyoPrompt, EntryText(i));
        const int32_t recNo = MeigaraInfo->Rec[i].KigyoRecNo;
        TKigyoRec rec;
        TKigyoSubRec parent;
        TKigyoSubRec consolidated;
        if (!source.Read(0, recNo, rec) || !source.Read(1, recNo, parent) || !source.Read(2, recNo, consolidated)) {
            ShowMsgBox(FaultText(TFaultClass::InOut), "", 1);
            return;
        }
        // Appended in list order, so positions can differ from KigyoRecNo, and entries sharing a
        // record get a copy each.
        copies.Append(0, rec);
        copies.Append(1, parent);
        copies.Append(2, consolidated);
    }
    if (!InstallImages(copies, {GyosekiPath("kigyo.tmp"), GyosekiPath("kigyo2.tmp"), GyosekiPath("kigyo3.tmp")}))
        ShowMsgBox(FaultText(TFaultClass::InOut), "", 1);
}

void Button2Click(const std::string& siteName, std::vector<std::string>& memo) {
    if (!AskOkCancel(siteName + " 確定決算期と予想決算期の違いを修正します。\r\n"
                     "当該月前後の決算期データがおかしくなる\r\n"
                     "gyoseki\\tempﾌｫﾙﾀﾞｰのﾃﾞｰﾀを修正し、gyosekiﾌｫﾙﾀﾞｰへ保存します。\r\n"
                     "(Ex. 0703-0903など)\r\n"
                     "終了後リンクが必要です。\r\n"
                     "いいですか？"))
        return;
    memo.clear();
    TKigyoFileImages sources;
    TKigyoFileImages targets;
    std::string failure;
    if (!sources.Load(GyosekiPath("temp")) || !targets.Load(Settings.GyosekiDir.Str()))
        failure = FaultText(TFaultClass::InOut);
    for (int32_t i = 1; failure.empty() && i <= MaxMeigaraCount; ++i) {
        if (!IsLinked(i)) continue;
        const int32_t recNo = MeigaraInfo->Rec[i].KigyoRecNo;
        TKigyoRec rec;
        TKigyoSubRec parent;
        TKigyoSubRec consolidated;
        if (!sources.Read(0, recNo, rec) || !sources.Read(1, recNo, parent) || !sources.Read(2, recNo, consolidated)) {
            failure = std::to_string(MeigaraList->Rec[i].Code) + "  " + MeigaraList->Rec[i].Name.Str();
            break;
        }
        // The sources stay unchanged, so entries sharing a record are corrected from the same
        // start. The records are written even without a memo line, which carries all linked ones
        // over from the temp folder.
        const std::string line = RepairRecords(i, rec, parent, consolidated);
        if (!line.empty()) memo.push_back(line);
        targets.Write(0, recNo, rec);
        targets.Write(1, recNo, parent);
        targets.Write(2, recNo, consolidated);
    }
    // The company files being replaced are open.
    CloseKigyoFiles();
    if (failure.empty()) {
        std::array<std::string, 3> paths;
        for (std::size_t f = 0; f < paths.size(); ++f) paths[f] = GyosekiPath(KigyoFileNames[f]);
        if (!InstallImages(targets, paths)) failure = FaultText(TFaultClass::InOut);
    }
    if (!failure.empty()) ShowMsgBox(failure, "", 1);
    // Needed after a failure too, since the files were closed above; the shown issue is read last
    // because its records come from the reopened files.
    ReopenKigyoFiles();
    ReadKigyoData(MainState.MeigaraIndex, 1);
}

}  // namespace KigyoFormTools
