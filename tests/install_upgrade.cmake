# cmake -DBUILD=<build folder> -DPREFIX=<scratch folder> -DDATA=<data/> -P install_upgrade.cmake
# Installing again into a portable copy replaces a shipped template or layout only when it is
# still what the last install wrote there; one the author edited stays and is named.
file(REMOVE_RECURSE "${PREFIX}")
function(install_into out)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
  endif()
  set(${out} "${said}" PARENT_SCOPE)
endfunction()
function(expect_file rel expected)
  file(READ "${PREFIX}/template/${rel}" have)
  if(NOT have STREQUAL expected)
    message(FATAL_ERROR "template/${rel} holds \"${have}\", not \"${expected}\"")
  endif()
endfunction()
set(manifest "${PREFIX}/template/.bwinstall-manifest")

install_into(said)
file(READ "${DATA}/template/UserLayout/Minimal.txt" shipped_minimal)
file(READ "${DATA}/template/UserLayout/Box.txt" shipped_box)
expect_file(UserLayout/Minimal.txt "${shipped_minimal}")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "the install keeps no manifest of what it wrote")
endif()

# The author edits Minimal.txt. Box.txt is what an older install wrote (so its manifest says),
# and the new one ships another Box.txt.
file(WRITE "${PREFIX}/template/UserLayout/Minimal.txt" "my own layout\n")
file(WRITE "${PREFIX}/template/UserLayout/Box.txt" "the old Box\n")
file(SHA256 "${PREFIX}/template/UserLayout/Box.txt" old_box)
file(SHA256 "${DATA}/template/UserLayout/Box.txt" new_box)
file(READ "${manifest}" entries)
string(REPLACE "${new_box} UserLayout/Box.txt" "${old_box} UserLayout/Box.txt" entries "${entries}")
file(WRITE "${manifest}" "${entries}")
# A template the author removed comes back, as it always did.
file(REMOVE "${PREFIX}/template/introduction/標準.txt")

install_into(said)
expect_file(UserLayout/Minimal.txt "my own layout\n")
expect_file(UserLayout/Box.txt "${shipped_box}")
if(NOT EXISTS "${PREFIX}/template/introduction/標準.txt")
  message(FATAL_ERROR "a removed template was not installed again")
endif()
if(NOT said MATCHES "Kept, edited since the last install: [^\n]*/template/UserLayout/Minimal.txt")
  message(FATAL_ERROR "the install did not name the edited layout:\n${said}")
endif()
if(said MATCHES "Kept[^\n]*Box.txt")
  message(FATAL_ERROR "the install kept a layout the author never edited:\n${said}")
endif()

# The edit stays edited at the next install too, and a copy installed before installs kept a
# manifest (no entry for a file) keeps a file that differs from the shipped one.
install_into(said)
expect_file(UserLayout/Minimal.txt "my own layout\n")
file(REMOVE "${manifest}")
file(WRITE "${PREFIX}/template/UserLayout/Tamarask.txt" "changed before manifests\n")
install_into(said)
expect_file(UserLayout/Tamarask.txt "changed before manifests\n")
expect_file(UserLayout/Box.txt "${shipped_box}")
if(NOT said MATCHES "Kept, edited since the last install: [^\n]*Tamarask.txt")
  message(FATAL_ERROR "the install did not name the layout it kept:\n${said}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
