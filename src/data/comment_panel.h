#pragma once
// The one-line message of the main window's comment panel: a left text, a message about
// in the middle and, unless the close price display is on, the shown close price with its
// change near the right edge.
#include "state/main_state.h"
#include "platform/canvas_types.h"

#include <string>

// Writes the line into the panel (MainState.CommentPanel at every call site) and has the
// window repaint it at once. An empty message does nothing. Texts are measured with the
// ChartBox canvas at Settings.FontSize; the panel's look and text change only when the
// line differs from the text it shows.
void ShowCommentPanelText(TCommentPanel& panel, TColor fontColor, const std::string& leftText,
                          const std::string& message);
