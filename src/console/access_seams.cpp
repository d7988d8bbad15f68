#include "console/access_seams.h"

#include "console/access_apply.h"

#include <vector>

namespace {
struct Hooks {
    AccessSeams::LevelHook serviceModeList;
    AccessSeams::ModeHook serviceModeCode;
    std::vector<AccessSeams::InputSource> sources;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
} // namespace

namespace AccessSeams {

void setServiceModeList(LevelHook hook) {
    hooks().serviceModeList = std::move(hook);
}
void setServiceModeCode(ModeHook hook) {
    hooks().serviceModeCode = std::move(hook);
}
void addInputSource(InputSource source) {
    hooks().sources.push_back(std::move(source));
}
void clearInputSources() {
    hooks().sources.clear();
}

void SetServiceModeList(int level) {
    if (hooks().serviceModeList) hooks().serviceModeList(level);
}

int ServiceModeCode() {
    if (hooks().serviceModeCode) return hooks().serviceModeCode();
    return AccessApply::comboCode(AccessApply::window(AccessWindows::frmMain),
                                  indexedName(u"CmbCfg_Param", 18));
}

void fillInputs(AccessInputs& in) {
    for (const InputSource& source : hooks().sources)
        source(in);
}

} // namespace AccessSeams
