# Third-party libraries, all from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(GLIMORA_PKGS REQUIRED IMPORTED_TARGET
  libcjson pugixml libpng libjpeg freetype2 egl glesv2 zlib)
add_library(glimora::deps INTERFACE IMPORTED)
target_link_libraries(glimora::deps INTERFACE PkgConfig::GLIMORA_PKGS)

pkg_check_modules(GLIMORA_SDL IMPORTED_TARGET sdl2 SDL2_mixer)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# The JDK's JNI headers for the host bridge (nothing links libjvm; the host's virtual machine
# loads the library). Debian's OpenJDK 17 when JAVA_HOME says nothing else.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64/include/jni.h)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(JNI QUIET)
if(NOT JAVA_INCLUDE_PATH OR NOT JAVA_INCLUDE_PATH2)
  message(FATAL_ERROR "jni.h not found: install openjdk-17-jdk-headless (scripts/setup) or set JAVA_HOME")
endif()
target_include_directories(glimora::deps SYSTEM INTERFACE ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
find_package(Java QUIET COMPONENTS Development Runtime)
