#pragma once
// The three bookmark lists: their entries (list entries of the shown issue, newest at the
// top, at most 40) live in the popups PopupMenuBook[n] and the chart popup's submenus
// pmBookMark[n], and in sections "book_mark1" .. "book_mark3" of the main settings file.
#include <cstdint>
#include <string>

constexpr int32_t BookMarkCapacity = 40;

// The bookmark entry of the shown issue in the current data kind; empty for a kind that
// keeps no bookmarks.
std::string BookMarkEntry();
// Puts the shown issue at the top of bookmark list 1..3, the oldest entry dropped when 40
// are held, and saves the lists.
void AddBookMark(int32_t list);
// Deletes the first entry of bookmark list 1..3 that names the shown issue (same data-kind
// letter and code; the name for the kinds without codes) and saves the lists.
void DeleteBookMark(int32_t list);
// Writes the three lists to the main settings file, each section rewritten whole.
void SaveBookMarks();

// The click on item `itemIndex` of bookmark list 1..3 (-1: none): shows its issue in its
// data kind and bar period and makes the list the walked one.
void ShowBookMark(int32_t list, int32_t itemIndex);
// The click on a history entry: shows its issue in its data kind and bar period.
void ShowRirekiEntry(const std::string& entry);
// The click on a US list item: shows the US issue of the line's symbol.
void ShowUsaEntry(const std::string& caption);
// The click on a text-series item: shows the series in the current bar period and width.
void ShowTextSeriesEntry(const std::string& entry);
