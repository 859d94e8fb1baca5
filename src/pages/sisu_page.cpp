#include "pages/sisu_page.h"

#include <algorithm>

void ShowSisuPage(TSisuFormTexts& f) {
    f.Host = TSisuHost::Page;
    try {
        ActivateSisuForm(f);
    } catch (...) {
    }
}

void ApplySisuPage(TSisuFormTexts& f) {
    f.Host = TSisuHost::Page;
    try {
        StoreSisuForm(f);
    } catch (...) {
    }
}

TSisuPanelPlace PlaceSisuPanel(int32_t boxWidth, int32_t boxHeight, int32_t panelWidth,
                               int32_t panelHeight) {
    TSisuPanelPlace place;
    place.Left = std::max((boxWidth - panelWidth) / 2, 1);
    const int32_t spare = (boxHeight - panelHeight) / 2;
    if (spare >= 1 && spare <= 30) place.Top = spare;
    place.RangeWidth = panelWidth + 50;
    place.RangeHeight = panelHeight + 35;
    return place;
}
