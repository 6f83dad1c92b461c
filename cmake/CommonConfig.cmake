# Warnings and flags shared by every target of the project.
add_library(bw_common_flags INTERFACE)
target_compile_options(bw_common_flags INTERFACE -Wall -Wextra -pedantic -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor
  -Wcast-qual -Wcast-align -Wshadow)
# CI builds the normal suite with BW_WERROR=ON (scripts/build-and-test.sh), so a new warning
# fails the run instead of scrolling by.
if(BW_WERROR)
  target_compile_options(bw_common_flags INTERFACE -Werror)
endif()
# Bounds checks of the standard library wherever the tests run: debug builds, the sanitizer
# and fuzz builds (ASan cannot see a read past a string_view that stays inside its buffer),
# and builds configured with BW_ASSERTIONS (scripts/build-and-test.sh).
target_compile_definitions(bw_common_flags INTERFACE
  $<$<OR:$<CONFIG:Debug>,$<BOOL:${BW_ASSERTIONS}>,$<BOOL:${BW_SANITIZE}>,$<BOOL:${BW_FUZZ}>>:_GLIBCXX_ASSERTIONS>)
if(BW_SANITIZE)
  target_compile_options(bw_common_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(bw_common_flags INTERFACE -fsanitize=address,undefined)
endif()

# `cmake --build build --target format` keeps the tree formatted.
find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT)
  file(GLOB_RECURSE BW_FORMAT_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
    ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
    ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  add_custom_target(format COMMAND ${CLANG_FORMAT} -i ${BW_FORMAT_SOURCES})
endif()

# Fuzzing: instrument every library for coverage; the fuzz targets add the fuzzer's main.
if(BW_FUZZ)
  target_compile_options(bw_common_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(bw_common_flags INTERFACE -fsanitize=address,undefined)
endif()
