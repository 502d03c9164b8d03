# tamble_library(name DIR dir [DEPS ...]): a static library of every source in one folder.
function(tamble_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tamble_needs_assets(target): building the program brings the resource folder up to date
# first, so that no build of a program leaves it reading a stale or empty folder.
function(tamble_needs_assets target)
  if(TARGET tamble_assets_res)
    add_dependencies(${target} tamble_assets_res)
  endif()
endfunction()
