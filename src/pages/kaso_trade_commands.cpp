/*
 * Runs the virtual trading mode: switching it on and off, drawing a new issue, and booking buy,
 * sell and reversal orders. KasoTradeState is the shared ledger, in which NowDno names the record
 * that takes the next order and one record holds one trade with its buy and its sell. An order
 * first reveals the next bar and is then booked at that bar's open; closing a trade moves NowDno
 * on. While the mode is on, the controls in KasoLockedControls are disabled, and EndMode enables
 * them and restores the display flags from the settings.
 */
#include "pages/kaso_trade_commands.h"

#include "chart/chart_kind.h"
#include "chart/chart_menu_sync.h"
#include "chart/display_commands.h"
#include "chart/kaso_panel.h"
#include "chart/kaso_trade_mark.h"
#include "chart/paint_entry.h"
#include "core/color_table.h"
#include "core/kaso_ini.h"
#include "core/rounding.h"
#include "core/text_parse.h"
#include "data/chart_globals.h"
#include "data/comment_panel.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "pages/kaso_issue_pick.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <memory>
#include <string>

namespace {

using command_steps::Window;

constexpr uint8_t ciAshiUp = 13;  // clashiup
constexpr uint8_t ciAshiDn = 14;  // clashidn
// Below this bar width, in dots, Order refuses to trade.
constexpr int32_t MinOrderDots = 4;
constexpr int32_t TradeModeDots = 5;

const char* const RecordLimitText = "最大仮想データ(99)を超えました。\r\nクリアしてから再開して下さい。";

// One side of an order: the fields it books and the marks it leaves. The other side is the
// mirror image.
struct TSide {
    // Pointers to members let one routine serve both directions: r.*side.Price is r.BuyPrice for
    // BuySide and r.SellPrice for SellSide.
    int32_t TKasoTradeRec::*Kind;
    ShortString<10> TKasoTradeRec::*Date;
    int32_t TKasoTradeRec::*Price;
    int32_t TKasoTradeRec::*OtherKind;
    ShortString<10> TKasoTradeRec::*OtherDate;
    int32_t TKasoTradeRec::*OtherPrice;
    uint8_t Colour;
    const char* Label;        // "買" or "売"
    const char* CloseFirst;   // the mark of a close: first label over second
    const char* CloseSecond;
    const char* AlreadyOpen;  // refusal of a second new order of this side
};

// The Other members must name the fields of the opposite side, because SideOnlyOpen decides from
// them whether a trade is still open.
const TSide BuySide{&TKasoTradeRec::BuyKind,  &TKasoTradeRec::BuyDate,  &TKasoTradeRec::BuyPrice,
                    &TKasoTradeRec::SellKind, &TKasoTradeRec::SellDate, &TKasoTradeRec::SellPrice,
                    ciAshiUp, "買", "買", "戻", "すでに、新規買いがあります。"};
const TSide SellSide{&TKasoTradeRec::SellKind, &TKasoTradeRec::SellDate, &TKasoTradeRec::SellPrice,
                     &TKasoTradeRec::BuyKind,  &TKasoTradeRec::BuyDate,  &TKasoTradeRec::BuyPrice,
                     ciAshiDn, "売", "転", "売", "すでに、新規売りがあります。"};

// Order kinds of a side.
constexpr int32_t KindNew = 1;
constexpr int32_t KindClose = 2;
// A reversal uses two kinds: 3 for the booking that closes the current record and 4 for the one
// that opens the next, both on the same side and at the same price.
constexpr int32_t KindReverseClose = 3;
constexpr int32_t KindReverseOpen = 4;

// True means refused, with the user already told, so callers simply return.
bool ModeRefused() {
    if (MainState.mnKasoTrade) return false;
    WarningBeep();
    ShowMessage("仮想トレードモードで実行して下さい。");
    return true;
}

bool RecordLimitRefused() {
    // Closing trade 99 moves NowDno to 100, and from then on orders and new issues are refused
    // until the records are cleared.
    if (KasoTradeState.NowDno < 100) return false;
    ShowMessage(RecordLimitText);
    return true;
}

void ShowComment(const char* text) { ShowCommentPanelText(MainState.CommentPanel, clBlue, std::string(), text); }

TKasoTradeRec* Record(int32_t no) {
    return no >= 1 && no <= KasoTradeRecordCount ? &KasoTradeState.Trades[no] : nullptr;
}

// Reveals the next bar through the page-right command. False when there was no bar to
// reveal (no issue, or the last loaded bar is shown): the step has said so and an order
// must not be booked on a bar that is not there.
bool RevealNextBar() {
    const TKasoTradeRec* r = KasoTradeState.NowCode != 0 ? Record(KasoTradeState.NowDno) : nullptr;
    // Worked out before the step, because the step itself moves the range. With 500 bars loaded,
    // an EndDno of 498 can still step and 499 cannot.
    const bool canStep = r != nullptr && KabukaData != nullptr && r->EndDno >= 1 && r->EndDno < KabukaCount - 1;
    // Called even when no step is possible, since this command is what informs the user.
    RightArrowClick();
    return canStep;
}

const TKabukaRec& Bar(int32_t i) { return KabukaData->Rec[CheckedIndex(i, 1, MaxBarCount)]; }

// The record orders book into: the current one, made 1 when there is none yet.
TKasoTradeRec& OrderRecord() {
    if (KasoTradeState.NowDno < 1) KasoTradeState.NowDno = 1;
    return KasoTradeState.Trades[KasoTradeState.NowDno];
}

// A price of 0 stands for no booking; kind and date are not consulted.
bool HasNoPosition(const TKasoTradeRec& r) { return r.BuyPrice == 0 && r.SellPrice == 0; }
bool SideOnlyOpen(const TKasoTradeRec& r, const TSide& side) { return r.*side.Price != 0 && r.*side.OtherPrice == 0; }

// Also used to wipe a side, by booking kind 0, price 0 and an empty date.
void Book(TKasoTradeRec& r, const TSide& side, int32_t kind, int32_t price, const std::string& date) {
    r.*side.Kind = kind;
    r.*side.Price = price;
    r.*side.Date = date;
}

// After a closed trade: the next record carries the issue, period, shares and range on.
TKasoTradeRec* AdvanceRecord(const TKasoTradeRec& closed) {
    TKasoTradeState& k = KasoTradeState;
    // NowDno moves on even when no record is left. That is what RecordLimitRefused later
    // recognises, and callers must expect null here.
    k.NowDno = CheckedAdd(k.NowDno, 1);
    TKasoTradeRec* next = Record(k.NowDno);
    if (next == nullptr) return nullptr;
    *next = TKasoTradeRec{};
    next->Code = closed.Code;
    next->AshiCode = closed.AshiCode;
    next->Shares = closed.Shares;
    // The range is carried over so that the next order steps on from the bar just traded.
    next->StartDno = closed.StartDno;
    next->EndDno = closed.EndDno;
    return next;
}

void DrawMark(const TSide& side, const std::string& date, const char* first, const char* second, int32_t flag,
              int32_t price) {
    DrawKasoTradeMark(GetSettingColor(side.Colour), date, first, second, flag, static_cast<float>(price));
}

void RedrawPanel() {
    DrawKasoTradePanel(&MainState.DataBox1.Canvas());
    Window().UpdateChartImages();
}

// Buy or sell: opens a trade, closes one of the other side or refuses a second of its own.
void Order(const TSide& side, const TSide& other) {
    if (RecordLimitRefused()) return;
    if (Settings.AshiDot < MinOrderDots) {
        WarningBeep();
        ShowMessage("売買指定は４ドット幅以上で。");
        return;
    }
    // The bar is revealed only after the order was given, so the trader cannot know the open at
    // which it is booked.
    if (!RevealNextBar()) return;
    TKasoTradeRec& r = OrderRecord();
    const TKabukaRec& bar = Bar(r.EndDno);
    const int32_t price = SafeRound(bar.Open);
    const std::string date = bar.Date.Str();
    if (HasNoPosition(r)) {
        Book(r, side, KindNew, price, date);
        r.*side.OtherPrice = 0;
        // The number of shares is derived from the bar's close, although the trade itself is
        // booked at the open.
        r.Shares = KasoTradeShares(bar.Close);
        r.AshiCode = KasoAshiCode();
        if (r.Code == 0) r.Code = KasoTradeState.NowCode;
        DrawMark(side, date, "新", side.Label, KasoMarkFilled, price);
    } else if (SideOnlyOpen(r, other)) {
        Book(r, side, KindClose, price, date);
        // The reference r still names the closed record afterwards; only NowDno has moved on.
        AdvanceRecord(r);
        DrawMark(side, date, side.CloseFirst, side.CloseSecond, KasoMarkOutlined, price);
    } else {
        WarningBeep();
        if (SideOnlyOpen(r, side)) ShowMessage(side.AlreadyOpen);
        return;
    }
    RedrawPanel();
}

// Closes the open trade and starts the opposite one on the same bar. With a buy open in record 5,
// a sell of kind 3 completes record 5 and a sell of kind 4 opens record 6, both at the same price.
void Reverse() {
    if (RecordLimitRefused()) return;
    if (!RevealNextBar()) return;
    TKasoTradeRec& r = OrderRecord();
    // The side that closes the open trade and opens the reverse one.
    const TSide* side = SideOnlyOpen(r, BuySide) ? &SellSide : SideOnlyOpen(r, SellSide) ? &BuySide : nullptr;
    if (side == nullptr) {
        WarningBeep();
        ShowMessage("買(売)玉がありません。");
        return;
    }
    const TSide& other = side == &BuySide ? SellSide : BuySide;
    const TKabukaRec& bar = Bar(r.EndDno);
    const int32_t price = SafeRound(bar.Open);
    const std::string date = bar.Date.Str();
    Book(r, *side, KindReverseClose, price, date);
    // When the closed trade used the table's last record there is no next one: the close stands
    // and no reverse trade is opened.
    if (TKasoTradeRec* next = AdvanceRecord(r)) {
        Book(*next, *side, KindReverseOpen, price, date);
        next->*other.Price = 0;
        next->*other.Date = std::string();
    }
    DrawMark(*side, date, "ド", side->Label, KasoMarkOutlined, price);
    RedrawPanel();
}

// Every record cleared, the commission kept, and the stored records erased too, so that a
// restart brings none back.
void ClearKasoTrades() {
    // Kept aside because the assignment below resets the whole state, commission included.
    const int32_t tesuryo = KasoTradeState.Tesuryo;
    KasoTradeState = TKasoTradeState{};
    KasoTradeState.Tesuryo = tesuryo;
    EraseKasoTradeRecords();
}

// The mode's chart: candlesticks five dots wide, the data box shown, the overlays and the
// panels that would tell the issue off.
void SetUpTradeChart() {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    // Has to run before the mode flag is set further down, because the switch clears it.
    SetChartKind(0, s.KabukaIdoFlag);
    m.mnSGNQuelba = false;
    m.mnSGNTotalQuelba = false;
    s.AshiDot = TradeModeDots;
    m.mnKasoTrade = true;  // the chart-kind switch ends the mode
    s.DispTankiSignFlag = false;
    m.sbDispData = true;
    m.mnDispData = true;
    m.mnDispKigyoData = false;
    s.ReverseChartFlag = false;
    m.mnDispKigyoGraph = false;
    RewindWidePage();
    m.mnSinyoZan = false;
    // Follows the flag changes above, so that the menus are matched to the new values.
    SyncChartMenus();
    m.mnReadDataWithinChart = false;
    EnableKasoTradeControls(false);
}

// False when the mode does not start after all (it is unchecked again).
bool StartMode() {
    TMainState& m = MainState;
    TKasoTradeState& k = KasoTradeState;
    SisuBoxShiftX = 0;
    // Read before the copy is taken, so that undoing the probe returns to the stored records and
    // not to what was in memory earlier.
    ReadKasoIni();
    // A probe that finds no issue ends the start; what it changed is put back.
    const auto saved = std::make_unique<TKasoTradeState>(k);
    // The probe writes the issue code, the record number and the range into the shared state,
    // hence the copy before it and the restore after it. Its issue is not used: the real choice is
    // made at the end.
    const int32_t probe = PickKasoMeigara();
    k = *saved;
    if (probe == 0) {
        m.mnKasoTrade = false;
        return false;
    }
    if (k.NowDno >= 100) {
        // Declining the question unchecks the mode and leaves the full table as it is.
        if (!AskOkCancel("仮想トレード件数が99件を超えました。\r\nクリアして再開していいですか？")) {
            m.mnKasoTrade = false;
            return false;
        }
        ClearKasoTrades();
        ShowComment("仮想トレード初期化中...");
        WriteKasoIni();
    }
    ShowComment("仮想トレード初期化中...");
    // KasoRecordOffPeriod is false for a number outside the table, so the access below is covered.
    // An example is a record begun on daily bars, code 1, while the chart shows weekly ones.
    if (k.NowDno > 0 && KasoRecordOffPeriod(k.NowDno)) {
        k.NowCode = 0;
        k.Trades[k.NowDno] = TKasoTradeRec{};
    }
    SetUpTradeChart();
    m.MeigaraIndex = FindLastKasoRecord();
    // Resuming the last trade comes first; a new issue is drawn only when that record has no issue
    // in the list.
    if (m.MeigaraIndex == 0) m.MeigaraIndex = PickKasoMeigara();
    return true;
}

void EndMode() {
    TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    ShowComment("仮想トレード保存中...");
    // The mode replaced the shown issue with one it picked, so the index stored in the settings is
    // put back.
    m.MeigaraIndex = s.QNoBefore;
    Settings.RangeStartDno = 0;
    NowMeigaraNo = 0;
    // Issue indexes start at 1, so 0 matches none of them. N83Click, for example, will read the
    // company record afresh instead of relying on the one in the buffer.
    KigyoIndex = 0;
    WriteKasoIni();
    // The settings still hold the user's own choices for these flags, because SetUpTradeChart
    // changed them in MainState alone.
    m.sbDispData = m.mnDispData = s.DispDataFlag;
    m.mnReadDataWithinChart = s.ReadDataWithinChartFlag;
    m.mnDispKigyoGraph = s.GraphFlag;
    m.mnDispKigyoData = s.KigyoDataFlag;
    m.mnPlusCursor = s.PlusCursorFlag;
    m.mnSinyoZan = s.SinyoFlag;
    EnableKasoTradeControls(true);
    m.MenuItemStates.SetEnabled("mnDataMenu", true);
}

// An open position of the current record is dropped; a closed trade stays.
void DropOpenPosition() {
    TKasoTradeState& k = KasoTradeState;
    TKasoTradeRec* r = Record(k.NowDno);
    if (r == nullptr) return;
    // Checked first: a record of another bar period is cleared completely, whatever it holds.
    if (KasoRecordOffPeriod(k.NowDno)) {
        *r = TKasoTradeRec{};
        k.NowCode = 0;
        return;
    }
    if (SideOnlyOpen(*r, BuySide)) {
        Book(*r, BuySide, 0, 0, std::string());
        // Without its code the record counts as unused for FindLastKasoRecord, and TryIssue fills
        // in the code of the next issue.
        r->Code = 0;
    } else if (SideOnlyOpen(*r, SellSide)) {
        Book(*r, SellSide, 0, 0, std::string());
        r->AshiCode = KasoAshiCode();
        r->Code = 0;
    }
}

void NewMeigara() {
    TMainState& m = MainState;
    if (RecordLimitRefused()) return;
    ShowComment("新規銘柄検索中...");
    // A code of 0 means that no issue is current, so the stored state is read back before a new
    // one is drawn.
    if (KasoTradeState.NowCode == 0) ReadKasoIni();
    int32_t index = 0;
    try {
        DropOpenPosition();
        KasoTradeState.NowCode = 0;
        index = PickKasoMeigara();
    } catch (...) {
        // A failure while loading is treated like a draw without result, and the fallback below
        // takes over.
        index = 0;
    }
    m.MeigaraIndex = index;
    if (index == 0) {
        // Without a suitable issue the display returns to the one in the settings, and the layout
        // below still runs with a usable index.
        m.MeigaraIndex = Settings.QNoBefore;
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
    }
    Window().LayoutMainWindow(false, m.MeigaraIndex);
}

}  // namespace

// EnableKasoTradeControls goes through this one list both to lock and to release, so a control
// added here is covered in both directions. An item the mode itself needs must stay out of it.
const std::vector<const char*>& KasoLockedControls() {
    static const std::vector<const char*> names = {
        // menus; the chart menu 2 ("mnOptionMenu1") holds the mode's own items, so the
        // window locks only its other items (KasoOwnMenuItems)
        "mnFileMenu", "mnDataMenu", "mnSetteiMenu", "mnChartMenu", "mnFlagMenu", "mnMeigaraMenu", "mnUtility1",
        "mnUtility2", "mnInternetMenu", "mnMacroMenu", "mnOtherMenu",
        // items
        "mnSihyo", "mnTrin", "mnSetTrin", "mnUnifySign", "mnInstantP", "mnInpulseSystem", "mnTripleMomentum",
        "mnCrossIdoHeikin", "mnChugensen", "mnRiskSisu", "mnSetTrade", "mnSetTrade1", "mnSumSisu",
        "mnDispTejimaiLine", "mnKabukaido", "mnSisuTenkan", "mnSisuTenkanAlarm", "mnEnvelope", "mnEnvelopeRate",
        "mnDekidakaIdo", "mnBollinger", "mnBollingerRate", "mnMeigaraKensaku2", "mnMeigaraKensaku",
        "mnQuelbaMeigaraKensaku", "mnSGNQuelba", "mnSGNout", "mnSGNTotalQuelba", "mnSGNSineTrend", "mnTrendLine",
        "mnVolaSign", "mnSGNiguana", "mnSGNReverseBand", "mnHLBand1", "mnOptionTankiSign",
        // speed buttons
        "sbYosoSimBtn", "sbMouseSpreadBtn", "sbTimer", "sbWide", "sbBackBtn", "sbBeforeBtn", "sbNextBtn",
        "sbStartThisPoint", "sbTatiaiRateBtn", "sbYear", "sbMonth", "sbWeek", "sbDay", "sbItimoku", "sbTandoku",
        "sbRosokuAshi", "sbIdoheikin", "sbSinyo", "sbGraph", "sbWideA", "sbWideB", "sbWideC", "sbWideD",
        "sbWideE", "sbWideF", "sbWideG", "sbWideH", "sbWideI", "sbWideJ",
        // search boxes
        "sbSearchCode", "sbSearchName",
    };
    return names;
}

const std::vector<const char*>& KasoOwnMenuItems() {
    static const std::vector<const char*> names = {"mnKasoTrade", "mnKasoNewmeigara", "mnKasoDataClear",
                                                   "mnKasoTesuryo", "mnKasoDispData"};
    return names;
}

void EnableKasoTradeControls(bool on) {
    for (const char* name : KasoLockedControls()) MainState.MenuItemStates.SetEnabled(name, on);
}

void mnKasoTradeClick() {
    Guarded([] {
        TMainState& m = MainState;
        const TSettingsRec& s = Settings;
        // These display modes refuse with a beep alone, before line editing or painting is
        // touched.
        if (s.DispMode >= 5 && s.DispMode <= 7) {
            WarningBeep();
            return;
        }
        Window().EndLineEdit();
        m.SuppressPaint = 0;
        if (s.DataKind != 3) {
            ShowMessage("株価専用です。");
            return;
        }
        if (IsSimulationOn() || s.SignFlags[0]) {
            ShowMessage("シミュレーション中は使用不可です。");
            return;
        }
        Window().ShowChartPage();
        m.SuppressPaint = 0;
        // The flag is switched before the work is done. StartMode takes it back when it cannot
        // start, and the return below then skips the layout.
        m.mnKasoTrade = !m.mnKasoTrade;
        if (m.mnKasoTrade) {
            if (!StartMode()) return;
        } else {
            EndMode();
        }
        // Both directions end here: MeigaraIndex holds the resumed or drawn issue after a start
        // and the one from the settings after an end.
        Window().LayoutMainWindow(false, m.MeigaraIndex);
        // Reset once more after the layout, although StartMode has already set it to 0.
        if (m.mnKasoTrade) SisuBoxShiftX = 0;
    });
}

void mnKasoNewMeigaraClick() {
    Guarded([] {
        if (ModeRefused()) return;
        if (Settings.DataKind != 3) {
            ShowMessage("株価専用です。");
            return;
        }
        NewMeigara();
    });
}

void mnKasoDataClearClick() {
    Guarded([] {
        if (ModeRefused()) return;
        WarningBeep();
        if (!AskOkCancel("トレード結果を初期化して、再開します。\r\nいいですか？")) return;
        ClearKasoTrades();
        // Must precede the new draw, because NewMeigara reads the stored state back when NowCode
        // is 0 and should then find the cleared one.
        WriteKasoIni();
        RedrawPanel();
        // Goes through the public command, so its checks of mode and data kind run again before an
        // issue is drawn.
        mnKasoNewMeigaraClick();
    });
}

void mnKasoTesuryoClick() {
    Guarded([] {
        if (ModeRefused()) return;
        for (;;) {
            bool confirmed = false;
            const std::string text = InputBox("仮想トレードの手数料(税はなし)", "往復の手数料を(円)で入力して下さい。",
                                              std::to_string(KasoTradeState.Tesuryo), &confirmed);
            // A cancelled box keeps the commission (and cannot ask for ever).
            if (!confirmed) return;
            const int32_t value = TextToInt(text);
            // Only a positive amount is taken and ends the loop: 500 is stored, while 0 or a
            // negative entry beeps and opens the box again with the old value.
            if (value > 0) {
                KasoTradeState.Tesuryo = value;
                return;
            }
            WarningBeep();
        }
    });
}

void mnKasoDispDataClick() {
    Guarded([] {
        if (ModeRefused()) return;
        // Flips the flag alone and leaves the trade records as they are; the full repaint makes
        // the change visible.
        MainState.mnKasoDispData = !MainState.mnKasoDispData;
        Window().FormPaint();
    });
}

void sbBuyBtnClick() {
    Guarded([] { Order(BuySide, SellSide); });
}

void sbSellBtnClick() {
    // The same routine as for buying with the two sides exchanged, so a change to Order affects
    // both buttons.
    Guarded([] { Order(SellSide, BuySide); });
}

void sbDotenBtnClick() {
    Guarded([] { Reverse(); });
}

const std::vector<TSenderCommand>& KasoTradeCommands() {
    using page_steps::Command;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<TSenderCommand> commands = {
        Command("mnKasoTradeClick", mnKasoTradeClick),
        Command("mnKasoNewMeigaraClick", mnKasoNewMeigaraClick),
        Command("mnKasoDataClearClick", mnKasoDataClearClick),
        Command("mnKasoTesuryoClick", mnKasoTesuryoClick),
        Command("mnKasoDispDataClick", mnKasoDispDataClick),
        Command("sbBuyBtnClick", sbBuyBtnClick),
        Command("sbSellBtnClick", sbSellBtnClick),
        Command("sbDotenBtnClick", sbDotenBtnClick),
    };
    return commands;
}
