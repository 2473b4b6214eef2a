# Warnings and sanitizers shared by every target of the project. Outside code (Qt, GoogleTest,
# Boost) comes in through system include folders and stays quiet.
add_library(kx_options INTERFACE)
target_compile_options(kx_options INTERFACE -Wall -Wextra -Wno-unused-parameter -Wshadow
                                            -Wnon-virtual-dtor -Woverloaded-virtual)
# Warnings fail the dev and CI builds (the presets turn this on). A release or package build
# leaves it off, so a newer compiler with new warnings cannot break someone's build.
option(KX_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(KX_WARNINGS_AS_ERRORS)
  target_compile_options(kx_options INTERFACE -Werror)
endif()
if(KX_SANITIZE AND KX_TSAN)
  message(FATAL_ERROR "KX_SANITIZE and KX_TSAN cannot be combined: ThreadSanitizer runs on its own")
endif()
if(KX_FUZZ AND (KX_SANITIZE OR KX_TSAN))
  message(FATAL_ERROR "KX_FUZZ brings its own sanitizers: build it without KX_SANITIZE and KX_TSAN")
endif()
if(KX_SANITIZE)
  target_compile_options(kx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kx_options INTERFACE -fsanitize=address,undefined)
endif()
if(KX_TSAN)
  target_compile_options(kx_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns where Boost.Asio's handlers (inlined into our code) use a memory fence, which
    # ThreadSanitizer does not model; nothing of ours to change.
    target_compile_options(kx_options INTERFACE -Wno-tsan)
  endif()
  target_link_options(kx_options INTERFACE -fsanitize=thread)
endif()
if(KX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage for libFuzzer in every library a harness links; the harnesses add the fuzzer's main.
  target_compile_options(kx_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(kx_options INTERFACE -fsanitize=address,undefined)
endif()

# "format": applies .clang-format to every C++ file of the repository.
add_custom_target(format
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/ci/format-check.sh --fix
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  VERBATIM)

# clang-tidy over every C++ file a build compiles, with the checks of .clang-tidy: slow, so it is
# opt-in (-DKX_CLANG_TIDY=ON, or the preset "tidy"). Its findings are printed as warnings and do
# not fail the build; headers are checked only where they are ours.
option(KX_CLANG_TIDY "Run clang-tidy on every C++ file compiled" OFF)
if(KX_CLANG_TIDY)
  find_program(KX_CLANG_TIDY_PROGRAM NAMES clang-tidy clang-tidy-14 REQUIRED)
  set(CMAKE_CXX_CLANG_TIDY ${KX_CLANG_TIDY_PROGRAM}
      "--header-filter=^${PROJECT_SOURCE_DIR}/(client|common|stand_in|tools|tests|benchmarks|fuzz)/"
      --extra-arg=-Wno-unknown-warning-option)
endif()
