// The program's run in the browser: the host's run with the page's front
// end, the web sound output and the page's files (the built-in maze, and
// the record and a player's own maze kept in the browser's storage for the
// page, page/record-store.js), and the end told to the page.
#pragma once

#include "machine/host/host_platform.h"
#include "machine/host/host_run.h"

namespace vortel {

// The maze that comes with the page, read when the page's storage has none.
inline constexpr const char* WEB_BUILT_IN_DATA = "/built-in/VORTEL.DAT";
// Where the page's files are, for the farewell's notes.
inline constexpr const char* WEB_FILES_PLACE = "the browser's storage for this page";

// The host's platform with the page's files. Every read goes to the storage
// (so a set-up sees what another tab saved); a save is held under the page's
// one lock on its files (navigator.locks) from before its re-read to after
// its write, as the computer's directory lock holds it; a write the browser
// refuses (no room, a failed or aborted transaction) is a full disk.
class WebPlatform : public HostPlatform {
  public:
    using HostPlatform::HostPlatform;

    WriteResult createFile(const std::string& name) override;
    HoldResult holdFile(const std::string& name) override;
    std::string farewell(const Machine& machine) const override;

  protected:
    // "VORTEL.DAT" falls back to the built-in maze.
    ReadResult readStoredFile(const std::string& name) override;
};

// Runs `program` on the page and returns its exit status (see runOnHost);
// the page is told the status and the farewell's lines.
int runInBrowser(HostProgram program);

}  // namespace vortel
