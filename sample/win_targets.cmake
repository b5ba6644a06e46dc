# The sample ghost: its SHIORI module (a DLL with the plain export names load, unload and
# request, also on i686, hence the .def file), its talk, its two shells rendered from SVG,
# staged for the program folder; and the same ghost packed as an installable .nar.
add_library(kotoha SHARED
    ${CMAKE_CURRENT_LIST_DIR}/module_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shiori.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dictionary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kotoha.def)
set_target_properties(kotoha PROPERTIES PREFIX "" OUTPUT_NAME kotoha)
