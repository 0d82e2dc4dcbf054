# Installing and packaging: the programs and their data folder together under
# <prefix>/lib/orvane-pdf/ (each program finds data/ beside its own executable,
# through the links in <prefix>/bin), the manual pages under <prefix>/share/man.
# `cmake --install BUILD --prefix DIR` installs; scripts/package makes a Debian
# package with CPack.

set(SUITE_PACKAGE orvane-pdf)
set(SUITE_PROGRAM_DIR lib/${SUITE_PACKAGE})
set(SUITE_MAN_DIR share/man/man1)

install(TARGETS ${SUITE_PROGRAMS} RUNTIME DESTINATION ${SUITE_PROGRAM_DIR})
install(FILES ${SUITE_DATA} DESTINATION ${SUITE_PROGRAM_DIR}/data)

# The manual pages carry the project's version; the links in bin/ are relative,
# so that an installation can be moved (or unpacked by dpkg -x) as a whole.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin-links)
foreach(program ${SUITE_PROGRAMS})
  configure_file(${CMAKE_SOURCE_DIR}/${program}/${program}.1.in ${CMAKE_BINARY_DIR}/man/man1/${program}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/man1/${program}.1 DESTINATION ${SUITE_MAN_DIR})
  file(CREATE_LINK ../${SUITE_PROGRAM_DIR}/${program} ${CMAKE_BINARY_DIR}/bin-links/${program} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/bin-links/${program} DESTINATION bin)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Seven command-line programs that turn files into PDF 1.3 documents, and back")
set(CPACK_PACKAGE_DESCRIPTION
    "folio, sepia, dozen: photographs to colour-managed pages, sepia vignettes and sheets of twelve.\ncombine and index: folders of photographs to documents and contact sheets.\nveil: any file hidden in a document; circle: pie charts from small data files.")
set(CPACK_PACKAGE_CONTACT "Orvane PDF suite developers <pdf-suite@orvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_STRIP_FILES ON)
# The C and C++ runtimes the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# moreutils has a /usr/bin/combine of its own.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS moreutils)
include(CPack)
