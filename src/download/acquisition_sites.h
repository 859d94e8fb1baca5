#pragma once
// The sites and the login of the daily update that the settings record has no field for:
// keys of section "data" of the main settings file. Hosts are scheme and host (see
// SiteUrl); an empty or malformed one makes no request.
#include <string>

struct TAcquisitionSites {
    std::string ZipDaySite;       // price source 2: one ZIP per date  (zipdaysiteads)
    std::string LzhDaySite;       // price source 3: one LZH per date  (lzhdaysiteads)
    std::string RarDaySite;       // price source 4: one RAR per date  (rardaysiteads)
    std::string AllStockCsvSite;  // price source 7: the all-stock CSV (allstockcsvads)
    std::string UpdateServer;     // the maker's update server, "holiday.txt" (updateserverads)
    std::string MarketDataSite;   // the market-indicator page          (marketdataads)
    std::string IndexDataSite;    // the Mothers index page             (indexdataads)
    std::string BrokerSite;       // reverse splits and splits           (brokerads)
    std::string ExchangeSite;     // the ETF list                        (exchangeads)
    // Names of sources 2 and 4 in messages (zipdaysitename, rardaysitename).
    std::string ZipDaySiteName;
    std::string RarDaySiteName;
    // Login of source 7 (allstockcsvuserid, default "trial"; allstockcsvpassword, kept
    // protected in the file, no default).
    std::string AllStockCsvUser;
    std::string AllStockCsvPassword;
    // Folder of the saved IPO schedule page (ipopagefolder; empty: the temp folder).
    std::string IpoPageFolder;
};

// Read from the main settings file; a password that cannot be opened reads as empty.
TAcquisitionSites ReadAcquisitionSites();

// One site key of section "data" of the main settings file, empty when it is not set.
std::string SiteSetting(const char* key);

// The password's plain text in the sites is cleared (overwritten) by this.
void ClearSecret(std::string& secret);

// The program's temp folder: Settings.TempDir, else "Temp" of the program folder.
std::string AcquisitionTempFolder();
