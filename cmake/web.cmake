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

# The desktop's text engine, on FreeType and HarfBuzz compiled from Debian's
# source packages of the versions the desktop links (scripts/web-sources.sh
# unpacks them). Their own warnings are theirs: -w.
set(ISLEWORKS_WEB_SOURCES ${CMAKE_SOURCE_DIR}/build/web-sources CACHE PATH
  "Unpacked FreeType and HarfBuzz sources (scripts/web-sources.sh)")
if(NOT EXISTS ${ISLEWORKS_WEB_SOURCES}/freetype/include/ft2build.h
   OR NOT EXISTS ${ISLEWORKS_WEB_SOURCES}/harfbuzz/src/harfbuzz.cc)
  message(FATAL_ERROR "No FreeType and HarfBuzz sources in ${ISLEWORKS_WEB_SOURCES}: run scripts/web-sources.sh")
endif()
set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${ISLEWORKS_WEB_SOURCES}/freetype ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
add_library(isleworks_harfbuzz STATIC ${ISLEWORKS_WEB_SOURCES}/harfbuzz/src/harfbuzz.cc)
target_include_directories(isleworks_harfbuzz PUBLIC ${ISLEWORKS_WEB_SOURCES}/harfbuzz/src)
target_compile_definitions(isleworks_harfbuzz PRIVATE HAVE_FREETYPE=1)
target_compile_options(isleworks_harfbuzz PRIVATE -w)
target_link_libraries(isleworks_harfbuzz PUBLIC freetype)

add_library(isleworks_lib STATIC ${ISLEWORKS_LIB_SOURCES})
target_link_libraries(isleworks_lib PUBLIC isleworks_harfbuzz freetype)
target_include_directories(isleworks_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(isleworks_lib SYSTEM PUBLIC ${ISLEWORKS_HOST_HEADERS})
target_compile_definitions(isleworks_lib PUBLIC
  FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL GLM_FORCE_SILENT_WARNINGS)

# The desktop's Noto fonts cut down to the characters the game shows (the
# packaged texts plus what number formatting and names draw from), packaged
# at the asset root's fonts/ where the text engine looks. Debian's fontTools
# runs under Debian's python. Sizes: build/web/fonts-report.json, docs/web.md.
set(ISLEWORKS_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
set(ISLEWORKS_FONT_FILES)
foreach(f NotoSans-Regular.ttf NotoSansThaiUI-Regular.ttf NotoSansCJK-Regular.ttc
          NotoSansSymbols-Regular.ttf NotoSansSymbols2-Regular.ttf DejaVuSans.ttf)
  list(APPEND ISLEWORKS_FONT_FILES ${ISLEWORKS_WEB_FONTS}/${f})
endforeach()
file(GLOB_RECURSE ISLEWORKS_TEXT_ASSETS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*.tsv ${CMAKE_SOURCE_DIR}/assets/*.json)
add_custom_command(OUTPUT ${ISLEWORKS_FONT_FILES}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py
          --assets ${CMAKE_SOURCE_DIR}/assets --out ${ISLEWORKS_WEB_FONTS}
          --report ${CMAKE_BINARY_DIR}/fonts-report.json
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py ${ISLEWORKS_TEXT_ASSETS}
  COMMENT "Cutting the fonts down to the game's characters" VERBATIM)
add_custom_target(isleworks_fonts DEPENDS ${ISLEWORKS_FONT_FILES})

# The sprite atlases, rasterised as for the desktop (docs/sprites.md) and
# packaged at the asset root's Atlas/, the installed layout.
find_program(RSVG_CONVERT rsvg-convert)
find_package(Python3 COMPONENTS Interpreter)
if(NOT RSVG_CONVERT OR NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "rsvg-convert or python3 not found: run scripts/install-deps.sh --web")
endif()
set(ISLEWORKS_WEB_ATLAS ${CMAKE_BINARY_DIR}/generated/Atlas)
file(GLOB_RECURSE ISLEWORKS_SPRITE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg)
set(ISLEWORKS_ATLAS_OUTPUTS)
foreach(svg ${ISLEWORKS_SPRITE_SOURCES})
  get_filename_component(dir ${svg} DIRECTORY)
  file(RELATIVE_PATH pack ${CMAKE_SOURCE_DIR}/assets/sprites ${dir})
  list(APPEND ISLEWORKS_ATLAS_OUTPUTS ${ISLEWORKS_WEB_ATLAS}/${pack}.json ${ISLEWORKS_WEB_ATLAS}/${pack}.png)
endforeach()
list(REMOVE_DUPLICATES ISLEWORKS_ATLAS_OUTPUTS)
add_custom_command(OUTPUT ${ISLEWORKS_ATLAS_OUTPUTS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/sprites/build_atlas.py
          --src ${CMAKE_SOURCE_DIR}/assets/sprites --out ${ISLEWORKS_WEB_ATLAS} --rsvg ${RSVG_CONVERT}
  DEPENDS ${ISLEWORKS_SPRITE_SOURCES} ${CMAKE_SOURCE_DIR}/tools/sprites/build_atlas.py
  COMMENT "Rasterising the sprite atlases" VERBATIM)
add_custom_target(isleworks_web_atlases DEPENDS ${ISLEWORKS_ATLAS_OUTPUTS})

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
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${ISLEWORKS_WEB_FONTS}@/assets/fonts"
  "SHELL:--preload-file ${ISLEWORKS_WEB_ATLAS}@/assets/Atlas"
  # The sprites' SVG sources stay out: the atlases hold them.
  "SHELL:--exclude-file *.svg")
# Relink when a packaged asset changes.
file(GLOB_RECURSE ISLEWORKS_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET isleworks_web APPEND PROPERTY LINK_DEPENDS
  ${ISLEWORKS_ASSET_FILES} ${ISLEWORKS_FONT_FILES} ${ISLEWORKS_ATLAS_OUTPUTS})
add_dependencies(isleworks_web isleworks_fonts isleworks_web_atlases)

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
