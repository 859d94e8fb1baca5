#pragma once
// The progress labels of the company earnings data window that the company-file runs
// write. The window installs a sink while it is shown; without one (a quiet link from the
// chart, tests) the texts go nowhere.
#include <functional>
#include <string>

enum class TKigyoLabel { MakekigyoPrompt1, makekigyoprompt2, LinkPrompt1, LinkPrompt2, KigyoPrompt };

using TKigyoLabelSink = std::function<void(TKigyoLabel, const std::string&)>;

// Installs the sink (an empty one removes it).
void SetKigyoLabelSink(TKigyoLabelSink sink);
void ShowKigyoLabel(TKigyoLabel label, const std::string& text);
