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

find_package(JNI QUIET)
