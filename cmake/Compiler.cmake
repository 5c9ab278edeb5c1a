# Rebuilds reuse earlier compiles through ccache when it is installed (scripts/install-deps installs it).
# Paths are taken relative to the source folder, so fresh clones and other work trees share one cache.
find_program(AF_CCACHE ccache)
if(AF_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
    ${AF_CCACHE})
endif()
