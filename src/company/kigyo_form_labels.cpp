/*
 * Holds one sink, created at first use; while it is empty, progress texts are dropped.
 */
#include "company/kigyo_form_labels.h"

namespace {

TKigyoLabelSink& Sink() {
    static TKigyoLabelSink sink;
    return sink;
}

}  // namespace

void SetKigyoLabelSink(TKigyoLabelSink sink) { Sink() = std::move(sink); }

void ShowKigyoLabel(TKigyoLabel label, const std::string& text) {
    if (Sink()) Sink()(label, text);
}
