// The real computer as the game's Platform: the services every front end
// shares (the time of day and the monotonic clock, the waits, the ending
// signals, the sound output and the files of the current directory) over
// one FrontEnd that shows the console and reads the keys.
#pragma once

#include "machine/host/front_end.h"
#include "machine/host/host_files.h"
#include "machine/platform.h"

namespace vortel {

class Machine;

// Its waits and polls throw HostSignal once an ending signal has come (a
// SignalWatch must be live), and pass on the front end's HostClosed.
class HostPlatform : public Platform {
  public:
    HostPlatform(FrontEnd& frontEnd, ToneSink& tones);

    double monotonicSeconds() override;
    LocalTime localTime() override;
    void idle(double seconds) override;

    void present(const Console& console) override;
    std::string pollKey() override;
    void bell() override;

    ToneSink& toneSink() override { return tones_; }

    // A file that is there and cannot be read is remarked on in the notes.
    ReadResult readFile(const std::string& name) final;
    WriteResult createFile(const std::string& name) override;
    HoldResult holdFile(const std::string& name) override;

    // What the system said about the files this run, for the farewell.
    const HostFileNotes& fileNotes() const { return notes_; }
    // The lines said once the front end is gone: the error report's copy and
    // the notes about the files of the current directory (host_messages.h).
    virtual std::string farewell(const Machine& machine) const;

  protected:
    HostFileNotes& fileNotes() { return notes_; }
    // The whole file as kept where the files are (the current directory),
    // the system's reason for a failure in the notes.
    virtual ReadResult readStoredFile(const std::string& name);
    // Throws HostSignal once an ending signal has come.
    void checkSignals();

  private:
    FrontEnd& frontEnd_;
    ToneSink& tones_;
    KeyBuffer keys_;
    // When the keyboard was last read: a poll reads it again only once time
    // has passed, so that a drain of the keys ends however fast they come.
    double keysReadAt_ = -1.0;
    HostFileNotes notes_;
};

}  // namespace vortel
