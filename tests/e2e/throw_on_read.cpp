// A test aid for the terminal checks, loaded into the real program with
// LD_PRELOAD: read() throws a C++ exception when it is asked to read the
// file named by VORTEL_E2E_THROW_ON_READ, so a failure the game does not
// expect can be raised at a known moment, with the terminal taken over.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static auto realRead = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    if (const char* name = std::getenv("VORTEL_E2E_THROW_ON_READ"); name != nullptr) {
        char link[32];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[PATH_MAX];
        ssize_t length = readlink(link, target, sizeof target);
        if (length > 0 && std::string_view(target, static_cast<size_t>(length))
                              .ends_with(std::string_view(name))) {
            throw std::runtime_error("read refused by the test");
        }
    }
    return realRead(fd, buffer, count);
}
