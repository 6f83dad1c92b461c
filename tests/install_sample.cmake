# cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P install_sample.cmake
# The install puts the sample project into project/ when none of its name is there, and never
# writes over a project of that name the user has.
file(REMOVE_RECURSE "${PREFIX}")
function(install_into)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
  endif()
endfunction()

install_into()
set(bwk "${PREFIX}/project/Brindlewocket.bwk")
if(NOT EXISTS "${bwk}" OR NOT EXISTS "${PREFIX}/project/Brindlewocket/Brindlewocket.ini")
  message(FATAL_ERROR "the sample project was not installed")
endif()

# The user's own edits survive a second install, and so does a project folder without its file.
file(WRITE "${PREFIX}/project/Brindlewocket/Brindlewocket.ini" "mine")
install_into()
file(READ "${PREFIX}/project/Brindlewocket/Brindlewocket.ini" ini)
if(NOT ini STREQUAL "mine")
  message(FATAL_ERROR "an install wrote over the user's project")
endif()
file(REMOVE "${bwk}")
install_into()
if(EXISTS "${bwk}")
  message(FATAL_ERROR "an install added the sample beside the user's project folder")
endif()
file(REMOVE_RECURSE "${PREFIX}")
