/*
 * Turns price bars into comma-separated text lines ending in CR LF and writes them to files. For
 * pack data, RunKabukaExport checks the input and sets the bar kind, then ExportKabukaToText loads
 * one issue after another into the shared KabukaData, builds its text and either appends it to an
 * existing file or queues a new one. Queued files are put in place together at the end of the run.
 * ExportTextSeries instead writes the series that is already loaded into a single .tmp file.
 */
#include "company/kabuka_text_export.h"

#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "data/market_codes.h"
#include "data/watch_lists.h"
#include "platform/atomic_file.h"
#include "platform/batch_file_replace.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

// The positions are the case numbers of SelSijoTakes: entries 7 to 16 are the ten watch lists and
// 17 stands for all of them. A new entry has to be added in both places.
const char* const SelSijoItems[18] = {
    "全市場", "指数のみ", "東証１部", "東証２部", "大証", "JASDAQ", "その他",
    "注目A", "注目B", "注目C", "注目D", "注目E", "注目F", "注目G", "注目H", "注目I", "注目J",
    "全注目銘柄",
};

// Selection 6 gathers the market codes that no other entry names. Watch lists are numbered from 1,
// so selection 9 asks for list 3. A selection outside the list, such as -1 from an empty combo
// box, takes nothing.
bool SelSijoTakes(int32_t selSijo, int32_t index) {
    if (index < 1 || index > MaxMeigaraCount) return false;
    const int32_t sijo = MeigaraInfo->Rec[index].Sijo;
    switch (selSijo) {
    case 0: return true;
    case 1: return sijo == 5;
    case 2: return sijo == 0;
    case 3: return sijo == 6;
    case 4: return sijo == 1 || sijo == 7;
    case 5: return sijo == 3;
    case 6: return sijo == 2 || sijo == 4 || sijo == 8 || sijo == 9;
    case 17: return MeigaraList->Rec[index].ChumokuFlags != 0;
    default: return selSijo >= 7 && selSijo <= 16 && IsChumokuMeigara(index, selSijo - 6);
    }
}

std::string ExportFolderOf(const TKabukaExportOptions& options, int32_t code) {
    if (!options.MakeSubFolder) return options.OutFolder;
    // The integer division drops the last three digits: 6753 / 1000 * 1000 is 6000.
    return JoinPath(options.OutFolder, NumToText(static_cast<float>(code / 1000 * 1000)));
}

// Code 6753 gives "6753.txt"; with the prefix and market 1 it becomes "16753.txt".
std::string ExportPathOf(const TKabukaExportOptions& options, int32_t code, int32_t sijo) {
    std::string name = NumToText(static_cast<float>(code)) + ".txt";
    if (options.AddSijoCode) name.insert(0, NumToText(static_cast<float>(sijo)));
    return JoinPath(ExportFolderOf(options, code), name);
}

namespace {

// The longest line body before its tail: a date of up to 13 characters and five numbers
// of at most 20 characters, each after a comma.
constexpr std::size_t LineBufferSize = 13 + 5 * 21;

// Does not check the room; the caller has to provide it. Returns the place behind the text, so
// that calls can be chained.
char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The whole-number text of NumToText and of FloatToFixedText(10, 0, x) trimmed, written
// straight for the usual values (a float widened to double takes 0.5 exactly, so rounding
// halves up is exact); the general routines serve the rest. Every bar of every issue goes
// through here.
char* PutWhole(char* p, float x, bool priceField) {
    // Floats below 1e9 have at most nine digits after rounding, so they fit both uint32_t and the
    // ten characters given to to_chars. 1234.5 becomes 1235. Negative values and NaN fail the test
    // and go to the general routines.
    const double v = x;
    // v + 0.5 is exact here and the cast cuts toward zero, which is the floor of it: no
    // library call for every number.
    if (v >= 0 && v < 1e9) return std::to_chars(p, p + 10, static_cast<uint32_t>(v + 0.5)).ptr;
    if (!priceField) return Put(p, NumToText(x));
    const std::string s = FloatToFixedText(10, 0, v);
    // A text of blanks only gives npos; the min turns that into an empty result, where substr
    // would otherwise throw.
    return Put(p, std::string_view(s).substr(std::min(s.find_first_not_of(' '), s.size())));
}

void AppendWhole(std::string& out, float x, bool priceField) {
    char buf[24];
    out.append(buf, PutWhole(buf, x, priceField));
}

// For "020101" the three forms are "020101", "20020101" and "2002/01/01". Years up to 50 belong to
// 20xx and later ones to 19xx, so "990101" becomes "19990101". A date shorter than six characters
// is written unchanged.
char* PutDate(char* p, std::string_view date, const TKabukaExportOptions& options) {
    if ((options.DoDate6keta && !options.doExcelDateFormat) || date.size() < 6) return Put(p, date);
    const int yy = (date[0] - '0') * 10 + (date[1] - '0');
    p = Put(p, yy <= 50 ? "20" : "19");
    p = Put(p, date.substr(0, 2));
    if (!options.doExcelDateFormat) return Put(p, date.substr(2, 4));
    *p++ = '/';
    p = Put(p, date.substr(2, 2));
    *p++ = '/';
    return Put(p, date.substr(4, 2));
}

const char* FaultMessage(TFaultClass c) {
    switch (c) {
    case TFaultClass::DivByZero: return "データ作成でエラー(0で除算エラー)";
    case TFaultClass::InOut: return "データ作成でエラー(ファイル入出力エラー)";
    case TFaultClass::Range: return "データ作成でエラー(変数範囲エラー)";
    case TFaultClass::IntOverflow: return "データ作成でエラー(整数オーバーフロー)";
    default: return "データ作成でエラー(その他エラー)";
    }
}

// The error code form does not throw: a path that cannot be examined counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(SysPath(path), ec);
}

bool AppendToFile(const std::string& path, std::string_view contents) {
    std::FILE* f = std::fopen(SysPath(path).c_str(), "ab");
    // A file that cannot be opened gives false, which the caller reports with its name. A failed
    // write throws instead and ends the run.
    if (f == nullptr) return false;
    const bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    // fclose stands first so that the file is closed even after a short write; it can also be the
    // first to report a full disk.
    if (std::fclose(f) != 0 || !ok) throw EInOutError();
    return true;
}

// What follows the volume: the market and the name in the long form, then the line end.
std::string LineTail(const TKabukaExportOptions& options, int32_t sijo, const std::string& name) {
    if (options.Format != 1) return "\r\n";
    return "," + NumToText(static_cast<float>(sijo)) + "," + name + "\r\n";
}

// One line written at p, which has room for LineBufferSize characters and the tail.
char* PutLine(char* p, const TKabukaRec& bar, const TKabukaExportOptions& options, std::string_view tail) {
    p = PutDate(p, bar.Date.View(), options);
    for (float price : {bar.Open, bar.High, bar.Low, bar.Close}) {
        *p++ = ',';
        p = PutWhole(p, price, true);
    }
    *p++ = ',';
    const float volume = bar.Dekidaka;
    // The division comes before the rounding: a volume of 1500 becomes 1.5 and is written as 2.
    p = PutWhole(p, options.DoDeki1000 ? volume / 1000.0f : volume, false);
    return Put(p, tail);
}

void AppendLine(std::string& out, const TKabukaRec& bar, const TKabukaExportOptions& options,
                std::string_view tail) {
    const std::size_t at = out.size();
    // Makes room for the longest possible line, then cuts back to what was written. The position
    // is kept as an offset because resize may move the text.
    out.resize(at + LineBufferSize + tail.size());
    out.resize(static_cast<std::size_t>(PutLine(out.data() + at, bar, options, tail) - out.data()));
}

// The lines of the loaded bars, from startDate on when it is set. buffer only grows, so
// that its room is filled once per run and not for every issue; the text is its start.
std::string_view BuildIssueText(std::string& buffer, int32_t bars, const TKabukaExportOptions& options,
                                int32_t sijo, const std::string& name) {
    const std::string tail = LineTail(options, sijo, name);
    // Room for the worst case, since PutLine does not check bounds: a line takes up to 13 + 105 =
    // 118 characters plus the tail, so 100 bars in the short format need 12000.
    const std::size_t room = static_cast<std::size_t>(std::clamp(bars, 0, MaxBarCount)) * (LineBufferSize + tail.size());
    if (buffer.size() < room) buffer.resize(room);
    char* const start = buffer.data();
    char* p = start;
    for (int32_t b = 1; b <= bars && b <= MaxBarCount; ++b) {
        const TKabukaRec& bar = KabukaData->Rec[b];
        if (bar.Date.Empty()) continue;
        if (!options.StartDate.empty()) {
            const int c = CompareDateStr(bar.Date.View(), options.StartDate);
            if (c != 0 && c != 1) continue;
        }
        p = PutLine(p, bar, options, tail);
    }
    // The view points into `buffer`, so it holds only until the next call, which overwrites the
    // text or moves it.
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

}  // namespace

void AppendExportLine(std::string& out, const TKabukaRec& bar, const TKabukaExportOptions& options,
                      int32_t sijo, const std::string& name) {
    AppendLine(out, bar, options, LineTail(options, sijo, name));
}

// Returns the number of files appended to or put in place. Clearing the stop flag here keeps an
// earlier stop from ending the new run at once.
int32_t ExportKabukaToText(const TKabukaExportOptions& options, TDataUtilRun& run) {
    run.Stop = false;
    int32_t first = 1;
    int32_t last = MaxMeigaraCount;
    if (!options.ToTextMeigaraCode.empty()) {
        int32_t index = 0;
        // An unknown code ends the run without a message. A known one narrows the loop to a single
        // pass, in which the market selection still applies.
        if (!MeigaraCodeToIndex(options.ToTextMeigaraCode, index) || index < 1) return 0;
        if (!AskOkCancel("指定の銘柄をﾃｷｽﾄﾃﾞｰﾀに変換します。\r\nいいですか？")) return 0;
        first = last = index;
    }
    int32_t written = 0;
    std::string buffer;
    std::set<std::string> madeFolders;
    // New files are synced together when the run ends: a sync per file would cost more
    // than the export itself.
    TBatchFileReplace newFiles;
    try {
        for (int32_t i = first; i <= last; ++i) {
            if (!IsMeigaraUsable(i)) continue;
            // The flag is set by slots that run inside run.Prompt below. The issue being announced
            // is therefore still exported, and the loop ends at the next usable one.
            if (run.Stop) break;
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            const int32_t code = rec.Code;
            const int32_t sijo = MeigaraInfo->Rec[i].Sijo;
            const std::string name = rec.Name.Str();
            if (run.Prompt)
                run.Prompt(GetSijoShortName(sijo) + " " + NumToText(static_cast<float>(code)) + " " + name + "    ");
            // Comes after the prompt, so the progress text also moves through issues that are not
            // selected.
            if (!SelSijoTakes(options.SelSijo, i)) continue;
            if (options.MakeSubFolder) {
                // A thousand codes share a folder: it is looked at once per run.
                const std::string folder = ExportFolderOf(options, code);
                if (madeFolders.count(folder) == 0) {
                    if (!Exists(folder)) {
                        std::error_code ec;
                        // Creates one level only; RunKabukaExport has already made sure of the
                        // output folder above it.
                        fs::create_directory(SysPath(folder), ec);
                        if (ec) throw EInOutError();
                    }
                    madeFolders.insert(folder);
                }
            }
            const std::string path = ExportPathOf(options, code, sijo);
            // Adding to a file takes both a start date and an existing file; otherwise the file is
            // replaced as a whole. The dates already in the file are not read, so the start date
            // alone decides which days are added.
            const bool append = !options.StartDate.empty() && Exists(path);
            bool ok = false;
            std::string_view text;
            // When the load fails or finds no bars, the text stays empty and the issue is handled
            // like the others.
            if (LoadKabukaData(1, std::string(), i, ok) > 0 && ok)
                text = BuildIssueText(buffer, KabukaCount, options, sijo, name);
            if (append) {
                if (!AppendToFile(path, text)) {
                    ShowMessage("既設ﾌｧｲﾙにﾃﾞｰﾀを追加出来ません。Fname=" + path);
                    break;
                }
                ++written;
            } else if (!newFiles.Add(ExactSysPath(path), text)) {
                ShowMessage("ﾌｧｲﾙを作成出来ません。Fname=" + path);
                break;
            }
        }
    } catch (...) {
        ShowMessage(FaultMessage(FaultClassOf(std::current_exception())));
    }
    // What was written before a stop or a fault is kept.
    if (!newFiles.Commit()) ShowMessage("ﾌｧｲﾙを作成出来ません。Fname=" + options.OutFolder);
    // Installed() is read after Commit, so new files count only once they are in place.
    return written + static_cast<int32_t>(newFiles.Installed());
}

// Returns false when a check fails or the user declines, and true once the export has been
// started, however it ended.
bool RunKabukaExport(const TKabukaExportOptions& options, TDataUtilRun& run) {
    if (Settings.DataKind != 3 && Settings.DataKind != 5) {
        ShowMessage("株式(QPAC)専用です。");
        return false;
    }
    // Only the length is checked, not whether the six characters form a date. An empty date
    // exports everything.
    if (!options.StartDate.empty() && options.StartDate.size() != 6) {
        ShowMessage("開始の日付に誤りがあります(ex 990504)。");
        return false;
    }
    if (options.OutFolder.empty()) {
        ShowMessage("フォルダーの指定がありません。");
        return false;
    }
    if (!Exists(options.OutFolder)) {
        if (!AskOkCancel("指定のﾌｫﾙﾀﾞｰがありません。\r\n新規に作成しますか？")) return false;
        std::error_code ec;
        fs::create_directories(SysPath(options.OutFolder), ec);
        if (ec || !Exists(options.OutFolder)) {
            ShowMessage("フォルダーを作成出来ませんでした。");
            return false;
        }
    }
    // The bar kind is a shared setting, borrowed for the run and put back afterwards. A choice
    // outside 0 to 2 counts as 0.
    const uint8_t savedAshi = Settings.AshiKind;
    Settings.AshiKind = static_cast<uint8_t>(options.DataShubetu >= 0 && options.DataShubetu <= 2 ? options.DataShubetu : 0);
    ExportKabukaToText(options, run);
    Settings.AshiKind = savedAshi;
    return true;
}

// "NK.csv" becomes "NK.tmp". Only the two spellings tested here are removed, so "NK.Csv" becomes
// "NK.Csv.tmp".
std::string TextSeriesOutputPath(const std::string& textMeigaraName) {
    std::string path = textMeigaraName;
    std::size_t at = path.find(".csv");
    if (at == std::string::npos) at = path.find(".CSV");
    if (at != std::string::npos) path.erase(at, 4);
    return path + ".tmp";
}

// The named file must exist and gives the output its name, but it is not read: the lines come from
// the bars currently loaded in KabukaData.
void ExportTextSeries(const TTextSeriesExportOptions& options,
                      const std::function<void(const std::string&)>& prompt) {
    if (Settings.DataKind != 7) {
        ShowMessage("このUtilはﾃｷｽﾄﾃﾞｰﾀﾌｧｲﾙ(ex 債券先物、NYﾀﾞｳ)のﾌｧｲﾙが対象です。");
        return;
    }
    if (options.TextMeigaraName.empty()) {
        ShowMessage("銘柄名は省略出来ません。");
        return;
    }
    if (!Exists(options.TextMeigaraName)) {
        ShowMessage("指定の銘柄が見つかりません。");
        return;
    }
    if (prompt) prompt("変換中...");
    const bool layout2 = TextToInt(options.OutFormat) == 2;
    std::string out;
    for (int32_t b = 1; b <= KabukaCount && b <= MaxBarCount; ++b) {
        const TKabukaRec& bar = KabukaData->Rec[b];
        if (bar.Date.Empty()) continue;
        const std::string_view date = bar.Date.View();
        if (!options.Date4Keta || date.size() < 6) {
            out += date;
        } else {
            // Two digits compare as text in the same order as numbers: "01" gives 2001 and "99"
            // gives 1999. This limit is separate from the one in PutDate.
            out += date.substr(0, 2) < std::string_view("20") ? "20" : "19";
            out += date.substr(0, 2);
            // "000103" becomes "2000/01/03" in the second layout and "20000103" in the first.
            // Without Date4Keta both layouts keep the stored date.
            if (layout2) {
                out += '/';
                out += date.substr(2, 2);
                out += '/';
                out += date.substr(4, 2);
            } else {
                out += date.substr(2);
            }
        }
        // The second layout carries only the closing price, the first all four. The volume follows
        // in both.
        if (layout2) {
            out += "   ";
            AppendWhole(out, bar.Close, true);
        } else {
            for (float price : {bar.Open, bar.High, bar.Low, bar.Close}) {
                out += ',';
                AppendWhole(out, price, true);
            }
        }
        out += ',';
        AppendWhole(out, bar.Dekidaka, false);
        out += "\r\n";
    }
    if (!WriteFileAtomically(SysPath(TextSeriesOutputPath(options.TextMeigaraName)), out)) {
        ShowMessage("出力ﾌｧｲﾙを作成出来ません。");
        return;
    }
    if (prompt) prompt("変換終了 !");
}
