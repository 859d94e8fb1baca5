#pragma once
// What the acquisition window does when it is created, activated and closed, without the
// window: it fills KabukaDataView and KabukaDataState from the settings, the loaded
// series and the files, and the window shows the result.
#include <cstdint>
#include <functional>
#include <string>

// Creation: the portal format back to 1, empty lists, the developer-switch visibility,
// SubFormMode 1, and the futures-minute controls from "Quelba2.ini" (an empty year
// becomes the year of today, "yyyymmdd"). Failures are swallowed.
void KabukaDataFormCreate(const std::string& todayYYYYMMDD);
// Closing: the futures-minute controls back into the settings and "Quelba2.ini", the
// shown issue's company records read again, the main window's chart page in front.
void KabukaDataFormClose();

// Which pages of the window are visible with and without the developer switch; page 11
// also in the unattended run.
void ApplyKabukaDataVisibility(bool developer, bool unattended);

// The margin date the window proposes ("YYMMDD", or empty): by the open mode, the last
// stored margin date ("YYMMDD", may be empty) and the margin source item (0 and 1 stop
// on a Friday, others on the second Tuesday met).
std::string ProposeSinyoDate(int32_t dataGetMode, const std::string& lastSinyoDate,
                             int32_t sinyoSourceItem, const std::string& todayYYYYMMDD);

// Activation steps: the tab of MainState.DataGetMode, the boxes, the capacity of the last
// QPAC file, the date tables and grid, the proposed margin date. Today is "yyyymmdd".
// False when a folder could not be made (its message was shown).
bool PrepareKabukaDataActivation(const std::string& todayYYYYMMDD);

// The runs that the unattended activation starts; each is filled by the feature that
// builds it. An empty slot does nothing.
enum class TKabukaRunSlot {
    DoKabuBtnClick,
    HistoricalBtnClick,
    AddTextDataBtnClick,
    FetchFxSince,
    FillFuturesDateGrid,
    NikkeiDateDLBtnClick,
    FetchAllFuturesHistory,
    TfxBtnClick,
};
using TKabukaRun = std::function<void(const std::string& sender)>;
void SetKabukaRunSlot(TKabukaRunSlot slot, TKabukaRun run);
void RunKabukaSlot(TKabukaRunSlot slot, const std::string& sender);

// The unattended run of MainState.AutoDataGetMode (nothing while it is 0), then the close
// posted to the window (never a close inside the activation).
void RunUnattendedKabukaData();

// The whole activation: the steps, then the unattended run.
void KabukaDataFormActivate(const std::string& todayYYYYMMDD);
