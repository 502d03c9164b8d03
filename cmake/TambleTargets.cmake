# tamble_library(name DIR dir [EXCLUDE file...] [DEPS ...]): a static library of every source in
# one folder but the excluded ones.
function(tamble_library name)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  tamble_source_root(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Whoever links `name` includes from src/, except the system's layers, which see only their own
# view of it (tamble_layer).
function(tamble_source_root name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(${name} INTERFACE
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:TAMBLE_LAYERED>>>:${PROJECT_SOURCE_DIR}/src>)
endfunction()

# tamble_layer(name DIR dir [USES folder...] [DEPS target...] [APART file...]): the library of
# one folder of the system, which may include only its own headers and those of the folders it
# uses (and what they use in turn). Its sources see the source tree through a folder of links to
# exactly those, so an include of any other folder fails to compile: the layers cannot grow a
# cycle unnoticed. The APART files (names in the folder) make a library of their own,
# `name`_apart, under the same rules, which the layer links: for a tool that needs them alone.
# They link nothing, so what they use of other layers is in headers.
function(tamble_layer name)
  cmake_parse_arguments(ARG "" "DIR" "USES;DEPS;APART" ${ARGN})
  set(folders ${ARG_DIR})
  set(layer_deps)
  foreach(used ${ARG_USES})
    get_property(used_folders GLOBAL PROPERTY TAMBLE_LAYER_FOLDERS_${used})
    if(NOT used_folders)
      message(FATAL_ERROR "${name}: uses ${used}, which is not a layer defined before it")
    endif()
    list(APPEND folders ${used_folders})
    get_property(used_target GLOBAL PROPERTY TAMBLE_LAYER_TARGET_${used})
    list(APPEND layer_deps ${used_target})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY TAMBLE_LAYER_FOLDERS_${ARG_DIR} ${folders})
  set_property(GLOBAL PROPERTY TAMBLE_LAYER_TARGET_${ARG_DIR} ${name})

  set(view ${PROJECT_BINARY_DIR}/layers/${ARG_DIR})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${folders})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/*.cpp)
  if(ARG_APART)
    list(TRANSFORM ARG_APART PREPEND ${PROJECT_SOURCE_DIR}/src/${ARG_DIR}/)
    list(REMOVE_ITEM sources ${ARG_APART})
    add_library(${name}_apart STATIC ${ARG_APART})
    target_include_directories(${name}_apart PRIVATE ${view} INTERFACE
      $<$<NOT:$<BOOL:$<TARGET_PROPERTY:TAMBLE_LAYERED>>>:${PROJECT_SOURCE_DIR}/src>)
    set_target_properties(${name}_apart PROPERTIES TAMBLE_LAYERED ON)
    list(APPEND layer_deps ${name}_apart)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PRIVATE ${view})
    target_link_libraries(${name} PUBLIC ${layer_deps} ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${layer_deps} ${ARG_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES TAMBLE_LAYERED ON)
endfunction()

# tamble_needs_assets(target): building the program brings the resource folder up to date
# first, so that no build of a program leaves it reading a stale or empty folder.
function(tamble_needs_assets target)
  if(TARGET tamble_assets_res)
    add_dependencies(${target} tamble_assets_res)
  endif()
endfunction()
