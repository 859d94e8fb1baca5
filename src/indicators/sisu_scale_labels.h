#pragma once
// Rounding of an auto-scaled indicator pane's value range into a readable scale: the top,
// middle and bottom labels and the value span that the pane's height covers.
#include <cstdint>
#include <string>

// max and min come in as the largest and smallest values shown and go out rounded outwards
// to band steps (made symmetric around 0 when the range crosses it, then halved). mode 0
// (built-in indicators, zoom 1.0) first shrinks a max above 500 by 1.2; mode 1 (user
// charts) keeps it. Where those steps leave a given value outside the scale, it widens
// again: a symmetric scale doubles until it holds both ends, a one-sided top or bottom
// moves out to the band step beyond the value. The texts are right-aligned to width 5, with a "K" and in thousands
// when the range passes +-100,000. span is max x 2 for a range across 0, else max - min.
// Values beyond +-2,147,483,647 (or not finite) leave everything but the cleared texts
// as they came.
void MakeScaleLabels(uint8_t mode, float& max, float& min, float zoom, float& middle,
                     std::string& topText, std::string& bottomText, std::string& middleText,
                     float& span);
