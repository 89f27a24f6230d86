#include "app/version.h"

namespace nocturo {

const char* versionText() { return "Nocturo! version " NOCTURO_VERSION; }

}  // namespace nocturo
