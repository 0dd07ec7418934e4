# Cross-builds for armhf (32-bit ARM, hard float) with Debian's arm-linux-gnueabihf compilers (g++-arm-linux-gnueabihf);
# the tests run under qemu-user-static, without a binfmt registration.
#   cmake -B build-armhf -G Ninja --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
vortel_debian_cross(arm-linux-gnueabihf arm qemu-arm-static)
