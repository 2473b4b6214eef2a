# Warnings and sanitizers shared by every target of the project.
add_library(kx_options INTERFACE)
target_compile_options(kx_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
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
