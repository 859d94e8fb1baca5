/*
 * Declares handlers for the language's variable and array functions, which share one signature
 * (the interpreter component, the call's arguments, the value to fill) so that the registration
 * table can hold them as plain function pointers.
 */
#pragma once
// Variable and array built-ins: definedness, counting, dimensioning, keys, sorting and
// filtering of arrays.
class TArgs;
class TBaseBiML;
class TValue;

void BuiltinDefined(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinUndef(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinInc(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinDec(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinCount(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinInitArray(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinGetKeys(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinSort(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinGrep(TBaseBiML* sender, TArgs* args, TValue* result);
