// The simulated machine: a Platform for the tests that runs any game at full
// speed and records what it does.
//
//  - a virtual clock: idle() advances it, nothing else does;
//  - scripted keys: typed ahead, or due at a virtual time;
//  - recorded tones and bells;
//  - in-memory files, with injectable failures.
// A test that would wait forever (a loop polling keys that never come, or a
// virtual clock run far past its limit) throws SimStalled instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/platform.h"

namespace vortel {

struct SimStalled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SimPlatform : public Platform, public ToneSink {
  public:
    SimPlatform();

    // --- time ---
    // The local time at virtual time 0 (default 2026-12-22 12:00:00.00).
    void setStartTime(const LocalTime& start);
    // Convenience: today's time of day at virtual time `now()`.
    void setTimeOfDay(int hour, int minute, int second, int hundredths);
    double now() const { return now_; }
    void advance(double seconds);
    // A test fails rather than hangs once the virtual clock passes this many seconds.
    void setTimeLimit(double seconds) { timeLimit_ = seconds; }
    // How many times the game has slept (calls of idle).
    int idleCount() const { return idles_; }

    // --- keys ---
    // Keys waiting in the buffer now: every byte of `bytes` is one key.
    void typeKeys(std::string_view bytes);
    // One key now (may be an extended key, see extendedKey in machine/keys.h).
    void typeKey(const std::string& key);
    // A key that arrives at virtual time `at`.
    void typeKeyAt(double at, const std::string& key);
    std::size_t keysWaiting() const;
    // Called at every poll and idle, for tests that answer what they see.
    std::function<void(SimPlatform&)> onTick;
    // A test fails rather than hangs after this many polls in a row without a key.
    void setPollLimit(std::uint64_t polls) { pollLimit_ = polls; }

    // --- tones and bells ---
    struct RecordedTone {
        int frequency;
        double start;
        double end;
    };
    const std::vector<RecordedTone>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }
    int bellCount() const { return bells_; }
    // The times at which the bells rang.
    const std::vector<double>& bellTimes() const { return bellTimes_; }
    std::vector<double> stopTimes() const { return stops_; }

    // --- files ---
    std::map<std::string, std::string> files;
    // The next open of `name` fails with `error`.
    void failOpen(const std::string& name, ErrorCode error);
    // The next open of `name` for writing fails with `error`; reads go on.
    void failCreate(const std::string& name, ErrorCode error);
    // Writes of `name` fail with `error` once `bytesAccepted` bytes have gone in.
    void failWritesAfter(const std::string& name, std::size_t bytesAccepted, ErrorCode error);

    // --- display ---
    int presentCount() const { return presents_; }

    // Platform
    double monotonicSeconds() override { return now_; }
    LocalTime localTime() override;
    void idle(double seconds) override;
    void present(const Console& console) override;
    std::string pollKey() override;
    void bell() override;
    ToneSink& toneSink() override { return *this; }
    ReadResult readFile(const std::string& name) override;
    WriteResult createFile(const std::string& name) override;
    HoldResult holdFile(const std::string& name) override;
    // How many holds were taken, and whether `name` is held now.
    int holdsTaken() const { return holdsTaken_; }
    bool isHeld(const std::string& name) const { return held_.count(name) != 0; }

    // ToneSink
    void scheduleTone(int frequency, double start, double end) override;
    void stopTones(double at) override;

  private:
    void tick();
    void releaseDueKeys();

    double now_ = 0.0;
    int idles_ = 0;
    double timeLimit_ = 7 * 24 * 3600.0;
    LocalTime start_{};
    std::deque<std::string> keys_;
    std::multimap<double, std::string> timedKeys_;
    std::uint64_t pollLimit_ = 50'000'000;
    std::uint64_t emptyPolls_ = 0;
    std::vector<RecordedTone> tones_;
    std::vector<double> stops_;
    int bells_ = 0;
    std::vector<double> bellTimes_;
    int presents_ = 0;
    std::map<std::string, ErrorCode> openFailures_;
    std::map<std::string, ErrorCode> createFailures_;
    int holdsTaken_ = 0;
    std::multiset<std::string> held_;
    struct WriteFault {
        std::size_t bytesAccepted;
        ErrorCode error;
    };
    std::map<std::string, WriteFault> writeFaults_;
};

}  // namespace vortel
