# The translations: po/<code>.po compiled by msgfmt (with its --check of formats and header) into
# <build>/locale/<code>.mo, which the game reads beside its assets (installed to
# share/fruitspin/locale, packed into the web site as /assets/locale).
find_program(FRUITSPIN_MSGFMT msgfmt REQUIRED)
file(GLOB FRUITSPIN_CATALOGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(FRUITSPIN_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(FRUITSPIN_MO_FILES "")
foreach(po ${FRUITSPIN_CATALOGS})
  get_filename_component(code ${po} NAME_WE)
  set(mo ${FRUITSPIN_LOCALE_DIR}/${code}.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FRUITSPIN_LOCALE_DIR}
    COMMAND ${FRUITSPIN_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po} COMMENT "Compiling the ${code} catalog" VERBATIM)
  list(APPEND FRUITSPIN_MO_FILES ${mo})
endforeach()
add_custom_target(fruitspin_locale ALL DEPENDS ${FRUITSPIN_MO_FILES})
