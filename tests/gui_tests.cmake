# QtTest tests of the windows, run offscreen; each test makes its own temporary program folder.
find_package(Qt6 REQUIRED COMPONENTS Test)

function(bw_gui_test name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gui/support)
  target_link_libraries(${name} PRIVATE bwgui Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Asia/Tokyo"
    TIMEOUT 120)
endfunction()

bw_gui_test(spin_edit_test gui/spin_edit_test.cpp)
bw_gui_test(main_window_test gui/main_window_test.cpp)
bw_gui_test(project_guard_window_test gui/project_guard_window_test.cpp)
bw_gui_test(preview_page_test gui/preview_page_test.cpp)
bw_gui_test(readme_view_test gui/readme_view_test.cpp)
bw_gui_test(file_dialog_test gui/file_dialog_test.cpp)
# A screen reader's arrival is Qt's platform accessibility switched on (qt6-base-private-dev).
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(readme_view_test PRIVATE Qt6::GuiPrivate)
bw_gui_test(readme_check_test gui/readme_check_test.cpp)
bw_gui_test(readme_output_test gui/readme_output_test.cpp)
# The window's README.md is compared with the command-line composer's.
target_compile_definitions(readme_output_test PRIVATE BW_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                                                      BW_CLI="$<TARGET_FILE:brindlewocket-cli>")
add_dependencies(readme_output_test brindlewocket-cli)
bw_gui_test(input_guard_test gui/input_guard_test.cpp)

bw_gui_test(order_list_test gui/order_list_test.cpp)
bw_gui_test(basic_page_test gui/basic_page_test.cpp)
bw_gui_test(version_input_test gui/version_input_test.cpp)
bw_gui_test(base_option_test gui/base_option_test.cpp)
bw_gui_test(about_box_test gui/about_box_test.cpp)
bw_gui_test(test_new_project gui/test_new_project.cpp)
bw_gui_test(command_line_file_test gui/command_line_file_test.cpp)
bw_gui_test(long_text_page_test gui/long_text_page_test.cpp)
target_compile_definitions(long_text_page_test PRIVATE BW_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
bw_gui_test(keyboard_test gui/keyboard_test.cpp)

# Not tests: programs that take pictures of the windows for docs/screenshots/
# (scripts/screenshots.sh runs them all under a virtual X server). They are built with the
# tests, so that a change that breaks them shows at once.
function(bw_screenshot_program name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gui/support)
  target_link_libraries(${name} PRIVATE bwgui Qt6::Test)
endfunction()
bw_screenshot_program(main_screenshots gui/main_screenshots.cpp)
bw_screenshot_program(basic_screenshots gui/basic_screenshots.cpp)
bw_screenshot_program(long_text_screenshots gui/long_text_screenshots.cpp)
bw_screenshot_program(wizard_screenshots gui/wizard_screenshots.cpp)

# The install step: the sample project, never over the user's files.
add_test(NAME install_puts_the_sample_project_only_where_none_is
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
          -P ${CMAKE_CURRENT_SOURCE_DIR}/install_sample.cmake)

# The Debian package of this build: made with cpack, checked with lintian, unpacked and run as
# an installed program with scratch user folders. Skipped without dpkg-deb or lintian; the
# sanitizer run leaves it out (label package).
add_test(NAME debian_package_installs_and_runs
  COMMAND ${PROJECT_SOURCE_DIR}/tests/package_check.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(debian_package_installs_and_runs PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300)

# An upgrade of a portable copy: a second install replaces the shipped templates and layouts
# the author left alone and keeps (and names) the one edited in between.
add_test(NAME install_keeps_edited_templates
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/upgrade-check
          -DDATA=${PROJECT_SOURCE_DIR}/data -P ${CMAKE_CURRENT_SOURCE_DIR}/install_upgrade.cmake)

# What only a real display shows: the window icon, menus closed with Esc, then shortcuts (a
# disabled entry's doing nothing); the output dialog's accelerator; a drag that scrolls a list;
# the preview's text on the X clipboard; two copies of the program on one project; SIGTERM with
# unsaved edits, a restart and the recovery; the preview read through the accessibility bus.
# Skipped when xvfb-run, openbox or xdotool is missing. Each step waits for what it needs, so a
# loaded machine makes it slower, not failing: hence the long timeout.
add_test(NAME real_display_check
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/real-display-check.sh $<TARGET_FILE:brindlewocket>)
set_tests_properties(real_display_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
if(BW_SANITIZE)
  # The X keyboard library hands strndup a buffer without a terminating NUL, which the strict
  # string checks of the sanitizer run report; that library is not ours.
  set_tests_properties(real_display_check PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=0")
endif()
