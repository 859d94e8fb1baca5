/*
 * Picks the loader for the current data kind, lets it fill the shared bar block, and turns a
 * thrown fault into a message and a zero count. The arguments are checked before any loader runs;
 * after it KabukaCount holds the result, and NowMeigaraNo follows only when bars came.
 */
#include "data/price_loader.h"

#include "core/message_box.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_series.h"
#include "data/price_model.h"
#include "data/text_series_loader.h"
#include "state/main_state.h"
#include "platform/faults.h"

namespace {

// Must be called from inside a catch block, since std::current_exception() gives the fault only
// while it is being handled.
void ShowLoadFault() {
    switch (FaultClassOf(std::current_exception())) {
    case TFaultClass::DivByZero:
        ShowMsgBox("株価ﾃﾞｰﾀにｴﾗｰが発生しました。", "0で除算エラー", 3);
        break;
    case TFaultClass::InOut:
        ShowMsgBox("株価ﾃﾞｰﾀの入力でｴﾗｰが発生しました。", "ファイル入出力エラー", 3);
        break;
    case TFaultClass::Range:
        ShowMsgBox("株価ﾃﾞｰﾀの読み込みでｴﾗｰが発生しました。", "範囲エラー", 3);
        break;
    case TFaultClass::IntOverflow:
        ShowMsgBox("株価ﾃﾞｰﾀの読み込みでエラーが発生しました。", "整数オーバーフロー", 3);
        break;
    default:
        ShowMsgBox("株価ﾃﾞｰﾀの読み込みでエラーが発生しました。", "その外エラー", 3);
        break;
    }
}

}  // namespace

int32_t LoadKabukaData(int32_t mode, const std::string& name, int32_t n, bool& ok) {
    ok = true;
    TextSpec.Clear();
    if (n < 1 || n > MaxMeigaraCount || !MeigaraList) return 0;
    try {
        MainState.YosoDays = 0;
        switch (Settings.DataKind) {
        case 0: case 4: case 6: case 7: {
            const TMeigaraRec& rec = MeigaraList->Rec[n];
            KabukaCount = LoadTextKabuka(mode, name, rec.Name.Str(), n, rec.Code, ok);
            break;
        }
        case 3: case 5:
            KabukaCount = ReadPackKabuka(mode, name, n, ok);
            break;
        default:
            // No loader of this kind: the bars of the issue loaded before stay its own.
            return 0;
        }
        // A load that returns no bars leaves NowMeigaraNo on the earlier issue, so KabukaCount has
        // to be tested before relying on it.
        if (KabukaCount != 0) NowMeigaraNo = n;
        return KabukaCount;
    } catch (...) {
        ShowLoadFault();
        KabukaCount = 0;  // the bars may be half overwritten
        return 0;
    }
}
