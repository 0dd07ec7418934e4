#include "machine/host/host_platform.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "flow/game_flow.h"
#include "machine/host/host_files.h"
#include "machine/host/host_keys.h"
#include "machine/host/host_messages.h"
#include "machine/host/host_signals.h"
#include "machine/host/terminal_type.h"
#include "machine/machine.h"

namespace vortel {

namespace {

// Esc on its own is told from the start of a key's sequence this fast.
constexpr int ESC_DELAY_MS = 25;
constexpr int EXIT_FAILURE_STATUS = 1;
constexpr int SIGNAL_STATUS_BASE = 128;

// Whether curses holds the terminal, for the last-resort handlers.
bool cursesActive = false;
int cursorBefore = ERR;

void giveTerminalBack() {
    if (!cursesActive) {
        return;
    }
    cursesActive = false;
    curs_set(cursorBefore == ERR ? 1 : cursorBefore);
    endwin();
}

[[noreturn]] void onTerminate() {
    giveTerminalBack();
    std::fputs("vortel: internal failure\n", stderr);
    std::abort();
}

// Curses over the program's own terminal for as long as it lives.
class TerminalSession {
  public:
    TerminalSession() {
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            throw std::runtime_error("cannot take over the terminal");
        }
        set_term(screen_);
        cursesActive = true;
        // cbreak rather than raw: Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals.
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        leaveok(stdscr, TRUE);
        cursorBefore = curs_set(0);
        if (std::getenv("ESCDELAY") == nullptr) {
            set_escdelay(ESC_DELAY_MS);
        }
        defineAlternateKeySequences();
    }
    ~TerminalSession() {
        giveTerminalBack();
        delscreen(screen_);
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

  private:
    SCREEN* screen_ = nullptr;
};

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

HostPlatform::HostPlatform(ToneSink& tones, bool unicode, int input)
    : tones_(tones), display_(unicode), input_(input) {}

double HostPlatform::monotonicSeconds() {
    return hostMonotonicSeconds();
}

LocalTime HostPlatform::localTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(now.tv_nsec / 1000)};
}

void HostPlatform::idle(double seconds) {
    checkSignals();
    if (lastConsole_ != nullptr) {
        display_.present(*lastConsole_);
    }
    if (!SignalWatch::waitForInput(input_, seconds)) {
        // The terminal is gone: end as a hang-up does.
        throw HostSignal{SIGHUP};
    }
    takeTerminalInput();
    checkSignals();
}

void HostPlatform::present(const Console& console) {
    lastConsole_ = &console;
    display_.present(console);
}

std::string HostPlatform::pollKey() {
    checkSignals();
    takeTerminalInput();
    if (keys_.empty()) {
        return {};
    }
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void HostPlatform::bell() {
    beep();
}

Platform::ReadResult HostPlatform::readFile(const std::string& name) {
    return readHostFile(name);
}

Platform::WriteResult HostPlatform::createFile(const std::string& name) {
    return createHostFile(name);
}

void HostPlatform::takeTerminalInput() {
    for (;;) {
        wint_t value = 0;
        int status = wget_wch(stdscr, &value);
        if (status == ERR) {
            return;
        }
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            display_.resized();
            if (lastConsole_ != nullptr) {
                display_.present(*lastConsole_);
            }
            continue;
        }
        std::string key = hostKey(status, static_cast<unsigned>(value));
        if (!key.empty() && keys_.size() < KEY_BUFFER_SIZE) {
            keys_.push_back(std::move(key));
        }
    }
}

void HostPlatform::checkSignals() {
    if (int signal = SignalWatch::endingSignal(); signal != 0) {
        throw HostSignal{signal};
    }
    if (SignalWatch::takeContinued()) {
        display_.repaintAll();
    }
}

int runOnHost() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs("vortel: needs a terminal (standard input and output must be a terminal)\n",
                   stderr);
        return EXIT_FAILURE_STATUS;
    }
    if (std::string problem = terminalTypeProblem(std::getenv("TERM"), STDOUT_FILENO);
        !problem.empty()) {
        std::fprintf(stderr, "vortel: %s\n", problem.c_str());
        return EXIT_FAILURE_STATUS;
    }
    std::setlocale(LC_ALL, "");
    const bool unicode = localeIsUtf8();

    // The sound device first: its libraries may print while opening.
    std::unique_ptr<AudioOutput> audio = AudioOutput::open();
    SignalWatch signals;
    std::terminate_handler previousTerminate = std::set_terminate(onTerminate);
    int status = EXIT_FAILURE_STATUS;
    // What is left to say once the terminal is back to normal.
    std::string farewell;
    try {
        TerminalSession session;
        HostPlatform platform(*audio, unicode, STDIN_FILENO);
        Machine machine(platform);
        try {
            status = runVortel(machine);
            farewell = farewellText(machine);
        } catch (const HostSignal& caught) {
            status = SIGNAL_STATUS_BASE + caught.signal;
        }
        audio->stopTones(hostMonotonicSeconds());
    } catch (const HostSignal& caught) {
        status = SIGNAL_STATUS_BASE + caught.signal;
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& failure) {
        status = EXIT_FAILURE_STATUS;
        farewell = std::string("vortel: ") + failure.what() + "\n";
    } catch (...) {
        status = EXIT_FAILURE_STATUS;
        farewell = "vortel: unexpected failure\n";
    }
    audio->stopTones(hostMonotonicSeconds());
    // In case the terminal was taken over and the session never completed.
    giveTerminalBack();
    std::set_terminate(previousTerminate);
    std::fputs(farewell.c_str(), stderr);
    return status;
}

}  // namespace vortel
