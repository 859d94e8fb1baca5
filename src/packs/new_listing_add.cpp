/*
 * Runs the add of new issues without a window by filling the fields a user would fill and calling
 * the same steps. The pending issues are prepared first, then the pack file's header gives the
 * sizes, and only with usable sizes are the issues added and the list sorted. All steps share
 * DpacFileState.
 */
#include "packs/new_listing_add.h"

#include "core/message_box.h"
#include "data/pack_folder.h"
#include "data/pack_format.h"
#include "packs/meigara_sort.h"
#include "packs/new_meigara_add.h"
#include "packs/pending_meigara.h"

void AddNewListingsAuto(const std::string& listFile, int32_t count, int32_t& numP, int32_t& numQ,
                        int32_t& numW) {
    TDpacFileState& st = DpacFileState;
    numP = numQ = numW = 0;
    st.AddInTextFname = listFile;
    if (!AddMissingMeigaraAuto()) {
        ShowMsgBox("新規銘柄を追加出来ませんでした（Err1）。", "", 2);
        return;
    }
    uint16_t p = 0, q = 0, w = 0;
    int32_t lastIssue = 0, usedDays = 0;
    if (!st.AddFname.empty() &&
        ReadQpacHeader(CurrentPackFilePath(st.AddFname), p, q, w, lastIssue, usedDays)) {
        numP = p;
        numQ = q;
        numW = w;
    }
    // The sizes were set to 0 at the start, so this also catches a missing file name or an
    // unreadable header.
    if (numP == 0 || numQ == 0 || numW == 0) {
        ShowMsgBox("追加できませんでした(NumP/NumQ/NumWがゼロ　Err2)。", "", 2);
        return;
    }
    // AddNewMeigaraToPac takes its sizes from these text fields; passing the header's values keeps
    // the file's dimensions.
    st.AddNumP = std::to_string(numP);
    st.AddNumQ = std::to_string(numQ);
    st.AddNumW = std::to_string(numW);
    bool keepOpen = true;
    AddNewMeigaraToPac(keepOpen);
    SortPacMeigara(false);
    st.AddPrompt += "  終了 銘柄数=" + std::to_string(count);
}
