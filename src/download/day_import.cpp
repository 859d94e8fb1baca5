#include "download/day_import.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/ket_file.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/pack_series.h"
#include "data/rankings.h"
#include "data/sihyo_table.h"
#include "data/text_series_files.h"
#include "download/day_file_reader.h"
#include "download/day_statistics.h"
#include "download/kabuka_data_state.h"
#include "download/toraku_ratio_update.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

namespace {

std::mutex ImportMutex;
std::mutex InstallerMutex;
TPackInstaller Installer;

bool InstallPack(const std::string& path, std::string_view contents) {
    TPackInstaller installer;
    {
        std::lock_guard<std::mutex> lock(InstallerMutex);
        installer = Installer;
    }
    if (installer) return installer(path, contents);
    return WriteFileAtomically(SysPath(path), contents);
}

const char* PackKindName(int32_t kind) { return kind == 5 ? "DPAC" : "QPAC"; }

struct TDayDate {
    int32_t Year = 0, Month = 0, Day = 0;
    std::string Yymmdd;
    // "yy/m/d" of the slot messages.
    std::string Short() const {
        return Yymmdd.substr(0, 2) + "/" + std::to_string(Month) + "/" + std::to_string(Day);
    }
    bool OlderThan(const uint8_t* entry) const {
        const int32_t y = Year - 1970;
        if (y != entry[0]) return y < entry[0];
        if (Month != entry[1]) return Month < entry[1];
        return Day < entry[2];
    }
    bool Matches(const uint8_t* entry) const {
        return entry[0] == Year - 1970 && entry[1] == Month && entry[2] == Day;
    }
};

bool ParseDayDate(const std::string& yymmdd, TDayDate& date) {
    if (yymmdd.size() != 6) return false;
    for (char c : yymmdd)
        if (c < '0' || c > '9') return false;
    date.Yymmdd = yymmdd;
    date.Year = DayFileYear(yymmdd);
    date.Month = std::stoi(yymmdd.substr(2, 2));
    date.Day = std::stoi(yymmdd.substr(4, 2));
    return date.Year - 1970 >= 1 && date.Year - 1970 <= 255 && date.Month >= 1 &&
           date.Month <= 12 && date.Day >= 1 && date.Day <= 31;
}

// The name cut to bytes at a character boundary and padded with blanks.
std::string FixedWidthName(const std::string& name, std::size_t bytes) {
    std::size_t n = 0;
    while (n < name.size()) {
        const std::size_t step = IsSjisLeadByte(static_cast<unsigned char>(name[n])) ? 2 : 1;
        if (n + step > bytes) break;
        n += step;
    }
    return name.substr(0, n) + std::string(bytes - n, ' ');
}

std::string SijoLabel(int32_t sijo) {
    std::string label;
    GetSijoLabel(sijo, label);
    return label;
}

void AppendErrorLine(const std::string& line) {
    if (!KabukaDataState.ErrListFile) return;
    const std::string text = line + "\r\n";
    std::fwrite(text.data(), 1, text.size(), KabukaDataState.ErrListFile);
    ++KabukaDataState.NewIssueCount;
}

// One import: the pack file's bytes in memory and what the lines need of it.
class TDayImport {
public:
    TDayImport(int32_t kind, std::string& contents, const TPackHeader& header,
               int32_t usedDays, std::string fileName, const TDayDate& date, int32_t slot)
        : kind_(kind), recSize_(GetDayRecSize(static_cast<uint8_t>(kind))),
          layout_(header, recSize_), bytes_(reinterpret_cast<uint8_t*>(contents.data())),
          size_(contents.size()), usedDays_(usedDays), fileName_(std::move(fileName)),
          date_(date), slot_(slot) {}

    void WriteIssueDay(const TDayLine& line);
    // What the lines change outside the pack file (market changes, error-list lines, digit
    // files, indicator rows) is done only once the pack file is installed.
    void Defer(std::function<void()> action) { afterInstall_.push_back(std::move(action)); }
    void RunDeferred() {
        for (auto& action : afterInstall_) action();
        afterInstall_.clear();
    }

private:
    // The first slot of each code 1..9999 (codes above 9999 count as 0).
    int32_t FindIssueSlot(int32_t code) const {
        if (code < 0 || code > 9999) return 0;
        if (slotOfCode_.empty()) {
            slotOfCode_.assign(10000, 0);
            for (int64_t k = layout_.NumP; k >= 1; --k) {
                const uint8_t* e = bytes_ + layout_.CodeEntryPos(k);
                int32_t c = e[0] | (e[1] << 8);
                if (c > 9999) c = 0;
                slotOfCode_[c] = static_cast<int32_t>(k);
            }
        }
        return slotOfCode_[code];
    }
    float PreviousClose(int32_t k) const;
    bool WriteFixRecord(int32_t code, bool needsFix, const TPackFixCodes& codes);

    int32_t kind_;
    int32_t recSize_;
    TPackLayout layout_;
    uint8_t* bytes_;
    std::size_t size_;
    int32_t usedDays_;
    std::string fileName_;
    TDayDate date_;
    int32_t slot_;
    std::vector<std::function<void()>> afterInstall_;
    mutable std::vector<int32_t> slotOfCode_;
};

float TDayImport::PreviousClose(int32_t k) const {
    if (slot_ <= 1 || usedDays_ <= 1) return 0;
    const int64_t pos = layout_.DayRecPos(k, slot_ - 1);
    if (kind_ == 5) {
        TDpacDayRec rec;
        std::memcpy(&rec, bytes_ + pos, sizeof rec);
        if (rec.LowCode == 0) return 0;
        return static_cast<float>(DecodePackedPrice(rec.LowCode + rec.CloseOffset));
    }
    float o, h, l, c, v;
    DecodeDayRecord(false, bytes_, size_, static_cast<int32_t>(pos + 1), o, h, l, c, v,
                    static_cast<uint8_t>(kind_));
    return c;
}

// The correction record of the issue's day: an existing one of the same code and date is
// reused (or freed when the day no longer needs it), else a free one (code 0) is taken.
bool TDayImport::WriteFixRecord(int32_t code, bool needsFix, const TPackFixCodes& codes) {
    int64_t found = 0, free = 0;
    for (int64_t j = 1; j <= layout_.FixRecCount(); ++j) {
        const uint8_t* r = bytes_ + layout_.FixRecPos(j);
        const int32_t c = r[1] | (r[2] << 8);
        if (c == code && r[4] == date_.Year - 1970 && r[5] == date_.Month && r[6] == date_.Day) {
            found = j;
            break;
        }
        if (c == 0 && free == 0) free = j;
    }
    if (!needsFix) {
        if (found) std::memset(bytes_ + layout_.FixRecPos(found), 0, PackFixRecSize);
        return true;
    }
    const int64_t j = found ? found : free;
    if (j == 0) return false;
    uint8_t* r = bytes_ + layout_.FixRecPos(j);
    std::memset(r, 0, PackFixRecSize);
    r[1] = static_cast<uint8_t>(code & 0xFF);
    r[2] = static_cast<uint8_t>(code >> 8);
    r[4] = static_cast<uint8_t>(date_.Year - 1970);
    r[5] = static_cast<uint8_t>(date_.Month);
    r[6] = static_cast<uint8_t>(date_.Day);
    std::memcpy(r + 7, codes.data(), codes.size());
    return true;
}

void TDayImport::WriteIssueDay(const TDayLine& line) {
    const int32_t code = std::atoi(line.Code.c_str());
    const int32_t index = line.Kind == TDayLineKind::Issue ? line.Index : 0;
    const int32_t sijo = line.Sijo;
    if (index > 0) {
        if (MeigaraInfo->Rec[index].Sijo != sijo && line.Open > 0 && line.Volume > 0)
            Defer([index, sijo] { MeigaraInfo->Rec[index].Sijo = static_cast<int8_t>(sijo); });
    }
    if (Settings.NotAddTaishoMeishoGaikokuFlag &&
        (sijo == 1 || sijo == 2 || sijo == 7 || sijo == 9))
        return;
    const int32_t k = FindIssueSlot(code);

    float o = line.Open, h = line.High, l = line.Low, c = line.Close;
    double v = line.Volume;
    if (index > 0) {
        const TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
        if (info.KabukaKeta != 0) {
            const float f = static_cast<float>(std::pow(10.0, info.KabukaKeta));
            o *= f, h *= f, l *= f, c *= f;
        }
        if (info.DekidakaKeta != 0) v *= std::pow(10.0, info.DekidakaKeta);
    }
    // A line of one price is a bar of that price.
    const float prices[4] = {o, h, l, c};
    int32_t nonZero = 0;
    float only = 0;
    for (float p : prices)
        if (p != 0) ++nonZero, only = p;
    if (nonZero == 1) o = h = l = c = only;

    if (k == 0) {
        std::string name = line.Name.empty() ? std::string(8, ' ') : line.Name;
        std::string codeText = std::to_string(code);
        if (codeText.size() < 4) codeText.insert(0, 4 - codeText.size(), ' ');
        const std::string errorLine = codeText + FixedWidthName(name, 10) + "  3  " + fileName_ +
                                      " " + SijoLabel(3) + " がありません。 ";
        Defer([errorLine] { AppendErrorLine(errorLine); });
        if (c > 0) {
            const std::string ket = KetFileOfSource(Settings.AutoDataSourceNo);
            if (!ket.empty()) Defer([ket, code, c] { AppendKetEntry(ket, code, c); });
        }
        return;
    }
    if (slot_ == layout_.NumQ) KabukaDataState.PackFullFlag = true;

    float prev = 0;
    if ((Settings.UseTorakuRatioFlag && sijo == 0) || Settings.RankFlag) prev = PreviousClose(k);

    const int64_t pos = layout_.DayRecPos(k, slot_);
    std::memset(bytes_ + pos, 0, recSize_);
    if (o != 0 && h != 0 && l != 0 && c != 0) {
        bool needsFix = false;
        TPackFixCodes fixCodes{};
        EncodeDayRecord(needsFix, fixCodes, bytes_, size_, static_cast<int32_t>(pos + 1), o, h,
                        l, c, static_cast<float>(v), static_cast<uint8_t>(kind_));
        if (kind_ == 5) {
            if (!WriteFixRecord(code, needsFix, fixCodes)) {
                // No room for the full codes: a zero day beats a wrong one.
                std::memset(bytes_ + pos, 0, recSize_);
                KabukaDataState.RunMessage +=
                    "補正レコードに空きがありません。コード=" + std::to_string(code) + "\r\n";
            } else if (needsFix) {
                bytes_[layout_.BlockPos(k) + PackFixFlagIndex] = 1;
            }
        }
    } else if (kind_ == 5) {
        WriteFixRecord(code, false, TPackFixCodes{});
    }

    AddDayStatistics(sijo, c, prev, v, code, index);
    const std::string yymmdd = date_.Yymmdd;
    if (code == 1010) Defer([yymmdd, c] { UpdateSihyoRow(yymmdd, 6, NumToText(c)); });
    if (code == 1001) Defer([yymmdd, c] { UpdateSihyoRow(yymmdd, 7, NumToText(c)); });
}

// The advance/decline series of the text folder.
void UpdateAdvanceDecline(int32_t source, const TDayDate& date, const std::string& fileName) {
    const std::string folder = Settings.TextDir.Str();
    const std::string name = "値上下.csv";
    const auto path = SysPath(JoinPath(folder, name));
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        WriteFileAtomically(
            path, "値上下(値上り、値下り銘柄の出来高累計、出来高＊(株価/1000円)で計算)\r\nF:D12\r\n");
    const std::string row = date.Yymmdd + "," + NumToText(static_cast<float>(RankSum.UpTurnover[0])) +
                            "," + NumToText(static_cast<float>(RankSum.DownTurnover[0]));
    InsertTextDataRow(folder, name, row);
    if (!Settings.UseTorakuRatioFlag) return;
    const std::string yyyymmdd = std::to_string(date.Year) + date.Yymmdd.substr(2);
    const std::string dayFolder = KabukaDataState.DayFolder;
    switch (source) {
    case 1:
        UpdateTorakuRatioCsv(1, dayFolder, "", "txt", yyyymmdd);
        break;
    case 2:
    case 3: {
        const std::string digits = DayFileDate(source, fileName);
        UpdateTorakuRatioCsv(source, dayFolder, source == 2 ? "T" : "D", "csv", digits);
        break;
    }
    case 4:
        InsertTextDataRow(folder, name, row);
        break;
    case 5:
    case 6:
        if (RankSum.Down[0] >= 1) {
            const float up = static_cast<float>(RankSum.Up[0]);
            const float down = static_cast<float>(RankSum.Down[0]);
            InsertTextDataRow(folder, "騰落ﾚｼｵ.csv",
                              date.Yymmdd + "," + NumToText(up) + "," + NumToText(down) + "," +
                                  NumToText(up / down * 100));
        }
        break;
    default:
        break;
    }
}

bool ImportLocked(const std::string& fileName, std::string& errorText, bool showFullMessage) {
    TKabukaDataState& st = KabukaDataState;
    const int32_t kind = Settings.DataKind;
    Settings.RankingDate = "";
    st.PackFullFlag = false;
    MainState.mnRankingEnabled = false;
    MainState.pmWideRankingEnabled = false;
    if (kind != 3 && kind != 5) return false;

    if (st.PackFileName.empty()) {
        int32_t count = 0;
        std::string name;
        ExpandPackList(kind == 5 ? Settings.DpacDayFile.View() : Settings.QpacDayFile.View(), 0,
                       count, name);
        st.PackFileName = name;
        if (st.PackFileName.empty()) return false;
    }
    const std::string packPath = JoinPath(
        kind == 5 ? Settings.DpacDir.Str() : Settings.QpacDir.Str(), st.PackFileName);
    TPackHeader header{};
    int32_t usedDays = 0;
    if (!CheckPackFileOpen(packPath, kind, header, usedDays, errorText)) return false;

    std::string contents;
    const TPackLayout layout(header, GetDayRecSize(static_cast<uint8_t>(kind)));
    if (!ReadWholeFile(SysPath(packPath), contents) ||
        static_cast<int64_t>(contents.size()) < layout.FileSize() ||
        layout.BlockSize() > PackBlockBufferSize) {
        st.RunMessage = std::string(PackKindName(kind)) + "ファイルがオープン出来ません。";
        return false;
    }
    st.PackNumP = header.NumP;
    st.PackNumQ = header.NumQ;
    st.PackNumW = header.NumW;
    ShowRunStatus(0, "データ書込中...");

    const int32_t source = st.SourceNo;
    const std::string dayPath = JoinPath(st.DayFolder, fileName);
    std::error_code ec;
    TDayFileReader reader;
    if (!std::filesystem::is_regular_file(SysPath(dayPath), ec) || !reader.Open(source, dayPath)) {
        // No day file is no trading day: the pack stays as it is.
        st.RunMessage = "指定のファイルをオープン出来ません。\r\n" + fileName;
        return false;
    }
    ClearDayRankings();
    ShowRunStatus(0, fileName);
    TDayDate date;
    if (!ParseDayDate(DayFileDate(source, fileName), date)) {
        const std::string digits = DayFileDate(source, fileName);
        st.RunMessage = "日付に誤りがあります。(" +
                        (digits.size() == 6 ? std::to_string(DayFileYear(digits)) + digits.substr(2)
                                            : std::string("20") + digits) +
                        ") ?";
        return false;
    }

    // The date slot: the first free one or the date's own.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(contents.data());
    int32_t slot = 0;
    for (int32_t t = 1; t <= header.NumQ; ++t) {
        const uint8_t* e = bytes + layout.DateEntryPos(t);
        if ((e[0] == 0 && e[1] == 0 && e[2] == 0) || date.Matches(e)) {
            slot = t;
            break;
        }
    }
    if (slot == 0) {
        st.RunMessage = "該当日付データ又は空きがありません。\r\n日付=" + date.Short();
        return false;
    }
    uint8_t* entry = bytes + layout.DateEntryPos(slot);
    if (!date.Matches(entry) && slot > 1 && date.OlderThan(entry - PackDateEntrySize)) {
        st.RunMessage = "最終日付より古く、且つ該当日付データがありません。\r\n日付=" + date.Short();
        return false;
    }
    entry[0] = static_cast<uint8_t>(date.Year - 1970);
    entry[1] = static_cast<uint8_t>(date.Month);
    entry[2] = static_cast<uint8_t>(date.Day);

    TDayImport import(kind, contents, header, usedDays, fileName, date, slot);
    TDayLine line;
    int32_t count = 0;
    while (reader.Next(line)) {
        if (++count % 100 == 0) ShowRunStatus(0, fileName + "   " + std::to_string(count));
        if (line.Kind == TDayLineKind::NewListing) {
            const std::string errorLine =
                line.Code.substr(0, 4) +
                (source == 2 && !line.Name.empty() ? FixedWidthName(line.Name, 10)
                                                   : std::string("新規上場  ")) +
                "  " + std::to_string(line.Sijo) + "  " + fileName + " " + SijoLabel(line.Sijo) +
                " がありません。 ";
            import.Defer([errorLine] { AppendErrorLine(errorLine); });
            continue;
        }
        import.WriteIssueDay(line);
    }

    if (!InstallPack(packPath, contents)) {
        errorText = std::string(PackKindName(kind)) + "4本値の書き込みが出来ません。";
        st.RunMessage = errorText;
        st.PackFullFlag = false;
        return false;
    }
    import.RunDeferred();
    Settings.RankingDate = date.Yymmdd;
    MainState.mnRankingEnabled = true;
    MainState.pmWideRankingEnabled = true;
    MainState.mnRankingCaption = "今日の株価ランキング(" + date.Yymmdd + ")";

    UpdateAdvanceDecline(source, date, fileName);
    if (MainState.AutoDataGetMode == 0 && st.PackFullFlag && showFullMessage) {
        WarningBeep();
        ShowMsgBox("今日でデータ枠が一杯になりました。\r\n\r\nメニューのデータ、データファイル管理のファイル作成(QPAC)で、\r\n新しいQPACデータファイルを作成してください。\r\nあるいは、QuelbaのHPからDLしてください。\r\n\r\nファイルの切替でランキングは２日間表示されません。",
                   "", 1);
    }
    return true;
}

}  // namespace

bool CheckPackFileOpen(const std::string& path, int32_t kind, TPackHeader& header,
                       int32_t& usedDays, std::string& errorText) {
    int32_t lastIssueSlot = 0;
    usedDays = 0;
    const bool read =
        ReadQpacHeader(path, header.NumP, header.NumQ, header.NumW, lastIssueSlot, usedDays);
    if (read && header.NumP != 0 && header.NumQ != 0) return true;
    if (!read)
        ShowMsgBox("ﾊﾟﾗﾒｰﾀに設定のDataﾌｧｲﾙがｵｰﾌﾟﾝ出来ません。!! \r\n" + path + "ﾌｧｲﾙ ? " +
                       "\r\n" + "ﾊﾟﾗﾒｰﾀ画面でDataﾌｧｲﾙを確認して下さい。",
                   "", 3);
    else
        ShowMsgBox("銘柄数、設定ﾃﾞｰﾀ数がｾﾞﾛです", "", 3);
    errorText = std::string(PackKindName(kind)) + "ファイルに異常があります。";
    return false;
}

bool ImportDayFile(const std::string& fileName, std::string& errorText, bool showFullMessage) {
    std::lock_guard<std::mutex> lock(ImportMutex);
    return ImportLocked(fileName, errorText, showFullMessage);
}

std::string KetFileOfSource(int32_t source) {
    switch (source) {
    case 1: return "DataDot.ket";
    case 2: return "AllIssuesCsv.ket";
    case 3: return "kabujoho.ket";
    case 4: return "DayFileSite.ket";
    case 5:
    case 6: return "Yahoo.ket";
    default: return "";
    }
}

void SetPackInstaller(TPackInstaller installer) {
    std::lock_guard<std::mutex> lock(InstallerMutex);
    Installer = std::move(installer);
}
