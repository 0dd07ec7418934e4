#include "machine/host/host_platform.h"

#include <cstdio>

namespace vortel {

// TODO(build): not built yet.
int runOnHost() {
    std::fputs("vortel: the terminal host is not built yet\n", stderr);
    return 1;
}

}  // namespace vortel
