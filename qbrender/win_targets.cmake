# qbrender, the comic renderer for the command line: a console program that stands beside
# quibbet.exe in the program folder and draws with the same library.
file(GLOB QB_RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER QB_RENDER_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
add_executable(qbrender ${QB_RENDER_SOURCES})
target_include_directories(qbrender PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbrender qbwin)
target_link_options(qbrender PRIVATE -municode -mconsole)
list(APPEND QB_TOP_PROGRAMS qbrender)
