#pragma once
// The printer setup component: remembers one printer by name with its page layout (paper,
// orientation, margins) and paper source, makes the program's printer object use them and
// answers questions about that printer (device capabilities, paper name and size). The
// printer drivers' private settings have no counterpart here; the name, the page layout
// and the paper source are what is kept.
#include <QObject>
#include <QPageLayout>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPrinter;

// The printers of the system, one table for all components.
struct TPrinterList {
    std::vector<std::string> Names;  // CP932
    std::string DefaultName;         // the system's default printer; may be empty
};
// The table, read from the system on first use.
const TPrinterList& Printers();
// Replaces the table (after the system's printers changed, or in tests).
void SetPrinterList(const TPrinterList& list);
// Position of the first printer whose upper-cased name lies inside the upper-cased name;
// -1 when none does.
int32_t FindPrinterIndex(const std::string& name);

// Sizes of a printer's device in its own pixels: resolution, the paper, and the printable
// page within the paper.
struct TPrinterMetrics {
    int32_t DpiX = 0;
    int32_t DpiY = 0;
    int32_t PaperWidth = 0;
    int32_t PaperHeight = 0;
    int32_t PageLeft = 0;  // offset of the printable page from the paper's edge
    int32_t PageTop = 0;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
};

// Device capability code of the hard-copy command: 1 and 2 the resolution, 3 and 4 the
// paper, 5 and 6 the printable page, 7 its top offset, 8 offset plus height, 9 its left
// offset, 10 offset plus width; def for any other code.
int32_t DeviceCapsFromMetrics(const TPrinterMetrics& m, int32_t code, int32_t def);

class TplSetPrinter : public QObject {
    Q_OBJECT

public:
    // printer is the program's printer object (not owned).
    explicit TplSetPrinter(QPrinter* printer, QObject* owner = nullptr);

    // Raised when setting the name changes the stored printer.
    std::function<void(TplSetPrinter* sender)> OnPrinterChange;

    // The listed printer that the stored name names; empty when none or no printer exists.
    std::string PrinterName() const;
    // Stores the first listed printer whose name lies inside name, or the default printer
    // when none does, and selects it. Does nothing when no printer exists.
    void SetPrinterName(const std::string& name);

    // true: the printer object's current printer becomes the stored one; false: also its
    // page layout and paper source (after the user chose them in the printer dialog).
    void SyncPrinter(bool flag);

    int32_t GetDeviceCaps(int32_t code, int32_t def) const;
    // The stored paper as the Windows paper code (9 for A4); 0 when no printer exists.
    int32_t PaperSize() const;
    // The name of the stored paper; empty when no printer exists or the paper is unknown.
    std::string PaperName() const;
    bool Landscape() const;
    // The stored paper source as the Windows bin number (1 upper/only one, 7 automatic ...).
    int32_t PaperSource() const;

private:
    bool HasPrinters() const;
    std::string CurrentPrinterName() const;
    void SelectPrinter();
    void StoreSettings();
    bool ApplySettings();

    QPrinter* printer_;
    std::string storedName_;
    int32_t storedIndex_ = -1;
    QPageLayout storedLayout_;
    int32_t storedSource_ = 0;
};
