#include "tools/config_windows.h"

#include "console/frmabout.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmtable.h"

namespace ConfigWindows {

void LoadHidden() {
    FrmSetupIni::instance();
    FrmSetupPosSens::instance();
    FrmSetupActSize::instance();
    FrmSetupActType::instance();
    FrmSetupBoostType::instance();
    FrmSetupNSupplyPress::instance();
    FrmSetupTune::instance();
    FrmDigOutsCfg::instance();
    FrmTable::instance();
    frmAbout::instance();
}

} // namespace ConfigWindows
