// The trend window's error label LbErrRunGraph as the acquisition reaches it: the
// window installs its label when it is created; until then the texts go nowhere.
#pragma once

#include <QString>
#include <functional>

namespace TrendWindowSeam {

using TextSink = std::function<void(const QString& text)>;
void SetErrRunGraphSink(TextSink sink);
void SetErrRunGraph(const QString& text);

} // namespace TrendWindowSeam
