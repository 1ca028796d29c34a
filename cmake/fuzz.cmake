# libFuzzer targets are built by calling clang++ directly (libFuzzer ships with clang), whatever
# compiler builds the rest. Found and checked once here: GLIMORA_FUZZ_CLANGXX names a clang++ that
# can link a fuzz target, and is empty when there is none (the fuzz tests are then skipped).
set(GLIMORA_FUZZ_CLANGXX "")
# A cross build leaves them to the build machine's own configurations.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(GLIMORA_CLANGXX NAMES clang++ clang++-14)
endif()
if(GLIMORA_CLANGXX AND NOT CMAKE_CROSSCOMPILING)
  set(probe ${CMAKE_BINARY_DIR}/fuzz_probe/probe.cpp)
  file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${GLIMORA_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}
                          -o ${CMAKE_BINARY_DIR}/fuzz_probe/probe
    RESULT_VARIABLE probe_failed OUTPUT_QUIET ERROR_QUIET)
  if(NOT probe_failed)
    set(GLIMORA_FUZZ_CLANGXX ${GLIMORA_CLANGXX})
  endif()
endif()
if(NOT GLIMORA_FUZZ_CLANGXX)
  message(STATUS "no clang++ that links libFuzzer: the fuzz targets are not built")
endif()
