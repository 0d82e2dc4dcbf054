# The browser build (emscripten): each program becomes one JavaScript file with
# its WebAssembly inside (build-web/bin/<program>.js), a factory `orvane_<program>`
# that the page's worker calls once per run; the data folder is inside it at
# /orvane/data/, beside the path the page gives as argument 0 (/orvane/<program>).
set(CMAKE_EXECUTABLE_SUFFIX ".js")
if(NOT SUITE_CP932_TABLE OR NOT EXISTS "${SUITE_CP932_TABLE}")
  message(FATAL_ERROR "SUITE_CP932_TABLE must name the generated cp932_table.inc (scripts/build-web makes it)")
endif()
set(SUITE_TESTS OFF CACHE BOOL "" FORCE)

# Running out of memory is a report like any other: std::bad_alloc must be caught.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(SUITE_WEB_DATA sRGB.icc sGray.icc sCMYK.icc sepia.icc mask.jpg)

# The page's worker needs: the Module factory, the file system with the user's
# files mounted (WORKERFS), callMain, and whenMainDone (web/program_post.js) for a
# program that waits for the page's question (Asyncify).
function(suite_web_program program)
  set(flags
    -sMODULARIZE=1 -sEXPORT_NAME=orvane_${program} -sSINGLE_FILE=1 -sINVOKE_RUN=0
    -sENVIRONMENT=worker,node -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=4GB -sFORCE_FILESYSTEM=1 -lworkerfs.js
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
    --post-js ${CMAKE_SOURCE_DIR}/web/program_post.js)
  foreach(data ${SUITE_WEB_DATA})
    # SHELL: keeps each pair whole (link options are otherwise taken one by one, repeats dropped).
    list(APPEND flags "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/${data}@/orvane/data/${data}")
  endforeach()
  target_link_options(${program} PRIVATE ${flags})
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/program_post.js)
endfunction()
