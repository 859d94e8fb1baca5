/*
 * Picks menu captions from two constant tables by window width. MenuCaptionForWidth sorts the
 * width into seven bands and OwnerDrawnMenuCaption into three with limits of its own, so the two
 * can give different texts for the same menu and width. Both search by exact name and keep no
 * state.
 */
#include "mainwin/menu_width_captions.h"

namespace {

// Upper ends of the width bands; wider than the last is the full caption.
constexpr int32_t kBandEnds[] = {880, 940, 1000, 1060, 1130, 1250};

struct TMenuCaptions {
    const char* Name;
    // Six band ends make seven bands, so a new end needs one more caption in every row.
    const char* Captions[7];  // one per band, narrowest first
};

const TMenuCaptions kMenus[] = {
    {"mnFileMenu", {"ﾌｧｲ", "ﾌｧｲﾙ", "ﾌｧｲﾙ", "ﾌｧｲﾙ", "ﾌｧｲﾙ", "ﾌｧｲﾙ", "ファイル"}},
    {"mnShohinMenu", {"商", "商", "商品", "商品", "商品", "商品", "商品"}},
    {"mnDataMenu", {"ﾃﾞｰ", "ﾃﾞｰﾀ", "ﾃﾞｰﾀ", "ﾃﾞｰﾀ", "ﾃﾞｰﾀ", "ﾃﾞｰﾀ", "データ"}},
    {"mnSetteiMenu", {"設", "設", "設定", "設定", "設定", "設定", "設定"}},
    {"mnChartMenu", {"ﾁｬ1", "ﾁｬｰ1", "ﾁｬｰﾄ", "ﾁｬｰﾄ", "ﾁｬｰﾄ", "ﾁｬｰﾄ", "チャート"}},
    {"mnSisuMenu", {"指", "指", "指数", "指数", "指数", "指数", "指数"}},
    {"mnFlagMenu", {"ﾌﾗ", "ﾌﾗｸﾞ", "ﾌﾗｸﾞ", "ﾌﾗｸﾞ", "ﾌﾗｸﾞ", "ﾌﾗｸﾞ", "フラグ"}},
    {"mnUtility1", {"U1", "U1", "Ut1", "Utl1", "ﾕｰﾃﾘ1", "ﾕｰﾃｨﾘ１", "ユーティリ１"}},
    {"mnUtility2", {"U2", "U2", "UT2", "Uti2", "ﾕｰﾃﾘ2", "ﾕｰﾃｨﾘ２", "ユーティリ２"}},
    {"mnMacroMenu", {"M", "ﾏｸﾛ", "ﾏｸﾛ", "ﾏｸﾛ", "ﾏｸﾛ", "ﾏｸﾛ", "マクロ"}},
    {"mnInternetMenu", {"ｲﾝﾀ", "ｲﾝﾀｰ", "ｲﾝﾀｰ", "ｲﾝﾀｰ", "ｲﾝﾀｰ", "ｲﾝﾀｰﾈｯﾄ", "インターネット"}},
    {"mnOptionMenuSign", {"ﾃｸ", "ﾃｸﾆ", "ﾃｸﾆ", "ﾃｸﾆｶﾙ", "ﾃｸﾆｶﾙ", "ﾃｸﾆｶﾙ", "テクニカル"}},
    {"mnOptionTankiSign", {"短", "短", "短", "短ｻ", "短ｻｲﾝ", "短期ｻｲﾝ", "短期サイン"}},
    {"mnOptionMenu1", {"ﾁｬ2", "ﾁｬｰ2", "ﾁｬｰ2", "ﾁｬｰﾄ2", "ﾁｬｰﾄ2", "ﾁｬｰﾄ２", "チャート２"}},
    {"mnOtherMenu", {"他", "他", "他", "その他", "その他", "その他", "その他"}},
};

}  // namespace

std::string MenuCaptionForWidth(const std::string& name, int32_t outerWidth) {
    // A width equal to a band end still belongs to that band. For mnUtility1, 1000 passes 880 and
    // 940 and stops at band 2, "Ut1"; 1001 goes on to band 3, "Utl1".
    int band = 0;
    while (band < 6 && outerWidth > kBandEnds[band]) ++band;
    for (const TMenuCaptions& menu : kMenus)
        if (name == menu.Name) return menu.Captions[band];
    return std::string();
}

namespace {

struct TOwnerDrawnCaptions {
    const char* Name;
    const char* Narrow;  // up to 820 pixels
    const char* Middle;  // 821 to 930
    const char* Wide;
};

const TOwnerDrawnCaptions kOwnerDrawn[] = {
    {"mnSisuMenu", "指数", "指数", "指数"},
    {"mnMeigaraMenu", "銘柄", "銘柄", "銘柄"},
    {"mnFlagMenu", "ﾌﾗｸﾞ", "ﾌﾗｸﾞ", "フラグ"},
    {"mnUtility1", "ﾕｰﾃﾘ1", "ﾕｰﾃﾘ1", "ユーティリ１"},
    {"mnUtility2", "ﾕｰﾃﾘ2", "ﾕｰﾃﾘ2", "ユーティリ２"},
    {"mnInternetMenu", "ｲﾝﾀｰ", "ｲﾝﾀｰ", "インターネット"},
    {"mnMacroMenu", "ﾏｸﾛ", "ﾏｸﾛ", "マクロ"},
    {"mnOptionMenuSign", "ﾃｸﾆｶﾙ", "ﾃｸﾆｶﾙ", "テクニカル"},
    {"mnOptionTankiSign", "短ｻｲﾝ", "短期ｻｲﾝ", "短期サイン"},
    {"mnOptionMenu1", "ﾁｬｰﾄ2", "ﾁｬｰﾄ2", "チャート２"},
    {"mnOtherMenu", "その他", "その他", "その他"},
};

}  // namespace

std::string OwnerDrawnMenuCaption(const std::string& name, const std::string& ownCaption, int32_t outerWidth) {
    // These five have no row in kOwnerDrawn, so without this loop they would get an empty text.
    for (const char* own : {"mnFileMenu", "mnShohinMenu", "mnDataMenu", "mnSetteiMenu", "mnChartMenu"})
        if (name == own) return ownCaption;
    // Both limits are inclusive: mnOptionTankiSign gives 短ｻｲﾝ up to 820, 短期ｻｲﾝ from 821 to 930 and
    // 短期サイン from 931.
    for (const TOwnerDrawnCaptions& row : kOwnerDrawn)
        if (name == row.Name) return outerWidth <= 820 ? row.Narrow : outerWidth <= 930 ? row.Middle : row.Wide;
    return std::string();
}
