/*
 * Starts and stops SDL subsystems one thread at a time: the constructor, the destructor and the
 * hint reader each hold one function-local mutex throughout.
 */
#include "machine/host/sdl_subsystem.h"

#include <mutex>

namespace vortel {

namespace {

std::mutex& turns() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

SdlSubsystem::SdlSubsystem(Uint32 flags, Hints hints) : flags_(flags), started_(false) {
    std::lock_guard lock(turns());
    // The game watches its own ending signals; SDL would turn Ctrl+C into
    // an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Set before the start, since a subsystem may read its hints while starting.
    for (const auto& [name, value] : hints) {
        SDL_SetHint(name, value);
    }
    started_ = SDL_InitSubSystem(flags) == 0;
    if (!started_) {
        problem_ = SDL_GetError();
    }
    // SDL_Quit stops every subsystem, so it runs only when none is up, and after the error text is
    // copied.
    if (!started_ && SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

std::string SdlSubsystem::hint(const char* name) {
    std::lock_guard lock(turns());
    const char* value = SDL_GetHint(name);
    return value != nullptr ? value : "";
}

SdlSubsystem::~SdlSubsystem() {
    std::lock_guard lock(turns());
    if (started_) {
        SDL_QuitSubSystem(flags_);
    }
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

}  // namespace vortel
