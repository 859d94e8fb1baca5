/*
 * Flips single display settings, keeping Settings and the matching MainState flag equal where
 * there is one, then has the main window services bring the window up to date.
 */
#include "chart/layout_switches.h"

#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

void DataPageRightClick() {
    Settings.DataPageRightFlag = !Settings.DataPageRightFlag;
    MainState.mnDataPageRight = Settings.DataPageRightFlag;
    MainWindowServices().LayoutMainWindow(false, MainState.MeigaraIndex);
}

void MemoriRightClick() {
    Settings.MemoriRightFlag = !Settings.MemoriRightFlag;
    MainState.mnMemoriRight = Settings.MemoriRightFlag;
    MainWindowServices().LayoutMainWindow(false, MainState.MeigaraIndex);
}

// Here the MainState flag is the one flipped and Settings takes its value.
void OshimeModoriClick() {
    MainState.mnOshimeModori = !MainState.mnOshimeModori;
    Settings.OshimeModoriFlag = MainState.mnOshimeModori;
    MainWindowServices().FormPaint();
}

void DispRealTimeDataClick() { Settings.DispRealTimeDataFlag = !Settings.DispRealTimeDataFlag; }
