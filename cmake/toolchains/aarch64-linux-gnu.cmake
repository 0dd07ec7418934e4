# Cross-builds for arm64 (64-bit ARM) with Debian's aarch64-linux-gnu compilers (g++-aarch64-linux-gnu);
# the tests run under qemu-user-static, without a binfmt registration.
#   cmake -B build-arm64 -G Ninja --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
vortel_debian_cross(aarch64-linux-gnu aarch64 qemu-aarch64-static)
