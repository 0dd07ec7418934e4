// Curses on a pseudo-terminal inside a test: what the program sends to the
// terminal is collected, and keys can be typed into it.
#pragma once

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vortel::test {

class PtyScreen {
  public:
    PtyScreen(const char* term, int rows, int columns) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ < 0) {
            return;
        }
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(slave_, TIOCSWINSZ, &size);
        unsetenv("LINES");
        unsetenv("COLUMNS");
        // The terminal's output is read all the time, so a large update never blocks.
        reader_ = std::thread([this] { collect(); });
        in_ = fdopen(dup(slave_), "r");
        out_ = fdopen(dup(slave_), "w");
        screen_ = newterm(term, out_, in_);
        if (screen_ == nullptr) {
            return;
        }
        set_term(screen_);
        cbreak();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
    }
    ~PtyScreen() {
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        if (out_ != nullptr) {
            std::fclose(out_);
        }
        if (in_ != nullptr) {
            std::fclose(in_);
        }
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
        if (slave_ >= 0) {
            close(slave_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    bool ready() const { return screen_ != nullptr; }
    // The file curses reads the keys from.
    int input() const { return fileno(in_); }

    // Everything the terminal received since the last call.
    std::string takeOutput() {
        // Let the reader catch up with what was just written.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(output_, {});
    }
    // Bytes as if typed on the terminal's keyboard.
    void type(const std::string& bytes) {
        [[maybe_unused]] auto written = write(master_, bytes.data(), bytes.size());
    }

  private:
    void collect() {
        char buffer[4096];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN) != 0) {
                ssize_t got = read(master_, buffer, sizeof buffer);
                if (got > 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    output_.append(buffer, static_cast<std::size_t>(got));
                }
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

}  // namespace vortel::test
