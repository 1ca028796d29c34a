# Third-party libraries, all from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(GLIMORA_PKGS REQUIRED IMPORTED_TARGET
  libcjson pugixml libpng libjpeg freetype2 egl glesv2 zlib)
add_library(glimora::deps INTERFACE IMPORTED)
target_link_libraries(glimora::deps INTERFACE PkgConfig::GLIMORA_PKGS)

pkg_check_modules(GLIMORA_SDL IMPORTED_TARGET sdl2 SDL2_mixer)

# The test libraries, the JDK and clang come with scripts/test's packages: a build to play needs
# none of them, and builds no tests without them.
find_package(GTest QUIET)
find_package(benchmark QUIET)

# The JDK's JNI headers for the host bridge (nothing links libjvm; the host's virtual machine
# loads the library). When cross-compiling they come from the toolchain's sysroot (the find root
# path), else from the JDK CMake finds: JAVA_HOME, or the `javac` on the path.
if(NOT CMAKE_CROSSCOMPILING AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(glimora_javac javac)
  if(glimora_javac)
    get_filename_component(glimora_javac "${glimora_javac}" REALPATH)
    get_filename_component(JAVA_HOME "${glimora_javac}/../.." ABSOLUTE)
  endif()
endif()
# Without them the library has no JNI entries: the desktop runner does not use them.
find_package(JNI QUIET)
if(JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2)
  set(GLIMORA_JNI ON)
  target_include_directories(glimora::deps SYSTEM INTERFACE ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
else()
  set(GLIMORA_JNI OFF)
  message(STATUS "jni.h not found: the library is built without its JNI entries (scripts/test installs "
                 "openjdk-17-jdk-headless; or set JAVA_HOME)")
endif()
find_package(Java QUIET COMPONENTS Development Runtime)
