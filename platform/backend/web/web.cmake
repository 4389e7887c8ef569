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
add_executable(fruitspin app/web_main.cpp)
target_link_libraries(fruitspin PRIVATE fruitspin_app)
add_dependencies(fruitspin fruitspin_locale)
set(FRUITSPIN_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the static site is written")
set_target_properties(fruitspin PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${FRUITSPIN_WEB_SITE}")
target_link_options(fruitspin PRIVATE ${WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -lidbfs.js -sENVIRONMENT=web -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_fruitspin_run
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,addRunDependency,removeRunDependency
  "SHELL:--shell-file ${WEB_PAGE_DIR}/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${FRUITSPIN_LOCALE_DIR}@/assets/locale"
  "SHELL:--preload-file ${WEB_FONT}@${WEB_FONT}"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/backend/web/library_web_backend.js"
)
set_property(TARGET fruitspin APPEND PROPERTY LINK_DEPENDS
  "${WEB_PAGE_DIR}/shell.html" "${CMAKE_SOURCE_DIR}/platform/backend/web/library_web_backend.js")
# The page's other files (icon, style, script) go beside index.html, copied at every build.
add_custom_target(web_page_files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${FRUITSPIN_WEB_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${WEB_PAGE_DIR}/icon.svg" "${WEB_PAGE_DIR}/page.js"
          "${WEB_PAGE_DIR}/page.css" "${FRUITSPIN_WEB_SITE}")
