/*
 * Converts single values of the main settings file to text and back, and supplies the two file
 * names, the message for a failed write and the longest indicator period. The sign entry and font
 * style conversions come in pairs, so a change to the form on one side needs the same change on
 * the other.
 */
#include "core/main_ini.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/sisu_periods.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "platform/program_folder.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <memory>

// Starts at the floor that ComputeMaxSisuPeriod uses.
int32_t MaxSisuPeriod = 100;

std::string MainIniFileName() { return ProgramFolder() + "Quelba.ini"; }

std::string DefaultIniFileName() { return ProgramFolder() + "Defalt.ini"; }

bool FileNameHas(const std::string& fileName, std::string_view upperPart) {
    // Only the file name is upper-cased, so upperPart must come in capitals to be found.
    return Cp932Upper(fileName).find(upperPart) != std::string::npos;
}

void ReportSettingsWriteFailure(const std::string& fileName) {
    ShowMsgBox("設定ﾌｧｲﾙへ書き込み出来ませんでした(" + fileName + ")。", "", 1);
}

int32_t ComputeMaxSisuPeriod(const TSisuPeriodTable& table) {
    // Price averages 1..6, volume ratios, momentum, RSI, RCI and the MACD histogram.
    static constexpr int Ranges[][2] = {{48, 53}, {57, 59}, {66, 68}, {79, 81}, {85, 90}};
    // The floor of the result: a longest period of 75 still gives 100, one of 200 gives 200.
    int32_t longest = 100;
    for (const auto& range : Ranges) {
        for (int n = range[0]; n <= range[1]; ++n) longest = std::max(longest, table.IntAt(n));
    }
    return longest;
}

void ReadSignEntry(std::string_view text, const TSignEntryRef& sign) {
    const TSignDefault& defaults = SignDefault(sign.Index);
    auto fields = std::make_unique<TFieldTable>();
    const int32_t count = SplitFields(',', text, *fields);
    // Fields count from 1. One past the end reads as empty text, so a short entry takes the same
    // defaults as one with empty fields.
    auto field = [&](int k) { return k <= count ? (*fields)[k] : std::string_view(); };

    *sign.Flag = TextToInt(field(1)) != 0;
    // The name is cut to the field's capacity before the blank test, and it is stored untrimmed,
    // so blanks around a real name survive.
    const std::string name = ShortText(field(2), sign.Name.Capacity());
    sign.Name.Assign(TrimBlanks(name).empty() ? std::string_view(defaults.Name)
                                               : std::string_view(name));
    const int32_t para1 = TextToInt(field(3));
    *sign.Para1 = para1 > 0 ? para1 : defaults.Para1;
    const int32_t para2 = TextToInt(field(4));
    *sign.Para2 = para2 > 0 ? para2 : defaults.Para2;
}

std::string WriteSignEntry(const TSignEntryRef& sign) {
    std::string text = *sign.Flag ? "1" : "0";
    text += ',';
    text += sign.Name.View();
    text += ',' + std::to_string(*sign.Para1);
    // A second number left out here comes back from ReadSignEntry as the sign's default.
    if (*sign.Para2 > 0) text += ',' + std::to_string(*sign.Para2);
    return text;
}

std::string WriteThreeCharg(const TThreeChargRec& rec) {
    // For example A=5, B=25, C=0, D=3, E=1 gives "5,25:0:3,1".
    std::string text = std::to_string(rec.A) + ',' + std::to_string(rec.B);
    // C stays in place when only D is set, or D would read back as C.
    if (rec.C != 0 || rec.D != 0) text += ':' + std::to_string(rec.C);
    if (rec.D != 0) text += ':' + std::to_string(rec.D);
    text += ',' + std::to_string(rec.E);
    return text;
}

TFontStyles FontStyleFromInt(int32_t value) {
    if (value == 1) return fsBold;
    if (value == 2) return fsItalic;
    return 0;
}

int32_t FontStyleToInt(TFontStyles style) {
    // Bold and italic together equal neither constant, so that pair is written as 0.
    if (style == fsBold) return 1;
    if (style == fsItalic) return 2;
    return 0;
}

std::string ColorToText(TColor color) {
    std::string name = StandardNameOfColor(color);
    if (!name.empty()) return name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(color));
    return hex;
}
