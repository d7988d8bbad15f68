/*
 * Keeps a list of callbacks, created on first use, and runs them over one shared AccessInputs, so
 * a later source can overwrite an earlier one's value.
 */
#include "console/access_seams.h"

#include <vector>

namespace {
std::vector<AccessSeams::InputSource>& sources() {
    static std::vector<AccessSeams::InputSource> list;
    return list;
}
} // namespace

namespace AccessSeams {

void addInputSource(InputSource source) {
    sources().push_back(std::move(source));
}
void clearInputSources() {
    sources().clear();
}

void fillInputs(AccessInputs& in) {
    for (const InputSource& source : sources())
        source(in);
}

} // namespace AccessSeams
