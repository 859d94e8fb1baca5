#pragma once
// The data commands of the "インターネット" menu: each opens the price-data acquisition
// window on its tab (through the main window), or another window of the download
// subsystem, and makes the chart read its files again afterwards.
#include <cstdint>
#include <string>

// The tab mode (MainState.DataGetMode) that an item of the acquisition family opens; 1 for
// an item that is not one of them.
int32_t DataGetModeOfItem(const std::string& item);

// The handlers, each called with the name of the item that was chosen.
void mnAutoKabukaDataClick(const std::string& sender);
void mnDLSinyoPDFClick(const std::string& sender);
void mnAutoKessanDataClick(const std::string& sender);
void mnAutoUSADataClick(const std::string& sender);
void mnSetAutoKabuDataClick(const std::string& sender);
void mnDLDataFromHPClick(const std::string& sender);
void mnVersionUpClick(const std::string& sender);
void mnKyoseiCutoffInternetClick(const std::string& sender);

// One row per item of the menu: name, caption, handler name (empty: no action), and
// whether it shows only with the developer switch.
struct TInternetMenuItem {
    const char* Name;
    const char* Caption;
    const char* Handler;
    bool DeveloperOnly;
};
extern const TInternetMenuItem InternetMenuItems[];
extern const int InternetMenuItemCount;
// The handler of that name, or null.
using TInternetCommand = void (*)(const std::string& sender);
TInternetCommand InternetCommandHandler(const std::string& name);
