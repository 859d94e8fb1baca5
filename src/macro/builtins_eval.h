#pragma once
// Built-ins that reach into the run: evaluation of macro text, argument checks of macro
// functions, failing on purpose, pausing, and the debugging aids.
class TArgs;
class TBaseBiML;
class TValue;

void BuiltinEval(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinArgCheck(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinDie(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinPause(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinDebug(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinWatch(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinTrace(TBaseBiML* sender, TArgs* args, TValue* result);
