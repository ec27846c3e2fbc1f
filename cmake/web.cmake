# The browser build (Emscripten). Included from the top-level CMakeLists.txt;
# the native presets never read this file.
#
# The header-only libraries come from the host's /usr/include: only their own
# folders are exposed, so the host's C library stays out of the wasm build.
set(ISLEWORKS_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ISLEWORKS_HOST_HEADERS})
foreach(dir fmt spdlog nlohmann CLI glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  if(NOT EXISTS ${ISLEWORKS_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${ISLEWORKS_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

# The SQLite store is replaced by the browser store (src/platform/web/).
list(FILTER ISLEWORKS_LIB_SOURCES EXCLUDE REGEX "/src/platform/kv/sqlite_key_value_store\\.cpp$")
# FreeType and HarfBuzz have no wasm build here: src/platform/web/text_engine_web.cpp
# stands in (no fonts), so labels keep the headless measurer.
list(FILTER ISLEWORKS_LIB_SOURCES EXCLUDE REGEX "/src/platform/text/text_engine\\.cpp$")
# No EGL offscreen context and no libpng in the browser: the page's canvas is the surface.
list(FILTER ISLEWORKS_LIB_SOURCES EXCLUDE REGEX "/src/platform/render/(gl/offscreen_context|png_io)\\.cpp$")
list(FILTER ISLEWORKS_LIB_SOURCES EXCLUDE REGEX "/src/app/(screenshot|play)\\.cpp$")
# The desktop window is SDL2's; the page's canvas and src/app/web/ take its place.
list(FILTER ISLEWORKS_LIB_SOURCES EXCLUDE REGEX "/src/platform/desktop/")

set(ISLEWORKS_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${ISLEWORKS_WEB_FLAGS}
  # clang 14 with libc++ 13 has only <experimental/coroutine> (see platform/coro.h).
  -Wno-deprecated-experimental-coroutine)
# emcc's JavaScript optimiser needs Debian's node-acorn, which a node not from
# Debian does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

add_library(isleworks_lib STATIC ${ISLEWORKS_LIB_SOURCES})
target_include_directories(isleworks_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(isleworks_lib SYSTEM PUBLIC ${ISLEWORKS_HOST_HEADERS})
target_compile_definitions(isleworks_lib PUBLIC
  FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL GLM_FORCE_SILENT_WARNINGS)

# One module for the page and for node: the page fetches the .wasm and .data
# itself (for its loading bar) and hands them over; node reads them from disk.
add_executable(isleworks_web src/app/web/web_main.cpp)
target_link_libraries(isleworks_web PRIVATE isleworks_lib)
set_target_properties(isleworks_web PROPERTIES OUTPUT_NAME isleworks SUFFIX ".js")
target_link_options(isleworks_web PRIVATE
  ${ISLEWORKS_WEB_FLAGS}
  "SHELL:-s MODULARIZE=1"
  "SHELL:-s EXPORT_NAME=createIsleworks"
  "SHELL:-s ENVIRONMENT=web,node"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s MIN_WEBGL_VERSION=2"
  "SHELL:-s MAX_WEBGL_VERSION=2"
  "SHELL:-s INITIAL_MEMORY=64MB"
  "SHELL:-s EXPORTED_FUNCTIONS=_malloc,_free"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  --no-entry
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
# Relink when a packaged asset changes.
file(GLOB_RECURSE ISLEWORKS_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET isleworks_web APPEND PROPERTY LINK_DEPENDS ${ISLEWORKS_ASSET_FILES})

# The page next to the module: build/web/site/ is what gets served.
set(ISLEWORKS_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(isleworks_web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ISLEWORKS_SITE})
file(GLOB ISLEWORKS_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/page/*)
foreach(f ${ISLEWORKS_PAGE_FILES})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${ISLEWORKS_SITE}/${n} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${ISLEWORKS_SITE}/${n}
    DEPENDS ${f} VERBATIM)
  list(APPEND ISLEWORKS_SITE_FILES ${ISLEWORKS_SITE}/${n})
endforeach()
add_custom_target(isleworks_page ALL DEPENDS ${ISLEWORKS_SITE_FILES})
