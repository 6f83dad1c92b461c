# The tests of the Windows cross build. GoogleTest is built from the sources Debian ships;
# every test program is one ctest test (each Wine start costs a fraction of a second), run
# through CMAKE_CROSSCOMPILING_EMULATOR.
set(BW_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${BW_GTEST_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(bwcore_tests
  core/codec_test.cpp
  core/cp932_test.cpp
  core/composer_test.cpp
  core/line_breaking_test.cpp
  core/readme_check_test.cpp
  core/editing_test.cpp
  core/import_corpus_test.cpp
  core/user_layouts_test.cpp
  core/remembered_input_test.cpp
  core/scan_test.cpp
  core/outcome_test.cpp
  core/word_runs_test.cpp
  core/windows_files_test.cpp
)
target_link_libraries(bwcore_tests PRIVATE bwcore gtest gtest_main)
target_compile_definitions(bwcore_tests PRIVATE BW_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                                                BW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
# Left out here: RememberedInput.AFailedWrite... makes a folder link, which Wine cannot; Files.ListIgnoring...
# makes names that differ in case only, one file on Windows; UserLayoutListing.Ordinary... lists
# a Japanese name through std::filesystem, whose narrow names are not UTF-8 with MinGW;
# UserLayoutTest.HugeLayouts... makes a sparse file of gigabytes, which MinGW's resize_file
# refuses; Files.NamesSortAsShown... puts CP932 bytes into names on disk, which Windows
# keeps in UTF-16 only.
set(BW_WINDOWS_LEFT_OUT
    RememberedInput.AFailedWriteSaysSoAndChangesNothing:Files.ListIgnoringCaseAndAtomicWrite:Files.NamesSortAsShownWhateverTheirEncodingOnDisk:UserLayoutListing.OrdinaryFilesSortedIgnoringCaseAsCp932Names:UserLayoutTest.HugeLayoutsAndRunawayExpansionEndTheRefresh)
add_test(NAME bwcore_tests COMMAND bwcore_tests --gtest_filter=-${BW_WINDOWS_LEFT_OUT})
# A hang under Wine (one was seen while device names were still opened) fails the run in
# minutes instead of holding CI.
set_tests_properties(bwcore_tests PROPERTIES TIMEOUT 300)

# The shipped ReadMe.txt and README.md from the Windows command line, byte for byte.
foreach(format text markdown)
  if(format STREQUAL "markdown")
    set(out README.composed.md)
  else()
    set(out ReadMe.composed.txt)
  endif()
  add_test(NAME shipped_${format}_from_windows_cli
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:brindlewocket-cli> -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
            -DDATA=${PROJECT_SOURCE_DIR}/data -DFORMAT=${format} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/${out}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/compare_readme.cmake)
endforeach()
