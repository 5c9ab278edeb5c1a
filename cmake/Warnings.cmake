# Project-wide compile options: strict warnings, optional sanitizers.
add_library(af_options INTERFACE)
target_compile_options(af_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference)
if(AF_WERROR)
  target_compile_options(af_options INTERFACE -Werror)
endif()
if(AF_SANITIZE)
  # float-cast-overflow is not part of "undefined" in g++: a float too large for its integer is caught too.
  target_compile_options(af_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(af_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
