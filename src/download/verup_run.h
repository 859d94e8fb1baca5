#pragma once
// The run of the update download window: fetch the notice and the signed file list from
// the update server (https only), choose and confirm the newer files, download and check
// each against its SHA-256, unpack and install them, and end with a summary box.
#include <string>

// The work folder: "$QuelbaTempDir$" in the program folder.
std::string VerupTempDirName();

// Window creation: the work folder, the margin and company folders when unset, a cleared
// state.
void VerupFormCreate();
// Window activation: CheckDate on, the "verup" settings read, the archiver checked. False
// (after a beep and the message) when the archiver is missing: the window then closes.
bool VerupFormActivate();
// "実行".
void VerupOkBtnClick();
// "切断": hangs up when so set and logs it; the window then closes.
void VerupCutOffClick();

// GET of HpAddress + "/data/" + name into TempDir; false (no file left) on any failure and
// for an address that is not https.
bool StartVerupDownload(const std::string& name, const std::string& sizeK);
void RunVersionUp();
