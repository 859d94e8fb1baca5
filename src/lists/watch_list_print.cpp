/*
 * Starts the printing of charts for stock data through an installed hook; without a hook nothing
 * is printed.
 */
#include "lists/watch_list_print.h"

#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <utility>

namespace {

// Created on first use, so the hook can be installed whatever the order of static initialisation.
TPrintMeigaraChartHook& PrintHook() {
    static TPrintMeigaraChartHook hook;
    return hook;
}

}  // namespace

void SetPrintMeigaraChartHook(TPrintMeigaraChartHook hook) { PrintHook() = std::move(hook); }

char PrintLetterOfItem(int32_t item) { return static_cast<char>('A' + item); }

void PrintWatchList(int32_t item) {
    if (Settings.DataKind != 3) {
        ShowMessage("株式データ専用です。");
        return;
    }
    if (PrintHook()) PrintHook()(MainState.MeigaraIndex, PrintLetterOfItem(item), true);
}
