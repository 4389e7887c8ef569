# The layers above the engine, one target each, linked only along the arrows the layers allow
# (tools/check_layers.sh checks the includes): the services and the game stand on the engine, the
# game reaches the services through the bridge, the scenes assemble both, the program starts them.
# Shared by the desktop build (CMakeLists.txt) and the web build (platform/backend/web/web.cmake),
# which define fruitspin_engine and FRUITSPIN_APP_LIBRARIES first.
file(GLOB_RECURSE SERVICES_SOURCES CONFIGURE_DEPENDS services/*.cpp)
add_library(fruitspin_services STATIC ${SERVICES_SOURCES})
target_link_libraries(fruitspin_services PUBLIC fruitspin_engine)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS play/*.cpp screens/*.cpp progression/*.cpp)
add_library(fruitspin_game STATIC ${GAME_SOURCES})
target_link_libraries(fruitspin_game PUBLIC fruitspin_engine fruitspin_services)

file(GLOB_RECURSE SCENES_SOURCES CONFIGURE_DEPENDS scenes/*.cpp)
add_library(fruitspin_scenes STATIC ${SCENES_SOURCES})
target_link_libraries(fruitspin_scenes PUBLIC fruitspin_game fruitspin_services)

# The program's library: everything of app/ but the two main()s (the desktop's and the page's).
file(GLOB_RECURSE APP_LIB_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_LIB_SOURCES EXCLUDE REGEX ".*/app/(web_)?main\\.cpp$")
add_library(fruitspin_app STATIC ${APP_LIB_SOURCES})
target_link_libraries(fruitspin_app PUBLIC fruitspin_scenes ${FRUITSPIN_APP_LIBRARIES})
