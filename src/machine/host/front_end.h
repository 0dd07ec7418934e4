// One way of showing the console and reading the keys on the real computer:
// the terminal through curses, a window of its own through SDL, or a page
// of the browser (its canvas and its keyboard and touch events). The
// services every front end shares (files, clock and waits, signals, audio)
// live beside it in HostPlatform, written once, and one run (host_run.h)
// sets them all up; the page gives that run its own forms of the files and
// the sound.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "machine/console.h"

namespace vortel {

// The window was closed: the program ends as a normal end does (files
// closed, tones stopped, status 0). Thrown from a front end's waits and
// polls, never while a file is being written.
struct HostClosed {};

// A signal (interrupt, hang-up, terminate) reached the host: thrown from the
// host's waits and polls so that every frame unwinds and the terminal is
// given back before the process ends with it.
struct HostSignal {
    int signal;
};

// Keys typed ahead, oldest first, as the PC's buffer held them.
class KeyBuffer {
  public:
    // Keys typed beyond this many are dropped, as a full PC buffer does.
    static constexpr std::size_t CAPACITY = 64;

    // "" (a key the game's keyboard does not have) is passed over.
    void push(std::string key) {
        if (!key.empty() && keys_.size() < CAPACITY) {
            keys_.push_back(std::move(key));
        }
    }
    // The oldest key, or "" when none waits.
    std::string pop() {
        if (keys_.empty()) {
            return {};
        }
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

  private:
    std::deque<std::string> keys_;
};

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // Brings the console's cells (and its cursor) to the screen: only what
    // changed, and nothing at all when nothing did.
    virtual void present(const Console& console) = 0;
    // Moves every key that has arrived into `keys`, in order, and handles
    // the other events that came with them (a resize, say). Never waits.
    virtual void takeKeys(KeyBuffer& keys) = 0;
    // Sleeps until input may have arrived, an ending signal is caught
    // (SignalWatch) or `seconds` pass. Throws HostSignal{SIGHUP} when the
    // terminal has gone, HostClosed when the window was closed. The page's
    // sleep does not return while the page is hidden.
    virtual void sleep(double seconds) = 0;
    // The console's bell.
    virtual void bell() = 0;
    // The screen may show anything now (the program was stopped and
    // continued): the next present draws every cell again.
    virtual void repaintAll() = 0;
};

}  // namespace vortel
