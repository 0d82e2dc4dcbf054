# The Linux programs' message catalogs: po/LANGUAGE.po, each made into the
# text domain orvane-pdf's catalog in build/bin/locale/LANGUAGE/LC_MESSAGES/,
# where the programs look beside themselves (platform/messages_posix.cpp).
# A translator adds a language by adding its .po file; nothing else changes.
# msgfmt: SUITE_MSGFMT, found by cmake/requirements.cmake.
set(SUITE_TEXT_DOMAIN orvane-pdf)
file(GLOB SUITE_TRANSLATIONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(SUITE_LANGUAGES "")
set(SUITE_CATALOGS "")
foreach(translation ${SUITE_TRANSLATIONS})
  get_filename_component(language ${translation} NAME_WE)
  set(folder ${CMAKE_BINARY_DIR}/bin/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/${SUITE_TEXT_DOMAIN}.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${SUITE_MSGFMT} --check -o ${folder}/${SUITE_TEXT_DOMAIN}.mo ${translation}
    DEPENDS ${translation} VERBATIM)
  list(APPEND SUITE_LANGUAGES ${language})
  list(APPEND SUITE_CATALOGS ${folder}/${SUITE_TEXT_DOMAIN}.mo)
endforeach()
add_custom_target(suite_catalogs ALL DEPENDS ${SUITE_CATALOGS})
