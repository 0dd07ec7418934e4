// SDL's set-up is not safe from two threads at once (its hints, the counts
// of its parts, the start of its event queue), and the sound device opens on
// a thread of its own while a window may be opening on the game's thread.
// Whoever sets SDL's hints, or starts or stops a part of SDL, holds this lock.
#pragma once

#include <mutex>

namespace vortel {

std::mutex& sdlSetUpLock();

}  // namespace vortel
