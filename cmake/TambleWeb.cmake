# The browser build (Emscripten): the game over WebGL 1, html5 input, Web Audio and fetch, with
# the assets of a native build packed beside it. Nothing here needs an Emscripten port.
#
# TAMBLE_WEB_RES: the resource folder to pack (a native build's res/, which tamble-assets made).
set(TAMBLE_WEB_RES "" CACHE PATH "The built assets to pack with the page")
if(NOT IS_DIRECTORY "${TAMBLE_WEB_RES}")
  message(FATAL_ERROR "TAMBLE_WEB_RES must name a built resource folder (build/default/res)")
endif()

# The command-line parser and the server client's JSON reader report errors by exception.
add_compile_options(-fexceptions)
# The game's collision test uses SSE2, which WebAssembly SIMD carries (every current browser).
add_compile_options(-msimd128 -msse2)
add_link_options(-fexceptions)

# Debian's header-only libraries, seen through a folder of their own: the whole of
# /usr/include would bring the host's C library in.
set(web_headers ${PROJECT_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_headers})
foreach(folder stb CLI)
  if(NOT IS_DIRECTORY /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing (scripts/bootstrap.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${web_headers}/${folder} SYMBOLIC)
endforeach()

# Debian's stb library is native code: its implementation is compiled here from the headers.
add_library(tamble_web_stb STATIC src/backends/web/stb/stb_image_impl.c)
target_include_directories(tamble_web_stb SYSTEM PUBLIC ${web_headers})
add_library(PkgConfig::STB ALIAS tamble_web_stb)
add_library(tamble_web_gles INTERFACE)
add_library(PkgConfig::GLES2 ALIAS tamble_web_gles)
# The part of jsoncpp the server client uses, in place of Debian's native library.
add_library(tamble_web_json STATIC src/backends/web/jsonlite/json_value.cpp)
target_include_directories(tamble_web_json PUBLIC ${PROJECT_SOURCE_DIR}/src/backends/web/jsonlite)
add_library(PkgConfig::JSONCPP ALIAS tamble_web_json)

include(cmake/TambleTargets.cmake)
add_subdirectory(src)
# The silent engine of replayable runs, without the SDL_mixer one beside it.
add_library(tamble_backend_silent STATIC src/backends/audio/silent_audio.cpp)
tamble_source_root(tamble_backend_silent)
target_link_libraries(tamble_backend_silent PUBLIC tamble_platform)

set(web_app ${PROJECT_SOURCE_DIR}/apps/tamble)
add_executable(tamble
  ${web_app}/web_main.cpp ${web_app}/web_network.cpp ${web_app}/app_setup.cpp
  ${web_app}/options.cpp ${web_app}/touch_script.cpp ${web_app}/script_events.cpp
  ${PROJECT_SOURCE_DIR}/apps/common/command_line.cpp)
target_include_directories(tamble PRIVATE ${web_app} ${PROJECT_SOURCE_DIR}/apps/common
  ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tamble PRIVATE tamble_system tamble_backend_web tamble_backend_host
  tamble_backend_silent tamble_web_stb)
set_target_properties(tamble PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/page)
set(web_page ${web_app}/web)
target_link_options(tamble PRIVATE
  -sUSE_WEBGL2=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFULL_ES2=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
  "SHELL:--pre-js ${web_page}/page.js"
  "SHELL:--preload-file ${TAMBLE_WEB_RES}@/res")
set_property(TARGET tamble APPEND PROPERTY LINK_DEPENDS ${web_page}/page.js)
add_custom_command(TARGET tamble POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page}/index.html ${PROJECT_BINARY_DIR}/page/index.html)

# The game's worst frame, for the figure beside the native one (Node runs it).
add_executable(tamble-frame-bench ${PROJECT_SOURCE_DIR}/benchmarks/worst_case.cpp
  ${PROJECT_SOURCE_DIR}/benchmarks/frame_bench_main.cpp)
target_link_libraries(tamble-frame-bench PRIVATE tamble_system)
target_include_directories(tamble-frame-bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
set_target_properties(tamble-frame-bench PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
target_link_options(tamble-frame-bench PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node
  -sNODERAWFS=0)
