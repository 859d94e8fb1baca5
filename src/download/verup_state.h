#pragma once
// What the update download logic reads and writes of its window ("QuelbaHPからのデータDL"):
// the options of its check boxes, the status line, the progress, the log and the notice,
// with the small interface through which the window shows them.
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>
#include <vector>

// The window's check boxes, with the defaults of a main settings file without them.
struct TVerupOptions {
    bool ExeData = true;
    bool KabuData = true;
    bool SinyoData = true;
    bool ShohinData = false;
    bool KigyoData = true;
    bool TextData = true;
    bool CheckDate = true;
    bool SkipPromptDLMessage = false;
    bool DeleteTempFolder = true;
    bool CutOffInterNet = true;
    bool UseQuelbaIniFile = true;
    bool UseSimulation = true;
    bool UseMeigaraList = true;
};

struct TVerupLogLine {
    TColor Color = 0;
    std::string Text;
};

// The window's tabs, in order.
enum class TVerupPage { Settings = 0, Conditions = 1, Log = 2, Notice = 3 };

struct TVerupState {
    std::string HpAddress;  // the server address; a file is HpAddress + "/data/" + name
    std::string TempDir;    // the work folder "$QuelbaTempDir$" of the program folder
    // The verup.lst lines chosen for this run; a line that failed becomes empty.
    std::vector<std::string> UpdateList;
    // The files to install for the current line: the file itself or an archive's members.
    std::vector<std::string> InstallList;
    int32_t FileSizeK = 0;
    bool HasNotice = false;
    bool HasError = false;  // a red log line was written in this run
    TVerupOptions Options;

    std::string Prompt;  // the status line
    TColor PromptColor = clBlue;
    std::string SizePrompt;  // "残りｻｲｽﾞ=..."
    int32_t ProgressMax = 0;
    int32_t ProgressPos = 0;
    std::vector<TVerupLogLine> Log;
    std::vector<std::string> Notice;  // the lines of infor.txt
};

extern TVerupState VerupState;

// What the logic asks of the window; the window registers itself, without it the calls do
// nothing.
class TVerupServices {
public:
    virtual ~TVerupServices() = default;
    virtual void RepaintStatus() {}                  // Prompt, SizePrompt or progress changed
    virtual void LogAdded(const TVerupLogLine&) {}   // a line was appended to the log
    virtual void LogCleared() {}
    virtual void ShowNotice() {}                     // VerupState.Notice changed
    virtual void ShowPage(TVerupPage) {}
};
TVerupServices& VerupServices();
void SetVerupServices(TVerupServices* services);

// Sets the status line's colour and text and appends the text to the log; red marks the
// run as having errors.
void LogDLMessage(TColor color, const std::string& text);
// The status line alone.
void ShowVerupStatus(TColor color, const std::string& text);

// Section "verup" of the main settings file, read and written only while that file exists
// (without it every file-kind box is checked). The address has no built-in default.
void ReadVerupSettings();
void WriteVerupSettings();
