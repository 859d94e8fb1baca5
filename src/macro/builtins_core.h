#pragma once
// Registration of the language-level built-ins and the two truth constants, under the
// C-style or the Pascal-style names. The same handlers serve both name sets.
class TFuncTable;

void RegisterCFunctions(TFuncTable& table);
void RegisterPascalFunctions(TFuncTable& table);
