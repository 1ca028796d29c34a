# Cross build for the 32-bit ARM CPUs of phones with Debian's arm-linux-gnueabihf compilers.
# The target's libraries come from the folder `scripts/setup --armhf` unpacks them into
# (build/armhf-sysroot, or GLIMORA_ARMHF_SYSROOT); without that folder, from :armhf packages
# installed on the machine itself (multiarch: headers in /usr/include, libraries in
# /usr/lib/arm-linux-gnueabihf). Target programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# GCC's notes that GCC 7.1 changed how some arguments are passed on ARM concern mixing objects built
# by GCC older than 7.1: never the case here.
set(CMAKE_C_FLAGS_INIT -Wno-psabi)
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

if(DEFINED ENV{GLIMORA_ARMHF_SYSROOT})
  set(glimora_sysroot "$ENV{GLIMORA_ARMHF_SYSROOT}")
else()
  get_filename_component(glimora_sysroot "${CMAKE_CURRENT_LIST_DIR}/../build/armhf-sysroot" ABSOLUTE)
endif()
if(EXISTS "${glimora_sysroot}/usr/lib/arm-linux-gnueabihf")
  set(CMAKE_SYSROOT "${glimora_sysroot}")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${glimora_sysroot}")
  # pkg-config's answers (prefix=/usr) are paths inside the sysroot; its own system folders are
  # left to the compiler, whose order of system headers an -I would upset.
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${glimora_sysroot}")
  set(ENV{PKG_CONFIG_SYSTEM_INCLUDE_PATH} "${glimora_sysroot}/usr/include")
  set(ENV{PKG_CONFIG_SYSTEM_LIBRARY_PATH} "${glimora_sysroot}/usr/lib/arm-linux-gnueabihf")
  set(ENV{PKG_CONFIG_LIBDIR}
      "${glimora_sysroot}/usr/lib/arm-linux-gnueabihf/pkgconfig:${glimora_sysroot}/usr/share/pkgconfig")
  # Libraries, headers and CMake packages from the sysroot only; programs from the build machine.
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
endif()
# pkg-config must see the target's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_PATH} "")
