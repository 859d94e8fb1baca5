#pragma once
// The tools of the file, data and commodity menus: outside programs (the registered editor
// and two registered programs), the program's list, settings, day and error files shown in
// the viewer, the commodity display switches and the checks before the data windows open.
// The viewer is the registered editor when one is installed, else the desktop's viewer.
#include "pages/page_steps.h"
#include "platform/file_chooser.h"

#include <cstdint>
#include <string>
#include <vector>

// Shows a file (CP932 path) in the viewer with workDir (CP932) as working folder.
bool ShowInViewer(const std::string& file, const std::string& workDir);

// The commodity data file of a listed commodity: its code as three digits, then the name,
// or "0000" for a name that begins with a double-byte character; empty for an empty or
// unsafe name.
std::string ShohinDataFileName(int32_t code, const std::string& name);

// The file picker's request for a day-file item (the sender's name), empty Filter for an
// unknown item.
TFileRequest DayFileRequest(const std::string& from);

void NotepadClick();
void DoTermClick();
void DoOtherSoftClick();
void EditCommentListClick();
void EditQuelbaIniClick(const std::string& from);
void CloseAndLogOffClick();
void EditDpacListClick();
void EditShohinListClick();
void DispSayaInSisuClick();
void ShohinOresenClick();
void EditNowKabuDataClick();
void CheckDayFileClick(const std::string& from);
void ErrorListClick(const std::string& from);
void EditKigyoDataClick();

const std::vector<TSenderCommand>& FileMenuToolCommands();
