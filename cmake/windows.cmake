# What the Windows build adds: resources, static 32-bit executables, and Wine to
# run the tests on the build machine.
enable_language(RC)

# Doubles round as on the 64-bit Linux build: the x87 unit's 80-bit
# intermediates gave other last bits (a centred copy off by 1e-15).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-msse2;-mfpmath=sse>")

# Everything the programs need is inside each .exe: only system DLLs are imported.
add_link_options(-static -static-libgcc -static-libstdc++)
# No link time in the PE header: the same sources give the same .exe bytes.
add_link_options(-Wl,--no-insert-timestamp)

# ctest runs the Windows test executables through Wine, in a prefix of this
# build's own, without a display (a message box returns at once instead of
# waiting for a click). A crash ends the program instead of opening the
# debugger, and the ANSI code page is Japanese (CP932), the one the documents'
# font expects. A build without tests (scripts/package-win) needs no Wine.
if(SUITE_TESTS AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(WINE_PROGRAM wine REQUIRED)
  set(SUITE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env -u DISPLAY WINEPREFIX=${SUITE_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d LC_ALL=ja_JP.UTF-8
      ${WINE_PROGRAM})
endif()

# What each program's version resource says it does (Explorer's "Description").
set(SUITE_DESCRIPTION_folio "Photographs to colour-managed PDF pages")
set(SUITE_DESCRIPTION_sepia "Photographs to sepia-toned PDF pages in a vignette")
set(SUITE_DESCRIPTION_combine "Folders of photographs to PDF documents, and back")
set(SUITE_DESCRIPTION_veil "Any file hidden in a PDF document, and given back")
set(SUITE_DESCRIPTION_dozen "Photographs to sheets of twelve passport copies")
set(SUITE_DESCRIPTION_index "Folders of photographs to PDF contact sheets")
set(SUITE_DESCRIPTION_circle "Small data files to PDF pie charts")

# Each program: a GUI-subsystem executable (no console window opens) with its
# STRINGTABLE, its icon (data/icons/, drawn by data/make_icons.cpp), the
# manifest (cmake/windows.manifest) and a version resource compiled in.
function(suite_windows_program program)
  set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  set(PROGRAM ${program})
  set(PROGRAM_ICON ${CMAKE_SOURCE_DIR}/data/icons/${program}.ico)
  set(PROGRAM_MANIFEST ${CMAKE_SOURCE_DIR}/cmake/windows.manifest)
  set(PROGRAM_DESCRIPTION ${SUITE_DESCRIPTION_${program}})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/program.rc.in ${CMAKE_BINARY_DIR}/resources/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_SOURCE_DIR}/${program}/strings.rc
                 ${CMAKE_BINARY_DIR}/resources/${program}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/resources/${program}.rc TARGET_DIRECTORY ${program}
    PROPERTIES OBJECT_DEPENDS "${PROGRAM_ICON};${PROGRAM_MANIFEST}")
  # windres writes no list of the files it read: each resource is made again
  # when the icon, the manifest or a header of its strings changes (set where
  # the target is).
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${program}/strings.rc TARGET_DIRECTORY ${program}
    PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/${program}/strings.h;${CMAKE_SOURCE_DIR}/platform/reasons.h;${CMAKE_SOURCE_DIR}/platform/string_list.h")
endfunction()
