#pragma once

namespace nocturo {

const char* versionText();

}  // namespace nocturo
