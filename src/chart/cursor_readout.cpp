#include "chart/cursor_readout.h"

#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const MethodNames[22] = {
    "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ", "拡大ﾌﾞﾚｲｸｱｵｳﾄ", "1234's", "拡大ﾋﾟﾎﾞｯﾄ", "180", "ﾉﾝADX1234's",
    "ｼﾞｬｯｸ･ｲﾝ・ｻﾞ・ﾎﾞｯｸｽ", "ﾌﾞｰﾏｰ", "ｽﾘﾝｸﾞ･ｼｮｯﾄ", "Vｽﾗｽﾄ", "ﾘﾊﾞｰｻﾙ･ﾆｭｰ･ﾊｲ･ﾒｻｯﾄﾞ",
    "ELB(拡大ﾚﾍﾞﾙ･ﾌﾞｰﾏｰ)", "拡大ﾀｰﾄﾙ･ｽｰﾌﾟ", "ﾌｯﾌﾟｽ", "ｷﾞﾘｶﾞﾝ･ｱｲﾗﾝﾄﾞ", "ﾘｻﾞｰｽﾞ", "ﾌﾞｰﾒﾗﾝ",
    "値幅拡大ﾀﾞﾌﾞﾙ･ｽﾃｯｸ", "ADXｷﾞｬｯﾊﾟｰ", "ｽﾏｯｼｭ・ﾃﾞｲ", "ﾎｯﾄIPOﾌﾟﾙﾊﾞｯｸ", "聖杯"};

bool Whole(double v) { return std::isfinite(v) && v == std::floor(v); }

const ShortString<30>& UserChartName(const TSettingsRec& s, int32_t n) {
    switch (n) {
        case 1: return s.UserChart1Name;
        case 2: return s.UserChart2Name;
        case 3: return s.UserChart3Name;
        case 4: return s.UserChart4Name;
        default: return s.UserChart5Name;
    }
}

}  // namespace

void FormatReadoutNumber(int32_t Width, int32_t Decimals, ShortString<10>& Out, double Value) {
    Width = std::max(0, std::min(Width, 255));
    Decimals = std::max(0, std::min(Decimals, 20));
    std::string text;
    if (Value == 0) {
        text.assign(static_cast<size_t>(Width), ' ');
    } else if (!std::isfinite(Value)) {
        text = std::isnan(Value) ? "Nan" : (Value > 0 ? "+Inf" : "-Inf");
        if (static_cast<int32_t>(text.size()) < Width) text.insert(0, Width - text.size(), ' ');
    } else {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(Width), static_cast<int>(Decimals),
                      Value);
        text = buf;
    }
    Out = text;  // cut to the capacity of 10
}

std::string ReadoutNumber(int32_t Width, int32_t Decimals, double Value) {
    ShortString<10> out{};
    FormatReadoutNumber(Width, Decimals, out, Value);
    return out.Str();
}

int32_t ReadoutWidth(double Open) { return Open > 100000 ? 6 : 5; }

int32_t ReadoutDecimals(int32_t DataKind, double Open, double High, double Low, double Close,
                        double ScaleStep) {
    if (DataKind >= 3 && DataKind <= 5) return 0;
    if (Whole(Open) && Whole(High) && Whole(Low) && Whole(Close) && Whole(ScaleStep)) return 0;
    return Open < 10 ? 4 : 2;
}

std::string ReadoutChangeLine(int32_t Width, int32_t Decimals, bool HasPrevious, double PrevClose,
                              double Open, double Close, float GapRate) {
    if (!HasPrevious || !(Close > 0) || !(PrevClose > 0)) return "前比 =       ";
    const double gap = PrevClose * GapRate;
    const char* arrow = " ";
    if (PrevClose + gap < Open)
        arrow = "↑";
    else if (PrevClose - gap > Open)
        arrow = "↓";
    return "前比 = " + ReadoutNumber(Width, Decimals, Close - PrevClose) + arrow + " ";
}

std::string ReadoutVolumeLine(int32_t Width, double Volume) {
    if (Volume <= 0.1) return "出来 = " + ReadoutNumber(Width, 2, Volume) + "  ";
    if (Volume > 1000) return "出来 =" + ReadoutNumber(Width + 1, 0, Volume / 1000) + "k ";
    return "出来 =" + ReadoutNumber(Width + 1, 0, Volume) + "   ";
}

void TankiSignName(int32_t Set, int32_t Kind, std::string& Name) {
    Name.clear();
    if (Set < 1 || Set > 3 || Kind < 0 || Kind > 31 || Kind == 4) return;
    if (Kind <= 3) {
        Name = Settings.SignNames[Kind].Str();
    } else if (Kind <= 9) {
        const int32_t n = Kind - 4;
        Name = Set == 1 ? UserChartName(Settings, n).Str() : "ﾕｰｻﾞｰ設定" + std::to_string(n);
    } else if (Set == 1) {
        Name = Settings.SignNames[Kind - 6].Str();
    } else if (Set == 2) {
        Name = "短期" + std::to_string(Kind - 9);
    } else {
        Name = MethodNames[Kind - 10];
    }
}
