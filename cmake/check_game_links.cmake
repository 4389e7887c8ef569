# cmake -DNM=nm -DGAME=libgame.a -DSERVICES=libservices.a -DSTAMP=file -P check_game_links.cmake
# Fails when the game library needs a symbol that the services library defines outright: game
# code must reach the services through the bridge (its own library). Weak definitions (inline
# functions and templates, which every library may hold a copy of) do not count.
cmake_policy(VERSION 3.25)
foreach(var NM GAME SERVICES STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_game_links.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${NM} -g -P --defined-only ${SERVICES} OUTPUT_VARIABLE defined RESULT_VARIABLE rc_defined)
execute_process(COMMAND ${NM} -g -P --undefined-only ${GAME} OUTPUT_VARIABLE needed RESULT_VARIABLE rc_needed)
if(NOT rc_defined EQUAL 0 OR NOT rc_needed EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${SERVICES} or ${GAME}")
endif()

# names_of(OUT TEXT TYPES): the symbol names of nm -P lines ("name type [value size]") whose type
# matches the pattern TYPES.
function(names_of out text types)
  set(names "")
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ${types}")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Strong definitions are the upper-case types but W and V (weak).
names_of(strong "${defined}" "[A-UX-Z] ")
names_of(needed_names "${needed}" "U")
# needed and strongly defined = needed less (needed less defined)
set(elsewhere ${needed_names})
if(strong)
  list(REMOVE_ITEM elsewhere ${strong})
endif()
set(bad ${needed_names})
if(elsewhere)
  list(REMOVE_ITEM bad ${elsewhere})
endif()

if(bad)
  list(REMOVE_DUPLICATES bad)
  execute_process(COMMAND c++filt ${bad} OUTPUT_VARIABLE readable ERROR_QUIET)
  if(NOT readable)
    string(REPLACE ";" "\n" readable "${bad}")
  endif()
  message(FATAL_ERROR "The game calls into the services past the bridge (link the bridge, "
                      "not the services' internals):\n${readable}")
endif()
file(TOUCH ${STAMP})
