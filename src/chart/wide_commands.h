#pragma once
// The multi-issue display switch and its grid size, the commodity display switches, the
// newest-data button, the start-position freeze, the watch-list data-kind switch and the
// windows of the commodity profit and loss and of the data utility. Each works on Settings
// and MainState and reaches the window through its services; refusals beep or show their
// message.
#include <string>

void WideClick();                                 // "複": multi-issue display on and off
void WideNumClick(const std::string& sender);     // grid size items, by item name
void ShohinWideClick(const std::string& sender);  // all contract months of a commodity
void UseShohinClick();                            // commodity menus on and off
void DispSayaInGraphClick();                      // spread graph of the contract months
void SonekiClick();                               // commodity profit and loss window
void UtilClick();                                 // price-data utility window
void NewDataBtnClick();                           // "再": the newest bars again
void FixStartDotClick();
void ChumokuSelectChange();                       // watch lists in the stock data kinds
void FormClick();

// The check of "任意設定(x,y)"; the six fixed sizes keep theirs in MainState.
extern bool mnwidenumXy1Checked;
