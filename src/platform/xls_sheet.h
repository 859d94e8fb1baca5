#pragma once
// One worksheet of a spreadsheet file, read cell by cell. The ".xls" reader sits on FreeXL;
// the in-memory sheet lets conversions be driven without a file.
#include <map>
#include <memory>
#include <string>
#include <utility>

struct TSheetCell {
    enum class Kind { Empty, Text, Number, Date, Time, DateTime };
    Kind kind = Kind::Empty;
    // CP932 text as the sheet shows it: numbers in their shortest form, dates "yyyy/mm/dd",
    // times "hh:mm:ss", date-times "yyyy/mm/dd hh:mm:ss".
    std::string text;
    // The number; for dates and times the spreadsheet's serial value (days since
    // 1899-12-30, the fraction is the time of day).
    double number = 0;
    bool IsEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.empty()); }
};

class TSheetReader {
public:
    virtual ~TSheetReader() = default;
    // Rows and columns in use; indexes are 1-based like a spreadsheet's.
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    // A cell outside the used range is empty.
    virtual TSheetCell Cell(int row, int col) const = 0;
    std::string CellText(int row, int col) const { return Cell(row, col).text; }
};

// A sheet held in memory, for conversions driven without a file.
class TMemorySheet : public TSheetReader {
public:
    void SetCell(int row, int col, TSheetCell cell);
    void SetText(int row, int col, const std::string& cp932);
    void SetNumber(int row, int col, double value);
    int RowCount() const override { return rows_; }
    int ColCount() const override { return cols_; }
    TSheetCell Cell(int row, int col) const override;

private:
    std::map<std::pair<int, int>, TSheetCell> cells_;
    int rows_ = 0;
    int cols_ = 0;
};

// Opens the worksheet named sheetName (CP932; empty takes the first sheet) of an ".xls"
// workbook. On failure returns null and puts a short reason into *error.
std::unique_ptr<TSheetReader> OpenXlsSheet(const std::string& path, const std::string& sheetName,
                                           std::string* error);

// Shortest text of a number as a spreadsheet shows it in a general cell ("12", "1234.5").
std::string SheetNumberText(double value);
