#pragma once
// The earnings tab of the acquisition window ("決算データ"): the run over a code range that
// fetches profiles and results (or forecasts only) into Zaimu.Dat and Kigyo.Dat, its code
// buttons, and the unattended run over every stock that the main window's worker starts.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The run over TeiseiCode1..TeiseiCode2 of KabukaDataView: forecasts only when sender is
// "DoGetYoso", profiles and results otherwise. Other units put one code into both fields
// and call it with their own sender.
void DoKessanDataClick(const std::string& sender);

// The earnings tab's own buttons.
namespace KabukaDataEarningsTab {
// "現表示銘柄を取得": the shown issue's code into both code fields.
void Button2Click();
// "1301-4000", "4001-7000", "7001-9999".
void SetCodeBTn1Click();
void SetCodeBtn2Click();
void SetCodeBtn3Click();
}  // namespace KabukaDataEarningsTab

// What the unattended run did, for its end step on the window thread.
struct TAllKessanResult {
    std::string Result;  // "銘柄リスト・エラー" when the list has no range to fetch
    int32_t First = 0;
    int32_t Last = 0;
    int32_t Written = 0;  // issues whose records were written
    std::vector<std::string> Memo;
};

// The fetch of every stock from code 1301 to the last entry. Runs on a worker thread: it
// reads and writes the record files and the list entries under KigyoFilesMutex, with
// record buffers of its own, and touches no widget and no shared record buffer. stop, when
// set, ends it before the next issue.
TAllKessanResult UpdateAllKessanData(const std::atomic<bool>* stop = nullptr);
// Its end on the window thread: saves the list, opens the financial file again, links the
// list with the company file, merges the fetched range into the company records and reads
// the shown issue's records again.
void FinishAllKessanData(const TAllKessanResult& result);

// Linking the issue list with the company file, which the company folder registers at
// start-up; without it the run leaves the link as it is.
void SetKessanLinkHook(std::function<void()> link);
