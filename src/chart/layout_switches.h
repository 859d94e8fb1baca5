#pragma once
// One-line switches of the main window: the data pages and the scales on the right, the
// pull-back and rebound sign, the real-time data.
void DataPageRightClick();    // relays out without a redraw
void MemoriRightClick();      // likewise
void OshimeModoriClick();     // redraws
void DispRealTimeDataClick(); // the item's check mark is Settings.DispRealTimeDataFlag
