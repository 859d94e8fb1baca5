#pragma once
// The small handlers of the acquisition window without the window: settings edits, the
// links to outside pages, the end of a connection and the HTTP progress lines.
#include <cstdint>
#include <string>

// "終り": the margin source and the proxy boxes into the settings, and the reload markers
// cleared so that the main window reads the shown issue again.
void KabukaDataEndBtnClick();
// The vendor's user ID and password boxes (at most 50 characters each).
void KabukaUserIdChange(const std::string& text);
void KabukaPassWordChange(const std::string& text);
// The source list: the price source, and the notes of the current-price source (item 4).
void KabukaDataSourceNameChange(int32_t item);
// Another page of the window was chosen.
void KabukaPageControl1Change(int32_t page);
// The text start date box changed: the time-out box (seconds) becomes the time-out.
void KabukaTextStartDateChange();

// The links of the window, by the control's name.
enum class TKabukaLink {
    HPBtn,            // home page of the source list's item
    SinyoHPBtn,       // page of the margin source's item
    ToshoSinyoHPBtn,  // the exchange's margin statistics
    IPOHPBtn,
    BitBtn4,          // the market site's member page
    TfxLabel2,        // the address the label shows
    Label81,          // the exchange's investor statistics (no dial-up steps)
    LookUpSymbol,     // the US portal's lookup of a symbol
    BitBtn1,          // the US portal's Dow Jones history
};
// The address a link opens (item: the list item it depends on; text: the symbol of the
// lookup); empty when the link opens nothing.
std::string KabukaLinkAddress(TKabukaLink link, int32_t item, const std::string& text);
// Opens it in the browser (http and https only), with the dial-up steps around it.
void OpenKabukaLink(TKabukaLink link, int32_t item, const std::string& text);

// After a run: hangs up and starts the configured program when the settings say so, and
// reports the state of the line on the connection status.
void EndOfConnectionStep();

// The progress lines of a plain HTTP download: on connect, and on failure with the
// local file the body was to go to.
void KabukaHttpConnect();
void KabukaHttpFailure(const std::string& bodyFile);
