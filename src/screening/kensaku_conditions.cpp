/*
 * Carries the values of the screening and verification window between its form state and the
 * stored settings, and starts a run from them. ActivateKensakuForm fills the form from Settings,
 * TankiSignWork and MainState. KensakuOkClick checks the input, lets ChooseRun pick a run,
 * prepares the output, saves the conditions and calls the runner registered for that run. Item
 * indexes in the form count from 0 with -1 for no choice, while the stored numbers count from 1,
 * so nearly each transfer adds or takes one.
 */
#include "screening/kensaku_conditions.h"

#include "screening/sisu_kensaku.h"

#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/number_format.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "data/state_queries.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "indicators/sisu_kinds.h"
#include "lists/chumoku_menus.h"
#include "lists/list_tree.h"
#include "macro/macro_slots.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/tanki_sign_work.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// One entry for each TKensakuRun, indexed by its value. An entry has no Run function until
// SetKensakuRunner puts one in.
TKensakuRunner Runners[KensakuRunCount];

constexpr const char* OwnSignItem = "Quelbaｻｲﾝ(週足)";
constexpr int32_t SectorItemCount = 41;

// Strips the space character alone, not tabs or full-width spaces; a text of nothing but spaces
// becomes empty. "  A " has its first and last other character at 2, so one character is kept.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The error_code form makes a path that cannot be examined count as no file, without an exception.
bool SlotFileExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(SysPath(name), ec);
}

// MacroMemo back into its slot file when the user edited it.
void SaveMacroMemo(TKensakuFormState& form) {
    // Without an existing slot file nothing is written, so an edited memo does not create one.
    if (!form.MacroMemoModified || !SlotFileExists(form.JokenFileName)) return;
    // The mark is cleared after a successful write alone; after a failure the next OK or Cancel
    // tries again.
    if (WriteFileAtomically(SysPath(form.JokenFileName), form.MacroMemo))
        form.MacroMemoModified = false;
}

// The condition choices that "シミュレーション" and "終り" keep in the settings.
void StoreChoices(const TKensakuFormState& form) {
    Settings.simbuysellkind = form.BuySellKind;
    // No selection is -1 in the form and becomes 0, the stored number for all markets; the sector
    // works the same way.
    Settings.simsijono = form.SijoIndex + 1;
    Settings.simgyoshuno1 = form.GyoshuIndex + 1;
    Settings.simkabuka = form.Kabuka;
    Settings.SimCalcPriod = TextToInt(form.CalcPriod);
}

int32_t ChartPaneCount() {
    return Settings.AshiKind != 0 ? Settings.ShuashiMaxSisu : Settings.MaxSisu;
}

// Looks at the first character alone and ignores its case: "c" and "C" pass, "K" does not. An
// empty text passes too, since a list is optional here.
bool IsListLetter(const std::string& text) {
    const std::string upper = Cp932Upper(text);
    return upper.empty() || (upper[0] >= 'A' && upper[0] <= 'J');
}

// The output file of the scan; false (with its message) stops the run.
bool OpenOutputFile(TKensakuFormState& form) {
    const std::string name = form.KensakuOutFname;
    std::error_code ec;
    // A name that is itself a folder cannot be opened as the output file.
    if (!name.empty() && std::filesystem::is_directory(SysPath(name), ec)) {
        ShowMessage("ファイル名がありません。");
        return false;
    }
    const std::filesystem::path folder = SysPath(name).parent_path();
    if (!name.empty() && !folder.empty() && !std::filesystem::exists(folder, ec)) {
        if (ShowMessageRequest({"指定のフォルダーがありません。\r\n作成しますか？", "",
                                TMsgButtons::OkCancel, TMsgIcon::Question, {}}) != TMsgAnswer::Ok)
            return false;
        // Makes one level: if the parent of the folder is missing too, the call fails and the run
        // stops with the message.
        if (!std::filesystem::create_directory(folder, ec) || ec) {
            ShowMessage("出力フォルダーを作成できません。");
            return false;
        }
    }
    // A stream that is still open would refuse the new open, so an earlier file is closed first,
    // even when no new one is wanted.
    if (form.OutFile.is_open()) form.OutFile.close();
    form.OutFileOpen = false;
    // No name means a run without an output file, which is allowed; OutFileOpen stays false for
    // it.
    if (name.empty()) return true;
    // Removes error states left on the stream by an earlier run.
    form.OutFile.clear();
    form.OutFile.open(SysPath(name), std::ios::binary | std::ios::trunc);
    if (!form.OutFile.is_open()) {
        ShowMessage("出力ファイルを作成できません。");
        return false;
    }
    form.OutFileOpen = true;
    return true;
}

void CloseOutputFile(TKensakuFormState& form) {
    if (form.OutFile.is_open()) form.OutFile.close();
    form.OutFileOpen = false;
}

// True for OK alone; any other answer stops the run that asked.
bool AskInformation(const char* text) {
    return ShowMessageRequest({text, "", TMsgButtons::OkCancel, TMsgIcon::Information, {}}) ==
           TMsgAnswer::Ok;
}

bool HasRunner(TKensakuRun run) { return static_cast<bool>(Runners[static_cast<int>(run)].Run); }

// A runner without a Ready function counts as ready. Otherwise Ready can refuse the run while the
// output list and file are still untouched.
bool RunnerReady(TKensakuRun run, TKensakuFormState& form) {
    const TKensakuRunner& r = Runners[static_cast<int>(run)];
    return !r.Ready || r.Ready(form);
}

// The run that the page and kind choose, after the run's own refusals and questions, or
// false (the message shown) when "実行" stops. Runs before anything is emptied or created.
bool ChooseRun(TKensakuFormState& form, TKensakuRun& run, uint8_t& dispMode) {
    // RunPage, not ActivePage, decides: KensakuOkClick copies the one to the other when the active
    // page is one that can run.
    const int32_t page = form.RunPage;
    // Stays 0 for the searches and becomes 2 for the two verifications. KensakuOkClick puts it in
    // Settings.DispMode except for the indicator run.
    dispMode = 0;
    if (page == KensakuPageSisu) {
        run = TKensakuRun::Sisu;
        return RunnerReady(run, form);
    }
    if (page == KensakuPageSign && form.KensakuSignKind == 0) {
        run = TKensakuRun::OwnSign;
        return RunnerReady(run, form);
    }
    if (page == KensakuPageSign && form.KensakuSignKind == 1) {
        if (!Settings.TankiSignOnFlag) {
            WarningBeep();
            ShowMessage("短期サインの選択がありません。");
            return false;
        }
        run = TKensakuRun::TankiSign;
        return RunnerReady(run, form);
    }
    if (page == KensakuPageSign && form.KensakuSignKind == 2) {
        if (!form.JokenLoaded) {
            WarningBeep();
            ShowMessage("シミュレーションの選択がありません。");
            return false;
        }
        run = TKensakuRun::Sim;
        return RunnerReady(run, form);
    }
    if (page == KensakuPageKensho && form.KenshoSignKind == 1) {
        if (!Settings.TankiSignOnFlag) {
            ShowMessage("短期サインの選択がありません。");
            return false;
        }
        // Reached with daily data this test passes at once; otherwise it switches to daily bars,
        // and a failed switch stops the run.
        if (Settings.AshiKind != 0 && !ChangeDataKind(Settings.DataKind, 0)) {
            WarningBeep();
            ShowMessage("日足で実行してください。");
            return false;
        }
        WarningBeep();
        if (!AskInformation("短期サインの検証を行います。\r\nいいですか？")) return false;
        run = TKensakuRun::TankiKensho;
        dispMode = 2;
        return RunnerReady(run, form);
    }
    if (page == KensakuPageKensho && form.KenshoSignKind == 2) {
        if (!IsSimulationOn()) {
            ShowMessage("シミュレーションの選択がありません。");
            return false;
        }
        if (!AskInformation("シミュレーションの検証を行います。\r\nいいですか？")) return false;
        run = TKensakuRun::SimKensho;
        dispMode = 2;
        return RunnerReady(run, form);
    }
    // Reached by a page and kind that match none of the runs above.
    WarningBeep();
    ShowMessage("検索・検証の設定に誤りがあります。");
    return false;
}

// Steps up to the price range: false (with its message) stops "実行" before anything but
// the slot file and the commission is written.
bool CheckConditions(TKensakuFormState& form) {
    // The tests go from the period over the page's own choices to the lists and the price range.
    // The first that fails shows its message and ends the chain, so the user meets one complaint
    // at a time.
    if (form.CalcPriod.empty()) {
        ShowMessage("計算期間の入力がありません(ex. 12Month)。");
        return false;
    }
    const int32_t page = form.RunPage;
    if (page == KensakuPageSign && form.KensakuSignKind == 1 && Settings.AshiKind == 1) {
        ShowMessage("短期サインは日足で実行して下さい。");
        return false;
    }
    // This kind has no verification run, so it stops with a beep and no message.
    if (page == KensakuPageKensho && form.KenshoSignKind == 0) {
        WarningBeep();
        return false;
    }
    if (page == KensakuPageSign && form.KensakuSignKind == 0) {
        if (!(Settings.AshiKind == 1 && MainState.mnSGNQuelba) &&
            AskInformation("Quelbaｻｲﾝの検索は週足専用です。\r\n週足モードへ切り替えます。いいですか？") &&
            !ChangeDataKind(Settings.DataKind, 1)) {
            ShowMessage("週足への切替に失敗しました。");
            return false;
        }
        MainState.mnSGNQuelba = true;
        Settings.SignFlags[0] = true;
    }
    if (page == KensakuPageSisu) {
        // Parameters are checked for ticked rows alone; a wrong text in an unticked row does not
        // stop the run.
        for (int32_t r = 0; r < KensakuRowCount; ++r)
            if (form.RowCheck[r] && !CheckKeisuParts(form.BuySellKind, form.RowKeisu[r])) return false;
        bool anyRow = false;
        for (bool checked : form.RowCheck) anyRow = anyRow || checked;
        if (form.KensakuKind1 < 0) {
            ShowMessage("検索するｻｲﾝ種別を指定してください。");
            return false;
        }
        if (!anyRow) {
            ShowMessage("指数の選択がありません");
            return false;
        }
    } else if (page == KensakuPageSign && form.KensakuSignKind < 0) {
        ShowMessage("検索するｻｲﾝ種別を指定してください。");
        return false;
    } else if (page == KensakuPageKensho && form.KenshoSignKind < 0) {
        ShowMessage("検証するｻｲﾝの種別を指定して下さい。");
        return false;
    }
    if (!IsListLetter(form.InChumoku)) {
        ShowMessage("対象注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)");
        return false;
    }
    if (!IsListLetter(form.OutToChumoku)) {
        ShowMessage("出力注目銘柄の指定に誤りがあります(ex A..J、大文字アスキー)");
        return false;
    }
    // Compared in upper case, so "a" as the source and "A" as the target are refused. The test for
    // an empty source lets both be empty.
    if (!form.InChumoku.empty() && Cp932Upper(form.InChumoku) == Cp932Upper(form.OutToChumoku)) {
        WarningBeep();
        ShowMessage("検索対象の注目銘柄を出力先に指定することは出来ません。");
        return false;
    }
    // A text without a hyphen is taken as a single price and not examined here.
    if (form.Kabuka.find('-') != std::string::npos) {
        // A lower bound of 0 reads as 1 in the scan; an upper bound of 0 has no meaning.
        std::vector<std::string_view> bounds;
        SplitFieldViews('-', form.Kabuka, bounds);
        // "100-500" passes; "100-0" is refused because its upper bound reads as 0.
        if (bounds.size() < 2 || TextToFloat(bounds[1]) == 0) {
            ShowMessage("株価の指定範囲が不正です。(ex 1000 or 100-500など)");
            return false;
        }
    }
    return true;
}

}  // namespace

// Takes the flagged issues off one watch list, both from its menu and in the flags. A number
// outside 1..ChumokuListCount does nothing. The whole master range is walked, as the flag is kept
// by issue.
void EmptyKensakuOutputList(int32_t list) {
    if (list < 1 || list > ChumokuListCount) return;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        if (!IsChumokuMeigara(i, list)) continue;
        RemoveChumokuMenuItem(i, list);
        ClearChumokuFlag(i, list);
    }
}

// Installs the functions of a run and hands back the ones that were there, so a caller can put
// them back later.
TKensakuRunner SetKensakuRunner(TKensakuRun run, TKensakuRunner runner) {
    return std::exchange(Runners[static_cast<int>(run)], std::move(runner));
}

// A slot outside 1..5 changes nothing, which lets callers pass 0 for no slot.
void LoadJokenSlot(TKensakuFormState& form, int32_t slot) {
    if (slot < 1 || slot > 5) return;
    // Set even when the file is missing; SaveMacroMemo tests for the file again before it writes.
    form.JokenFileName = MacroSlotFileName(3, slot);
    std::vector<std::string> lines;
    if (SlotFileExists(form.JokenFileName)) {
        // If the read fails, the memo and its mark stay as they were.
        if (ReadTextLines(form.JokenFileName, lines)) {
            form.MacroMemo = JoinTextLines(lines);
            form.MacroMemoModified = false;
        }
        form.JokenLoaded = true;
        form.SelectMacro = form.JokenFileName;
    } else {
        form.SelectMacro = "選択マクロなし";
    }
}

// Numbers below 0 are set to 0 in Settings itself, while numbers that are too high are left there
// and merely not shown.
void ShowKensakuConditions(TKensakuFormState& form) {
    TSettingsRec& s = Settings;
    if (s.simbuysellkind < 0) s.simbuysellkind = 0;
    form.BuySellKind = s.simbuysellkind <= 2 ? s.simbuysellkind : 0;
    // The market and sector numbers are shared with the easy screening window, whose
    // lists are longer: a number beyond this window's items shows no selection.
    if (s.simsijono < 0) s.simsijono = 0;
    const bool sijoShown = s.simsijono >= 1 && s.simsijono <= KensakuSijoItemCount;
    // Stored market 3 becomes item 2 and takes its text from KensakuSijoItems[2]; stored 0 shows
    // 全市場.
    form.SijoIndex = sijoShown ? s.simsijono - 1 : -1;
    form.SijoText = sijoShown ? KensakuSijoItems[s.simsijono - 1] : "全市場";
    if (s.simgyoshuno1 < 0) s.simgyoshuno1 = 0;
    const bool gyoshuShown = s.simgyoshuno1 >= 1 && s.simgyoshuno1 <= SectorItemCount;
    form.GyoshuIndex = gyoshuShown ? s.simgyoshuno1 - 1 : -1;
    // The name table is indexed by the stored number itself, unlike the market items.
    form.GyoshuText = gyoshuShown ? GyoshuNames[s.simgyoshuno1].Str() : std::string("全業種");
    form.Kabuka = s.simkabuka.Str();
    // A stored "0" stands for no price condition and shows as an empty edit.
    if (form.Kabuka == "0") form.Kabuka.clear();
    // A period that was not set shows as 3.
    form.CalcPriod = std::to_string(s.SimCalcPriod > 0 ? s.SimCalcPriod : 3);
    form.KensakuHani = s.simcalckijitu.Str();
    if (TextToInt(form.KensakuHani) <= 0) form.KensakuHani = "1";
    if (TankiSignWork != nullptr) form.OutToChumoku = TankiSignWork->outchumokukind.Str();
}

void ActivateKensakuForm(TKensakuFormState& form) {
    form.SignTabsShown = !CommandLineParams().empty();
    form.JokenLoaded = IsSimulationOn();
    // Takes the lowest checked slot: with 2 and 4 checked the memo comes from slot 2. With none it
    // stays 0 and LoadJokenSlot returns at once, which is why the memo is emptied before that
    // call.
    MainState.MacroSlot = 0;
    for (int32_t k = 0; k < 5; ++k) {
        form.SimChecks[k] = MainState.mnSGNUser[k + 1];
        if (form.SimChecks[k] && MainState.MacroSlot == 0) MainState.MacroSlot = k + 1;
    }
    form.MacroMemo.clear();
    form.MacroMemoModified = false;
    LoadJokenSlot(form, MainState.MacroSlot);
    try {
        // Runs within the try, so a fault while reading the settings skips the remaining fields
        // and the window still opens.
        ShowKensakuConditions(form);
        form.QuelbaSignTesuryo = FloatToFixedText(6, 2, Settings.SimTesuryo);
        if (TankiSignWork != nullptr) {
            TTankiSignWork& w = *TankiSignWork;
            const bool weekly = Settings.AshiKind == 1;
            // Daily and weekly bars have their own pair of parameters; SaveKensakuConditions
            // writes back to the pair of the current bar kind.
            form.Param1 = std::to_string(weekly ? w.quelbasignw1 : w.quelbasignd1);
            form.Param2 = std::to_string(weekly ? w.quelbasignw2 : w.quelbasignd2);
            form.DispHLBand = w.disphlband;
            form.KalmanW = std::to_string(w.quelbasignkalw);
            const int32_t kabuW[6] = {w.quelbasignk1, w.quelbasignk2, w.quelbasignk3,
                                      w.quelbasignk4, w.quelbasignk5, w.quelbasignk6};
            for (int32_t k = 0; k < 6; ++k) form.KabuW[k] = std::to_string(kabuW[k]);
            form.SisuSumheikatu = std::to_string(w.sisusumheikatu);
            form.MacdW = std::to_string(w.quelbasignmacd[1]) + "," + std::to_string(w.quelbasignmacd[2]) +
                         "," + std::to_string(w.quelbasignmacd[3]);
            // Brought into 1..3 before it becomes the item index 0..2.
            if (w.quelbasignkind < 1 || w.quelbasignkind > 3) w.quelbasignkind = 1;
            form.QuelbaSignKind = w.quelbasignkind - 1;
            form.QuelbaSignKindName = form.QuelbaSignKind == 0 ? OwnSignItem : "";
            for (int32_t r = 0; r < KensakuRowCount; ++r) form.RowCheck[r] = w.sisuchk[r + 1];
        }
        form.KenshoStart.clear();
        form.KenshoCount.clear();
        if (Settings.KensakuSignKindNo < 0 || Settings.KensakuSignKindNo > 2) Settings.KensakuSignKindNo = 0;
        form.KensakuOutFname = Settings.KensakuOutFName.Str();
        form.Prompt.clear();
        // Verification opens on its own page, which has no tab without a parameter.
        form.ActivePage = MainState.KensakuMode == 2 ? KensakuPageKensho : KensakuPageSign;
        switch (MainState.KensakuMode) {
        // Mode 1 keeps the sign kinds the form already holds.
        case 1: break;
        case 2: case 11: case 12:
            form.KensakuSignKind = form.KenshoSignKind = Settings.KensakuSignKindNo;
            break;
        default: form.KensakuSignKind = form.KenshoSignKind = 0;
        }
        // Stored as 1 or 2, shown as item 0 or 1; any other value falls back to the first.
        if (Settings.KensakuKind1 < 1 || Settings.KensakuKind1 > 2) Settings.KensakuKind1 = 1;
        if (Settings.KensakuKind2 < 1 || Settings.KensakuKind2 > 2) Settings.KensakuKind2 = 1;
        form.KensakuKind1 = Settings.KensakuKind1 - 1;
        form.KensakuKind2 = Settings.KensakuKind2 - 1;
        const int32_t panes = ChartPaneCount();
        for (int32_t r = 0; r < KensakuRowCount; ++r) {
            const int32_t code = Settings.SisuKinds[r + 1];
            form.RowEnabled[r] = true;
            if (code >= 1 && code <= SisuKindCount) {
                form.RowSisu[r] = code - 1;
                form.RowKeisu[r] = Settings.KensakuSisu[code].Str();
                // A row can be used when the chart has a pane for it: with 3 panes rows 0..2 are
                // enabled and row 3 is not. Rows without a valid indicator code stay enabled.
                form.RowEnabled[r] = panes >= r + 1;
            } else {
                form.RowSisu[r] = -1;
            }
        }
    } catch (...) {
        // A damaged setting leaves the rest of the window as it is.
    }
}

// Copies the form into TankiSignWork and Settings, then writes the ini and the indicator
// selection. A ticked row without an indicator returns false before either write, though the
// values copied up to then remain in memory.
bool SaveKensakuConditions(TKensakuFormState& form) {
    if (TankiSignWork != nullptr) {
        TTankiSignWork& w = *TankiSignWork;
        if (Settings.AshiKind == 0) {
            w.quelbasignd1 = TextToInt(form.Param1);
            w.quelbasignd2 = TextToInt(form.Param2);
        } else if (Settings.AshiKind == 1) {
            w.quelbasignw1 = TextToInt(form.Param1);
            w.quelbasignw2 = TextToInt(form.Param2);
        }
        w.buysellkind = form.BuySellKind + 1;
        // Keeps at most two bytes of the trimmed upper-case text.
        w.outchumokukind = Cp932Upper(Trimmed(form.OutToChumoku)).substr(0, 2);
        w.quelbastartmeigaracode = TextToInt(form.KenshoStart);
        w.quelbameigaranum = TextToInt(form.KenshoCount);
        w.disphlband = form.DispHLBand;
        int32_t* const kabuW[6] = {&w.quelbasignk1, &w.quelbasignk2, &w.quelbasignk3,
                                   &w.quelbasignk4, &w.quelbasignk5, &w.quelbasignk6};
        for (int32_t k = 0; k < 6; ++k) *kabuW[k] = TextToInt(form.KabuW[k]);
        w.quelbasignkalw = TextToInt(form.KalmanW);
        std::vector<std::string_view> macd;
        SplitFieldViews(',', form.MacdW, macd);
        for (int32_t k = 1; k <= 3; ++k)
            w.quelbasignmacd[k] = k <= static_cast<int32_t>(macd.size()) ? TextToInt(macd[k - 1]) : 0;
        w.sisusumheikatu = TextToInt(form.SisuSumheikatu);
        // All row marks are cleared first; the loop below sets them again for the ticked rows.
        for (int32_t r = 1; r <= KensakuRowCount; ++r) w.sisuchk[r] = false;
    }
    Settings.SimTesuryo = TextToFloat(form.QuelbaSignTesuryo);
    Settings.KensakuOutFName = form.KensakuOutFname;
    for (int32_t r = 0; r < KensakuRowCount; ++r) {
        if (!form.RowCheck[r]) continue;
        const int32_t index = form.RowSisu[r];
        if (index < 0 || index > 30) return false;
        Settings.SisuKinds[r + 1] = index + 1;
        // Parameters are kept by indicator code and not by row, so when two ticked rows name the
        // same indicator the lower row's text stays.
        Settings.KensakuSisu[index + 1] = form.RowKeisu[r];
        if (TankiSignWork != nullptr) TankiSignWork->sisuchk[r + 1] = true;
    }
    WriteMainIni("");
    // The rows' indicators are the chart's pane kinds, kept with the indicator selection.
    WriteSisuSelect("", Settings.DataKind, Settings.AshiKind);
    return true;
}

void KensakuOkClick(TKensakuFormState& form) {
    MainState.SuppressPaint = 1;
    form.Prompt.clear();
    form.ResultNum1.clear();
    form.ResultNum2.clear();
    MainState.MacroKind = 0;
    // Another active page leaves RunPage at its earlier value.
    if (form.ActivePage >= KensakuPageSisu && form.ActivePage <= KensakuPageKensho)
        form.RunPage = form.ActivePage;
    // The edited memo goes to its slot file before the checks, so it is kept even when the run is
    // refused.
    SaveMacroMemo(form);
    Settings.SimTesuryo = TextToFloat(form.QuelbaSignTesuryo);
    if (!CheckConditions(form)) return;

    // Every refusal and question of the run comes before the output list is emptied and
    // the file is created, so a stop leaves both as they were.
    TKensakuRun run = TKensakuRun::Sisu;
    uint8_t dispMode = 0;
    if (!ChooseRun(form, run, dispMode)) return;

    EmptyKensakuOutputList(KensakuListOfText(form.OutToChumoku));
    // Comes before the save, so a refused file name is not stored in the settings.
    if (!OpenOutputFile(form)) return;
    SaveKensakuConditions(form);
    if (!IsDeveloperRun() && TankiSignWork != nullptr) TankiSignWork->quelbasignkind = 1;
    int32_t days = TextToInt(form.KensakuHani);
    if (days < 1) {
        form.KensakuHani = "1";
        days = 1;
    }
    // Read before the run's own mode replaces it, because the end step restores this value.
    const uint8_t savedDispMode = Settings.DispMode;
    // Must follow SaveKensakuConditions, which copies the form's band choice into the same field.
    if (run == TKensakuRun::OwnSign && TankiSignWork != nullptr) TankiSignWork->disphlband = false;
    if (run != TKensakuRun::Sisu) Settings.DispMode = dispMode;
    // A destructor does the closing work, so the file is closed, the menus rebuilt and the display
    // mode restored also when the runner leaves by an exception.
    struct TEndStep {
        TKensakuFormState& Form;
        uint8_t DispMode;
        ~TEndStep() {
            CloseOutputFile(Form);
            RebuildChumokuMenus();
            Settings.DispMode = DispMode;
            MainState.ListsChanged = true;
            NowMeigaraNo = 0;
            Settings.RangeStartDno = 0;
        }
    } endStep{form, savedDispMode};
    // For a run without a registered function nothing is scanned, but the end step still takes
    // place.
    if (HasRunner(run)) Runners[static_cast<int>(run)].Run(form, days);
}

// Choosing another indicator brings up the parameters last kept for it, so each indicator has its
// own text whatever row it is in. No selection leaves the edit alone.
void KensakuSisuChange(TKensakuFormState& form, int32_t row) {
    if (row < 0 || row >= KensakuRowCount) return;
    const int32_t index = form.RowSisu[row];
    if (index >= 0 && index <= 30) form.RowKeisu[row] = Settings.KensakuSisu[index + 1].Str();
}

// The counterpart of KensakuSisuChange: typed parameters go to Settings at once, so they are there
// when the indicator is chosen again.
void KensakuKeisuChange(TKensakuFormState& form, int32_t row) {
    if (row < 0 || row >= KensakuRowCount) return;
    const int32_t index = form.RowSisu[row];
    if (index >= 0 && index <= 30) Settings.KensakuSisu[index + 1] = form.RowKeisu[row];
}

// Stored 0 means all sectors. It is written to the ini at once and does not wait for the window to
// close.
void KensakuClearGyoshu(TKensakuFormState& form) {
    form.GyoshuIndex = -1;
    form.GyoshuText = "全業種";
    Settings.simgyoshuno1 = 0;
    WriteMainIni("");
}

void KensakuClearSijo(TKensakuFormState& form) {
    form.SijoIndex = -1;
    form.SijoText = "全市場";
    Settings.simsijono = 0;
    WriteMainIni("");
}

void KensakuSelTankiSignClick(TKensakuFormState& form) {
    // The dialog is modal, so the kind is set after the user has left it.
    ShowModalForm("TTankiSignForm");
    form.KensakuSignKind = 1;
}

void KensakuSimSelClick(TKensakuFormState& form) {
    // Keeps the choices made so far in Settings before the other window opens.
    StoreChoices(form);
    MainState.MacroSubKind = 0;
    MainState.MacroKind = 3;
    // Reset so that a slot from an earlier visit is not taken for a new choice. If it is still 0
    // after the dialog, LoadJokenSlot changes nothing.
    MainState.MacroSlot = 0;
    ShowModalForm("TUserChartForm");
    form.KensakuSignKind = 2;
    LoadJokenSlot(form, MainState.MacroSlot);
}

void KensakuCancelClick(TKensakuFormState& form) {
    // Set before the try, so the request to stop stands even if the saving below fails.
    form.AbortFlag = true;
    try {
        SaveMacroMemo(form);
        StoreChoices(form);
        // These and StoreChoices come before SaveKensakuConditions, whose ini write then finds
        // them in Settings.
        Settings.KensakuKind1 = form.KensakuKind1 + 1;
        Settings.KensakuKind2 = form.KensakuKind2 + 1;
        BuildListTree();
        SaveKensakuConditions(form);
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
    } catch (...) {
        // Closing the window must not fail.
    }
}

// Puts the last choices into Settings and MainState without writing a file. The five simulation
// checks go to both, since ActivateKensakuForm reads them back from mnSGNUser.
void KensakuFormClose(TKensakuFormState& form) {
    Settings.simbuysellkind = form.BuySellKind;
    Settings.simcalckijitu = form.KensakuHani;
    bool* const flags[5] = {&Settings.SgnUser1Flag, &Settings.SgnUser2Flag, &Settings.SgnUser3Flag,
                            &Settings.SgnUser4Flag, &Settings.SgnUser5Flag};
    for (int32_t k = 0; k < 5; ++k) {
        MainState.mnSGNUser[k + 1] = form.SimChecks[k];
        *flags[k] = form.SimChecks[k];
    }
    Settings.DispMode = 8;
}
