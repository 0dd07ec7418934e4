/*
 * Plays the computer's part in memory, on a clock that moves only when told to. idle() goes
 * through advance(), which adds to now_, checks the time limit and moves due keys from timedKeys_
 * to keys_, where pollKey() takes them from the front. Bells are logged at now_, tones at the
 * times they were scheduled for, and localTime() is start_ plus the clock. A read copies straight
 * from the files map, while writes gather in a SimWriter and reach the map at commit(). Writers
 * and holds keep references into the platform, so it must outlive them.
 */
#include "machine/sim/sim_platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vortel {

namespace {

class SimWriter : public FileWriter {
  public:
    SimWriter(std::map<std::string, std::string>& files, std::string name,
              std::optional<std::pair<std::size_t, ErrorCode>> fault)
        : files_(files), name_(std::move(name)), fault_(fault) {}

    std::optional<ErrorCode> write(std::string_view bytes) override {
        if (fault_) {
            // A chunk is taken whole or refused whole. With a limit of 10 and 8 bytes pending,
            // room is 2: a chunk of 2 goes in, a chunk of 3 fails and adds nothing.
            std::size_t room =
                fault_->first > pending_.size() ? fault_->first - pending_.size() : 0;
            if (bytes.size() > room) {
                failed_ = true;
                return fault_->second;
            }
        }
        pending_.append(bytes);
        return std::nullopt;
    }

    // A writer whose write failed never replaces the old file.
    std::optional<ErrorCode> commit() override {
        // failed_ is set only where fault_ holds a value, so the dereference is valid. It is never
        // cleared, even if a smaller write succeeds afterwards.
        if (failed_) {
            return fault_->second;
        }
        files_[name_] = pending_;
        return std::nullopt;
    }

  private:
    std::map<std::string, std::string>& files_;
    std::string name_;
    std::optional<std::pair<std::size_t, ErrorCode>> fault_;
    std::string pending_;
    bool failed_ = false;
};

}  // namespace

SimPlatform::SimPlatform() {
    start_.year = 2026;
    start_.month = 12;
    start_.day = 22;
    start_.hour = 12;
}

void SimPlatform::setStartTime(const LocalTime& start) {
    start_ = start;
}

void SimPlatform::setTimeOfDay(int hour, int minute, int second, int hundredths) {
    // Shift the start so that the local time now reads as asked.
    LocalTime wanted;
    wanted.hour = hour;
    wanted.minute = minute;
    wanted.second = second;
    wanted.microsecond = static_cast<int>(hundredths * MICROSECONDS_PER_HUNDREDTH);
    // The result may be negative, hence the double modulo below. With now_ at 7200 s and 01:00
    // wanted, the difference is -3600 s, which wraps to 23:00; localTime() then adds the two hours
    // back and reads 01:00.
    const std::int64_t shifted = microsecondOfDay(wanted) - std::llround(now_ * 1e6);
    setMicrosecondOfDay(
        start_, (shifted % MICROSECONDS_PER_DAY + MICROSECONDS_PER_DAY) % MICROSECONDS_PER_DAY);
}

void SimPlatform::advance(double seconds) {
    // Zero or negative seconds never turn the clock back, but the limit is still checked and due
    // keys are still released.
    if (seconds > 0) {
        now_ += seconds;
    }
    if (now_ > timeLimit_) {
        throw SimStalled("virtual clock ran past its limit");
    }
    releaseDueKeys();
}

void SimPlatform::typeKeys(std::string_view bytes) {
    // A zero byte becomes a key of its own here, so a key made of the zero byte and a scan code
    // has to go through typeKey().
    for (char c : bytes) {
        keys_.emplace_back(1, c);
    }
}

void SimPlatform::typeKey(const std::string& key) {
    keys_.push_back(key);
}

void SimPlatform::typeKeyAt(double at, const std::string& key) {
    timedKeys_.emplace(at, key);
    // A key whose time has already come joins the queue now instead of waiting for the next poll
    // or idle.
    releaseDueKeys();
}

std::size_t SimPlatform::keysWaiting() const {
    return keys_.size();
}

void SimPlatform::releaseDueKeys() {
    while (!timedKeys_.empty() && timedKeys_.begin()->first <= now_) {
        keys_.push_back(timedKeys_.begin()->second);
        timedKeys_.erase(timedKeys_.begin());
    }
}

// Good for one failure: the first readFile() or createFile() of the name that meets the entry
// erases it.
void SimPlatform::failOpen(const std::string& name, ErrorCode error) {
    openFailures_[name] = error;
}

void SimPlatform::failWritesAfter(const std::string& name, std::size_t bytesAccepted,
                                  ErrorCode error) {
    // Unlike the open failures this entry stays, so every later writer of the name gets the same
    // limit, counted afresh from its own first byte.
    writeFaults_[name] = WriteFault{bytesAccepted, error};
}

LocalTime SimPlatform::localTime() {
    using namespace std::chrono;
    const std::int64_t total = microsecondOfDay(start_) + std::llround(now_ * 1e6);
    // Whole days carry into the date. From a start of 12:00 on 22 December, 43200 s make exactly
    // one day with nothing left over: midnight on the 23rd.
    const std::int64_t days = total / MICROSECONDS_PER_DAY;
    sys_days date = sys_days{year{start_.year} / month{static_cast<unsigned>(start_.month)} /
                             day{static_cast<unsigned>(start_.day)}} +
                    std::chrono::days{days};
    year_month_day ymd{date};
    LocalTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    setMicrosecondOfDay(t, total % MICROSECONDS_PER_DAY);
    return t;
}

void SimPlatform::tick() {
    if (onTick) {
        onTick(*this);
    }
}

void SimPlatform::idle(double seconds) {
    ++idles_;
    // The smallest step keeps loops that idle for "no time" moving on.
    double step = std::max(seconds, 1e-6);
    // With no key queued, the sleep is cut short at the next timed one: idle(5) at 2 s with a key
    // due at 3 s advances by 1 s. Rounding could leave now_ just under the due time, and the lower
    // bound carries the next call past it.
    if (!timedKeys_.empty() && keys_.empty()) {
        step = std::min(step, std::max(timedKeys_.begin()->first - now_, 1e-6));
    }
    advance(step);
    // Runs after the clock has moved, so onTick sees the new time and the keys just released.
    tick();
}

void SimPlatform::present(const Console& console) {
    (void)console;
    ++presents_;
}

std::string SimPlatform::pollKey() {
    // Comes before the queue is looked at, so a key typed by onTick answers this same poll.
    tick();
    releaseDueKeys();
    if (keys_.empty()) {
        // Only a delivered key resets the count; idling in between does not. With a limit of 3,
        // three empty polls return "" and the fourth throws.
        if (++emptyPolls_ > pollLimit_) {
            throw SimStalled("polled for a key that never came");
        }
        return {};
    }
    emptyPolls_ = 0;
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
}

void SimPlatform::bell() {
    ++bells_;
    bellTimes_.push_back(now_);
}

Platform::ReadResult SimPlatform::readFile(const std::string& name) {
    // Tested before the map, so a planned failure hides even a file that exists, for one read.
    if (auto failure = openFailures_.find(name); failure != openFailures_.end()) {
        ErrorCode error = failure->second;
        openFailures_.erase(failure);
        return {{}, error};
    }
    auto file = files.find(name);
    if (file == files.end()) {
        return {{}, ErrorCode::FileNotFound};
    }
    return {file->second, std::nullopt};
}

namespace {

// Marks a name as held for as long as the object lives. It erases by iterator, so when a name is
// held twice only its own entry goes; a copy would erase the same entry twice, hence none is
// allowed.
class SimHold : public FileHold {
  public:
    SimHold(std::multiset<std::string>& held, const std::string& name)
        : held_(held), at_(held.insert(name)) {}
    ~SimHold() override { held_.erase(at_); }
    SimHold(const SimHold&) = delete;
    SimHold& operator=(const SimHold&) = delete;

  private:
    std::multiset<std::string>& held_;
    std::multiset<std::string>::iterator at_;
};

}  // namespace

Platform::HoldResult SimPlatform::holdFile(const std::string& name) {
    ++holdsTaken_;
    return {std::make_unique<SimHold>(held_, name), std::nullopt};
}

void SimPlatform::failCreate(const std::string& name, ErrorCode error) {
    createFailures_[name] = error;
}

Platform::WriteResult SimPlatform::createFile(const std::string& name) {
    // A create failure is used up before an open failure. If both are planned for a name, the open
    // failure remains for the next open.
    if (auto failure = createFailures_.find(name); failure != createFailures_.end()) {
        ErrorCode error = failure->second;
        createFailures_.erase(failure);
        return {nullptr, error};
    }
    if (auto failure = openFailures_.find(name); failure != openFailures_.end()) {
        ErrorCode error = failure->second;
        openFailures_.erase(failure);
        return {nullptr, error};
    }
    std::optional<std::pair<std::size_t, ErrorCode>> fault;
    if (auto f = writeFaults_.find(name); f != writeFaults_.end()) {
        fault = std::make_pair(f->second.bytesAccepted, f->second.error);
    }
    return {std::make_unique<SimWriter>(files, name, fault), std::nullopt};
}

void SimPlatform::scheduleTone(int frequency, double start, double end) {
    tones_.push_back({frequency, start, end});
}

void SimPlatform::stopTones(double at) {
    stops_.push_back(at);
    for (auto& tone : tones_) {
        // A cut at 3 s shortens a tone of 2 to 5 s to end at 3. One of 5 to 6 s ends at its own
        // start, so it stays in the record with no length, and tones already over are unchanged.
        tone.end = std::min(tone.end, std::max(tone.start, at));
    }
}

}  // namespace vortel
