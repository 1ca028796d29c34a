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
# loads the library). Debian's OpenJDK 17 when JAVA_HOME says nothing else.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64/include/jni.h)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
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
