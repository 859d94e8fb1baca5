/*
 * Copies one worksheet of a workbook, read through FreeXL, into a memory sheet that no longer
 * needs the file. OpenXlsSheet opens the book, picks the sheet by name, then turns each cell into
 * a kind, a display text in CP932 and, for numbers and dates, a numeric value. Dates become day
 * counts with the time as a fraction of a day. A failure at any step returns null with a reason,
 * never a partly filled sheet.
 */
#include "platform/xls_sheet.h"

#include <freexl.h>

#include <cmath>
#include <cstdio>

#include "platform/sys_path.h"
#include "platform/text_codec.h"

void TMemorySheet::SetCell(int row, int col, TSheetCell cell) {
    // Rows and columns count from 1; a cell outside that range is dropped without notice.
    if (row < 1 || col < 1) return;
    cells_[{row, col}] = std::move(cell);
    // The extent only grows, and covers the furthest row and column set so far.
    if (row > rows_) rows_ = row;
    if (col > cols_) cols_ = col;
}

void TMemorySheet::SetText(int row, int col, const std::string& cp932) {
    TSheetCell cell;
    cell.kind = TSheetCell::Kind::Text;
    cell.text = cp932;
    SetCell(row, col, std::move(cell));
}

void TMemorySheet::SetNumber(int row, int col, double value) {
    TSheetCell cell;
    cell.kind = TSheetCell::Kind::Number;
    cell.number = value;
    cell.text = SheetNumberText(value);
    SetCell(row, col, std::move(cell));
}

TSheetCell TMemorySheet::Cell(int row, int col) const {
    auto it = cells_.find({row, col});
    // A position that was never set gives a default cell, so callers need no range check.
    return it == cells_.end() ? TSheetCell{} : it->second;
}

std::string SheetNumberText(double value) {
    // Infinities and NaN have no cell text and give an empty one.
    if (!std::isfinite(value)) return std::string();
    char buf[40];
    // 15 significant digits, as a spreadsheet's general format keeps.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

namespace {

// Days from 1899-12-30 (a spreadsheet's day 0) to the civil date.
double SerialDay(int y, int m, int d) {
    // Days since 1970-01-01 by the proleptic Gregorian rule.
    y -= m <= 2;
    // Years start in March here, so January and February belong to the year before and the leap
    // day comes last. An era is 400 years; the 399 makes the division round down for negative
    // years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March: the formula yields 0 for 1 March and 31 for 1 April.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days1970 = static_cast<long>(era) * 146097 + doe - 719468;
    // 25569 is the day number of 1970-01-01 when 1899-12-30 is day 0, so 2024-03-01 gives 19783 +
    // 25569 = 45352.
    return static_cast<double>(days1970 + 25569);
}

// FreeXL gives dates as "YYYY-MM-DD", times as "HH:MM:SS" and both joined by a space.
TSheetCell DateTimeCell(TSheetCell::Kind kind, const char* text) {
    TSheetCell cell;
    cell.kind = kind;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char buf[40];
    if (kind == TSheetCell::Kind::Time) {
        std::sscanf(text, "%d:%d:%d", &h, &mi, &s);
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
        // A time alone is a fraction of a day: 06:00:00 gives 21600 / 86400 = 0.25.
        cell.number = (h * 3600 + mi * 60 + s) / 86400.0;
    } else {
        // A text with only a date ends the scan after three fields and leaves the time at zero.
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
        if (kind == TSheetCell::Kind::Date)
            std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, mo, d);
        else
            std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
        // 2024-03-01 06:00:00 gives 45352.25.
        cell.number = SerialDay(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
    }
    cell.text = buf;
    return cell;
}

TSheetCell ToSheetCell(const FreeXL_CellValue& v) {
    TSheetCell cell;
    switch (v.type) {
    case FREEXL_CELL_INT:
        cell.kind = TSheetCell::Kind::Number;
        cell.number = v.value.int_value;
        cell.text = SheetNumberText(cell.number);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = TSheetCell::Kind::Number;
        cell.number = v.value.double_value;
        cell.text = SheetNumberText(cell.number);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.kind = TSheetCell::Kind::Text;
        cell.text = Utf8ToCp932(v.value.text_value ? v.value.text_value : "");
        break;
    case FREEXL_CELL_DATE:
        return DateTimeCell(TSheetCell::Kind::Date, v.value.text_value);
    case FREEXL_CELL_DATETIME:
        return DateTimeCell(TSheetCell::Kind::DateTime, v.value.text_value);
    case FREEXL_CELL_TIME:
        return DateTimeCell(TSheetCell::Kind::Time, v.value.text_value);
    // Any other cell type leaves the cell as constructed.
    default:
        break;
    }
    return cell;
}

// Closes the workbook on every way out of OpenXlsSheet, including the early failures.
struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle() {
        if (handle) freexl_close(handle);
    }
};

}  // namespace

std::unique_ptr<TSheetReader> OpenXlsSheet(const std::string& path, const std::string& sheetName,
                                           std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<TSheetReader> {
        // The caller may pass null for error when the reason is not wanted.
        if (error) *error = why;
        return nullptr;
    };
    FreeXlHandle xls;
    // The path is CP932 inside the program; the file system's name is its UTF-8 form.
    if (freexl_open(SysPath(path).c_str(), &xls.handle) != FREEXL_OK) return fail("cannot open the workbook");
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail("the workbook has no worksheet");
    // An empty name takes the first worksheet; -1 means that the search below still has to find
    // one.
    int index = sheetName.empty() ? 0 : -1;
    for (unsigned int i = 0; index < 0 && i < sheets; ++i) {
        const char* name = nullptr;
        // Names are compared in CP932 with letter case respected, and the first match ends the
        // loop. A sheet whose name cannot be read is passed over.
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(i), &name) == FREEXL_OK &&
            name && Utf8ToCp932(name) == sheetName)
            index = static_cast<int>(i);
    }
    if (index < 0) return fail("the worksheet is missing");
    unsigned int rows = 0;
    unsigned short cols = 0;
    // Dimensions and cell values refer to the active worksheet, so the selection has to come
    // first.
    if (freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle, &rows, &cols) != FREEXL_OK)
        return fail("cannot read the worksheet");
    auto sheet = std::make_unique<TMemorySheet>();
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                return fail("cannot read the worksheet");
            TSheetCell cell = ToSheetCell(v);
            // FreeXL counts from 0 and the sheet from 1, so its cell (0, 0) is stored at (1, 1).
            // Empty cells are not stored, so trailing empty rows and columns do not add to the
            // extent.
            if (cell.kind != TSheetCell::Kind::Empty)
                sheet->SetCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, std::move(cell));
        }
    }
    return sheet;
}
