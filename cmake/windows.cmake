# What the Windows build adds: resources, static 32-bit executables, and Wine to
# run the tests on the build machine.
enable_language(RC)

# Doubles round as on the 64-bit Linux build: the x87 unit's 80-bit
# intermediates gave other last bits (a centred copy off by 1e-15).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-msse2;-mfpmath=sse>")

# Everything the programs need is inside each .exe: only system DLLs are imported.
add_link_options(-static -static-libgcc -static-libstdc++)

# ctest runs the Windows test executables through Wine, in a prefix of this
# build's own. A crash ends the program instead of opening the debugger, and the
# ANSI code page is Japanese (CP932), the one the documents' font expects.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(WINE_PROGRAM wine REQUIRED)
  set(SUITE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEPREFIX=${SUITE_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d LC_ALL=ja_JP.UTF-8
      ${WINE_PROGRAM})
endif()

# Each program: a GUI-subsystem executable (no console window opens) with its
# STRINGTABLE compiled in.
function(suite_windows_program program)
  set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  target_sources(${program} PRIVATE ${CMAKE_SOURCE_DIR}/${program}/strings.rc)
endfunction()
