#include "chart/chart_kind.h"

#include "core/kaso_ini.h"
#include "state/settings_record.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

namespace {

// What a kind does to the price moving averages.
enum class TAverages : uint8_t { Keeps, Argument, Off, Leaves };

struct TKindRow {
    bool TMainState::*Item;  // the kind's menu item; null: none
    TAverages Averages;
};

// Rows 0..15. The kokonoe kinds take flag and check from the argument, so the two never
// differ.
const TKindRow kKinds[16] = {
    {&TMainState::mnRosokuAshi, TAverages::Keeps},
    {&TMainState::mnKamakubiAshi, TAverages::Argument},
    {&TMainState::mnARMS, TAverages::Off},
    {&TMainState::mnOresen, TAverages::Keeps},
    {nullptr, TAverages::Leaves},
    {&TMainState::mnBAR, TAverages::Keeps},
    {&TMainState::mnSinneAshi, TAverages::Off},
    {&TMainState::mnSinneAshiRosoku, TAverages::Off},
    {&TMainState::mnKagiAshi, TAverages::Off},
    {&TMainState::mnNeriAshi, TAverages::Off},
    {&TMainState::mnPandF, TAverages::Off},
    {&TMainState::mnItimekinko, TAverages::Off},
    {&TMainState::mnHeikinAshi, TAverages::Leaves},
    {&TMainState::mnRosokuAndHeikinAshi, TAverages::Leaves},
    {&TMainState::mnKokonoe1, TAverages::Argument},
    {&TMainState::mnKokonoe2, TAverages::Argument},
};

// The kagi, neri-ashi and point-and-figure charts take the whole page (the layout drops the
// indicator panes while they are shown).
bool WholePageKind(uint8_t kind) { return kind == 8 || kind == 9 || kind == 10; }

void SetAverages(bool on) {
    Settings.KabukaIdoFlag = on;
    MainState.mnKabukaido = on;
}

void Steps(uint8_t kind, bool kabukaIdo) {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    TMainWindowServices& window = MainWindowServices();
    m.SuppressPaint = 0;
    if (m.mnKasoTrade) {
        m.mnKasoTrade = false;
        WriteKasoIni();
        m.MeigaraIndex = s.QNoBefore;
        s.RangeStartDno = 0;
        NowMeigaraNo = 0;
        KigyoIndex = 0;
    }
    m.mnUnifySign = false;
    s.DispUnifySignFlag = false;
    m.mnInpulseSystem = false;
    s.InpulseSystemFlag = false;
    m.mnInstantP = m.mnNikkeiTDN = m.mnNikkeiSML = false;
    m.mnKabukaido = s.KabukaIdoFlag;
    m.mnNikkeiJikanChart = false;
    s.RangeStartDno = 0;
    m.sbWideDown = false;
    m.mnPLdot = false;
    s.PLDotFlag = false;
    m.mnSAR = false;
    s.SarFlag = false;
    s.ParabolicFlag = false;
    const bool remembered = s.KabukaIdoFlag;
    window.EndLineEdit();
    window.EndHigaraEdit();
    m.mnHigaraAndRate = false;
    m.mnHigaraEdit = false;
    const uint8_t before = s.ChartKind;
    s.ChartKind = kind;
    // Leaving them gives the panes back, or the page would keep a large chart with no panes.
    if (WholePageKind(before) && !WholePageKind(kind)) s.SisuPaneMode = 2;
    m.mnParabolic = false;
    for (const TKindRow& row : kKinds)
        if (row.Item != nullptr) m.*(row.Item) = false;
    s.BollingerFlag = false;
    m.mnBollinger = false;
    if (kind > 15) return;
    const TKindRow& row = kKinds[kind];
    if (row.Item != nullptr) m.*(row.Item) = true;
    switch (row.Averages) {
        case TAverages::Keeps: SetAverages(remembered); break;
        case TAverages::Argument: SetAverages(kabukaIdo); break;
        case TAverages::Off: SetAverages(false); break;
        case TAverages::Leaves: break;
    }
    if (kind == 1) s.ReverseChartFlag = false, m.mnReverse = false;
}

}  // namespace

void SetChartKind(uint8_t kind, bool kabukaIdo) {
    try {
        Steps(kind, kabukaIdo);
    } catch (...) {
    }
}
