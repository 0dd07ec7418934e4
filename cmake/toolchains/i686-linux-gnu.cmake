# Cross-builds for i386 (32-bit x86, with the x87) with Debian's i686-linux-gnu compilers (g++-i686-linux-gnu);
# the tests run under qemu-user-static, without a binfmt registration. Debian
# keeps the processor's libraries in /usr/lib/i386-linux-gnu.
#   cmake -B build-i386 -G Ninja --toolchain cmake/toolchains/i686-linux-gnu.cmake
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
vortel_debian_cross(i686-linux-gnu i686 qemu-i386-static i386-linux-gnu)
