# Rebuilds reuse earlier compiles through ccache when it is installed (scripts/install-deps installs it).
# No base folder is given: ccache would rewrite the absolute paths that the build passes in definitions
# (the content folder of the tests) into paths relative to the build folder.
find_program(AF_CCACHE ccache)
if(AF_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${AF_CCACHE})
endif()
