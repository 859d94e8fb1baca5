/*
 * Finds the price file of a list entry for the current data kind, reads it line by line and fills
 * KabukaData with one bar a row, or one a week, month or year. LoadTextKabuka drives the work: it
 * builds the path, tries the cache, settles the column layout from the header and hands the lines
 * to TTextSeriesReader, which parses them with ParseTextRow and stores the bars page by page.
 * TextPageNo and TextPageCount are input as well as output: MakeRoom and Count consult them, so a
 * full load changes them after Count. Finish must run before Count, because it may add a bar.
 */
#include "data/text_series_loader.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/small_math.h"
#include "core/text_parse.h"
#include "data/bar_aggregation.h"
#include "data/data_paths.h"
#include "data/text_series_cache.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

// LoadTextKabuka puts this value back before it looks for the file, so a failed lookup does not
// leave the letters of an earlier series here.
ShortString<10> TextSpec("DSHLECK");
// 0 asks for the newest page. Pages count from 1 at the oldest rows, and a completed load replaces
// 0 by the number of the page it ended on.
int32_t TextPageNo = 0;
// 0 means not yet known. Count compares it with TextPageNo to tell an older page from the newest
// one.
int32_t TextPageCount = 0;
// Set when Count joins the last page to the tail of the page before it; other loads leave the
// earlier value standing.
int32_t TextLastPageBars = 1;
float CompSeries[MaxBarCount + 1] = {};

namespace {

constexpr uint8_t kGMark = 240;
// The running low of a period starts above any price.
constexpr float kNoLow = 2147483648.0f;

// Control characters go as well as spaces. The cast matters: where char is signed, the bytes of
// Japanese text would be negative and be trimmed too.
std::string_view TrimRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
    return text.substr(0, n);
}

std::string_view TrimBoth(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size() && static_cast<unsigned char>(text[from]) <= ' ') ++from;
    return TrimRight(text.substr(from));
}

bool StartsWithDigit(std::string_view line) {
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

std::string TwoDigits(int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(n));
    return buf;
}

// Cuts the next field off rest: it ends at the first space, else the first ",", else the
// first tab. Spaces that pad the next field are passed over.
std::string_view CutField(std::string_view& rest) {
    // The space is looked for first so that a time can follow the date: "240611 09:05,100" gives
    // "240611", and the rest, now without a space, is cut at its comma and gives "09:05".
    std::size_t end = rest.find(' ');
    if (end == std::string_view::npos) end = rest.find(',');
    if (end == std::string_view::npos) end = rest.find('\t');
    std::string_view field = rest.substr(0, end);
    if (end == std::string_view::npos) {
        rest = std::string_view();
    } else {
        rest.remove_prefix(end + 1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    return TrimBoth(field);
}

bool FileExists(const std::string& path) {
    // The error code form keeps a failed query from throwing; such a path, like a folder, counts
    // as no file.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(SysPath(path), ec);
}

// The file of a list entry for the current data kind; empty when the kind has none.
std::string TextSeriesPath(const std::string& name, int32_t code) {
    switch (Settings.DataKind) {
    case 0:
        return JoinListFileName(Settings.UsaDir.View(), name, ".csv");
    case 4: {
        // Day files are named by the code alone, and the name with .TXT wins when both files
        // exist. The name without extension is returned unchecked; the caller tests it.
        const std::string codeText = NumToText(static_cast<float>(code));
        const std::string withExt = JoinListFileName(Settings.TempDir.View(), codeText, ".TXT");
        if (FileExists(withExt)) return withExt;
        return JoinListFileName(Settings.TempDir.View(), codeText, "");
    }
    case 6: {
        const std::string code3 = ZeroPadNumber(3, static_cast<float>(code));
        // The first byte of the name picks the file: a Japanese name stands for the code with
        // "0000" behind it, another name that does not begin with a digit is itself the file name,
        // and digits are put behind the code. An empty name gives 0 here and so takes the second
        // way.
        const unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
        std::string file;
        if (IsSjisLeadByte(first)) file = code3 + "0000";
        else if (first < '0' || first > '9') file = name;
        else file = code3 + name;  // a contract month of the commodity
        return JoinListFileName(Settings.ShohinDir.View(), file, "");
    }
    case 7:
        return JoinListFileName(Settings.TextDir.View(), name, ".csv");
    default:
        return std::string();
    }
}

// Lines of a file split at CR LF, LF or CR, read a block at a time: a character at a
// time through the locked stdio calls costs more than parsing the rows.
class TLineReader {
public:
    explicit TLineReader(std::FILE* file) : file_(file) {}

    // False comes only when no byte is left, so a last line without a line end is still delivered
    // and an empty line counts as a line.
    bool Next(std::string& line) {
        line.clear();
        int c = Get();
        if (c == EOF) return false;
        while (c != EOF && c != '\n' && c != '\r') {
            line.push_back(static_cast<char>(c));
            c = Get();
        }
        // Peek refills the buffer when the CR was its last byte, so a CR LF pair split between two
        // blocks still ends one line, not two.
        if (c == '\r' && Peek() == '\n') Get();
        return true;
    }
    // The next line that is not blank, trimmed on the right.
    bool NextNonEmpty(std::string& line) {
        while (Next(line)) {
            line.resize(TrimRight(line).size());
            if (!line.empty()) return true;
        }
        return false;
    }
    // Next ends in the same way at the end of the file and on a read error; this tells the two
    // apart, so it has to be asked after the loop.
    bool Failed() const { return std::ferror(file_) != 0; }

private:
    // Refills only when every byte of the block has been handed out, which is why Peek can call it
    // without losing data.
    bool Fill() {
        if (pos_ < size_) return true;
        size_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        pos_ = 0;
        return size_ > 0;
    }
    // The cast keeps a byte of 0xFF from being taken for EOF.
    int Get() { return Fill() ? static_cast<unsigned char>(buffer_[pos_++]) : EOF; }
    int Peek() { return Fill() ? static_cast<unsigned char>(buffer_[pos_]) : EOF; }

    // Borrowed: the caller closes it and must keep it open while this reader is in use.
    std::FILE* file_;
    char buffer_[16384];
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
};

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// One load of a text series into KabukaData, page by page.
class TTextSeriesReader {
public:
    TTextSeriesReader(int32_t kind, int32_t period) : kind_(kind), period_(period) {}

    // Reads the rows; false when reading must stop (the page asked for is full).
    bool AddLine(std::string_view rawLine) {
        const std::string_view line = TrimRight(rawLine);
        // Names, column lines and blank lines are passed over, and true is returned so that
        // reading goes on behind them.
        if (!StartsWithDigit(line)) return true;
        lineText_.assign(line);
        ParseTextRow(kind_, lineText_, spec_, month_, volume_, close_, low_, high_, open_, time_,
                     date_);
        return period_ >= 1 && period_ <= 3 ? AddToPeriod() : AddDaily(line);
    }
    // The period still open at the end of the file becomes the last bar.
    void Finish() {
        // Nothing is added after a stop, since the page asked for is already full and the open
        // period belongs to a later one.
        if (groupOpen_ && !stopped_) StoreGroup(true);
    }
    int32_t Count();

    void SetSpec(std::string layout) {
        spec_ = std::move(layout);
        hasTime_ = spec_.find('T') != std::string::npos;
    }
    int32_t PagesRead() const { return page_; }
    bool Stopped() const { return stopped_; }
    bool SetLastPageBars() const { return setLastPageBars_; }

private:
    // Makes room for one more bar: a full page moves aside as the previous page.
    bool MakeRoom() {
        // next_ runs from 1 to MaxBarCount, so a page is turned only when a further bar really
        // arrives. A file that ends exactly at a full page therefore does not leave an empty page
        // behind it.
        if (next_ <= MaxBarCount) return true;
        // With TextPageNo 0 this never holds and the file is read to its end.
        if (TextPageNo != 0 && TextPageNo == page_) {
            stopped_ = true;
            return false;
        }
        if (!previous_) previous_ = std::make_unique<TKabukaDataBlock>();
        // One page back is enough, because Count needs no more than the tail of the page before
        // the last; each turn overwrites the older copy.
        std::memcpy(previous_.get(), KabukaData, sizeof(TKabukaDataBlock));
        ClearBlock(*KabukaData);
        next_ = 1;
        ++page_;
        return true;
    }

    static void StoreBar(TKabukaRec& bar, std::string_view date, float open, float high,
                         float low, float close, float volume) {
        bar.Date = date.substr(0, 6);
        bar.Open = open;
        bar.High = high;
        bar.Low = low;
        bar.Close = close;
        bar.Dekidaka = volume;
    }

    bool AddDaily(std::string_view line) {
        // A row without any price takes no bar, and so cannot turn a page either.
        if (open_ == 0 && high_ == 0 && low_ == 0 && close_ == 0) return true;
        if (!MakeRoom()) return false;
        TKabukaRec& bar = KabukaData->Rec[next_++];
        StoreBar(bar, date_, open_, high_, low_, close_, volume_);
        if (hasTime_) {
            // The time rides in the spare bytes behind the six date characters, so the
            // date still reads as six characters.
            const std::size_t n = std::min<std::size_t>(time_.size(), 6);
            // The layout is a length byte and then the characters: "09:05" puts 5 into Chars[6]
            // and the text into Chars[7] to Chars[11]. The limit of 6 bounds the copy.
            bar.Date.Chars[6] = static_cast<char>(n);
            std::memcpy(bar.Date.Chars + 7, time_.data(), n);
        }
        // The whole row is searched, not one column.
        bar.Mark = line.find('G') != std::string_view::npos ? kGMark : 0;
        return true;
    }

    bool AddToPeriod() {
        const int32_t dayNo = DateStrToDayNo(WeekBaseYear, date_);
        // The row is compared with the row before it, and a finished period is stored before this
        // row is added, so that its prices do not leak into the old bar.
        if (groupOpen_) {
            bool isNew = false;
            if (period_ == 1) isNew = IsNewWeek(prevDayNo_, dayNo);
            else if (period_ == 2) isNew = IsNewMonth(prevDate_, date_);
            else isNew = IsNewYear(prevDate_, date_);
            if (isNew && !StoreGroup(false)) return false;
        }
        if (!groupOpen_) {
            groupOpen_ = true;
            gOpen_ = gHigh_ = gClose_ = 0;
            gLow_ = kNoLow;
            gVolume_ = 0;
        }
        // Zero means a missing price: the first open that is not zero stays, the last such close
        // wins, and a zero low is passed over. Rows of 100/110/90/105 and 105/120/0/0 (open, high,
        // low, close) give 100/120/90/105.
        if (gOpen_ == 0) gOpen_ = open_;
        gHigh_ = std::max(gHigh_, high_);
        if (low_ != 0 && low_ < gLow_) gLow_ = low_;
        if (close_ != 0) gClose_ = close_;
        gVolume_ += volume_;
        // Overwritten by each row, so the bar bears the date of the last row of its period.
        gDate_ = date_;
        prevDayNo_ = dayNo;
        prevDate_ = date_;
        return true;
    }

    bool StoreGroup(bool last) {
        // Cleared before any return, so that AddToPeriod starts a fresh group even when this one
        // is dropped.
        groupOpen_ = false;
        // A period without any low keeps 0, not the starting value of the search.
        const float low = gLow_ == kNoLow ? 0.0f : gLow_;
        // Volumes are summed in double and scaled down before they become float: 2,500,000 in a
        // week is stored as 2,500, while a year is divided by a million.
        const double divisor = period_ == 3 ? 1000000.0 : 1000.0;
        const float volume = static_cast<float>(gVolume_ / divisor);
        // A week that lacks a price is dropped, except the one still open at the end of the file.
        // The test stands before MakeRoom so that a dropped week cannot turn the page.
        if (period_ == 1 && !last &&
            (gOpen_ == 0 || gHigh_ == 0 || low == 0 || gClose_ == 0)) {
            return true;
        }
        if (!MakeRoom()) return false;
        StoreBar(KabukaData->Rec[next_++], gDate_, gOpen_, gHigh_, low, gClose_, volume);
        return true;
    }

    const int32_t kind_;
    const int32_t period_;
    std::string spec_ = "DSHLECK";
    bool hasTime_ = false;
    int32_t next_ = 1;   // the bar the next row fills
    int32_t page_ = 1;   // the page being read
    bool stopped_ = false;
    bool setLastPageBars_ = false;
    std::unique_ptr<TKabukaDataBlock> previous_;

    std::string lineText_;
    int32_t month_ = 0;
    float volume_ = 0, close_ = 0, low_ = 0, high_ = 0, open_ = 0;
    std::string time_, date_;

    bool groupOpen_ = false;
    float gOpen_ = 0, gHigh_ = 0, gLow_ = kNoLow, gClose_ = 0;
    double gVolume_ = 0;
    std::string gDate_, prevDate_;
    int32_t prevDayNo_ = 0;
};

int32_t TTextSeriesReader::Count() {
    // next_ is the free slot, so the bars stored on this page are one fewer.
    const int32_t filled = next_ - 1;
    int32_t count = filled;
    const bool pageAskedFor = TextPageNo != 0 && TextPageNo < TextPageCount;
    if (!(stopped_ || page_ == 1 || pageAskedFor)) {
        // The newest page of a long file: the newest 12,000 bars, the tail of the previous
        // page followed by the bars of the last one.
        auto& rec = KabukaData->Rec;
        // With 500 bars on the last page of 12,000, they move to 11,501 to 12,000, and bars 501 to
        // 12,000 of the previous page fill 1 to 11,500. The move must come first, or the copy
        // would overwrite them; it is a memmove because the ranges overlap when the page is more
        // than half full.
        std::memmove(&rec[MaxBarCount - filled + 1], &rec[1], sizeof(TKabukaRec) * filled);
        std::memcpy(&rec[1], &previous_->Rec[filled + 1],
                    sizeof(TKabukaRec) * (MaxBarCount - filled));
        count = MaxBarCount;
        TextLastPageBars = filled;
        setLastPageBars_ = true;
    }
    // Bars at the end with neither open nor close are left out of the count, though they stay in
    // the block.
    while (count > 0 && KabukaData->Rec[count].Open == 0 && KabukaData->Rec[count].Close == 0) {
        --count;
    }
    return count;
}

// The column letters of a column line: the rest of it after "F:".
std::string SpecOfLine(std::string_view line) { return std::string(TrimRight(line.substr(2))); }

}  // namespace

// Brings the date forms to yymmdd: "2024/6/11", "6/11/2024" and "20240611" each give "240611".
void NormalizeDateText(const std::string& text, std::string& date) {
    std::string_view t = std::string_view(text).substr(0, 20);
    std::size_t end = t.find(' ');
    if (end == std::string_view::npos) end = t.find(',');
    t = TrimRight(t.substr(0, end));
    const std::size_t slash1 = t.find('/');
    if (slash1 == std::string_view::npos) {
        // The length test protects six-digit dates: "200611" already begins with its year 20 and
        // must keep it.
        if (t.size() > 6 && (StartsWith(t, "19") || StartsWith(t, "20"))) t.remove_prefix(2);
        date.assign(t.substr(0, 10));
        return;
    }
    const std::size_t slash2 = t.find('/', slash1 + 1);
    const std::string_view a = t.substr(0, slash1);
    const std::string_view b = slash2 == std::string_view::npos
                                   ? t.substr(slash1 + 1)
                                   : t.substr(slash1 + 1, slash2 - slash1 - 1);
    const std::string_view c =
        slash2 == std::string_view::npos ? std::string_view() : t.substr(slash2 + 1);
    int32_t year, month, day;
    const int32_t third = TextToInt(c);
    // Only a four-digit year can exceed 1900, so the size of the third part tells this order from
    // year first.
    if (third > 1900) {  // mm/dd/yyyy
        month = TextToInt(a);
        day = TextToInt(b);
        year = third;
    } else {
        year = TextToInt(a);
        month = TextToInt(b);
        day = third;
    }
    if (year > 99) year %= 100;
    date = (TwoDigits(year) + TwoDigits(month) + TwoDigits(day)).substr(0, 10);
}

// Walks the layout letters and the fields side by side, then derives the prices for layouts that
// do not name them directly. Every output is reset first, so a short row leaves zeros or empty
// text, not values of the row before.
void ParseTextRow(int32_t kind, const std::string& line, const std::string& layout,
                  int32_t& month, float& volume, float& close, float& low, float& high,
                  float& open, std::string& time, std::string& date) {
    const std::string_view letters =
        layout.empty() ? std::string_view("DSHLE") : std::string_view(layout);
    float values[7] = {0, 0, 0, 0, 0, 0, 0};  // commodity prices 1..6
    int32_t aCount = 0;
    month = 0;
    volume = close = low = high = open = 0;
    time.clear();
    date.clear();

    std::string_view rest = line;
    for (const char letter : letters) {
        if (rest.empty()) break;
        std::string_view field = CutField(rest);
        switch (letter) {
        case 'D':
            NormalizeDateText(std::string(field), date);
            date.resize(std::min<std::size_t>(date.size(), 6));
            break;
        case 'T':
            time.assign(field.substr(0, 6));
            break;
        case 'S': open = TextToFloat(field); break;
        case 'H': high = TextToFloat(field); break;
        case 'L': low = TextToFloat(field); break;
        case 'E': close = TextToFloat(field); break;
        case 'K':
            // A lone "-" stands before the volume as a field of its own, so the next field is
            // taken without using up another letter.
            if (field == "-") field = CutField(rest);
            volume = TextToFloat(field);
            break;
        case 'M':
            if (kind == 6) month = TextToInt(field);
            break;
        case 'A':
            // Repeated A columns are told apart by their order alone: the first four become open,
            // high, low and close further down, and later ones are read and dropped.
            if (aCount < 4) values[++aCount] = TextToFloat(field);
            break;
        case '1': case '2': case '3': case '4': case '5': case '6':
            values[letter - '0'] = TextToFloat(field);
            break;
        // The field has already been cut off, so an unknown letter still uses up its column and
        // the later letters stay in step.
        default:
            break;  // a column this reader passes over
        }
    }

    const bool hasRounds = letters.find('1') != std::string_view::npos;
    if (kind == 7 && hasRounds) {
        open = values[1];
        high = values[2];
        low = values[3];
        close = values[4];
        volume = values[5];
    } else if (kind == 6 && hasRounds) {
        // A commodity day of up to six trading rounds.
        open = 0;
        close = 0;
        // The open is the first round with a price and the close the last. Rounds of 0, 100, 0,
        // 105, 0, 0 give open 100 and close 105; the gap in round 3 is then filled with 100, and
        // high and low become 105 and 100.
        for (int i = 1; i <= 6 && open == 0; ++i) open = values[i];
        for (int i = 6; i >= 1 && close == 0; --i) close = values[i];
        if (open != 0 || close != 0) {
            if (values[2] == 0) values[2] = open;
            if (values[3] == 0) values[3] = values[2];
            if (values[4] == 0) values[4] = values[3];
            high = MaxFloat3(open, close, MaxFloat3(values[2], values[3], values[4]));
            low = MinPositive3(open, close, MinPositive3(values[2], values[3], values[4]));
        }
    } else if (letters.find('A') != std::string_view::npos) {
        open = values[1];
        high = values[2];
        low = values[3];
        close = values[4];
    } else if (letters == "DSHLEK") {
        // Rows that carry only a close, or only an open, stand as flat bars.
        if (open == 0 && close != 0) {
            open = high = low = close;
        } else if (open != 0 && (high == 0 || low == 0 || close == 0)) {
            high = low = close = open;
        }
    }
    // Done last, so it exchanges high and low whichever branch above set them.
    if (letters.find('B') != std::string_view::npos) std::swap(high, low);
}

bool IsNewWeek(int32_t dayNoA, int32_t dayNoB) { return IsNewWeekPack(dayNoA, dayNoB); }

// Compares yymm, so "240531" and "240603" differ. An empty date, as before the first row, never
// starts a new month.
bool IsNewMonth(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && a.substr(0, 4) != b.substr(0, 4);
}

bool IsNewYear(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && a.substr(0, 2) != b.substr(0, 2);
}

int32_t LoadTextKabuka(int32_t /*mode*/, const std::string& /*text*/, const std::string& name,
                       int32_t /*index*/, int32_t code, bool& found) {
    // Set to true as soon as the file exists; a file that then cannot be opened or read gives 0
    // bars with found still true.
    found = false;
    AllocatePriceBlocks();
    ClearBlock(*KabukaData);
    std::fill(std::begin(CompSeries), std::end(CompSeries), 0.0f);
    TextSpec = "DSHLECK";

    const int32_t kind = Settings.DataKind;
    const std::string path = TextSeriesPath(name, code);
    if (!FileExists(path)) return 0;
    found = true;

    // Built before the load changes the page globals, so it holds the page as it was asked for,
    // and a request for page 0 can be matched again.
    const TTextSeriesKey key{path, kind, Settings.AshiKind, TextPageNo, TextPageCount};
    // Taken before the file is read: if the file changes meanwhile, the bars are kept under the
    // older stamp and not under that of the new content.
    const TFileStamp stamp = StampOfFile(path);
    TTextSeriesResult kept;
    // A hit must also restore the globals a full load would have set, or the page numbers would
    // belong to another series.
    if (FindCachedTextSeries(key, stamp, *KabukaData, kept)) {
        TextSpec = kept.Spec;
        TextPageNo = kept.PageNo;
        TextPageCount = kept.PageCount;
        if (kept.SetsLastPageBars) TextLastPageBars = kept.LastPageBars;
        return kept.Count;
    }

    // Binary mode hands CR and LF over unchanged, as TLineReader splits the lines itself.
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(SysPath(path).c_str(), "rb"));
    if (!file) return 0;
    TLineReader lines(file.get());
    TTextSeriesReader reader(kind, Settings.AshiKind);

    // Header: "F:<letters>" on the first line, or a name line and then "F:<letters>";
    // day files (kind 4) have none, and a commodity file may start with its rows.
    std::string line;
    // A row met while looking for the header has already been consumed, so it is kept here and
    // given to the reader ahead of the loop.
    std::string firstRow;
    if (kind != 4 && lines.NextNonEmpty(line)) {
        if (StartsWith(line, "F:")) {
            TextSpec = SpecOfLine(line);
        } else if (kind == 6 && StartsWithDigit(line)) {
            firstRow = line;
        } else if (lines.NextNonEmpty(line)) {
            if (StartsWith(line, "F:")) {
                std::string layout = Cp932Upper(SpecOfLine(line));
                if (layout.empty()) layout = kind == 6 ? "DSHLECK" : "DSHLEK";
                TextSpec = layout;
            } else {
                firstRow = line;
            }
        }
    }
    // Has to come before the first AddLine, which parses with this layout.
    reader.SetSpec(TextSpec.Str());

    bool reading = firstRow.empty() || reader.AddLine(firstRow);
    while (reading && lines.Next(line)) reading = reader.AddLine(line);
    // A partly read series is cleared and not cached, so it cannot pass for a shorter but complete
    // one.
    if (lines.Failed()) {
        ClearBlock(*KabukaData);
        return 0;
    }
    reader.Finish();
    const int32_t count = reader.Count();

    // The page count is known whenever the whole file was read.
    if (TextPageCount == 0 || !reader.Stopped()) TextPageCount = reader.PagesRead();
    // A series that fits one page is page 1 whatever was asked for. This and the next line run
    // after the count is settled, so that 0 turns into the number of the newest page.
    if (TextPageCount <= 1) TextPageNo = 1;
    if (TextPageNo == 0) TextPageNo = TextPageCount;
    CacheTextSeries(key, stamp, *KabukaData,
                    TTextSeriesResult{count, TextSpec.Str(), TextPageNo, TextPageCount,
                                      reader.SetLastPageBars(), TextLastPageBars});
    return count;
}
