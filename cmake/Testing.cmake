include(GoogleTest)

# What both kinds of test program share: where the test data and the program folder are, the
# output folder, the time limit (T_TIMEOUT, 120 s unless given), and the environment: every
# test program makes its own home, cache and config folders before main() and draws offscreen
# (tests/support/own_environment.cpp), so it runs the same by hand as under ctest.
macro(_kx_test_setup name label)
  target_compile_definitions(${name} PRIVATE KX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                             KX_BIN_DIR="${KX_APP_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE kx_testsupport_home)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
endmacro()

# kx_add_gtest(NAME LABEL SOURCES... LIBS ...)
# One GoogleTest executable; each test case is its own CTest entry carrying LABEL
# (unit, integration, gui or web).
function(kx_add_gtest name label)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock kx_options)
  _kx_test_setup(${name} ${label})
  # Parameterised cases carry their own names; their values (raw bytes, pointers included)
  # stay out of the test names so the names are the same from build to build.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS ${label} TIMEOUT ${T_TIMEOUT})
endfunction()

# kx_add_qtest(NAME LABEL SOURCES... LIBS ...): one Qt Test executable, one CTest entry.
function(kx_add_qtest name label)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test kx_options)
  _kx_test_setup(${name} ${label})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${T_TIMEOUT})
endfunction()
