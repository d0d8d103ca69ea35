# Helpers that declare the project's test, benchmark and fuzz executables in one line each.

include_guard(GLOBAL)

# vuredod_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [SERIAL])
# One GoogleTest executable per area; every test in it is registered with CTest by name.
# LABELS "threaded" marks suites that the ThreadSanitizer build runs. SERIAL keeps the suite's
# tests from running alongside other tests (for suites that read a file every process shares).
function(vuredod_add_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(properties)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VUREDOD_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# vuredod_add_bench(NAME SOURCES... [LIBS ...])
function(vuredod_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# vuredod_add_fuzzer(NAME SOURCES... [LIBS ...]); only in a clang build with VUREDOD_FUZZ on.
# The target "fuzzers" (declared in fuzz/) builds them all.
function(vuredod_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(fuzzers ${name})
endfunction()

# vuredod_embed_file(<out-var> <input> <symbol> <comment>): a generated source that defines the
# text of <input> as the C string <symbol>; <out-var> names the source, to add to a target.
function(vuredod_embed_file out_var input symbol comment)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}Data.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "${comment}")
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()
