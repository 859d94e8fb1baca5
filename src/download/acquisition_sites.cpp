/*
 * Collects the download sites, their display names and one login from the main settings file, and
 * chooses the temp folder. The password is stored protected and is opened only into the returned
 * struct, whose holder can wipe it with ClearSecret.
 */
#include "download/acquisition_sites.h"

#include "core/main_ini.h"
#include "core/secret_store.h"
#include "data/data_paths.h"
#include "platform/program_folder.h"
#include "state/settings_record.h"
#include "platform/ini_file.h"

#include <algorithm>

TAcquisitionSites ReadAcquisitionSites() {
    TAcquisitionSites s;
    try {
        TIniFile ini(MainIniFileName());
        const auto read = [&ini](const char* key, const char* def = "") {
            return ini.ReadString("data", key, def);
        };
        s.ZipDaySite = read("zipdaysiteads");
        s.LzhDaySite = read("lzhdaysiteads");
        s.RarDaySite = read("rardaysiteads");
        s.AllStockCsvSite = read("allstockcsvads");
        s.UpdateServer = read("updateserverads");
        s.MarketDataSite = read("marketdataads");
        s.IndexDataSite = read("indexdataads");
        s.BrokerSite = read("brokerads");
        s.ExchangeSite = read("exchangeads");
        s.ZipDaySiteName = read("zipdaysitename", "日足ZIPサイト");
        s.RarDaySiteName = read("rardaysitename", "日足RARサイト");
        s.AllStockCsvUser = read("allstockcsvuserid", "trial");
        s.IpoPageFolder = read("ipopagefolder");
        std::string stored = read("allstockcsvpassword");
        // Clearing on failure gives an empty password whatever the call left in the field.
        if (!UnprotectSecret(stored, s.AllStockCsvPassword)) s.AllStockCsvPassword.clear();
        ClearSecret(stored);
    } catch (...) {
    }
    // After an exception the fields read so far are returned and the later ones stay empty,
    // defaults included.
    return s;
}

std::string SiteSetting(const char* key) { return TIniFile(MainIniFileName()).ReadString("data", key, ""); }

void ClearSecret(std::string& secret) {
    // The overwrite must precede clear, after which the string has no characters left to fill.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

std::string AcquisitionTempFolder() {
    return Settings.TempDir.View().empty() ? JoinPath(ProgramFolder(), "Temp") : Settings.TempDir.Str();
}
