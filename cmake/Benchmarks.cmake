find_package(benchmark REQUIRED)
# kx_add_benchmark(NAME SOURCES... LIBS ...): a Google Benchmark program build/benchmarks/NAME.
# Names start with "bench_" so scripts/run-benchmarks.sh finds them.
function(kx_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark kx_options)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()
