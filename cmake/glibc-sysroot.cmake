# Compiles against the C library of an older Debian root (VELLUM_SYSROOT)
# with this machine's compiler and C++ runtime, so that the Node modules need
# only that root's glibc. scripts/package.mjs makes the root and configures
# with -DCMAKE_TOOLCHAIN_FILE=cmake/glibc-sysroot.cmake -DVELLUM_SYSROOT=<root>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELLUM_SYSROOT)
if(NOT VELLUM_SYSROOT OR NOT EXISTS "${VELLUM_SYSROOT}/usr/include/stdio.h")
  message(FATAL_ERROR "VELLUM_SYSROOT must name a Debian root with libc6-dev (got '${VELLUM_SYSROOT}')")
endif()
set(CMAKE_SYSROOT "${VELLUM_SYSROOT}")

# The compiler searches its own library folder before the root's, and beside
# it lie this machine's libc.so and libm.so: naming the root's folders first
# makes the linker take the root's. Threads live in libpthread before glibc
# 2.34, so the link names it.
set(_vellum_root_libs "-L${VELLUM_SYSROOT}/usr/lib/x86_64-linux-gnu -L${VELLUM_SYSROOT}/lib/x86_64-linux-gnu -pthread")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_vellum_root_libs}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_vellum_root_libs}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_vellum_root_libs}")

# Libraries from the root only, headers from the root first (the Node-API
# headers come from node_modules), programs from this machine.
set(CMAKE_FIND_ROOT_PATH "${VELLUM_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
