# The layers above the engine, one target each, linked only along the arrows the layers allow
# (tools/check_layers.sh checks the includes): the services and the game stand on the engine, the
# game reaches the services through the bridge, the scenes assemble both, the program starts them.
# Shared by the desktop build (CMakeLists.txt) and the web build (platform/backend/web/web.cmake),
# which define fruitspin_engine and FRUITSPIN_APP_LIBRARIES first.
file(GLOB_RECURSE SERVICES_SOURCES CONFIGURE_DEPENDS services/*.cpp)
list(FILTER SERVICES_SOURCES EXCLUDE REGEX ".*/services/bridge/.*")
file(GLOB_RECURSE BRIDGE_SOURCES CONFIGURE_DEPENDS services/bridge/*.cpp)
add_library(fruitspin_services STATIC ${SERVICES_SOURCES})
add_library(fruitspin_bridge STATIC ${BRIDGE_SOURCES})
# The bridge's header shows the engine alone; what it calls in the services is its own business.
# The native panel's triggers (services/) call the bridge back, a cycle CMake links both ways.
target_link_libraries(fruitspin_bridge PUBLIC fruitspin_engine PRIVATE fruitspin_services)
target_link_libraries(fruitspin_services PUBLIC fruitspin_engine fruitspin_bridge)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS play/*.cpp screens/*.cpp progression/*.cpp)
add_library(fruitspin_game STATIC ${GAME_SOURCES})
target_link_libraries(fruitspin_game PUBLIC fruitspin_engine fruitspin_bridge)

# Static libraries resolve their symbols only in the program's final link, where the services are
# present, so a game source calling into them would link. This step reads what the game library
# needs from outside and fails the build when the services (not the bridge) define any of it.
if(NOT EMSCRIPTEN AND CMAKE_NM)
  set(GAME_LINKS_STAMP ${CMAKE_BINARY_DIR}/fruitspin_game_links.stamp)
  add_custom_command(OUTPUT ${GAME_LINKS_STAMP}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DGAME=$<TARGET_FILE:fruitspin_game>
            -DSERVICES=$<TARGET_FILE:fruitspin_services> -DSTAMP=${GAME_LINKS_STAMP}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_game_links.cmake
    DEPENDS fruitspin_game fruitspin_services ${CMAKE_SOURCE_DIR}/cmake/check_game_links.cmake
    COMMENT "Checking that the game calls the services only through the bridge")
  add_custom_target(fruitspin_game_links ALL DEPENDS ${GAME_LINKS_STAMP})
endif()

file(GLOB_RECURSE SCENES_SOURCES CONFIGURE_DEPENDS scenes/*.cpp)
add_library(fruitspin_scenes STATIC ${SCENES_SOURCES})
target_link_libraries(fruitspin_scenes PUBLIC fruitspin_game fruitspin_services)

# The program's library: everything of app/ but the two main()s (the desktop's and the page's).
file(GLOB_RECURSE APP_LIB_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_LIB_SOURCES EXCLUDE REGEX ".*/app/(web_)?main\\.cpp$")
add_library(fruitspin_app STATIC ${APP_LIB_SOURCES})
target_link_libraries(fruitspin_app PUBLIC fruitspin_scenes ${FRUITSPIN_APP_LIBRARIES})
if(TARGET fruitspin_game_links)
  add_dependencies(fruitspin_app fruitspin_game_links)
endif()
