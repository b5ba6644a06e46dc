# Windows benchmark programs: plain timing loops run under Wine (the x86_64 build is the one
# whose speed counts). Not a test: run them by hand, e.g.
#   tools/wine_harness.sh build/win64 wine build/win64/shell_bench_win.exe
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    add_executable(shell_bench_win ${CMAKE_CURRENT_LIST_DIR}/shell_bench_win.cpp)
    target_include_directories(shell_bench_win PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(shell_bench_win qbwin)
    target_link_options(shell_bench_win PRIVATE -mconsole)
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    add_executable(sstp_bench_win ${CMAKE_CURRENT_LIST_DIR}/sstp_bench_win.cpp)
    target_link_libraries(sstp_bench_win ws2_32 psapi)
    target_link_options(sstp_bench_win PRIVATE -mconsole -municode)
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    add_executable(page_bench_win ${CMAKE_CURRENT_LIST_DIR}/page_bench_win.cpp ${PROJECT_SOURCE_DIR}/main/resources/quibbet.rc)
    target_include_directories(page_bench_win PRIVATE ${PROJECT_SOURCE_DIR}/tests/wine)
    target_link_libraries(page_bench_win qbwin)
    target_compile_definitions(page_bench_win PRIVATE QB_FIXTURES="Z:${PROJECT_SOURCE_DIR}/tests/fixtures"
        QB_TEST_SHIORI_DIR="Z:${CMAKE_BINARY_DIR}")
    target_link_options(page_bench_win PRIVATE -mconsole)
endif()
