// The program's run in the browser: the page's front end, the web sound
// output and the files of the page's play folder (the built-in maze, and
// the record and a player's own maze kept in the browser's IndexedDB).
#pragma once

#include "machine/host/host_platform.h"
#include "machine/host/host_run.h"

namespace vortel {

// The play folder: the current directory of the program, kept in IndexedDB.
inline constexpr const char* WEB_PLAY_FOLDER = "/vortel";
// The maze that comes with the page, read when the play folder has none.
inline constexpr const char* WEB_BUILT_IN_DATA = "/built-in/VORTEL.DAT";

// The host's platform with the page's files: "VORTEL.DAT" falls back to the
// built-in maze, and every committed write is saved to IndexedDB before the
// game goes on.
class WebPlatform : public HostPlatform {
  public:
    using HostPlatform::HostPlatform;

    ReadResult readFile(const std::string& name) override;
    WriteResult createFile(const std::string& name) override;
};

// Runs `program` on the page and returns its exit status (0, 255 after the
// error report, 1 when something unexpected failed); the page is told how
// the program ended.
int runInBrowser(HostProgram program);

}  // namespace vortel
