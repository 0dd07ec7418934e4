// A test aid for the terminal checks, loaded into the real program with
// LD_PRELOAD: read() throws a C++ exception when it is asked to read the
// file named by VORTEL_E2E_THROW_ON_READ, so a failure the game does not
// expect can be raised at a known moment, with the terminal taken over; and
// it fails with EIO, as a failing disk does, for the file named by
// VORTEL_E2E_EIO_ON_READ.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

bool readsFile(int fd, const char* variable) {
    const char* name = std::getenv(variable);
    if (name == nullptr) {
        return false;
    }
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    ssize_t length = readlink(link, target, sizeof target);
    return length > 0 &&
           std::string_view(target, static_cast<size_t>(length)).ends_with(std::string_view(name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static auto realRead = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    if (readsFile(fd, "VORTEL_E2E_THROW_ON_READ")) {
        throw std::runtime_error("read refused by the test");
    }
    if (readsFile(fd, "VORTEL_E2E_EIO_ON_READ")) {
        errno = EIO;
        return -1;
    }
    return realRead(fd, buffer, count);
}
