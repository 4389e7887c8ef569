// The services' automation: `ads fill|nofill|complete|skip` and the `ads` object of `state`.
#include "app/script_runner.h"
#include "services/services/ads_monitor.h"

void RegisterServicesAutomation() { Tolvane::Services::RegisterAdsAutomation(); }
