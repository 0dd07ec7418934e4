// One of SDL's subsystems (the sound, the window's video) held for as long
// as this lives. The sound is started on a thread of its own while the
// window starts on the game's thread, and SDL's start and stop are not safe
// from two threads at once: here they take turns.
#pragma once

#include <SDL.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace vortel {

class SdlSubsystem {
  public:
    // SDL's hints, set in the same turn (they are SDL's shared state too).
    using Hints = std::initializer_list<std::pair<const char*, const char*>>;

    // Sets `hints` and starts `flags` (SDL_INIT_AUDIO, SDL_INIT_VIDEO);
    // started() tells whether it came up, problem() why not.
    explicit SdlSubsystem(Uint32 flags, Hints hints = {});
    // Stops it again; the last subsystem to go frees all of SDL.
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    // A hint's value as it stands ("" when unset), read in a turn of its
    // own: the last subsystem to stop frees SDL's hints on whatever thread
    // it stops, so a pointer SDL_GetHint gave may not outlive the call.
    static std::string hint(const char* name);

    bool started() const { return started_; }
    // SDL's reason when it did not start (kept: SDL forgets it as it quits).
    const std::string& problem() const { return problem_; }

  private:
    Uint32 flags_;
    bool started_;
    std::string problem_;
};

}  // namespace vortel
