// One of SDL's subsystems (the sound, the window's video) held for as long
// as this lives. The sound is started on a thread of its own while the
// window starts on the game's thread, and SDL's start and stop are not safe
// from two threads at once: here they take turns.
#pragma once

#include <SDL.h>

namespace vortel {

class SdlSubsystem {
  public:
    // Starts `flags` (SDL_INIT_AUDIO, SDL_INIT_VIDEO); started() tells
    // whether it came up, SDL_GetError() why not.
    explicit SdlSubsystem(Uint32 flags);
    // Stops it again; the last subsystem to go frees all of SDL.
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool started() const { return started_; }

  private:
    Uint32 flags_;
    bool started_;
};

}  // namespace vortel
