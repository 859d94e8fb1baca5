/*
 * Imports company and earnings text files into the company data files by way of work copies.
 * AddKigyoData checks the given files, opens copies in place of the originals, runs the company
 * file before the earnings files, and installs the copies only after a clean run. Each line is
 * split into fields, and the format strings in Settings tell which position holds which code. The
 * record travels through shared buffers: ReadKigyoData fills them, the store or merge step changes
 * them, WriteKigyoData puts them back. List fields changed on the way are saved beforehand and
 * restored after a failure.
 */
#include "company/kigyo_import.h"

#include "company/kessan_merge.h"
#include "company/kessan_text_convert.h"
#include "company/kigyo_files.h"
#include "company/kigyo_form_labels.h"
#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/system_queries.h"
#include "data/text_lines.h"
#include "packs/pending_meigara.h"
#include "platform/faults.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Caps, in bytes, a field that ends at a comma. The last field of a line has no comma after it and
// is stored whole.
constexpr std::size_t MaxFieldBytes = 80;

std::string_view TrimRightSpaces(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Work copies of the three company files beside them. A run opens the copies; Install
// syncs them and renames each over its original; copies not installed are removed.
class TKigyoWorkCopies {
public:
    // Runs on every way out. After a full Install the list is empty and nothing is removed; errors
    // land in ec because a destructor must not throw.
    ~TKigyoWorkCopies() {
        std::error_code ec;
        for (const TCopy& c : copies_) fs::remove(SysPath(c.Copy), ec);
    }
    // False when a copy could not be made.
    bool Make() {
        // This order fixes the indexes of Copy: 0 is Kigyo.Dat, 1 is Kigyo2.Dat, 2 is Kigyo3.Dat.
        for (const char* name : {"Kigyo.Dat", "Kigyo2.Dat", "Kigyo3.Dat"}) {
            const std::string exact = KigyoFilePath(name);
            const fs::path original = SysPath(exact);
            const std::string target = PathText(original);
            const std::string copy = target + ".import";
            std::error_code ec;
            // A copy left by an earlier run must go first: when the original is missing nothing
            // overwrites it, and it would be opened and installed as if it were current.
            fs::remove(SysPath(copy), ec);
            // Listed before the copying starts, so the destructor also removes a copy that was
            // only partly written.
            copies_.push_back({target, copy});
            // A missing original is no failure here; no copy is made, and the opening step decides
            // whether the run can go on.
            if (fs::exists(original, ec) &&
                !fs::copy_file(original, ExactSysPath(copy), fs::copy_options::overwrite_existing, ec))
                return false;
        }
        return true;
    }
    // Valid only after Make has returned true, since Make fills copies_ entry by entry.
    const std::string& Copy(std::size_t i) const { return copies_[i].Copy; }
    // Syncs every copy, then renames each over its original; false when one could not be
    // synced (then no original was touched).
    bool Install() {
        for (const TCopy& c : copies_) {
            const int fd = ::open(ExactSysPath(c.Copy).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;  // a missing optional file was never made
            // fsync flushes the file's data whichever descriptor wrote it, so a fresh read-only
            // one is enough once the run has closed the copies.
            const bool synced = ::fsync(fd) == 0;
            ::close(fd);
            if (!synced) return false;
        }
        for (TCopy& c : copies_) {
            std::error_code ec;
            if (!fs::exists(ExactSysPath(c.Copy), ec)) continue;
            // Copy and original lie in the same folder, so the rename replaces the directory entry
            // in one step and no half-written file appears under the original name.
            fs::rename(ExactSysPath(c.Copy), ExactSysPath(c.Target), ec);
            if (ec) return false;
        }
        // An empty list tells the destructor that there is nothing left to remove.
        copies_.clear();
        return true;
    }

private:
    struct TCopy {
        std::string Target;
        std::string Copy;
    };
    std::vector<TCopy> copies_;
};

// The list fields a run may change, to put back when it fails.
std::vector<std::pair<int32_t, int16_t>> SaveListLinks() {
    // One entry for each index from 0 to MaxMeigaraCount, hence the extra one.
    std::vector<std::pair<int32_t, int16_t>> links(MaxMeigaraCount + 1);
    for (int32_t i = 0; i <= MaxMeigaraCount; ++i) {
        const int32_t recNo = MeigaraInfo->Rec[i].KigyoRecNo;  // packed fields: copied, not bound
        const int16_t kind = MeigaraInfo->Rec[i].TaishakuKind;
        links[static_cast<std::size_t>(i)] = {recNo, kind};
    }
    return links;
}

// Undoes the list in memory only, which is enough because a run saves the list to disk only after
// it has succeeded. links must come from SaveListLinks, whose size the loop relies on.
void RestoreListLinks(const std::vector<std::pair<int32_t, int16_t>>& links) {
    for (int32_t i = 0; i <= MaxMeigaraCount; ++i) {
        MeigaraInfo->Rec[i].KigyoRecNo = links[static_cast<std::size_t>(i)].first;
        MeigaraInfo->Rec[i].TaishakuKind = links[static_cast<std::size_t>(i)].second;
    }
}

// No lines or a header alone gives an empty result, so begin() + 1 never passes the end.
std::vector<std::string> AfterHeader(const std::vector<std::string>& lines) {
    return lines.size() > 1 ? std::vector<std::string>(lines.begin() + 1, lines.end()) : std::vector<std::string>();
}

std::string FileNameOf(const std::string& path) { return PathText(SysPath(path).filename()); }

// The issue of a line's code text; 0 for none.
int32_t IssueOfCode(const std::string& codeText) {
    int32_t index = 0;
    if (codeText.empty() || !MeigaraCodeToIndex(codeText, index)) return 0;
    return index;
}

// Changes KigyoRec in place, so the record of index must have been read into it first. An empty
// field leaves the stored value as it was, which lets a file update only some of the items. Codes
// are found through the format: with "3,1,2", f(1) reads fields[2] and f(3) reads fields[1].
void StoreKigyoFields(int32_t index, const TFieldFormat& format, const TKigyoLineFields& fields) {
    auto f = [&](int32_t code) -> const std::string& {
        return fields[static_cast<std::size_t>(FindFormatField(format, code))];
    };
    TKigyoRec& r = KigyoRec;
    if (!f(1).empty()) r.Code = static_cast<int16_t>(ShortTextToWord(f(1)));
    if (!f(2).empty()) r.Name = KigyoNameOfField(f(2));
    if (!f(3).empty()) r.Sihon = ShortTextToInt(f(3));
    if (!f(4).empty()) r.Kabu = ShortTextToInt(f(4));
    if (!f(5).empty()) r.Sisan = ShortTextToInt(f(5));
    if (!f(6).empty()) r.KabunusiSihon = ShortTextToInt(f(6));
    if (!f(7).empty()) r.Hitokabusisan = ShortTextToReal(f(7));
    if (!f(8).empty()) r.TorihikiTani = Int16Field(f(8));
    if (!f(9).empty()) r.Bunkatuyoryoku = ShortTextToReal(f(9));
    if (!f(10).empty()) r.FudoKabuhiritu = ShortTextToReal(f(10));
    if (!f(11).empty()) {
        r.SinyoKind = Int16Field(f(11));
        // The list keeps its own copy of this value, which is why SaveListLinks saves it along
        // with the record number.
        MeigaraInfo->Rec[index].TaishakuKind = r.SinyoKind;
    }
    if (!f(12).empty()) r.SijoNo = Int16Field(f(12));
    if (!f(13).empty()) r.KubunCode = Int16Field(f(13));
    if (!f(14).empty()) r.KigyoDate = f(14).substr(0, 6);
    // From here on the fields are taken by fixed position; the format is not consulted.
    if (!fields[15].empty()) r.Tjugyoin = TextToInt(fields[15]);
    if (!fields[16].empty()) r.Rjugyoin = TextToInt(fields[16]);
    if (!fields[17].empty()) r.Nenrei = TextToFloat(fields[17]);
    if (!fields[18].empty()) r.Shunyu = TextToInt(fields[18]);
    if (!fields[19].empty()) r.Tokushoku = CutSjisBytes(fields[19], 50);
}

// Reads a file the run checks: its lines, with at least the header line.
bool ReadGivenFile(const std::string& path, std::vector<std::string>& lines) {
    // Callers look at lines[0] without a test and rely on an empty file being refused here.
    return ReadTextLines(path, lines) && !lines.empty();
}

void Fail(const std::string& text) { ShowMsgBox(text, "", 3); }

std::string OpenFailText(bool company, const std::string& name) {
    return std::string(company ? "指定の企業ﾌｧｲﾙをｵ-ﾌﾟﾝ出来ません。\r\n(" : "指定の決算ﾌｧｲﾙをｵ-ﾌﾟﾝ出来ません。\r\n(") + name +
           ")";
}

// Imports the checked files into the open company files; false (after saying why) when
// the run must be abandoned.
bool ImportGivenFiles(const TKigyoImportPage& page, const std::vector<std::string>& kigyoLines,
                      const std::array<std::vector<std::string>, 3>& kessanLines) {
    const std::string writing = "データ書き込み中...";
    if (!page.KDateF.empty()) {
        ShowKigyoLabel(TKigyoLabel::KigyoPrompt, writing + page.KDateF);
        // Runs before the earnings files because it can append records: an issue that gains one
        // here can then take its earnings lines, which are skipped for an issue without a record.
        ImportKigyoInfoFile(AfterHeader(kigyoLines));
    }
    for (std::size_t n = 0; n < page.GDateF.size(); ++n) {
        const std::string& name = page.GDateF[n];
        if (name.empty()) continue;
        std::vector<std::string> lines = kessanLines[n];
        std::string converted;
        // The match ignores case and may fall anywhere in the path. The converted text then
        // replaces the lines read during the check.
        if (UpperShortStr(name).find("CSV") != std::string::npos) {
            converted = ConvertGyosekiCsv(name);
            const bool read = !converted.empty() && ReadGivenFile(converted, lines);
            if (!converted.empty()) {
                std::error_code ec;
                // The converted file is needed only until its lines are in memory; removing it
                // before read is tested leaves none behind on failure either.
                fs::remove(SysPath(converted), ec);
            }
            if (!read) {
                Fail(OpenFailText(false, name));
                return false;
            }
        }
        ShowKigyoLabel(TKigyoLabel::KigyoPrompt, writing + FileNameOf(converted.empty() ? name : converted));
        // The first file with a failed write ends the run; later files are not tried.
        if (!ImportKessanFile(AfterHeader(lines))) return false;
    }
    return true;
}

}  // namespace

TFieldFormat ParseFieldFormat(std::string_view rest) {
    TFieldFormat format{};
    // Stops after 50 numbers and ignores the rest. Positions after the last number keep code 0.
    for (std::size_t pos = 1; pos <= 50; ++pos) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            format[pos] = TextToInt(rest);
            break;
        }
        const int32_t code = TextToInt(rest.substr(0, comma));
        // A number out of range still takes up its position, so the later ones do not shift:
        // "3,0,2" gives 3, 99, 2.
        format[pos] = code >= 1 && code <= 99 ? code : 99;
        rest.remove_prefix(comma + 1);
    }
    return format;
}

// The result is always 1 to 50, so it can index the fields without a check. With "3,1,2", code 2
// gives 3 and code 7 gives 50.
int32_t FindFormatField(const TFieldFormat& format, int32_t code) {
    for (int32_t pos = 1; pos <= 50; ++pos)
        if (format[static_cast<std::size_t>(pos)] == code) return pos;
    return 50;
}

// Example: "1301,Abc,500" gives fields 1 to 3 as "1301", "Abc" and "500" and returns "1301".
std::string SplitKigyoLine(std::string_view line, TKigyoLineFields& fields) {
    // Callers reuse the same array for each line; without clearing, a short line would inherit
    // values from the one before.
    for (std::string& f : fields) f.clear();
    const std::string_view text = TrimBlanks(line);
    if (text.empty() || text[0] < '1' || text[0] > '9') return std::string();
    fields[1] = std::string(text.substr(0, 4));
    // Character 5 is taken as the separator and dropped without being looked at.
    std::string_view rest = text.size() > 5 ? text.substr(5) : std::string_view();
    for (std::size_t k = 2; k <= 50 && !rest.empty(); ++k) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            fields[k] = std::string(rest);
            break;
        }
        fields[k] = std::string(rest.substr(0, std::min(comma, MaxFieldBytes)));
        rest = TrimRightSpaces(rest.substr(comma + 1));
    }
    // Without a comma, find gives npos and the whole text is returned as the code.
    return std::string(TrimBlanks(text.substr(0, text.find(','))));
}

std::string KigyoNameOfField(std::string_view field) {
    // Spaces go first, because the closing quote is recognised only as the last byte. Each quote
    // is tested separately, so a field that lost one to the length cut still works.
    std::string_view name = TrimRightSpaces(field);
    if (!name.empty() && name.front() == '"') name.remove_prefix(1);
    if (!name.empty() && name.back() == '"') name.remove_suffix(1);
    return CutSjisBytes(name, 10);
}

void ImportKigyoInfoFile(const std::vector<std::string>& lines) {
    const TFieldFormat format = ParseFieldFormat(Settings.KigyoFormat.View());
    TKigyoLineFields fields;
    for (const std::string& line : lines) {
        const int32_t index = IssueOfCode(SplitKigyoLine(line, fields));
        if (index == 0) continue;
        SijoPrefix = 0;
        if (MeigaraInfo->Rec[index].KigyoRecNo == 0 && !AddKigyoRecord(index)) continue;
        // The whole record is written back below, so it has to be read first for the items absent
        // from the line to survive.
        if (!ReadKigyoData(index, 1)) continue;
        StoreKigyoFields(index, format, fields);
        WriteKigyoData(index);
    }
}

bool ImportKessanFile(const std::vector<std::string>& lines) {
    const TFieldFormat format = ParseFieldFormat(Settings.KessanFormat.View());
    TKessanFields fields;
    // Holds a reference to format, which therefore must live as long as fields is used.
    fields.FieldOfCode = [&format](int32_t code) { return FindFormatField(format, code); };
    bool writeFailed = false;
    for (const std::string& line : lines) {
        const int32_t index = IssueOfCode(SplitKigyoLine(line, fields.Fields));
        if (index == 0 || !ReadKigyoData(index, 1)) continue;
        MergeKessanLine(index, fields);
        // A failed write does not stop the loop; the remaining lines are tried and the user gets a
        // single message at the end.
        if (!WriteKigyoData(index)) writeFailed = true;
    }
    if (writeFailed) ShowMsgBox("決算ﾃﾞｰﾀの書き込みが出来ません。", "", 1);
    return !writeFailed;
}

void AddKigyoData(const TKigyoImportPage& page, bool& keepOpen) {
    keepOpen = false;
    ReopenKigyoFiles();
    if (!MainState.KigyoDataOpen) {
        Fail("企業、業績ﾌｧｲﾙがありません。\r\nﾒｲﾝﾒﾆｭｰの2-9で作成して下さい。");
        return;
    }
    if (Settings.DataKind < 3 || Settings.DataKind > 5) return;
    // The import functions take their formats from Settings, so these are set before the run. They
    // stay set even when the run fails.
    Settings.KessanFormat = page.kessanTextForm;
    Settings.KigyoFormat = page.KigyoTextForm;
    // Set ahead of the checks, so each return below leaves it true; only the end of a successful
    // run sets it back. The two exits above leave it false.
    keepOpen = true;

    // Without a company file, earnings file No 1 must be given; No 2 or No 3 alone does not start
    // a run.
    if (page.KDateF.empty() && page.GDateF[0].empty()) {
        Fail("ファイルの指定がありません。");
        return;
    }
    std::vector<std::string> kigyoLines;
    if (!page.KDateF.empty()) {
        if (!ReadGivenFile(page.KDateF, kigyoLines)) {
            Fail(OpenFailText(true, page.KDateF));
            return;
        }
        if (kigyoLines[0].find("資本金") == std::string::npos) {
            Fail("企業ﾌｧｲﾙに資本金などの項目がありません。\r\nﾌｧｲﾙ名の誤り? 確認願います。");
            return;
        }
    }
    std::array<std::vector<std::string>, 3> kessanLines;
    for (std::size_t n = 0; n < page.GDateF.size(); ++n) {
        const std::string& name = page.GDateF[n];
        if (name.empty()) continue;
        if (!ReadGivenFile(name, kessanLines[n])) {
            Fail(OpenFailText(false, name));
            return;
        }
        // A .csv file has a different layout that is converted later, so its header is not tested
        // here.
        if (name.find(".csv") == std::string::npos && kessanLines[n][0].find("決算期") == std::string::npos) {
            Fail("指定のﾌｧｲﾙに決算期などの項目がありません。\r\nﾌｧｲﾙ名の誤り? 確認して下さい。");
            return;
        }
    }

    // The run writes into copies; the originals and the list change only when it succeeds.
    const auto links = SaveListLinks();
    bool done = false;
    {
        // The block ends the life of copies after the files are closed and before the originals
        // are opened again below.
        TKigyoWorkCopies copies;
        CloseKigyoFiles();
        bool kigyo2 = false;
        bool kigyo3 = false;
        const bool opened =
            copies.Make() && OpenKigyoFilesAt(copies.Copy(0), copies.Copy(1), copies.Copy(2), kigyo2, kigyo3);
        // Until the files are closed these flags describe the copies. Only opened decides whether
        // the run goes on; the second and third file may be absent.
        MainState.KigyoDataOpen = opened;
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        if (!opened) {
            Fail(FaultText(TFaultClass::InOut));
        } else {
            try {
                // An exception, such as ERangeError for a 16-bit field, leaves done false and
                // takes the same way back as any other failure.
                done = ImportGivenFiles(page, kigyoLines, kessanLines);
            } catch (...) {
                ShowMsgBox(CurrentFaultText(), "", 1);
            }
        }
        // The copies must be closed before Install syncs and renames them.
        CloseKigyoFiles();
        if (done && !copies.Install()) {
            Fail(FaultText(TFaultClass::InOut));
            done = false;
        }
    }
    ShowKigyoLabel(TKigyoLabel::KigyoPrompt, "");
    if (!done) {
        // Goes before the originals are read again: record numbers given out during the run belong
        // to records appended to the discarded copies.
        RestoreListLinks(links);
        ReopenKigyoFiles();
        KigyoIndex = 0;  // the buffers hold what the abandoned run read
        ReadKigyoData(MainState.MeigaraIndex, 1);
        return;
    }
    // Saved only after Install, because the new numbers point to records that exist only in the
    // installed files.
    SaveMeigaraList(true);  // the record numbers are kept in UserKabu.ini
    const std::string path = KigyoFilePath("Kigyo.Dat");
    const std::string date = GetFileDateText(path);
    // Anything but eight characters with a leading year of 2000 or later leaves the earlier date
    // in place.
    if (date.size() == 8 && TextToInt(date.substr(0, 4)) > 1999) Settings.DateOfKigyoFile = date;
    ReopenKigyoFiles();
    SijoPrefix = 0;
    KigyoIndex = 0;
    ReadKigyoData(MainState.MeigaraIndex, 1);
    keepOpen = false;
}
