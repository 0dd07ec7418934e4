/*
 * Hands out one process-wide mutex, built thread-safely on the first call.
 */
#include "machine/host/sdl_set_up.h"

namespace vortel {

std::mutex& sdlSetUpLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace vortel
