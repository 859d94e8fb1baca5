/*
 * Caches the system's printer list and lets TplSetPrinter tie a stored printer name to a QPrinter.
 * FindPrinterIndex matches names against the list, SelectPrinter passes the match to the printer
 * object, and StoreSettings and ApplySettings copy page layout and paper source out of it and back
 * into it. SetPrinterName and SyncPrinter combine these steps, and their order decides whose
 * settings survive. Paper queries answer from the stored copies, while GetDeviceCaps measures the
 * printer itself.
 */
#include "controls/printer_setup.h"

#include "platform/text_codec.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>

namespace {

// An unset value means the system has not been asked yet. That differs from an empty list, so a
// machine without printers is not queried again on each call.
std::optional<TPrinterList>& PrinterTable() {
    static std::optional<TPrinterList> table;
    return table;
}

// Qt's paper sources in the order of their enumeration, as Windows numbers the bins.
constexpr int32_t kWindowsBins[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};
constexpr int32_t kCustomBin = 256;

int32_t WindowsBin(QPrinter::PaperSource source) {
    const auto i = static_cast<std::size_t>(source);
    // Source value 11 gives bin 14; a value past the table's 13 entries gives 256.
    return i < std::size(kWindowsBins) ? kWindowsBins[i] : kCustomBin;
}

// The reverse lookup uses the position as the source: bin 14 stands at offset 11. Bins absent from
// the table, such as 12 or 256, all become CustomSource.
QPrinter::PaperSource QtSource(int32_t bin) {
    const auto* end = std::end(kWindowsBins);
    const auto* it = std::find(std::begin(kWindowsBins), end, bin);
    return it == end ? QPrinter::CustomSource
                     : static_cast<QPrinter::PaperSource>(it - std::begin(kWindowsBins));
}

int32_t Rounded(double value) { return static_cast<int32_t>(qRound(value)); }

}  // namespace

// Asks the system on the first call only; afterwards the list changes through SetPrinterList
// alone.
const TPrinterList& Printers() {
    if (!PrinterTable()) {
        TPrinterList list;
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            list.Names.push_back(FromQt(name));
        list.DefaultName = FromQt(QPrinterInfo::defaultPrinterName());
        PrinterTable() = list;
    }
    return *PrinterTable();
}

void SetPrinterList(const TPrinterList& list) { PrinterTable() = list; }

// A list entry matches when it occurs inside the wanted name, ignoring case, and the first match
// wins. With the entries "LP" and "LP-200", the name "lp-200 copy" returns 0, not 1. Empty entries
// are skipped because an empty string is found in every name; an empty wanted name gives -1.
int32_t FindPrinterIndex(const std::string& name) {
    const std::string wanted = Cp932Upper(name);
    const std::vector<std::string>& names = Printers().Names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && wanted.find(Cp932Upper(names[i])) != std::string::npos)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Codes 8 and 10 are far edges, computed as start plus size: PageTop 50 and PageHeight 700 give
// 750 for code 8.
int32_t DeviceCapsFromMetrics(const TPrinterMetrics& m, int32_t code, int32_t def) {
    switch (code) {
    case 1: return m.DpiX;
    case 2: return m.DpiY;
    case 3: return m.PaperWidth;
    case 4: return m.PaperHeight;
    case 5: return m.PageWidth;
    case 6: return m.PageHeight;
    case 7: return m.PageTop;
    case 8: return m.PageTop + m.PageHeight;
    case 9: return m.PageLeft;
    case 10: return m.PageLeft + m.PageWidth;
    default: return def;
    }
}

// A null printer is accepted: nothing is stored, and HasPrinters then returns false.
TplSetPrinter::TplSetPrinter(QPrinter* printer, QObject* owner) : QObject(owner), printer_(printer) {
    if (printer_) {
        storedLayout_ = printer_->pageLayout();
        storedSource_ = WindowsBin(printer_->paperSource());
    }
}

bool TplSetPrinter::HasPrinters() const { return printer_ && !Printers().Names.empty(); }

// Needs a printer object; SyncPrinter checks HasPrinters before calling it.
std::string TplSetPrinter::CurrentPrinterName() const {
    // A printer object without a printer of its own prints on the default printer.
    const std::string name = FromQt(printer_->printerName());
    return name.empty() ? Printers().DefaultName : name;
}

std::string TplSetPrinter::PrinterName() const {
    if (!HasPrinters()) return std::string();
    const int32_t index = FindPrinterIndex(storedName_);
    return index < 0 ? std::string() : Printers().Names[static_cast<std::size_t>(index)];
}

void TplSetPrinter::SelectPrinter() {
    // A failed match stores -1 and leaves the printer object as it was.
    storedIndex_ = FindPrinterIndex(storedName_);
    if (storedIndex_ < 0) return;
    // Only a printer the system knows changes the printer object (a file printer stays).
    const QString name = ToQt(Printers().Names[static_cast<std::size_t>(storedIndex_)]);
    if (printer_->printerName() != name && !QPrinterInfo::printerInfo(name).isNull())
        printer_->setPrinterName(name);
}

void TplSetPrinter::StoreSettings() {
    storedLayout_ = printer_->pageLayout();
    storedSource_ = WindowsBin(printer_->paperSource());
}

bool TplSetPrinter::ApplySettings() {
    // The return value covers the layout only, since setPaperSource reports nothing.
    const bool ok = printer_->setPageLayout(storedLayout_);
    printer_->setPaperSource(QtSource(storedSource_));
    return ok;
}

void TplSetPrinter::SetPrinterName(const std::string& name) {
    if (!HasPrinters()) return;
    const std::string old = storedName_;
    const int32_t index = FindPrinterIndex(name);
    if (index >= 0) {
        storedName_ = Printers().Names[static_cast<std::size_t>(index)];
    } else {
        const TPrinterList& list = Printers();
        // Without a match the default printer is taken, or the first entry if there is no default.
        // HasPrinters has already made sure that a first entry exists.
        storedName_ = list.DefaultName.empty() ? list.Names.front() : list.DefaultName;
    }
    SelectPrinter();
    StoreSettings();
    // Runs only if the stored name really changed, and after the settings were stored, so the
    // handler sees those of the new printer.
    if (storedName_ != old && OnPrinterChange) OnPrinterChange(this);
}

// With flag set, the stored name follows the printer object and its settings are taken over.
// Otherwise the object's present settings are saved first, the printer is selected again if its
// index differs, and the saved settings are put back.
void TplSetPrinter::SyncPrinter(bool flag) {
    if (!HasPrinters()) return;
    const std::string current = CurrentPrinterName();
    if (flag) {
        const int32_t index = FindPrinterIndex(current);
        if (index >= 0) storedName_ = Printers().Names[static_cast<std::size_t>(index)];
        SelectPrinter();
    } else {
        StoreSettings();
        const int32_t index = FindPrinterIndex(current);
        if (index != storedIndex_) {
            // If the current name matches nothing, the stored name is kept and SelectPrinter
            // returns to that printer.
            if (index >= 0) storedName_ = Printers().Names[static_cast<std::size_t>(index)];
            SelectPrinter();
        }
        ApplySettings();
    }
    // Stores what the printer object really holds now, which can differ from what was requested.
    StoreSettings();
}

int32_t TplSetPrinter::GetDeviceCaps(int32_t code, int32_t def) const {
    // Without a printer the answer is 0, not def; def is for unknown codes.
    if (!HasPrinters()) return 0;
    TPrinterMetrics m;
    m.DpiX = printer_->logicalDpiX();
    m.DpiY = printer_->logicalDpiY();
    const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
    m.PaperWidth = Rounded(paper.width());
    m.PaperHeight = Rounded(paper.height());
    m.PageLeft = Rounded(page.left());
    m.PageTop = Rounded(page.top());
    m.PageWidth = Rounded(page.width());
    m.PageHeight = Rounded(page.height());
    return DeviceCapsFromMetrics(m, code, def);
}

int32_t TplSetPrinter::PaperSize() const {
    // Read from the stored layout, so a change made directly on the printer object appears only
    // after the settings are stored again.
    return HasPrinters() ? storedLayout_.pageSize().windowsId() : 0;
}

std::string TplSetPrinter::PaperName() const {
    if (!HasPrinters() || !storedLayout_.pageSize().isValid()) return std::string();
    return FromQt(storedLayout_.pageSize().name());
}

bool TplSetPrinter::Landscape() const {
    return HasPrinters() && storedLayout_.orientation() != QPageLayout::Portrait;
}

int32_t TplSetPrinter::PaperSource() const { return HasPrinters() ? storedSource_ : 0; }
