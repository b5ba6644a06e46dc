# Windows build (mingw-w64): every program, and the tests that run under Wine.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 STBI_WINDOWS_UTF8 STBIW_WINDOWS_UTF8)
add_link_options(-static -static-libgcc -static-libstdc++)

# The pure core calls a few thin Windows layers (file opening, error boxes, sounds), so
# on Windows both halves live in one library. The entry point stays out of it so the
# Windows tests can link everything else.
set(QB_ENTRY ${PROJECT_SOURCE_DIR}/main/frame/entry_win.cpp)
list(REMOVE_ITEM QB_WIN ${QB_ENTRY})
add_library(qbcore STATIC ${QB_PURE} ${QB_WIN})
target_include_directories(qbcore PUBLIC ${PROJECT_SOURCE_DIR}/main ${PROJECT_SOURCE_DIR}/lib)
target_include_directories(qbcore SYSTEM PUBLIC /usr/include/stb)
target_link_libraries(qbcore PUBLIC z gdi32 user32 shell32 winmm comdlg32 ole32 ws2_32)
add_library(qbwin ALIAS qbcore)

add_executable(quibbet WIN32 ${QB_ENTRY} ${PROJECT_SOURCE_DIR}/main/resources/quibbet.rc)
target_link_libraries(quibbet qbwin)
target_link_options(quibbet PRIVATE -municode)

# Small programs beside the main one: each folder with a main_win.cpp (and optional .rc).
set(QB_SMALL_PROGRAMS "")
foreach(dir hushzip quibbetmsg boxes/script boxes/input boxes/communicate)
    set(src ${PROJECT_SOURCE_DIR}/${dir}/main_win.cpp)
    if(EXISTS ${src})
        get_filename_component(name ${dir} NAME)
        file(GLOB rc ${PROJECT_SOURCE_DIR}/${dir}/*.rc)
        file(GLOB extra ${PROJECT_SOURCE_DIR}/${dir}/*_win.cpp)
        add_executable(${name} WIN32 ${extra} ${rc})
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/boxes)
        target_link_libraries(${name} user32 gdi32 shell32)
        target_link_options(${name} PRIVATE -municode)
        list(APPEND QB_SMALL_PROGRAMS ${name})
    endif()
endforeach()

# Other Windows targets (sample ghost module, test SHIORI module, ...) add themselves in a
# win_targets.cmake of their folder.
file(GLOB QB_EXTRA_CMAKE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/win_targets.cmake ${PROJECT_SOURCE_DIR}/tests/*/win_targets.cmake)
foreach(f IN LISTS QB_EXTRA_CMAKE)
    include(${f})
endforeach()

# The ready program folder a user copies and runs. The pictures and sounds of qbdata are
# rendered by the native tree's generator (target qbdata) into its stage folder.
set(QB_STAGE_DIR ${PROJECT_SOURCE_DIR}/build/native/stage CACHE PATH "Stage folder of the native build (holds qbdata)")
set(QB_PROGRAM_DIR ${CMAKE_BINARY_DIR}/quibbet)
set(QB_PROGRAM_FILES $<TARGET_FILE:quibbet>)
# Small programs go to qbsys; programs a win_targets.cmake adds to QB_TOP_PROGRAMS stand
# beside quibbet.exe.
foreach(t IN LISTS QB_SMALL_PROGRAMS QB_TOP_PROGRAMS)
    list(APPEND QB_PROGRAM_FILES $<TARGET_FILE:${t}>)
endforeach()
string(REPLACE ";" "|" QB_PROGRAM_FILES "${QB_PROGRAM_FILES}")
set(QB_TOP_NAMES quibbet ${QB_TOP_PROGRAMS})
string(REPLACE ";" "|" QB_TOP_NAMES "${QB_TOP_NAMES}")
add_custom_target(program_folder ALL
    COMMAND ${CMAKE_COMMAND} -DOUT=${QB_PROGRAM_DIR} -DSRC=${PROJECT_SOURCE_DIR} -DBIN=${CMAKE_BINARY_DIR} -DSTAGE=${QB_STAGE_DIR}
            -DPROGRAMS=${QB_PROGRAM_FILES} -DTOP_PROGRAMS=${QB_TOP_NAMES} -P ${PROJECT_SOURCE_DIR}/cmake/assemble.cmake
    DEPENDS quibbet ${QB_SMALL_PROGRAMS} ${QB_TOP_PROGRAMS}
    VERBATIM)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64" AND BUILD_TESTING)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    include(GoogleTest)
    file(GLOB QB_WINE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/wine/*.cpp)
    # The program's own resources too, so the in-process tests can paint with its bitmaps.
    add_executable(wine_tests ${QB_WINE_TESTS} ${PROJECT_SOURCE_DIR}/main/resources/quibbet.rc)
    target_include_directories(wine_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine)
    target_link_libraries(wine_tests qbwin gtest gtest_main)
    target_link_options(wine_tests PRIVATE -mconsole)
    add_dependencies(wine_tests program_folder)
    # Started by tools/wine_harness.sh: keeps Wine's desktop open between the tests.
    add_executable(desktop_keeper WIN32 ${PROJECT_SOURCE_DIR}/tools/win/desktop_keeper.cpp)
    target_link_options(desktop_keeper PRIVATE -municode)
    add_dependencies(wine_tests desktop_keeper)
    if(TARGET test_shiori)
        add_dependencies(wine_tests test_shiori test_shiori_noload test_shiori_norequest)
        target_compile_definitions(wine_tests PRIVATE QB_TEST_SHIORI_DIR="Z:${CMAKE_BINARY_DIR}")
    endif()
    # Unix paths seen through Wine's Z: drive; the tests turn the slashes round.
    target_compile_definitions(wine_tests PRIVATE QB_PROGRAM_DIR="Z:${QB_PROGRAM_DIR}" QB_FIXTURES="Z:${PROJECT_SOURCE_DIR}/tests/fixtures")
    # Files are dropped on the program's window by the native tree's XDND client (a Linux
    # program, started through Wine), beside the stage folder; the sample ghost's archive
    # is the one this tree packed.
    get_filename_component(QB_NATIVE_DIR ${QB_STAGE_DIR} DIRECTORY)
    target_compile_definitions(wine_tests PRIVATE QB_XDND_DROP="Z:${QB_NATIVE_DIR}/xdnd_drop"
        QB_SAMPLE_NAR="Z:${CMAKE_BINARY_DIR}/stage/kotoha.nar")
    gtest_discover_tests(wine_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
    # The same locale-independent cases again on a non-Japanese system.
    add_test(NAME wine_tests_C_locale COMMAND wine_tests --gtest_filter=*AnyLocale*)
    set_tests_properties(wine_tests_C_locale PROPERTIES TIMEOUT 120 ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8")
endif()
