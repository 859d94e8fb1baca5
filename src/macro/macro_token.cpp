/*
 * Builds tokens and destroys them where TConstant is complete, as deleting CacheConstant requires.
 */
#include "macro/macro_token.h"

#include <utility>

#include "macro/macro_value.h"

TToken::TToken(std::string text, char kind, char code, int32_t position, int32_t line)
    : Text(std::move(text)), Kind(kind), Code(code), Position(position), Line(line) {}

TToken::~TToken() = default;
