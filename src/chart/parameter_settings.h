#pragma once
// What the basic settings dialog shows and stores: the folders, the web addresses, the
// pack-file range, the outside programs and the eight candle widths. The dialog fills its
// edits from ShownParameters and hands them back to StoreParameters on OK.
#include <cstdint>
#include <string>

struct TParameterFields {
    // Folders in the order of the folder page.
    std::string Qpac, Sinyo, Chokan, Gyoseki, Usa, Shohin, TextData, OtherData;
    // Addresses of the address page.
    std::string HpAdrs, ToshoAdrs, DataDotComAdrs, MujinzoAdrs, KabukaJoho2Adrs;
    std::string QpacDayFile;
    std::string EditorName, TermName, OtherSoftName;
    std::string DotButtons[8];
    bool UpFillAshi = false;
    bool DnFillAshi = false;
};

// A trailing "\" removed, then one more if there is one.
std::string TrimTrailingBackslashes(const std::string& text);

// Gives every empty folder setting its default under the program folder.
void FillDefaultFolders();
// The dialog's edits as the settings stand: folders without trailing backslashes and as
// typed, addresses, day file and programs in lower case.
TParameterFields ShownParameters();

// The folders that are set but do not exist, each after a blank, in the order margin,
// QPAC, commodity, text, US, data, company, day files.
std::string MissingFolderList();
// Creates every set, missing folder one level deep; false at the first that fails.
bool CreateMissingFolders();

// OK: stores the fields, reopens the company files when their folder changed, offers to
// create missing folders and writes the registry settings and the main settings file.
void StoreParameters(const TParameterFields& fields);
