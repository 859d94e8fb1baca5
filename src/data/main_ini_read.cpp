// Reading the main settings file, "Defalt.ini" and the display-condition files.
#include "core/main_ini.h"

#include "core/color_schemes.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/program_relative_paths.h"
#include "core/registry_settings.h"
#include "core/secret_store.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/pack_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/ini_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/tanki_sign_work.h"

#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using K = TSettingKind;

// An integer in the file's integer form (decimal, "$" or "0x" hex). The ini reader gives
// its default for any other text, so two different defaults tell a number from the rest.
bool TryReadInteger(const TCustomIniFile& ini, const char* section, const char* key,
                    int32_t& value) {
    const int32_t a = ini.ReadInteger(section, key, 0);
    const int32_t b = ini.ReadInteger(section, key, -1);
    if (a != b) return false;
    value = a;
    return true;
}

// ---------------------------------------------------------------------------------------
// Rules of single keys beyond their form

struct TKeyRule {
    const char* Section;
    const char* Key;
    // Integer keys: the value to store for a number read from the file. Raising
    // EConvertError gives the key its default.
    int32_t (*Int)(int32_t value, const TSettingsRec& s);
    // Takes the place of the kind's conversion for a value present in the file.
    void (*Read)(std::string_view text, TSettingsRec& s);
    // Runs once the field is set, from the file or by its default.
    void (*After)(TSettingsRec& s);
};

int32_t AtLeastOneOr(int32_t value, int32_t fallback) { return value > 0 ? value : fallback; }
int32_t InRangeOr(int32_t value, int32_t low, int32_t high, int32_t fallback) {
    return value >= low && value <= high ? value : fallback;
}

// Element k of maxotherdatanumset as shipped.
constexpr int32_t OtherDataNumDefaults[] = {400, 200, 100, 50};
constexpr int32_t MaxOtherDataNum = 400;

void ReadMaxOtherDataNumSet(std::string_view text, TSettingsRec& s) {
    auto fields = std::make_unique<TFieldTable>();
    const int32_t count = SplitFields(',', text, *fields);
    // More numbers than elements: the list is not taken at all.
    if (count > s.MaxOtherDataNumSet.Count) return;
    for (int k = 1; k <= count; ++k) s.MaxOtherDataNumSet[k] = TextToInt((*fields)[k]);
}

void FixMaxOtherDataNumSet(TSettingsRec& s) {
    for (int k = 1; k <= s.MaxOtherDataNumSet.Count; ++k) {
        int32_t& n = s.MaxOtherDataNumSet[k];
        if (n == 0 || n > MaxOtherDataNum) n = OtherDataNumDefaults[k - 1];
    }
}

constexpr int FallbackSector = 15;

// The file's selection replaces the one in memory, so that a display condition loads the
// sectors it was saved with.
void ReadSelectedSectors(std::string_view text, TSettingsRec& s) {
    for (bool& flag : s.SelectGyoshuFlags) flag = false;
    auto fields = std::make_unique<TFieldTable>();
    const int32_t count = SplitFields(',', text, *fields);
    for (int k = 1; k <= count; ++k) {
        const int32_t sector = TextToInt((*fields)[k]);
        if (sector >= s.SelectGyoshuFlags.LowIndex && sector <= s.SelectGyoshuFlags.HighIndex)
            s.SelectGyoshuFlags[sector] = true;
    }
    if (count == 0) s.SelectGyoshuFlags[FallbackSector] = true;
}

void PadSisuLineWidth(TSettingsRec& s) {
    std::string widths = s.SisuLineWidth.Str();
    widths.resize(s.SisuLineWidth.Capacity(), '1');
    s.SisuLineWidth = widths;
}

void ClampDispPriceJoken(TSettingsRec& s) {
    s.DispPriceJoken[1] = InRangeOr(s.DispPriceJoken[1], 3, 90, 90);
    s.DispPriceJoken[2] = InRangeOr(s.DispPriceJoken[2], 2, 90, 10);
}

void FixParabolic(TSettingsRec& s) {
    static constexpr float Fallbacks[] = {0.02f, 0.02f, 0.2f};
    for (int k = 1; k <= 3; ++k) {
        if (!(s.ChartParabolic[k] > 0)) s.ChartParabolic[k] = Fallbacks[k - 1];
    }
}

void FixKagiRate(TSettingsRec& s) {
    if (s.KagiAshiNehaba == 0 && s.KagiAshiRitu == 0) s.KagiAshiRitu = 0.5f;
}

void FixNeriRate(TSettingsRec& s) {
    if (s.NeriAshiNehaba == 0 && s.NeriAshiRitu == 0) s.NeriAshiRitu = 1.0f;
}

// The start-from-this-point buttons follow the three start-point keys.
void SetStartPointFlags(TSettingsRec& s) {
    bool* flags = MainState.StartPointFlag;
    flags[0] = s.StartThisPointNo != 0;
    flags[1] = !s.StartThisPointDate.Empty();
    flags[3] = !s.EndThisPointDate.Empty();
    if (flags[3]) {
        s.StartThisPointDate.Clear();
        flags[0] = false;
        flags[1] = false;
    }
}

constexpr int AdxGapperSign = 22;
constexpr int HolyGrailSign = 25;

void FinishSignEntries(TSettingsRec& s) {
    if (s.SignNames[AdxGapperSign] == "ADXｷﾞｬｯﾊﾟｰ") s.SignNames[HolyGrailSign] = "聖杯";
    s.WeeklySignOnFlag = false;
    s.TankiSignOnFlag = false;
    for (int i = 0; i < SignCount; ++i) {
        if (!s.SignFlags[i]) continue;
        (i < FirstTankiSignIndex ? s.WeeklySignOnFlag : s.TankiSignOnFlag) = true;
    }
}

const TKeyRule KeyRules[] = {
    {"data", "outform", [](int32_t v, const TSettingsRec&) { return InRangeOr(v, 5, 7, 8); },
     nullptr, nullptr},
    {"data", "max_sisu", [](int32_t v, const TSettingsRec&) { return AtLeastOneOr(v, 3); },
     nullptr, nullptr},
    {"data", "shuashi_max_sisu",
     [](int32_t v, const TSettingsRec& s) { return AtLeastOneOr(v, s.MaxSisu); }, nullptr,
     nullptr},
    {"data", "simcalcpriod", [](int32_t v, const TSettingsRec&) { return AtLeastOneOr(v, 3); },
     nullptr, nullptr},
    {"simulation", "simkabunum",
     [](int32_t v, const TSettingsRec&) { return AtLeastOneOr(v, 1); }, nullptr, nullptr},
    {"data", "pluscursorpenwidth",
     [](int32_t v, const TSettingsRec&) { return InRangeOr(v, 1, 5, 1); }, nullptr, nullptr},
    {"data", "MinNumOfKabu", [](int32_t v, const TSettingsRec&) { return v > 10 ? 10 : v; },
     nullptr, nullptr},
    {"kensaku", "kensakukind1",
     [](int32_t v, const TSettingsRec&) { return InRangeOr(v, 1, 2, 1); }, nullptr, nullptr},
    {"kensaku", "kensakukind2",
     [](int32_t v, const TSettingsRec&) { return InRangeOr(v, 1, 2, 1); }, nullptr, nullptr},
    {"kensaku", "kensakusignkindno",
     [](int32_t v, const TSettingsRec&) { return InRangeOr(v, 0, 2, 0); }, nullptr, nullptr},
    {"flag", "yahoochumoku",
     [](int32_t v, const TSettingsRec&) {
         if (v < 0 || v > 0xFFFF) throw EConvertError("watch-list selection out of range");
         return v;
     },
     nullptr, nullptr},
    {"data", "sisulinewidth", nullptr, nullptr, PadSisuLineWidth},
    {"data", "disppricejoken", nullptr, nullptr, ClampDispPriceJoken},
    {"data", "maxotherdatanumset", nullptr, ReadMaxOtherDataNumSet, FixMaxOtherDataNumSet},
    {"data", "selectgyoshunof", nullptr, ReadSelectedSectors, nullptr},
    {"chartdata", "parabolic", nullptr, nullptr, FixParabolic},
    {"flag", "kagiashinehaba", nullptr, nullptr, FixKagiRate},
    {"flag", "neriashinehaba", nullptr, nullptr, FixNeriRate},
    {"data", "endthispointdate", nullptr, nullptr, SetStartPointFlags},
    {"flag", "sgn_t22", nullptr, nullptr, FinishSignEntries},
};

// The rule of each table entry that has one, found once.
const TKeyRule* RuleOf(const TSettingKey& key) {
    static const std::vector<std::pair<const TSettingKey*, const TKeyRule*>> rules = [] {
        std::vector<std::pair<const TSettingKey*, const TKeyRule*>> found;
        for (const TKeyRule& rule : KeyRules) {
            const TSettingKey* entry = FindSettingKey(rule.Section, rule.Key);
            if (!entry) throw std::logic_error("a reading rule names an unknown key");
            found.emplace_back(entry, &rule);
        }
        return found;
    }();
    for (const auto& [entry, rule] : rules)
        if (entry == &key) return rule;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// One key

// Stores the file's value of a key; false when the key takes its default instead.
bool ReadKeyValue(const TCustomIniFile& ini, const TSettingKey& key, const TKeyRule* rule,
                  TSettingsRec& s) {
    if (key.Flags & skWrittenOnly) return false;
    if (!ini.ValueExists(key.Section, key.Key)) return false;
    std::string text = ini.ReadString(key.Section, key.Key, "");
    if (text.empty() && (key.Flags & skEmptyIsDefault)) return false;
    if (rule && rule->Read) {
        rule->Read(text, s);
        return true;
    }

    const TSettingRef field = key.Field(s);
    int32_t number = 0;
    switch (key.Kind) {
    case K::Int:
        if (!TryReadInteger(ini, key.Section, key.Key, number)) return false;
        SetIntegerField(field, rule && rule->Int ? rule->Int(number, s) : number);
        return true;
    case K::Bool:
        if (!TryReadInteger(ini, key.Section, key.Key, number)) return false;
        *std::get<bool*>(field) = number != 0;
        return true;
    case K::FontStyle:
        if (!TryReadInteger(ini, key.Section, key.Key, number)) return false;
        SetIntegerField(field, FontStyleFromInt(number));
        return true;
    case K::Text:
        if (key.Flags & skUpperTrim) text = Cp932Upper(TrimBlanks(text));
        if (IsProgramRelativeKey(key)) text = ResolveProgramRelative(key, text);
        std::get<TTextRef>(field).Assign(text);
        return true;
    case K::ProtectedText: {
        std::string plain;
        UnprotectSecret(text, plain);  // an undecryptable value reads as empty
        std::get<TTextRef>(field).Assign(plain);
        return true;
    }
    case K::Real:
        *std::get<float*>(field) = TextToFloat(text);
        return true;
    case K::DataKindLetter:
    case K::AshiKindLetter: {
        const char letter = text.empty() ? ' ' : text[0];
        const int code =
            key.Kind == K::DataKindLetter ? DataKindOfLetter(letter) : AshiKindOfLetter(letter);
        if (code < 0) return false;
        SetIntegerField(field, code);
        return true;
    }
    case K::PaneModeText:
        SetIntegerField(field, SisuPaneModeOfText(text));
        return true;
    case K::ColorName: {
        TColor color = 0;
        if (!ColorOfStandardName(text, color) &&
            !TryReadInteger(ini, key.Section, key.Key, color))
            return false;
        SetIntegerField(field, color);
        return true;
    }
    case K::SisuMem: {
        // A text with no field at all keeps the pane's built-in levels.
        auto fields = std::make_unique<TFieldTable>();
        if (SplitFields(',', text, *fields) == 0) return false;
        StoreSettingText(key.Kind, field, text);
        return true;
    }
    case K::SignEntry:
        ReadSignEntry(text, std::get<TSignEntryRef>(field));
        return true;
    case K::IntList:
    case K::OshimeModoriList:
    case K::SectorList:
    case K::SlashTexts:
    case K::RealList:
    case K::ThreeCharg:
        StoreSettingText(key.Kind, field, text);
        return true;
    case K::ColorSlots:
        return false;  // the colour section is read as a whole
    }
    return false;
}

// A value that cannot be converted gives the key its default, like an absent one, and the
// keys after it are read as usual.
void ReadKey(const TCustomIniFile& ini, const TSettingKey& key, TSettingsRec& s) {
    const TKeyRule* rule = RuleOf(key);
    bool stored = false;
    try {
        stored = ReadKeyValue(ini, key, rule, s);
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) ApplySettingDefault(key, s);
    if (rule && rule->After) rule->After(s);
}

// ---------------------------------------------------------------------------------------
// The colour section

constexpr TColor NeutralTextBack = 0xC0F4F5;

// A background that would hide its text, or a plain gray one, goes back to the defaults.
void FixTextBack(TColor& font, TColor& back) {
    if (back == font || back == 0 || back == 0x808080 || back == 0xC0C0C0) {
        font = 0;
        back = NeutralTextBack;
    }
}

TColor& ColorSlot(TSettingsRec& s, int colorIndex) {
    const int slot = ColorSlotOfIndex(colorIndex);
    if (slot < 0) throw ERangeError("colour index without a slot");
    return s.ColorSettings[slot];
}

constexpr int ciBkChart = 2;
constexpr int ciPriceFont = 92;
constexpr int ciBkPrice = 93;
constexpr int ciDateFont = 94;
constexpr int ciBkDate = 95;
constexpr int ciPriceInFont = 98;

void ReadColorSection(const TCustomIniFile& ini, const char* section, TSettingsRec& s) {
    for (int index = 0; index < ColorIndexCount; ++index) {
        if (ColorSlotOfIndex(index) < 0) continue;
        const TColorKey& key = ColorKeys[index];
        TColor& slot = ColorSlot(s, index);
        TColor fallback = slot;
        if (key.DefaultKind == TColorDefaultKind::Value) fallback = key.Default;
        if (key.DefaultKind == TColorDefaultKind::FromIndex)
            fallback = ColorSlot(s, key.DefaultIndex);
        slot = ini.ReadInteger(section, key.Key, fallback);
    }
    FixTextBack(ColorSlot(s, ciPriceFont), ColorSlot(s, ciBkPrice));
    FixTextBack(ColorSlot(s, ciDateFont), ColorSlot(s, ciBkDate));
    if (ColorSlot(s, ciPriceInFont) == ColorSlot(s, ciBkChart)) ColorSlot(s, ciPriceInFont) = 128;
}

// ---------------------------------------------------------------------------------------
// The whole file

bool FileExists(const std::string& fileName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(SysPath(fileName), ec);
}

bool IsFolderSection(const TSettingKey& key) {
    return std::strcmp(key.Section, "directory") == 0 || std::strcmp(key.Section, "file") == 0;
}

bool ReadsKey(const TSettingKey& key, bool mainFile) {
    if ((key.Flags & skMainFileOnly) && !mainFile) return false;
    if ((key.Flags & skDeveloperOnly) && !IsDeveloperRun()) return false;
    return true;
}

bool NoDataFolders(const TSettingsRec& s) {
    return s.QpacDir.Empty() && s.DpacDir.Empty() && s.ChokanDir.Empty() &&
           s.ShohinDir.Empty() && s.TextDir.Empty();
}

void ReadSettingsFile(const std::string& fileName, bool mainFile, bool shippedFile) {
    TMemIniFile ini(fileName);
    TSettingsRec& s = Settings;

    // Folders and files first: the registry completes them when the file names none.
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        if (IsFolderSection(key) && ReadsKey(key, mainFile)) ReadKey(ini, key, s);
    }
    if (NoDataFolders(s)) ReadRegistrySettings();

    const TSettingKey* colors = nullptr;
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        if (key.Kind == K::ColorSlots) colors = &key;
        if (key.Kind == K::ColorSlots || IsFolderSection(key) || !ReadsKey(key, mainFile))
            continue;
        ReadKey(ini, key, s);
    }
    if (TankiSignWork) {
        for (int i = 0; i < TankiSignWorkKeyCount; ++i) {
            const TSettingKey& key = TankiSignWorkKeys[i];
            if (ReadsKey(key, mainFile)) ReadKey(ini, key, s);
        }
    }

    if (!colors) return;
    if (shippedFile) {
        // The shipped file carries no colours of its own; slots the scheme leaves alone
        // keep their defaults rather than zero.
        ApplyColorDefaults(s);
        SetGrayColorScheme();
        MainWindowServices().ApplyMainColors();
    } else {
        ReadColorSection(ini, colors->Section, s);
    }
}

// The main settings file becomes a copy of the shipped one, byte for byte, or stays as it
// was when the copy fails.
void CopyShippedFile(const std::string& shippedName) {
    const std::string target = MainIniFileName();
    std::string contents;
    if (!ReadWholeFile(SysPath(shippedName), contents) ||
        !WriteFileAtomically(SysPath(target), contents)) {
        ReportSettingsWriteFailure(target);
    }
}

// The indicator steps must not undo the settings just read; each runs on its own.
template <typename Step>
void RunQuietly(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

void ReadMainIni(const std::string& fileName) {
    std::string name = fileName;
    if (name.empty()) {
        std::memset(static_cast<void*>(&Settings), 0, sizeof Settings);
        Settings.GapRate = 0.02f;  // kept in no settings file
        if (PackTable) std::memset(static_cast<void*>(PackTable), 0, sizeof *PackTable);
        name = MainIniFileName();
    }
    // Only a missing main file falls back to the shipped one: a missing display-condition
    // file must not bring in the shipped folders or replace the user's settings file.
    if (!FileExists(name) && FileNameHas(name, "QUELBA.INI")) name = DefaultIniFileName();

    const bool shippedFile = FileNameHas(name, "DEFALT.INI");
    const bool mainFile = shippedFile || FileNameHas(name, "QUELBA.INI");
    // A missing "Defalt.ini" reads as all defaults, colours included; an existing main
    // file is never replaced by it.
    const bool copyShipped =
        shippedFile && FileExists(name) && !FileExists(MainIniFileName());

    ReadSettingsFile(name, mainFile, copyShipped);

    RunQuietly([] { ReadSisuSelect("", Settings.DataKind, Settings.AshiKind); });
    if (mainFile) {
        RunQuietly([] {
            ReadSisuPeriods("", Settings.DataKind, Settings.AshiKind);
            MaxSisuPeriod = ComputeMaxSisuPeriod(SisuPeriodTable);
        });
    }
    if (copyShipped) CopyShippedFile(name);
}
