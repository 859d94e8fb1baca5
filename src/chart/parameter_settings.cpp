/*
 * Carries the basic settings between the Settings record and the text fields of the dialog, and
 * looks after the folders they name. ShownParameters turns the record into text and
 * StoreParameters takes the text back, cutting each string to its field's length. Storing has a
 * fixed order: the folders go into Settings first, because the check for missing ones reads them
 * from there, and the main settings file is written last, when every field is in place.
 */
#include "chart/parameter_settings.h"

#include "core/main_ini.h"
#include "core/number_format.h"
#include "core/registry_settings.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/kigyo_records.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <filesystem>
#include <system_error>

namespace {

// ASCII letters lowered; the second byte of a double-byte character is left alone.
std::string Cp932Lower(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (SjisByteClass(c) == TSjisByteClass::Lead) {
            // The second byte can have the value of a capital letter: "ア" is 83 41 in code page
            // 932, and 41 is also "A". Lowering it would turn the character into another one.
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool FolderExists(const std::string& folder) {
    // With the error code is_directory answers false instead of throwing. A path that names a
    // plain file also counts as not existing.
    std::error_code ec;
    return std::filesystem::is_directory(SysPath(folder), ec);
}

// The folders the question lists, in its order.
template <class F>
void ForListedFolders(F&& f) {
    TSettingsRec& s = Settings;
    for (auto* dir : {&s.SinyoDir, &s.QpacDir, &s.ShohinDir, &s.TextDir, &s.UsaDir, &s.DataDir, &s.GyosekiDir,
                      &s.ChokanDir})
        f(dir->Str());
}

}  // namespace

std::string TrimTrailingBackslashes(const std::string& text) {
    std::string s = text;
    for (int i = 0; i < 2 && !s.empty() && s.back() == '\\'; ++i) s.pop_back();
    return s;
}

void FillDefaultFolders() {
    TSettingsRec& s = Settings;
    // The names are appended directly, so the base has to end with its separator. DataDir and
    // MacroDir share the default "Data", and a setting that already has text is left as it is.
    const std::string base = ProgramFolder();
    const std::pair<ShortString<100>*, const char*> folders[] = {
        {&s.SinyoDir, "Sinyo"}, {&s.DpacDir, "Dpac"},       {&s.QpacDir, "Qpac"},
        {&s.ShohinDir, "Shohin"}, {&s.TextDir, "TextData"}, {&s.UsaDir, "Usa"},
        {&s.DataDir, "Data"},   {&s.GyosekiDir, "Gyoseki"}, {&s.ChokanDir, "Chokan"},
        {&s.MacroDir, "Data"}};
    // Kept as spelled: a folder lowered on a case-sensitive file system is another folder.
    for (const auto& [dir, name] : folders)
        if (dir->Str().empty()) *dir = ShortText(base + name, 100);
}

TParameterFields ShownParameters() {
    const TSettingsRec& s = Settings;
    TParameterFields f;
    f.Qpac = TrimTrailingBackslashes(s.QpacDir);
    f.Sinyo = TrimTrailingBackslashes(s.SinyoDir);
    f.Chokan = TrimTrailingBackslashes(s.ChokanDir);
    f.Gyoseki = TrimTrailingBackslashes(s.GyosekiDir);
    f.Usa = TrimTrailingBackslashes(s.UsaDir);
    f.Shohin = TrimTrailingBackslashes(s.ShohinDir);
    f.TextData = TrimTrailingBackslashes(s.TextDir);
    f.OtherData = TrimTrailingBackslashes(s.DataDir);
    f.HpAdrs = Cp932Lower(s.HpAdrs);
    f.ToshoAdrs = Cp932Lower(s.ToshoSinyoAds);
    f.DataDotComAdrs = Cp932Lower(s.DataDotComAds);
    f.MujinzoAdrs = Cp932Lower(s.MujinzoAds);
    f.KabukaJoho2Adrs = Cp932Lower(s.KabukaJoho2Ads);
    // Shown in lower case only; StoreParameters turns the name back into upper case.
    f.QpacDayFile = Cp932Lower(s.QpacDayFile);
    f.EditorName = s.EditorName;
    f.TermName = s.TermName;
    f.OtherSoftName = s.OtherName;
    // The fields count from 0 and the record from 1: the first field shows DotButtons[1] of the
    // record. StoreParameters shifts them back the same way.
    for (int32_t i = 0; i < 8; ++i) f.DotButtons[i] = NumToText(static_cast<float>(s.DotButtons[i + 1]));
    f.UpFillAshi = s.UpFillAshiFlag;
    f.DnFillAshi = s.DnFillAshiFlag;
    return f;
}

// Each name brings its own leading blank, so two missing folders give " C:\A C:\B" and an empty
// result means that nothing is missing. Settings without text are passed over.
std::string MissingFolderList() {
    std::string list;
    ForListedFolders([&list](const std::string& dir) {
        if (!dir.empty() && !FolderExists(dir)) list += " " + dir;
    });
    return list;
}

bool CreateMissingFolders() {
    TSettingsRec& s = Settings;
    for (auto* dir : {&s.SinyoDir, &s.DpacDir, &s.QpacDir, &s.ShohinDir, &s.TextDir, &s.UsaDir, &s.GyosekiDir,
                      &s.DataDir, &s.ChokanDir}) {
        const std::string folder = dir->Str();
        // The test is made anew for each setting, so a folder named by two settings is created for
        // the first and passed over for the second. Folders made before a failure remain.
        if (folder.empty() || FolderExists(folder)) continue;
        std::error_code ec;
        // One level only: a missing parent is a failure.
        if (!std::filesystem::create_directory(SysPath(folder), ec) || ec) return false;
    }
    return true;
}

void StoreParameters(const TParameterFields& f) {
    TSettingsRec& s = Settings;
    s.UpFillAshiFlag = f.UpFillAshi;
    s.DnFillAshiFlag = f.DnFillAshi;
    s.SinyoDir = ShortText(f.Sinyo, 100);
    s.QpacDir = ShortText(f.Qpac, 100);
    s.ShohinDir = ShortText(f.Shohin, 100);
    s.TextDir = ShortText(f.TextData, 100);
    s.UsaDir = ShortText(f.Usa, 100);
    std::string home(TrimBlanks(f.HpAdrs));
    // One trailing slash is dropped, so "host/" is stored as "host".
    if (!home.empty() && home.back() == '/') home.pop_back();
    s.HpAdrs = ShortText(home, 255);
    s.ToshoSinyoAds = ShortText(f.ToshoAdrs, 100);
    s.DataDotComAds = ShortText(f.DataDotComAdrs, 100);
    s.MujinzoAds = ShortText(f.MujinzoAdrs, 100);
    s.KabukaJoho2Ads = ShortText(f.KabukaJoho2Adrs, 100);
    s.DataDir = ShortText(f.OtherData, 100);

    // The old folder has to be read before the next line overwrites it. The comparison uses the
    // stored text, after the cut to 100 characters; an old value with a trailing backslash counts
    // as changed, because the dialog hands it back without one.
    const std::string oldGyoseki(TrimBlanks(s.GyosekiDir.Str()));
    s.GyosekiDir = ShortText(f.Gyoseki, 100);
    if (std::string(TrimBlanks(s.GyosekiDir.Str())) != oldGyoseki) {
        bool kigyo2 = false, kigyo3 = false;
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
    }
    s.ChokanDir = ShortText(f.Chokan, 100);

    // All folder fields must be stored by now, as the list is made from Settings. Cancelling the
    // question creates nothing but keeps the names as entered.
    const std::string missing = MissingFolderList();
    if (!missing.empty()) {
        TMsgRequest ask;
        ask.Text = "指定のﾃﾞｲﾚｸﾄﾘｰで存在しないものがあります。\r\n作成しますか？(" + missing + ")" + "\r\n" +
                   "不要な場合は削除してください。";
        ask.Buttons = TMsgButtons::OkCancel;
        ask.Icon = TMsgIcon::Information;
        if (ShowMessageRequest(ask) == TMsgAnswer::Ok && !CreateMissingFolders())
            ShowMessage("作成出来ないフォルダーがありました。");
    }
    // The folders, addresses and fill flags are already in Settings at this call; the day file,
    // the programs and the widths follow it and are set in time for WriteMainIni.
    WriteRegistrySettings();

    s.QpacDayFile = ShortText(Cp932Upper(f.QpacDayFile), 80);
    s.EditorName = ShortText(f.EditorName, 100);
    s.TermName = ShortText(f.TermName, 100);
    s.OtherName = ShortText(f.OtherSoftName, 100);
    for (int32_t i = 0; i < 8; ++i) s.DotButtons[i + 1] = TextToInt(f.DotButtons[i]);
    WriteMainIni("");
}
