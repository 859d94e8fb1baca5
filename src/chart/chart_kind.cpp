#include "chart/chart_kind.h"

#include "core/settings_record.h"
#include "state/main_window_services.h"

void SetChartKind(uint8_t kind, bool kabukaIdo) {
    Settings.ChartKind = kind;
    Settings.KabukaIdoFlag = kabukaIdo;
    MainWindowServices().SyncChartMenus();
}
