#pragma once
// Day-count sets: placing one on the chart, the menu commands that show and edit them, the
// commands of the day-count tool window and the checks of the parameter window.
#include "platform/canvas_types.h"

#include <array>
#include <cstdint>
#include <string>

// Places a day-count set with its start at pixel (x, y) snapped to its bar and stores it as
// a kind-2 record in place recordNo (0 appends); the set is XOR-drawn on the chart.
void AddHigaraSet(int32_t x, int32_t y, TColor color, const std::string& dayList,
                  int32_t recordNo, int32_t lineLength);

// Ends day-count editing: mnHigaraEdit unchecked, the "新" flags cleared and the day-count
// tool window closed.
void EndHigaraEdit();

// Empties the two label tables that the drawing of a set fills.
void ClearHigaraLabelTables();

// Stores and checks the three day lists in turn (positive, strictly rising, at most 50
// numbers). The first failing list is reported and stays stored; later lists are neither
// stored nor checked. True when all three are valid.
bool ValidateHigaraDates(const std::array<std::string, 3>& lists);

// The parameter window's "OK": the lists checked and stored as above and the line length
// stored in any case; true when the window may close.
bool HigaraParaOk(const std::array<std::string, 3>& lists, const std::string& lineLength);

// The colour button of set n (1..3): the colour picker on the set's colour; true when a
// colour was picked and stored.
bool PickHigaraColor(int32_t n);

// The set's day list and colour (n 1..3).
std::string HigaraDayList(int32_t n);
TColor HigaraColor(int32_t n);

// "日柄ライン表示" and "日柄ライン編集".
void mnDispTatiaiClick();
void mnHigaraEditClick();

// The day-count tool window's commands.
void HigaraMenuMakeNew(int32_t n);  // "新1".."新3"
void HigaraMenuDelete();            // "削": the sets of the shown bar period
void HigaraMenuClose();             // "終"
void HigaraMenuPara();              // "設定"
void HigaraMenuRestore();           // "戻"
void HigaraMenuRedraw();            // "再"
void HigaraMenuActivate();          // the window activated
