#include <cstdio>

#include "app/version.h"

int main() {
    std::puts(nocturo::versionText());
    return 0;
}
