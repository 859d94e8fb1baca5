#pragma once
// The confirmation before an easy screening run: every chosen condition in words.
#include "screening/kensaku2_conditions.h"

#include <cstdint>
#include <string>

// 0 "以上で", 1 "以下で", anything else the empty text.
std::string UpDownWord(int32_t choice);

// The whole question: the heading, "下記条件で検索します。", the conditions one per line
// (CR LF between lines, an empty line before the average, volume and chart sections) and
// "上記条件でいいですか？".
std::string JokenSummaryText(const TKensaku2Conditions& c);

// Shows the question with the information symbol, OK and Cancel; true for OK.
bool ShowJokenSummary(const TKensaku2Conditions& c);
