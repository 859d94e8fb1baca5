#pragma once
// The daily price run of the acquisition window ("実行" and "株のみ" of the price tab, and
// the shared frame of the margin tab's "実行"): the checks before the run, the date tables
// taken from the date grid, the per-date acquisition in one or two passes with the
// management window between them for new issues, "AutoErr.Lst" and "ChgList.txt", and the
// closing steps.
#include "core/field_split.h"

#include <cstdint>
#include <functional>
#include <string>

// Who started the run: the two buttons of the price tab, the margin tab's button, the
// exchange-margin button, or the window itself (the unattended run).
enum class TDoKabuSender { DoKabuBtn, DoKabuOnlyBtn, DoSinyoBtn, GetSinyoFromTosho, Window };

// The sender of a control name ("DoKabuOnlyBtn" ...); any other name is the window.
TDoKabuSender DoKabuSenderOfName(const std::string& name);

// The run. interactive: messages are shown and the change list and the management window
// may open (false in the unattended run).
void DoKabuBtnClick(TDoKabuSender sender, bool interactive);

// The first line of KabukaDataState.IpoList (split at commas into fields) with more than
// two fields, a first field that is neither empty nor a ";" comment, equal to code, and a
// third field whose number is market; its index and fields are returned. An empty list
// answers true with index -1 and nothing found; no matching line answers false.
bool FindIpoListLine(int32_t market, const std::string& code, int32_t& index, TFieldTable& fields);

// Two steps of the first pass, also run on their own by the tests:
// "AutoErr.Lst" of the data folder rewritten whole from "QpacErr.lst", one line per issue
// the price file lacks, in the form of KabukaDataState.SourceNo (or of its IpoList line);
// IpoChanges gets an entry per issue. Sources 1, 5 and 6 set unconfirmedNames. False when
// the error list cannot be read or the file cannot be written.
bool RewriteAutoErrList(bool& unconfirmedNames);
// KabukaDataState.ChangeLog from the change lists (and the note on unconfirmed names),
// written whole as "ChgList.txt" of the data folder, then the detail-settings window on
// its change-list page (SubFormMode 2).
void ShowDailyRunChangeList(bool unconfirmedNames);

// The margin branch of the run, filled by the margin download; an empty slot is skipped.
// fromTosho: the sender was GetSinyoFromTosho.
void SetDailyRunSinyoStep(std::function<void(bool fromTosho, bool interactive)> step);

// Puts the run into the window's DoKabuBtnClick slot (the three buttons and the
// unattended run reach it there), with the reader of a source's column-layout file (the
// pack maintenance's, given by the window at start-up; none reads nothing).
void InstallDailyRun(std::function<void(const std::string& path)> readKetaFile);

// Most dates the date tables hold; further grid rows are left out of a run.
inline constexpr int32_t DailyRunMaxDates = 32;
