# Cross build for arm64 (the phones' processor) with Debian's aarch64 compiler
# (g++-aarch64-linux-gnu) against a sysroot of Debian's arm64 packages that
# scripts/arm64-sysroot.sh unpacks into build/sysroot-arm64. Programs built here run
# through qemu-aarch64 (CMAKE_CROSSCOMPILING_EMULATOR), which ctest uses too.
#   cmake --preset arm64     (scripts/arm64.sh makes the sysroot, builds and tests)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

get_filename_component(sunrise_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(SUNRISE_ARM64_SYSROOT "${sunrise_root}/build/sysroot-arm64" CACHE PATH
    "Debian's arm64 packages, unpacked (scripts/arm64-sysroot.sh)")
if(NOT EXISTS "${SUNRISE_ARM64_SYSROOT}/.complete")
  message(FATAL_ERROR "no arm64 sysroot at ${SUNRISE_ARM64_SYSROOT}: run scripts/arm64-sysroot.sh")
endif()
set(CMAKE_SYSROOT "${SUNRISE_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${SUNRISE_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The arm64 programs' shared libraries (and their loader) are found in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;${SUNRISE_ARM64_SYSROOT})
