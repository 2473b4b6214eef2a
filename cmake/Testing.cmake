include(GoogleTest)

# What both kinds of test program share: where the test data and the program folder are, the
# output folder, the time limit (T_TIMEOUT, 120 s unless given) and the environment (`env`;
# gui and web tests run on the offscreen platform, and as root without the web sandbox).
macro(_kx_test_setup name label)
  target_compile_definitions(${name} PRIVATE KX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                             KX_BIN_DIR="${KX_APP_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # No offline copies unless a test asks for them in a folder of its own: a folder that cannot
  # be made, so one test's copies never stand in for another's failed fetch.
  set(env XDG_CACHE_HOME=/proc/kx-no-cache ${T_ENV})
  if("${label}" STREQUAL "gui" OR "${label}" STREQUAL "web")
    list(APPEND env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1)
  endif()
endmacro()

# kx_add_gtest(NAME LABEL SOURCES... LIBS ...)
# One GoogleTest executable; each test case is its own CTest entry carrying LABEL
# (unit, integration, gui or web). GUI and web tests run on the offscreen platform.
function(kx_add_gtest name label)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock kx_options)
  _kx_test_setup(${name} ${label})
  # Parameterised cases carry their own names; their values (raw bytes, pointers included)
  # stay out of the test names so the names are the same from build to build.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS ${label} TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# kx_add_qtest(NAME LABEL SOURCES... LIBS ...): one Qt Test executable, one CTest entry.
function(kx_add_qtest name label)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test kx_options)
  _kx_test_setup(${name} ${label})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
