# The sample ghost: its SHIORI module (a DLL with the plain export names load, unload and
# request, also on i686, hence the .def file), its talk, its two shells rendered from SVG,
# staged for the program folder; and the same ghost packed as an installable .nar.
add_library(kotoha SHARED
    ${CMAKE_CURRENT_LIST_DIR}/module_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shiori.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dictionary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kotoha.def)
set_target_properties(kotoha PROPERTIES PREFIX "" OUTPUT_NAME kotoha)
# Shipped inside the ghost (and its .nar): no symbols.
target_link_options(kotoha PRIVATE -s)

# The ghost folder and qbstatus.txt go to the stage folder, from where the program folder
# takes them; the .nar stays beside them.
find_program(QB_RSVG rsvg-convert REQUIRED)
find_program(QB_MAGICK convert REQUIRED)
file(GLOB_RECURSE QB_SAMPLE_INPUTS CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/ghost/* ${CMAKE_CURRENT_LIST_DIR}/shell/*)
set(QB_SAMPLE_STAMP ${CMAKE_BINARY_DIR}/stage/sample_ghost.stamp)
add_custom_command(OUTPUT ${QB_SAMPLE_STAMP}
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_LIST_DIR} -DOUT=${CMAKE_BINARY_DIR}/stage
            -DWORK=${CMAKE_BINARY_DIR}/sample_work -DDLL=$<TARGET_FILE:kotoha> -DRSVG=${QB_RSVG}
            -DMAGICK=${QB_MAGICK} -P ${CMAKE_CURRENT_LIST_DIR}/stage_ghost.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${QB_SAMPLE_STAMP}
    DEPENDS kotoha ${QB_SAMPLE_INPUTS} ${CMAKE_CURRENT_LIST_DIR}/stage_ghost.cmake
    COMMENT "Rendering and staging the sample ghost"
    VERBATIM)
add_custom_target(sample_ghost ALL DEPENDS ${QB_SAMPLE_STAMP})
# The program folder target is defined after this file is included.
cmake_language(DEFER CALL add_dependencies program_folder sample_ghost)
