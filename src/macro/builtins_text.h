#pragma once
// Conversions and text built-ins. Texts are Shift-JIS bytes: lengths and positions count
// bytes, and a search never matches from inside a double-byte character.
#include <cstdint>
#include <string>

class TArgs;
class TBaseBiML;
class TValue;

// The byte offset of the first match of part in text at or after start that begins on a
// character boundary, or -1. An empty part or text is never found.
int64_t FindSjisText(const std::string& text, const std::string& part, int64_t start);

void BuiltinToNum(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinToStr(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinChr(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinOrdC(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinOrdPascal(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinInt(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinRound(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinCmp(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinLength(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinIndexC(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinPosPascal(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinSubstrC(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinCopyPascal(TBaseBiML* sender, TArgs* args, TValue* result);
void BuiltinStrComp(TBaseBiML* sender, TArgs* args, TValue* result);
