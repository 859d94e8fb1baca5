# Tulip Indicators, a published C library of technical indicators, as the peer the indicator
# benchmarks are measured against. Its npm package carries the whole library as one C file:
# the package is fetched into the build tree on the first configure, checked against the
# hash pinned here, and compiled into the benchmark programs only. Without npm or the
# network the benchmarks still build, and their figures say that the peer is missing.
option(QUELBA_BENCH_FETCH_PEERS "Fetch the peer libraries the benchmarks compare with" ON)

set(QUELBA_TULIP_VERSION 0.8.20)
set(QUELBA_TULIP_SHA256 91913ce9772326d906b0ef2ef4b222e1e9479d7d0ef827428ef9f0000953bc8e)
set(QUELBA_TULIP_DIR ${CMAKE_CURRENT_BINARY_DIR}/peers/tulind-${QUELBA_TULIP_VERSION})
set(QUELBA_TULIP_SOURCE ${QUELBA_TULIP_DIR}/package/external/tiamalgamation.c)

if(NOT EXISTS ${QUELBA_TULIP_SOURCE} AND QUELBA_BENCH_FETCH_PEERS)
  find_program(QUELBA_NPM npm)
  if(QUELBA_NPM)
    file(MAKE_DIRECTORY ${QUELBA_TULIP_DIR})
    set(tarball ${QUELBA_TULIP_DIR}/tulind-${QUELBA_TULIP_VERSION}.tgz)
    # npm's own cache stays in the build tree too.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env npm_config_cache=${QUELBA_TULIP_DIR}/npm-cache
              ${QUELBA_NPM} pack tulind@${QUELBA_TULIP_VERSION} --silent
      WORKING_DIRECTORY ${QUELBA_TULIP_DIR}
      RESULT_VARIABLE npm_result OUTPUT_QUIET ERROR_QUIET TIMEOUT 180)
    if(npm_result EQUAL 0 AND EXISTS ${tarball})
      file(SHA256 ${tarball} tarball_hash)
      if(tarball_hash STREQUAL QUELBA_TULIP_SHA256)
        file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${QUELBA_TULIP_DIR}
             PATTERNS package/external/*)
      else()
        message(WARNING "tulind ${QUELBA_TULIP_VERSION}: unexpected hash ${tarball_hash}; "
                        "the benchmarks run without the peer")
      endif()
      file(REMOVE ${tarball})
    else()
      message(STATUS "tulind ${QUELBA_TULIP_VERSION} not fetched: the benchmarks run without the peer")
    endif()
  endif()
endif()

if(EXISTS ${QUELBA_TULIP_SOURCE})
  enable_language(C)
  add_library(quelba_bench_tulip STATIC ${QUELBA_TULIP_SOURCE})
  # The peer is built as its authors ship it, with the optimisation of the build type;
  # its own warnings are not ours to fix.
  target_compile_options(quelba_bench_tulip PRIVATE -w)
  target_include_directories(quelba_bench_tulip SYSTEM INTERFACE ${QUELBA_TULIP_DIR}/package/external)
  target_compile_definitions(quelba_bench_tulip INTERFACE QUELBA_BENCH_TULIP=1)
  target_link_libraries(quelba_bench_tulip PRIVATE m)
endif()
