# What the cross-builds for other processors share: Debian's cross compilers
# for a GNU triplet, the libraries of that processor where Debian's multiarch
# puts them (/usr/lib/<triplet>, installed as e.g. libncurses-dev:arm64), and
# the tests run through qemu-user-static, which CTest puts in front of every
# test program. Nothing is registered with the kernel (binfmt_misc): a
# foreign program runs only where the build starts it through the emulator.
#
# scripts/install-deps --cross installs the compilers, qemu and the arm64
# packages.
#
# The multiarch folder's name is the triplet's unless told (i386's compilers
# are i686-linux-gnu, its folder /usr/lib/i386-linux-gnu).
macro(vortel_debian_cross triplet processor emulator)
  if(${ARGC} GREATER 3)
    set(VORTEL_CROSS_MULTIARCH ${ARGV3})
  else()
    set(VORTEL_CROSS_MULTIARCH ${triplet})
  endif()
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  set(CMAKE_C_COMPILER ${triplet}-gcc)
  set(CMAKE_CXX_COMPILER ${triplet}-g++)
  set(CMAKE_LIBRARY_ARCHITECTURE ${VORTEL_CROSS_MULTIARCH})

  # The cross compiler's own C library and headers live in /usr/<triplet>;
  # the processor's packages in the multiarch folders of /usr. Programs
  # (python3, the code generators) are the build machine's own.
  set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
  find_program(VORTEL_CROSS_PKG_CONFIG ${VORTEL_CROSS_MULTIARCH}-pkg-config)
  if(VORTEL_CROSS_PKG_CONFIG)
    set(PKG_CONFIG_EXECUTABLE ${VORTEL_CROSS_PKG_CONFIG} CACHE FILEPATH "")
  endif()

  # The processor's own C library where it is installed (arm64, beside its
  # packages, which were built against it); elsewhere the cross compiler's
  # copy in /usr/<triplet>, which -L makes qemu look in first. (Under qemu
  # 7.2 a forked child of an arm64 program spins for ever on the cross
  # compiler's older copy, 2.36-8, and runs on 2.36-9.)
  find_program(VORTEL_CROSS_EMULATOR ${emulator})
  if(VORTEL_CROSS_EMULATOR AND EXISTS /usr/lib/${VORTEL_CROSS_MULTIARCH}/libc.so.6)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTEL_CROSS_EMULATOR})
  elseif(VORTEL_CROSS_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTEL_CROSS_EMULATOR} -L /usr/${triplet})
  else()
    message(WARNING " Without ${emulator} the tests cannot run: scripts/install-deps --cross")
  endif()
endmacro()
