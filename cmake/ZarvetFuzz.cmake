# libFuzzer targets (clang only): configure with -DZARVET_FUZZ=ON and CXX=clang++.
# zarvet_add_fuzzer(<name> SOURCES ... LIBS ...) builds build/fuzz/<name>; scripts/fuzz runs each.
function(zarvet_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()
