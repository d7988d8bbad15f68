/*
 * Keeps one replaceable text callback for the process and passes error texts to it.
 */
#include "trend/trend_window_seam.h"

#include <utility>

namespace TrendWindowSeam {

namespace {
TextSink& errRunGraph() {
    static TextSink sink;
    return sink;
}
} // namespace

void SetErrRunGraphSink(TextSink sink) {
    errRunGraph() = std::move(sink);
}

void SetErrRunGraph(const QString& text) {
    // Calling an empty std::function throws, so a text without a sink is dropped.
    if (const TextSink& sink = errRunGraph()) sink(text);
}

} // namespace TrendWindowSeam
