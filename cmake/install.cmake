# Installing and packaging: the programs and their data folder together under
# <prefix>/lib/orvane-pdf/ (each program finds data/ beside its own executable,
# through the links in <prefix>/bin), the manual pages under <prefix>/share/man,
# and what a Linux desktop needs (see "The desktop" below).
# `cmake --install BUILD --prefix DIR` installs; scripts/package makes a Debian
# package with CPack.

set(SUITE_PACKAGE orvane-pdf)
set(SUITE_PROGRAM_DIR lib/${SUITE_PACKAGE})
set(SUITE_MAN_DIR share/man/man1)

set(SUITE_SHARE_DIR share/${SUITE_PACKAGE})
set(SUITE_DOC_DIR share/doc/${SUITE_PACKAGE})

install(TARGETS ${SUITE_PROGRAMS} RUNTIME DESTINATION ${SUITE_PROGRAM_DIR})
# Stripped (`cmake --install --strip`, and the package) as Debian strips: no
# symbols the programs do not need, and no compiler's notes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
    foreach(program ${SUITE_PROGRAMS})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SUITE_PROGRAM_DIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")
# The data files are the same on every architecture: they live under share/,
# and the programs find them through a link data/ beside them.
install(FILES ${SUITE_DATA} DESTINATION ${SUITE_SHARE_DIR}/data)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lib-links)
file(CREATE_LINK ../../${SUITE_SHARE_DIR}/data ${CMAKE_BINARY_DIR}/lib-links/data SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/lib-links/data DESTINATION ${SUITE_PROGRAM_DIR})

# The Linux programs' message catalogs under share/locale, where Debian keeps
# every package's, reached through a link locale/ beside the programs as the
# build's own are (cmake/messages.cmake).
if(NOT WIN32)
  foreach(language ${SUITE_LANGUAGES})
    install(FILES ${CMAKE_BINARY_DIR}/bin/locale/${language}/LC_MESSAGES/${SUITE_TEXT_DOMAIN}.mo
            DESTINATION share/locale/${language}/LC_MESSAGES)
  endforeach()
  file(CREATE_LINK ../../share/locale ${CMAKE_BINARY_DIR}/lib-links/locale SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/lib-links/locale DESTINATION ${SUITE_PROGRAM_DIR})
endif()

# What Debian wants of every package: its copyright and changelog, the manual
# pages compressed (gzip -n: no name or date inside, so that the same sources
# give the same bytes).
find_program(SUITE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                   COMMAND ${SUITE_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
set(SUITE_COMPRESSED_DOCS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${SUITE_DOC_DIR})

# The manual pages carry the project's version; the links in bin/ are relative,
# so that an installation can be moved (or unpacked by dpkg -x) as a whole.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin-links)
foreach(program ${SUITE_PROGRAMS})
  configure_file(${CMAKE_SOURCE_DIR}/${program}/${program}.1.in ${CMAKE_BINARY_DIR}/man/man1/${program}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/man1/${program}.1.gz
                     COMMAND ${SUITE_GZIP} -9n -c ${CMAKE_BINARY_DIR}/man/man1/${program}.1 > ${CMAKE_BINARY_DIR}/man/man1/${program}.1.gz
                     DEPENDS ${CMAKE_BINARY_DIR}/man/man1/${program}.1 VERBATIM)
  list(APPEND SUITE_COMPRESSED_DOCS ${CMAKE_BINARY_DIR}/man/man1/${program}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/man1/${program}.1.gz DESTINATION ${SUITE_MAN_DIR})
  file(CREATE_LINK ../${SUITE_PROGRAM_DIR}/${program} ${CMAKE_BINARY_DIR}/bin-links/${program} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/bin-links/${program} DESTINATION bin)
endforeach()
add_custom_target(suite_compressed_docs ALL DEPENDS ${SUITE_COMPRESSED_DOCS})

# The desktop: a menu entry per program and its icon in the hicolor theme
# (both from data/); and the Japanese font the documents name, MSUIGothic,
# resolved to IPAPGothic for fontconfig's readers (poppler, and viewers built
# on it) and for Ghostscript.
# The menu entries name no file type: a desktop with no opener configured for
# a type takes any entry that names it as the opener for a double-click, and
# a double-click must never take a PDF apart or chart a text file. The file
# managers that let a program join a file's own menu without becoming an
# opener get an action per program for what it takes: Dolphin's service menus
# (share/kio/servicemenus) and Nemo's actions (share/nemo/actions).
set(SUITE_TAKES_folio image/jpeg)
set(SUITE_TAKES_sepia image/jpeg)
set(SUITE_TAKES_dozen image/jpeg)
set(SUITE_TAKES_combine inode/directory,application/pdf)
set(SUITE_TAKES_index inode/directory)
set(SUITE_TAKES_veil application/octet-stream)  # every file's type falls back to it
set(SUITE_TAKES_circle text/plain)
set(SUITE_ACTION_folio "Folio: a PDF page of each photo")
set(SUITE_ACTION_sepia "Sepia: a sepia vignette of each photo")
set(SUITE_ACTION_dozen "Dozen: twelve copies of each photo on a sheet")
set(SUITE_ACTION_combine "Combine: a folder into a PDF, or a PDF back into photos")
set(SUITE_ACTION_index "Index: a contact sheet of the folder")
set(SUITE_ACTION_veil "Veil: hide the file in a PDF, or give it back")
set(SUITE_ACTION_circle "Circle: a pie chart of the data")
foreach(program ${SUITE_PROGRAMS})
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${program}.desktop DESTINATION share/applications
          RENAME ${SUITE_PACKAGE}-${program}.desktop)
  set(ACTION_PROGRAM ${program})
  set(ACTION_NAME "${SUITE_ACTION_${program}}")
  string(REPLACE "," ";" ACTION_MIME_TYPES "${SUITE_TAKES_${program}};")
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/servicemenu.desktop.in
                 ${CMAKE_BINARY_DIR}/desktop/kio/${SUITE_PACKAGE}-${program}.desktop @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/data/desktop/program.nemo_action.in
                 ${CMAKE_BINARY_DIR}/desktop/nemo/${SUITE_PACKAGE}-${program}.nemo_action @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/kio/${SUITE_PACKAGE}-${program}.desktop DESTINATION share/kio/servicemenus)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/nemo/${SUITE_PACKAGE}-${program}.nemo_action DESTINATION share/nemo/actions)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/hicolor DESTINATION share/icons)
set(SUITE_FONT_ALIAS 30-${SUITE_PACKAGE}-msuigothic.conf)
# Ghostscript's PDF interpreter looks for a CIDFont resource of the font's own
# name, CIDFont/MSUIGothic on its library path, before any map (whose entry for
# the Japanese collection, Adobe-Japan1, would give it Debian's Mincho): the
# font file itself, linked there. Its PostScript side reads the cidfmap.d entry
# below first, which names the same file.
set(SUITE_GS_FONT_FILE fonts/opentype/ipafont-gothic/ipagp.ttf)  # under share/
install(FILES ${CMAKE_SOURCE_DIR}/data/fonts/${SUITE_FONT_ALIAS} DESTINATION share/fontconfig/conf.avail)
# fontconfig reads conf.d, Debian's Ghostscript cidfmap.d, both in /etc: the
# prefix /usr keeps its configuration there, any other prefix in its own etc/.
# Decided when installing, since `cmake --install --prefix` and CPack choose
# the prefix then.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  if(prefix STREQUAL \"/usr\")
    set(etc /etc)
  else()
    set(etc \"\${prefix}/etc\")
  endif()
  file(INSTALL \"${CMAKE_SOURCE_DIR}/data/fonts/${SUITE_PACKAGE}.conf\" DESTINATION \"\${etc}/ghostscript/cidfmap.d\")
  # Debian links conf.d to conf.avail by absolute paths; the link is made in
  # place, since the path it holds is the prefix's, without DESTDIR.
  set(link \"\$ENV{DESTDIR}\${etc}/fonts/conf.d/${SUITE_FONT_ALIAS}\")
  message(STATUS \"Installing: \${link}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${etc}/fonts/conf.d\")
  file(CREATE_LINK \"\${prefix}/share/fontconfig/conf.avail/${SUITE_FONT_ALIAS}\" \"\${link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  # The font is the system's, in /usr: from the prefix /usr a relative link,
  # as Debian links within /usr; from any other prefix the full path.
  set(resource \"\$ENV{DESTDIR}\${prefix}/share/ghostscript/fonts/CIDFont/MSUIGothic\")
  if(prefix STREQUAL \"/usr\")
    set(font ../../../${SUITE_GS_FONT_FILE})
  else()
    set(font /usr/share/${SUITE_GS_FONT_FILE})
  endif()
  message(STATUS \"Installing: \${resource}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${prefix}/share/ghostscript/fonts/CIDFont\")
  file(CREATE_LINK \"\${font}\" \"\${resource}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${resource}\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Seven command-line programs that turn files into PDF 1.3 documents, and back")
set(CPACK_PACKAGE_DESCRIPTION
    "folio, sepia, dozen: photographs to colour-managed pages, sepia vignettes\nand sheets of twelve. combine and index: folders of photographs to documents\nand contact sheets. veil: any file hidden in a document; circle: pie charts\nfrom small data files.")
set(CPACK_PACKAGE_CONTACT "Orvane PDF suite developers <pdf-suite@orvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_STRIP_FILES ON)
# The same sources give the same package: every date in it is the one given
# by SOURCE_DATE_EPOCH (scripts/package sets the last commit's).
# The C and C++ runtimes the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# moreutils has a /usr/bin/combine of its own.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS moreutils)
# The font the documents' Japanese text is drawn in. The boxes a program shows
# from the desktop take the desktop's own dialog program (GNOME ships zenity,
# KDE kdialog): suggested, since zenity alone would bring a web engine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
# The cidfmap.d entry is a configuration file of ours; Ghostscript's map is
# made again when it comes and goes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/cmake/debian/conffiles ${CMAKE_SOURCE_DIR}/cmake/debian/postinst
    ${CMAKE_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
