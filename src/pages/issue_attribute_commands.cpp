/*
 * Changes stored attributes of the issue on display, each through a small dialog of its own. Most
 * handlers first ask ShownShareIssue for a valid list index and stop when it returns 0; the market
 * command makes its own, wider check. The answer is then tested against the allowed values before
 * a record is touched. Changes reach the disk in two ways: the coded attributes, the purge and the
 * trading unit are written at once, while market and delisting only raise MainState.ListsChanged.
 * IssueAttributeCommands binds the handlers to the names they are called by.
 */
#include "pages/issue_attribute_commands.h"

#include "core/message_box.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/delisted_purge.h"
#include "data/issue_change.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"

#include <string>

using namespace command_steps;
using namespace page_steps;

namespace {

constexpr const char* kShareOnly = "株データ専用です。";

// The detour through float is exact for whole numbers up to 16,777,216.
std::string Num(int32_t n) { return NumToText(static_cast<float>(n)); }

// The shown issue of the share data, or 0 after the refusal.
int32_t ShownShareIssue() {
    const int32_t index = MainState.MeigaraIndex;
    // Entries count from 1, which leaves 0 free as the refusal value. Both list pointers are
    // tested here because callers go on to dereference one or the other without a test of their
    // own.
    if (Settings.DataKind == 3 && index >= 1 && index <= MaxMeigaraCount && MeigaraList != nullptr &&
        MeigaraInfo != nullptr)
        return index;
    WarningBeep();
    ShowMessage(kShareOnly);
    return 0;
}

// One of the two coded attributes: its box, its labels by value and its confirmation.
struct TCodedAttribute {
    const char* Title;
    const char* Prompt;
    // The length also sets the accepted range: four labels admit 0 to 3, so a new code needs its
    // label here.
    std::vector<const char*> Labels;  // by value from 0
    const char* Confirm;              // followed by CR LF, the label and kConfirmTail
    // Get and Set hide the differing field types, int8_t for one attribute and int16_t for the
    // other, behind int32_t.
    int32_t (*Get)(const TMeigaraInfoRec&);
    void (*Set)(TMeigaraInfoRec&, int32_t);
};

constexpr const char* kConfirmTail = "に変更します。いいですか？";

const TCodedAttribute kNikkei = {
    "日経２２５/３００銘柄の指定", "０:なし １:２２５　２：３００　３：２２５＋３００",
    {"指定なし", "225", "300", "225+300"}, "日経225/300指定を",
    [](const TMeigaraInfoRec& r) -> int32_t { return r.NikkeiKind; },
    [](TMeigaraInfoRec& r, int32_t v) { r.NikkeiKind = static_cast<int8_t>(v); }};

const TCodedAttribute kMargin = {
    "信用、貸借銘柄の指定", "0:なし 1:信用 2:東証貸借 3:大証貸借 4:その他貸借",
    {"指定なし", "信用", "東証貸借", "大証貸借", "その他貸借"}, "信用・貸借を",
    [](const TMeigaraInfoRec& r) -> int32_t { return r.TaishakuKind; },
    [](TMeigaraInfoRec& r, int32_t v) { r.TaishakuKind = static_cast<int16_t>(v); }};

// Shared by both coded attributes. With the Nikkei table, a current value of 1 and an entry of 3,
// the user is asked to confirm "225+300", and 3 is then stored and the list saved. An unchanged or
// unlabelled value skips both the question and the save.
void EditCodedAttribute(const TCodedAttribute& a) {
    const int32_t index = ShownShareIssue();
    if (index == 0) return;
    TMeigaraInfoRec& info = MeigaraInfo->Rec[index];
    const int32_t current = a.Get(info);
    const int32_t value = TextToInt(InputBox(a.Title, a.Prompt, Num(current)));
    const bool labelled = value >= 0 && value < static_cast<int32_t>(a.Labels.size());
    // The range test must stand before the question, since building its text already indexes
    // Labels with the value.
    if (value != current && labelled &&
        AskOkCancel(std::string(a.Confirm) + "\r\n" + a.Labels[value] + kConfirmTail)) {
        a.Set(info, value);
        SaveMeigaraList(true);
    }
    RepaintSoon();
}

// Drops every delisted issue from the list, saves it and reads it back.
void PurgeDelisted() {
    if (!AskOkCancel(std::string("全上場廃止銘柄を銘柄リスト(KABU.LST)から削除します。") + "\r\n" + "いいですか？"))
        return;
    RemoveDelistedMeigara();
    // Saving has to come between removal and reload: the reload reads the file, and an older file
    // would bring the removed issues back.
    SaveMeigaraList(true);
    MainState.MeigaraLastIndex = LoadKabuList(ProgramFolder());
    // The issue on display may itself have been purged, so the index is taken from the settings
    // instead of being kept.
    MainState.MeigaraIndex = Settings.QNoBefore;
    ResetForIssueChange();
}

}  // namespace

// Sijo is a stored code and not a position: the second item stores 6. Other code compares these
// numbers, such as IntradayChartAddress with 0 and 3 and the virtual trading draw with 0 and 6.
const std::vector<TMarketItem> MarketItems = {
    {"mnChgTosho1", "東証１部", 0},   {"mnChgTosho2", "  〃 ２部", 6},  {"mnChgTaisho1", "大証１部", 1},
    {"mnChgTaisho2", "  〃 ２部", 7}, {"mnChgMeisho1", "名証１部", 2},  {"mnChgMeisho2", "  〃 ２部", 8},
    {"mnChgJasdaq", "ＪＱＳ", 3},     {"mnChgMathers", "マザーズ", 4},  {"mnChgGaikoku", "外国", 9},
    {"mnChgHera", "ＪＱＧ", 10},
};

// One handler serves the whole market menu and tells the items apart by sender; an unknown name
// changes nothing. It accepts data kinds 3 to 5, where ShownShareIssue takes 3 alone, and refuses
// with a beep but no message.
void mnChgTosho1Click(const std::string& sender) {
    const int32_t index = MainState.MeigaraIndex;
    if (index < 1 || index > MaxMeigaraCount || Settings.DataKind < 3 || Settings.DataKind > 5 ||
        MeigaraInfo == nullptr) {
        WarningBeep();
        return;
    }
    for (const TMarketItem& item : MarketItems) {
        if (sender != item.Name) continue;
        Window().ShowChartPage();
        MeigaraInfo->Rec[index].Sijo = item.Sijo;
        MainState.ListsChanged = true;
        RepaintSoon();
        return;
    }
}

void N2253001Click() { EditCodedAttribute(kNikkei); }
void N2253002Click() { EditCodedAttribute(kMargin); }

void mnJojohaishiShiteiClick() {
    const int32_t index = ShownShareIssue();
    if (index == 0) return;
    TMeigaraRec& rec = MeigaraList->Rec[index];
    const std::string answer =
        InputBox("上場廃止指定", "上場中=0  上場廃止=1  全廃止銘柄の削除=9", rec.Haishi != 0 ? "1" : "0");
    switch (TextToInt(answer)) {
        case 0: rec.Haishi = 0; MainState.ListsChanged = true; break;
        case 1: rec.Haishi = 1; MainState.ListsChanged = true; break;
        // The purge asks again and saves by itself, so ListsChanged is not raised here. It also
        // reloads the list, so index and rec must not be used after it.
        case 9: PurgeDelisted(); break;
        default: break;
    }
    RepaintSoon();
}

void N83Click() {
    const int32_t index = ShownShareIssue();
    if (index == 0) return;
    // The buffer must hold this issue's record: another issue's would be written over it.
    const bool shown = (MainState.mnDispKigyoGraph || MainState.mnDispKigyoData) && KigyoIndex == index;
    if (!shown && !ReadKigyoData(index, 1)) {
        ShowMessage("この処理の企業決算データの表示が必要です。");
        return;
    }
    bool confirmed = false;
    const int32_t unit = TextToInt(InputBox("売買単位の変更(株)", "変更する売買単位を(株)で入力して下さい。",
                                            Num(KigyoRecTradingUnit(KigyoRec)), &confirmed));
    // Only the company record was read for this issue, so only it is written.
    if (confirmed && unit >= 1 && unit <= MaxTradingUnit) {
        SetKigyoRecTradingUnit(KigyoRec, static_cast<int16_t>(unit));
        WriteKigyoData(index);
        Window().DrawChartTitle();
    }
    RepaintSoon();
}

void N101Click() {
    Window().ShowChartPage();
    ShowModalForm("TGyoshuForm");
    RepaintSoon();
}

void N105Click() {
    // Set before the form opens, so that the page number is in place by then.
    MainState.DpacFilePage = 4;
    ShowModalForm("TDpacFileForm");
    RepaintSoon();
}

const std::vector<TSenderCommand>& IssueAttributeCommands() {
    // The market handler goes in directly because it needs the sender; the others take no argument
    // and are wrapped by Command.
    static const std::vector<TSenderCommand> commands = {
        {"mnChgTosho1Click", mnChgTosho1Click},   Command("N2253001Click", N2253001Click),
        Command("N2253002Click", N2253002Click),  Command("mnJojohaishiShiteiClick", mnJojohaishiShiteiClick),
        Command("N83Click", N83Click),            Command("N101Click", N101Click),
        Command("N105Click", N105Click),
    };
    return commands;
}
