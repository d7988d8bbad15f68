#include "tools/config_windows.h"

#include "console/frmabout.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmtable.h"
#include "trend_windows/frmgraf.h"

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
    FrmGraf::instance(); // its Form Load sets up the trend view and loads FrmCfgGraf
}

} // namespace ConfigWindows
