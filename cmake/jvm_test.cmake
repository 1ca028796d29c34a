# Tests run in a real Java virtual machine. The calling folder's java/*.java (with our host class
# NativeBridge and any EXTRA_JAVA) are compiled by javac at build time; `java -Xcheck:jni` runs MAIN
# with libglimora.so, and the optional PROBE library of test-only native entries, on its library
# path. CheckJNI's warnings (an exception left pending, a bad reference, local references piling up)
# fail the test, and so does any line matching FAIL_ON. ARGS go to MAIN. The library launches the game when loaded, so HOME points into the build folder.
# A sanitizer-built library inside a JVM needs the sanitizer runtime preloaded: plain build only.
function(glimora_jvm_test name)
  cmake_parse_arguments(ARG "" "MAIN;PROBE;PROBE_SOURCE;FAIL_ON" "EXTRA_JAVA;ARGS" ${ARGN})
  if(GLIMORA_SANITIZE)
    message(STATUS "${name}: skipped in the sanitizer build")
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "${name}: skipped, the build machine's JVM cannot load the target's library")
    return()
  endif()
  if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
    message(STATUS "${name}: skipped, no Java found")
    return()
  endif()

  set(library_path $<TARGET_FILE_DIR:glimora>)
  if(ARG_PROBE)
    add_library(${ARG_PROBE} SHARED ${ARG_PROBE_SOURCE})
    target_include_directories(${ARG_PROBE} PRIVATE ${CMAKE_SOURCE_DIR} ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
    target_link_libraries(${ARG_PROBE} PRIVATE glimora)
    set(library_path "${library_path}:$<TARGET_FILE_DIR:${ARG_PROBE}>")
  endif()

  set(classes ${CMAKE_CURRENT_BINARY_DIR}/classes)
  file(GLOB_RECURSE java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/*.java)
  list(APPEND java_sources ${CMAKE_SOURCE_DIR}/app/java/glimora/host/NativeBridge.java ${ARG_EXTRA_JAVA})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/classes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${classes} ${java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${java_sources} VERBATIM)
  add_custom_target(${name}_classes ALL DEPENDS ${stamp})

  add_test(NAME ${name}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=${library_path} -cp ${classes} ${ARG_MAIN} ${ARG_ARGS})
  set(fail "WARNING in native method|WARNING: JNI local refs|FATAL ERROR|FAILED:")
  if(ARG_FAIL_ON)
    string(APPEND fail "|${ARG_FAIL_ON}")
  endif()
  set_tests_properties(${name} PROPERTIES
    FAIL_REGULAR_EXPRESSION "${fail}"
    ENVIRONMENT "HOME=${CMAKE_CURRENT_BINARY_DIR}/home")
endfunction()
