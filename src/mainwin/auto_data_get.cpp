/*
 * Resets the main window's activation state and, when the program was started for the unattended
 * update, carries that update out. The start parameters and today's date decide first whether
 * there is anything to do. The data kind is then switched, the old error file removed and the
 * shown issue loaded, before two file dates are compared with today to pick the mode. The run ends
 * by opening the acquisition window and requesting the close, or by the close alone when both
 * files are current.
 */
#include "mainwin/auto_data_get.h"

#include "chart/date_services.h"
#include "data/data_kind_switch.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/date_weekday.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/system_queries.h"
#include "platform/program_folder.h"
#include "state/string_list.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <filesystem>

namespace {

// Parameters compare without regard to the case of ASCII letters.
bool ParamIs(const std::vector<std::string>& params, std::size_t i, const char* text) {
    // The range test comes first, so a parameter that was not given counts as no match.
    return i < params.size() && SameTextCp932(params[i], text);
}

}  // namespace

bool IsAutoDataGetDay(const std::vector<std::string>& params, std::string_view today,
                      bool todayIsHoliday) {
    return ParamIs(params, 0, "autodataget") && IsWeekdayDate(today) && !todayIsHoliday;
}

TAutoDataGetChoice ChooseAutoDataGetMode(const std::vector<std::string>& params,
                                         std::string_view today, std::string_view priceDate,
                                         std::string_view textDate) {
    TAutoDataGetChoice choice;
    const bool priceToday = priceDate == today;
    const bool textToday = textDate == today;
    // The second parameter outranks the dates: "sinyodata" gives mode 3 even if both files are of
    // today.
    if (ParamIs(params, 1, "sinyodata")) choice.Mode = 3;
    else if (ParamIs(params, 1, "usadata")) choice.Mode = 5;
    else if (priceToday && textToday) {
        // Mode keeps its default 0 here, since nothing is fetched.
        choice.PostClose = true;
        return choice;
    } else if (!priceToday && textToday) choice.Mode = 2;
    else if (priceToday && !textToday) choice.Mode = 4;
    else choice.Mode = 1;
    // Reached with a mode from 1 to 5. With today "20240105", prices of "20240105" and text of
    // "20240104", the mode is 4.
    choice.OpenAcquisition = true;
    return choice;
}

void RunActivationSteps(std::string_view today) {
    TMainState& m = MainState;
    m.YahooThreadMode = 3;
    m.WheelAccum = 0;
    m.SuppressPaint = 0;
    m.YahooThreadRunning = false;
    m.YosoDays = 0;
    m.KigyoFormPage = 2;
    m.DpacFormPage = 2;
    m.DpacFilePage = 1;
    m.MacroDebugOn = false;
    m.PenPosX = m.PenPosY = 0;
    m.LineAnchorX = m.LineAnchorY = 0;

    const std::vector<std::string>& params = CommandLineParams();
    // An interactive start, a weekend or a holiday ends here, with just the reset done.
    if (!IsAutoDataGetDay(params, today, IsHoliday(today))) {
        m.AutoDataGetMode = 0;
        return;
    }
    TMainWindowServices& window = MainWindowServices();
    if (!ChangeDataKind(3, Settings.AshiKind)) {
        window.PostCloseMainWindow();
        return;
    }
    const std::filesystem::path errFile = ProgramFolderPath() / "FdataErr.txt";
    std::error_code ec;
    // If the old error file cannot be removed, the update is dropped without a close request. The
    // error code overloads report failure without throwing.
    if (std::filesystem::exists(errFile, ec) && !std::filesystem::remove(errFile, ec)) return;
    bool loaded = false;
    KabukaCount = LoadKabukaData(1, std::string(), m.MeigaraIndex, loaded);
    m.AutoDataGetMode = 0;

    int32_t count = 0;
    std::string lastPack;
    ExpandPackList(Settings.QpacDayFile.View(), 0, count, lastPack);
    // With no pack file the date stays empty, which never equals a real date, so the prices count
    // as not of today.
    const std::string priceDate =
        lastPack.empty() ? std::string() : GetFileDateText(JoinPath(Settings.QpacDir.View(), lastPack));
    const std::string textDate = GetFileDateText(JoinPath(Settings.TextDir.View(), "円ドル.csv"));
    const TAutoDataGetChoice choice = ChooseAutoDataGetMode(params, today, priceDate, textDate);
    if (choice.PostClose) {
        window.PostCloseMainWindow();
        return;
    }
    // Both modes are stored before the window opens, so that they are in place for whatever reads
    // them from then on.
    m.AutoDataGetMode = choice.Mode;
    m.DataGetMode = 1;
    window.OpenKabukaDataForm();
    window.PostCloseMainWindow();
}
