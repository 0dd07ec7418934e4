# Cross-builds for s390x (64-bit IBM Z, big-endian) with Debian's s390x-linux-gnu compilers (g++-s390x-linux-gnu);
# the tests run under qemu-user-static, without a binfmt registration.
#   cmake -B build-s390x -G Ninja --toolchain cmake/toolchains/s390x-linux-gnu.cmake
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
vortel_debian_cross(s390x-linux-gnu s390x qemu-s390x-static)
