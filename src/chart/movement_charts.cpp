/*
 * Chooses the drawer from Settings.ChartKind and hands it the loaded bars and the series slot it
 * fills. Kind 7 has its own entry point because its chart goes on top of candles that must be
 * drawn first.
 */
#include "chart/movement_charts.h"

#include "chart/kagi_ashi.h"
#include "chart/neri_ashi.h"
#include "chart/sinne_ashi.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"

bool DrawMovementPricePane(int32_t startDno, int32_t endDno, TCanvas* chart, TCanvas* date,
                           int32_t issueIndex) {
    switch (Settings.ChartKind) {
        case 6:
            DrawSinneAshi(startDno, endDno, KabukaData, chart, date, 0, 1, issueIndex,
                          SisuSeriesSlot(SinneAshiSeriesSlot));
            return true;
        case 8:
            // The kagi drawer is the one that gets no date canvas.
            DrawKagiAshi(startDno, endDno, KabukaData, chart, 0, 1, issueIndex,
                         SisuSeriesSlot(KagiAshiSeriesSlot));
            return true;
        case 9:
            DrawNeriAshi(startDno, endDno, KabukaData, chart, date, 0, issueIndex,
                         SisuSeriesSlot(NeriAshiSeriesSlot));
            return true;
        default:
            // Tells the caller that the price pane is still to be drawn.
            return false;
    }
}

void DrawMovementOverCandles(int32_t startDno, int32_t endDno, TCanvas* chart, TCanvas* date,
                             int32_t issueIndex) {
    // Checked here, so the call does nothing for other kinds.
    if (Settings.ChartKind != 7) return;
    DrawSinneAshi(startDno, endDno, KabukaData, chart, date, 0, 1, issueIndex,
                  SisuSeriesSlot(SinneAshiSeriesSlot));
}
