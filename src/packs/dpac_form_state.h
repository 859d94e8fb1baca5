#pragma once
// The fields of the add, margin, link and developer pages of the price and margin data
// maintenance window: the window shows and edits them, the work of each page reads and
// writes them.
#include "packs/correction_grid.h"

#include <cstdint>
#include <string>

struct TDpacFormState {
    std::string DpacFname1, DpacFname2, DpacFname3, DpacFname4, DpacFname5;  // day files
    std::string DpacInDir;    // folder of the day files
    std::string DpacOutdir;   // folder of the pack file
    std::string DpacOutName;  // name of the pack file ("Q37", "K32")
    std::string DpacErrDir;   // full path of the error list; empty = none
    bool CalcRankF = true;    // compute the day's rankings
    std::string DpacPrompt1, DpacPrompt2, DpacPrompt3;  // progress labels
    // The header of the pack file as CheckLocalPackOpen read it.
    int32_t FileNumP = 0, FileNumQ = 0, FileNumW = 0;
    int32_t FileLastIssue = 0;  // highest issue slot with a code
    int32_t FileUsedDays = 0;   // date slots used

    // Margin page: up to five margin source files (lower case) in SinyoInDir.
    std::string SinyoFName1, SinyoFname2, SinyoFname3, SinyoFname4, SinyoFname5;
    std::string SinyoInDir;
    std::string SinyoOutDir;  // shows Settings.SinyoDir
    std::string SinyoPrompt1, SinyoPrompt2, SinyoPrompt3;  // progress labels
    // Link page.
    std::string LinkFile;   // "Sinyo.DAT"
    std::string LinkDrive;  // shows Settings.SinyoDir
    std::string LinkPrompt1, LinkPrompt2;
    // Developer group: an older margin file built anew from the day files in InFolder.
    std::string InFolder;
    std::string NewSinyoFile;         // full path of the file to build
    int32_t SinyoFileNo = 2;          // 0 Sinyo.dat, 1 Sinyo1.dat, 2 Sinyo2.dat
    std::string MakeNewSinyoDataPrompt;
    std::string NewSijoCode;

    // Add page controls that the logic sets.
    int32_t KabukaDataFrom = -1;      // selected local source entry (0..4); -1 = none
    std::string KabukaDataSorceName;  // example file name of the source
    std::string KabukaKetaFileName;   // digit file of the source
    std::string QpacFileSize;         // " ﾌｧｲﾙｻｲｽﾞ(used/slots)"
    bool TorakuRatio = false, TanikabuDekidaka = false;
    bool SijoCheckBox = true, NotAddTaishoMeishoGaikoku = false;
    int32_t SinyoDataSource = -1;  // selected margin source entry (0..3); -1 = none
    std::string NewCodeFname;
    // Developer pages: the US add and list pages' labels, the new-code page's two day files.
    std::string UpacPrompt1, UpacPrompt2, UpacListPrompt;
    std::string SanshoFname, KensakuFname;
    int32_t ActivePage = 0;  // tab shown after activation (TDpacFormTab)

    // Correction page ("個別株価の訂正").
    std::string DpacFname;    // pack file ("Q35", "K05"), upper case
    std::string meigaraCode;  // four digits, or five with a leading market digit
    std::string MeigaraName, Prompt, lbPrompt;
    int32_t MeigaraNameColor = 0, PromptColor = 0;  // TColor of the two labels
    std::string EditMode;                            // label of the grid mode
    std::string ReadDataBtnCaption = "実行";
    TCorrectionGrid DataGrid;

    // The window's own state.
    bool GridEditMode = false;  // correction grid in edit mode
    bool KetaEdited = false;    // the digit file was opened for editing
    bool GridSaved = true;      // the correction grid holds no unwritten change
    int32_t IssueIndex = 0;     // issue of the correction grid
    int32_t SelRow = 0, SelCol = 0;  // cell of the last press in the correction grid
    // What activation saved and destruction puts back.
    bool StateSaved = false;
    uint8_t SavedDataKind = 0;
    int32_t SavedPackNo = 0, SavedPackFiles = 0;
    std::string SavedPackName;
};

extern TDpacFormState DpacFormState;

// Lines that went to the error list in the last add from local day files.
extern int32_t DpacNewIssueCount;
