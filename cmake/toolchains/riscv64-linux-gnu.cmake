# Cross-builds for riscv64 (64-bit RISC-V) with Debian's riscv64-linux-gnu compilers (g++-riscv64-linux-gnu);
# the tests run under qemu-user-static, without a binfmt registration.
#   cmake -B build-riscv64 -G Ninja --toolchain cmake/toolchains/riscv64-linux-gnu.cmake
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
vortel_debian_cross(riscv64-linux-gnu riscv64 qemu-riscv64-static)
