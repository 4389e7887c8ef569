# The web build: the same engine, game and automation compiled to WebAssembly with Emscripten,
# linked against the libraries web/build_deps.sh built into FRUITSPIN_WEB_DEPS, and written out
# as a static site (index.html, .js, .wasm, .data). Included by CMakeLists.txt under emcmake.
set(FRUITSPIN_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built for WebAssembly")
list(APPEND CMAKE_FIND_ROOT_PATH "${FRUITSPIN_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${FRUITSPIN_WEB_DEPS}")

# Emscripten's own sysroot has an SDL2 package that means its downloaded port: use ours.
set(SDL2_DIR "${FRUITSPIN_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG and JPEG with its built-in stb_image, yet its package still asks for
# libpng and libjpeg: empty stand-ins answer that.
foreach(dep JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${dep})
    add_library(${dep} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)

# No threads in the page (a plain static host has no SharedArrayBuffer); exceptions are caught
# where the engine reads outside data, as on the desktop.
set(WEB_FLAGS -fexceptions)
add_compile_options(-Wall -Wextra ${WEB_FLAGS})

add_library(web_libraries INTERFACE)
target_link_libraries(web_libraries INTERFACE SDL2::SDL2-static SDL2_image::SDL2_image-static
  SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static box2d::box2d)
target_include_directories(web_libraries INTERFACE "${FRUITSPIN_WEB_DEPS}/include")

# The engine without the window back end and without libcurl: the page has its own of both.
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/platform/backend/sdl/.*")
# No FFmpeg in the browser: the stand-in video stream skips the promotion videos.
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/platform/video/ffmpeg_[^/]*\\.cpp$")
add_library(fruitspin_engine STATIC ${ENGINE_SOURCES})
target_include_directories(fruitspin_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(fruitspin_engine PUBLIC web_libraries)
# Assets and the font are packed at their own absolute paths inside the page's file system.
target_compile_definitions(fruitspin_engine PUBLIC FRUITSPIN_SOURCE_DIR="")
include(cmake/locale.cmake)

set(FRUITSPIN_APP_LIBRARIES "")  # CLI11 is headers only, found in the deps' include folder
include(cmake/layers.cmake)

set(WEB_PAGE_DIR "${CMAKE_SOURCE_DIR}/web")
set(WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# The page downloads the font: only the scripts and signs the game can show (Latin with its
# accents, Vietnamese's included, Cyrillic for Russian, punctuation, currency, arrows and
# symbols), without hinting (the text is drawn large),
# a fifth of the whole font's bytes. It keeps the font's path inside the page's file system.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(WEB_FONT_SUBSET "${CMAKE_BINARY_DIR}/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT "${WEB_FONT_SUBSET}"
  COMMAND ${PYFTSUBSET} "${WEB_FONT}" --no-hinting --desubroutinize "--output-file=${WEB_FONT_SUBSET}"
          "--unicodes=U+0000-024F,U+0300-036F,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2600-26FF"
  DEPENDS "${WEB_FONT}" COMMENT "Keeping the font's glyphs the game shows" VERBATIM)
add_custom_target(web_font DEPENDS "${WEB_FONT_SUBSET}")
add_executable(fruitspin app/web_main.cpp)
target_link_libraries(fruitspin PRIVATE fruitspin_app)
add_dependencies(fruitspin fruitspin_locale)
set(FRUITSPIN_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the static site is written")
set_target_properties(fruitspin PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${FRUITSPIN_WEB_SITE}")
target_link_options(fruitspin PRIVATE ${WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -lidbfs.js -sENVIRONMENT=web -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_fruitspin_run,_fruitspin_persist_done,_fruitspin_persist_pending,_fruitspin_persist_error,_fruitspin_screens,_fruitspin_key,_fruitspin_set_keyboard,_fruitspin_set_reduced_motion,_fruitspin_stop
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,addRunDependency,removeRunDependency
  "SHELL:--shell-file ${WEB_PAGE_DIR}/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${FRUITSPIN_LOCALE_DIR}@/assets/locale"
  "SHELL:--preload-file ${WEB_FONT_SUBSET}@${WEB_FONT}"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/backend/web/library_web_backend.js"
)
add_dependencies(fruitspin web_font)
set_property(TARGET fruitspin APPEND PROPERTY LINK_DEPENDS "${WEB_FONT_SUBSET}"
  "${WEB_PAGE_DIR}/shell.html" "${CMAKE_SOURCE_DIR}/platform/backend/web/library_web_backend.js")
# The page's other files (icon, style, scripts, manifest) go beside index.html, copied at every
# build, with PNG icons drawn from the game's SVG icon for launchers and home screens.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(NODE_PROGRAM NAMES node nodejs REQUIRED)
set(WEB_ICONS "${FRUITSPIN_WEB_SITE}/icon-192.png" "${FRUITSPIN_WEB_SITE}/icon-512.png"
    "${FRUITSPIN_WEB_SITE}/icon-maskable-512.png" "${FRUITSPIN_WEB_SITE}/apple-touch-icon.png")
add_custom_command(OUTPUT ${WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${FRUITSPIN_WEB_SITE}"
  COMMAND ${RSVG_CONVERT} -w 192 -h 192 -o "${FRUITSPIN_WEB_SITE}/icon-192.png" "${WEB_PAGE_DIR}/icon.svg"
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o "${FRUITSPIN_WEB_SITE}/icon-512.png" "${WEB_PAGE_DIR}/icon.svg"
  COMMAND ${CMAKE_COMMAND} -DIN=${WEB_PAGE_DIR}/icon.svg -DOUT=${CMAKE_BINARY_DIR}/icon-maskable.svg
          -P "${WEB_PAGE_DIR}/maskable_icon.cmake"
  COMMAND ${RSVG_CONVERT} -w 512 -h 512 -o "${FRUITSPIN_WEB_SITE}/icon-maskable-512.png" "${CMAKE_BINARY_DIR}/icon-maskable.svg"
  COMMAND ${RSVG_CONVERT} -w 180 -h 180 -o "${FRUITSPIN_WEB_SITE}/apple-touch-icon.png"
          "${CMAKE_BINARY_DIR}/icon-maskable.svg"
  DEPENDS "${WEB_PAGE_DIR}/icon.svg" "${WEB_PAGE_DIR}/maskable_icon.cmake"
  COMMENT "Drawing the page's PNG icons" VERBATIM)
set(WEB_PAGE_FILES icon.svg page_texts.js page.js tabs.js phone.js page.css manifest.webmanifest)
list(TRANSFORM WEB_PAGE_FILES PREPEND "${WEB_PAGE_DIR}/")
add_custom_target(web_page_files ALL DEPENDS ${WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${FRUITSPIN_WEB_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE_FILES} "${FRUITSPIN_WEB_SITE}")
# Last, the list of the whole site: sizes for the loading bar, digests for the service worker, and
# the translations of the page's own texts from the catalogs.
add_custom_target(web_site_list ALL
  COMMAND ${NODE_PROGRAM} "${WEB_PAGE_DIR}/list_site.js" "${FRUITSPIN_WEB_SITE}" "${WEB_PAGE_DIR}"
          "${CMAKE_SOURCE_DIR}/po"
  DEPENDS fruitspin web_page_files)
