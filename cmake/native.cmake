# Native Linux build: the pure core, its unit tests, fuzzers, benchmarks and tools.
option(QB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
option(QB_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(QB_FUZZ)
    # Coverage for the whole core, not only the fuzz targets' own files.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(QB_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

add_library(qbcore STATIC ${QB_PURE} ${QB_POSIX})
if(QB_SANITIZE)
    # stb's JPEG writer shifts negative coefficients left, which C++20 defines and every
    # compiler does as expected; the sanitizer would stop every native JPEG encode.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/lib/images/codec.cpp PROPERTIES COMPILE_OPTIONS
        -fno-sanitize=shift-base)
endif()
target_include_directories(qbcore PUBLIC ${PROJECT_SOURCE_DIR}/main ${PROJECT_SOURCE_DIR}/lib)
target_include_directories(qbcore SYSTEM PUBLIC /usr/include/stb)
target_link_libraries(qbcore PUBLIC z)

# Generators of the program's own pictures and sounds: shared by their command-line
# tools and by the unit tests that check what they produce. Optimised even in debug
# trees, because the backgrounds are rendered at full size on every build.
file(GLOB QB_GEN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen/*.cpp)
add_library(qbgen STATIC ${QB_GEN_SOURCES})
target_include_directories(qbgen PUBLIC ${PROJECT_SOURCE_DIR}/tools/gen)
target_include_directories(qbgen SYSTEM PRIVATE /usr/include/stb)
target_compile_options(qbgen PRIVATE -O2)

# The sample ghost's SHIORI module: its pure core (dictionary, requests) is tested here;
# the DLL around it is built by the Windows trees (sample/win_targets.cmake).
file(GLOB QB_SAMPLE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sample/*.cpp)
list(FILTER QB_SAMPLE_SOURCES EXCLUDE REGEX "_win\\.cpp$")
add_library(samplecore STATIC ${QB_SAMPLE_SOURCES})
target_include_directories(samplecore PUBLIC ${PROJECT_SOURCE_DIR}/sample)

# The pure parts of the command-line renderer (options, file names, script text, strip);
# its program is built by the Windows trees (qbrender/win_targets.cmake).
file(GLOB QB_RENDER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/qbrender/*.cpp)
list(FILTER QB_RENDER_SOURCES EXCLUDE REGEX "_win\\.cpp$")
add_library(qbrendercore STATIC ${QB_RENDER_SOURCES})
target_include_directories(qbrendercore PUBLIC ${PROJECT_SOURCE_DIR}/qbrender)
target_link_libraries(qbrendercore PUBLIC qbcore)

find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB QB_UNIT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${QB_UNIT_TESTS})
target_link_libraries(unit_tests qbcore qbgen samplecore qbrendercore GTest::gtest_main)
target_compile_definitions(unit_tests PRIVATE QB_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    QB_SAMPLE="${PROJECT_SOURCE_DIR}/sample")
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)

# Fuzz targets: with QB_FUZZ they link libFuzzer; otherwise each is built as a small
# program that feeds it every saved input once, so an ordinary test run covers them.
file(GLOB QB_FUZZERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src IN LISTS QB_FUZZERS)
    get_filename_component(name ${src} NAME_WE)
    if(QB_FUZZ)
        add_executable(${name} ${src})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(${name} ${src} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
        set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
        add_test(NAME ${name}_replay COMMAND ${name} ${corpus})
    endif()
    target_link_libraries(${name} qbcore samplecore)
endforeach()

find_package(benchmark QUIET)
if(benchmark_FOUND)
    file(GLOB QB_BENCHES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bench/*_bench.cpp)
    foreach(src IN LISTS QB_BENCHES)
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_link_libraries(${name} qbcore benchmark::benchmark_main)
    endforeach()
endif()

# Native command-line tools (e.g. qblayout) live in tools/native/<name>.cpp.
file(GLOB QB_NATIVE_TOOLS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/native/*.cpp)
foreach(src IN LISTS QB_NATIVE_TOOLS)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} qbcore qbgen)
endforeach()

# The XDND drop client the Windows end-to-end tests start to drop files on the program's
# window. It talks only to the X server, so it is built plainly, without the sanitizers
# (whose leak report at exit would count Xlib's own caches against it).
find_package(X11)
if(X11_FOUND)
    add_executable(xdnd_drop ${PROJECT_SOURCE_DIR}/tools/xdnd/xdnd_drop.cpp)
    target_link_libraries(xdnd_drop X11::X11)
    if(QB_SANITIZE OR QB_FUZZ)
        target_compile_options(xdnd_drop PRIVATE -fno-sanitize=all)
        target_link_options(xdnd_drop PRIVATE -fno-sanitize=all)
    endif()
endif()

# The pictures and sounds of qbdata, staged for the Windows trees' program folder
# (their QB_STAGE_DIR points here).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/stage/qbdata.stamp
    COMMAND gen_qbdata ${CMAKE_BINARY_DIR}/stage/qbdata
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/stage/qbdata.stamp
    DEPENDS gen_qbdata
    COMMENT "Rendering qbdata backgrounds and sounds")
add_custom_target(qbdata ALL DEPENDS ${CMAKE_BINARY_DIR}/stage/qbdata.stamp)
