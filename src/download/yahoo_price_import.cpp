/*
 * Feeds a day file already on disk to ImportDayFile, which gets its pack file, day folder and
 * source number through the shared KabukaDataState. The fields are set before the call, and a
 * failure comes back as a single line of text.
 */
#include "download/yahoo_price_import.h"

#include "data/data_paths.h"
#include "data/pack_series.h"
#include "download/day_import.h"
#include "download/kabuka_data_state.h"
#include "platform/sys_path.h"
#include "state/settings_record.h"

#include <filesystem>
#include <system_error>

namespace {

// Import messages are written for a message box; the comment line takes one line.
std::string OneLine(std::string text) {
    // The search resumes at the blank just put in, so two breaks in a row become two blanks.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, " ");
    return text;
}

}  // namespace

bool ImportYahooDayFile(int32_t source, const std::string& folder, const std::string& date,
                        std::string& error) {
    TKabukaDataState& st = KabukaDataState;
    error.clear();
    st.PackFullFlag = false;
    st.RunMessage.clear();
    int32_t count = 0;
    std::string packName;
    ExpandPackList(Settings.QpacDayFile.View(), 0, count, packName);
    st.PackFileName = packName;
    const std::string fileName = "Y" + date + ".csv";
    std::error_code ec;
    // With an error code passed, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(SysPath(JoinPath(folder, fileName)), ec)) {
        error = fileName + " がありません。";
        return false;
    }
    // The acquisition window keeps its own day folder.
    const std::string dayFolder = st.DayFolder;
    st.DayFolder = folder;
    st.SourceNo = source;
    std::string errorText;
    const bool imported = ImportDayFile(fileName, errorText, false);
    st.DayFolder = dayFolder;
    if (imported) return true;
    // RunMessage was cleared before the import, so it cannot bring in a message from an earlier
    // run.
    error = OneLine(!errorText.empty() ? errorText : st.RunMessage);
    if (error.empty()) error = fileName + " を取り込めませんでした。";
    return false;
}
