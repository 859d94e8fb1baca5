// Writing the main settings file and the display-condition files.
#include "core/main_ini.h"

#include "core/color_table.h"
#include "core/number_format.h"
#include "core/program_relative_paths.h"
#include "core/registry_settings.h"
#include "core/secret_store.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "state/tanki_sign_work.h"

#include <memory>
#include <string>

namespace {

using K = TSettingKind;

// A FixedWidth of 0 selects the general number form; otherwise the padding that fills the fixed
// width is trimmed off.
std::string RealText(const TSettingKey& key, float value) {
    if (key.FixedWidth == 0) return FloatToText1(value);
    return std::string(TrimBlanks(FloatToFixedText(key.FixedWidth, key.FixedDecimals, value)));
}

// The texts of indexes first..last joined with sep.
template <typename Format>
std::string JoinIndexes(int first, int last, char sep, Format format) {
    // The separator depends on the position, not on whether text is empty, so empty elements keep
    // their place: "a", "" and "b" with '/' give "a//b". With first above last the result is
    // empty.
    std::string text;
    for (int i = first; i <= last; ++i) {
        if (i != first) text += sep;
        text += format(i);
    }
    return text;
}

std::string IntText(int32_t value) { return std::to_string(value); }

// The text of a key in the reader's form; false when it cannot be formed (a password
// that cannot be protected), and the key is then left as the file holds it.
bool KeyText(const TSettingKey& key, TSettingsRec& s, std::string& text) {
    // Kind must match the alternative that the field reference holds, since std::get throws on a
    // mismatch.
    const TSettingRef field = key.Field(s);
    switch (key.Kind) {
    case K::Int:
        text = IntText(IntegerField(field));
        return true;
    case K::Bool:
        text = *std::get<bool*>(field) ? "1" : "0";
        return true;
    case K::FontStyle:
        text = IntText(FontStyleToInt(static_cast<TFontStyles>(IntegerField(field))));
        return true;
    case K::Text:
        text = std::get<TTextRef>(field).View();
        // Upper-casing and trimming come before the program-relative step, the same order in which
        // the reader treats the text.
        if (key.Flags & skUpperTrim) text = Cp932Upper(TrimBlanks(text));
        if (IsProgramRelativeKey(key)) text = ProgramRelativeText(key, text);
        return true;
    case K::ProtectedText:
        return ProtectSecret(std::get<TTextRef>(field).View(), text);
    case K::Real:
        text = RealText(key, *std::get<float*>(field));
        return true;
    case K::DataKindLetter:
        text = std::string(1, DataKindLetter(IntegerField(field)));
        return true;
    case K::AshiKindLetter:
        text = std::string(1, AshiKindLetter(IntegerField(field)));
        return true;
    case K::PaneModeText:
        text = SisuPaneModeText(static_cast<uint8_t>(IntegerField(field)));
        return true;
    case K::ColorName:
        text = ColorToText(IntegerField(field));
        return true;
    case K::IntList: {
        const auto& a = std::get<TArrayRef<int32_t>>(field);
        text = JoinIndexes(a.Low, a.High, ',', [&](int i) { return IntText(a[i]); });
        return true;
    }
    case K::OshimeModoriList: {
        // In the reader's field order, so that each number returns to its element.
        const auto& a = std::get<TArrayRef<int32_t>>(field);
        // The loop counts fields, not elements: if field 2 belonged to element 5, a[5] would be
        // written second.
        text = JoinIndexes(1, OshimeModoriElementOfField.HighIndex, ',',
                           [&](int k) { return IntText(a[OshimeModoriElementOfField[k]]); });
        return true;
    }
    case K::SectorList: {
        const auto& flags = std::get<TArrayRef<bool>>(field);
        text.clear();
        for (int sector = flags.Low; sector <= flags.High; ++sector) {
            if (!flags[sector]) continue;
            // The comma goes in only once a number is present, because unset sectors are skipped:
            // flags 3 and 7 give "3,7", and no flag at all gives an empty text.
            if (!text.empty()) text += ',';
            text += IntText(sector);
        }
        return true;
    }
    case K::SlashTexts: {
        const auto& entries = std::get<TArrayRef<ShortString<10>>>(field);
        text = JoinIndexes(1, entries.High, '/', [&](int k) { return entries[k].Str(); });
        return true;
    }
    case K::RealList: {
        const auto& a = std::get<TArrayRef<float>>(field);
        text = JoinIndexes(a.Low, a.High, ',', [&](int i) { return RealText(key, a[i]); });
        return true;
    }
    case K::ThreeCharg:
        text = WriteThreeCharg(*std::get<TThreeChargRec*>(field));
        return true;
    case K::SignEntry: {
        const auto& sign = std::get<TSignEntryRef>(field);
        // The first sign is kept as its flag alone.
        text = sign.Index == 0 ? (*sign.Flag ? "1" : "0") : WriteSignEntry(sign);
        return true;
    }
    case K::SisuMem:
    // Neither kind has a text here. TKeyWriter::Write sends ColorSlots to WriteColorSection before
    // it would call KeyText, and a SisuMem key that got this far would count as not written.
    case K::ColorSlots:
        return false;
    }
    return false;
}

bool WriteColorSection(TCustomIniFile& ini, const char* section, const TSettingsRec& s) {
    bool ok = true;
    for (int index = 0; index < ColorIndexCount; ++index) {
        const int slot = ColorSlotOfIndex(index);
        if (slot < 0) continue;
        // The write stands to the left of "&& ok", so one failed colour does not keep the later
        // ones from being written; the failure still reaches the return value.
        ok = ini.WriteInteger(section, ColorKeys[index].Key, s.ColorSettings[slot]) && ok;
    }
    return ok;
}

// Decides whether a key belongs in the file being written. A display-condition file leaves out the
// main-file-only keys, and a key refused here is not counted as a failure.
bool WritesKey(const TSettingKey& key, bool mainFile) {
    if (key.Flags & skReadOnly) return false;
    if ((key.Flags & skMainFileOnly) && !mainFile) return false;
    if ((key.Flags & skDeveloperOnly) && !IsDeveloperRun()) return false;
    return true;
}

// Writes single keys of one settings record into one ini object. It keeps references to both, so
// they must outlive it.
class TKeyWriter {
public:
    TKeyWriter(TCustomIniFile& ini, TSettingsRec& s) : ini_(ini), s_(s) {}

    // False when the key could not be written.
    bool Write(const TSettingKey& key) {
        if (key.Kind == K::ColorSlots) return WriteColorSection(ini_, key.Section, s_);
        std::string text;
        if (!KeyText(key, SourceOf(key), text)) return false;
        return ini_.WriteString(key.Section, key.Key, text);
    }

private:
    // Keys written as their defaults take them from a scratch copy, not from Settings.
    TSettingsRec& SourceOf(const TSettingKey& key) {
        if (!(key.Flags & skWriteDefault)) return s_;
        // The copy is made at the first key that needs it and reused afterwards. Each such key has
        // its default applied just before its text is formed, so the user's value in Settings
        // stays untouched.
        if (!scratch_) scratch_ = std::make_unique<TSettingsRec>(s_);
        ApplySettingDefault(key, *scratch_);
        return *scratch_;
    }

    TCustomIniFile& ini_;
    TSettingsRec& s_;
    std::unique_ptr<TSettingsRec> scratch_;
};

}  // namespace

// An empty name means the main settings file. The file name alone decides whether this is the main
// file, and only then are the registry settings written, before any key.
void WriteMainIni(const std::string& fileName) {
    const std::string name = fileName.empty() ? MainIniFileName() : fileName;
    const bool mainFile = FileNameHas(name, "QUELBA.INI");
    if (mainFile) WriteRegistrySettings();

    // Keys are collected in this object, and nothing goes to the disk before UpdateFile.
    TMemIniFile ini(name);
    TKeyWriter writer(ini, Settings);
    bool ok = true;
    for (int i = 0; i < SettingKeyCount; ++i) {
        const TSettingKey& key = SettingKeys[i];
        if (WritesKey(key, mainFile)) ok = writer.Write(key) && ok;
    }
    // The same test guards these keys in the reader, so without TankiSignWork they are neither
    // read nor written.
    if (TankiSignWork) {
        for (int i = 0; i < TankiSignWorkKeyCount; ++i) {
            const TSettingKey& key = TankiSignWorkKeys[i];
            if (WritesKey(key, mainFile)) ok = writer.Write(key) && ok;
        }
    }
    // One replace of the whole file: a failure leaves the old file as it was.
    ok = ini.UpdateFile() && ok;
    // A single failed key also clears ok, so the report can appear even though UpdateFile
    // succeeded and the other keys were saved.
    if (!ok) ReportSettingsWriteFailure(name);
}
