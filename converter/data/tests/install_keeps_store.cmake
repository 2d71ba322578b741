# Installs the build twice into a scratch prefix: the first install puts the table store beside
# the programs, the second keeps a store the user changed in between.
# Arguments: -DBUILD_DIR=... -DSCRATCH=...
set(store_name "Tablice konwersji.MV32Dta")
file(REMOVE_RECURSE "${SCRATCH}")
function(install_once)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${SCRATCH}"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
  endif()
endfunction()

install_once()
set(beside "${SCRATCH}/bin/${store_name}")
if(NOT EXISTS "${beside}" OR NOT EXISTS "${SCRATCH}/share/verbena/${store_name}")
  message(FATAL_ERROR "the table store was not installed")
endif()
file(WRITE "${beside}" "the user's own tables")
install_once()
file(READ "${beside}" content)
if(NOT content STREQUAL "the user's own tables")
  message(FATAL_ERROR "installing overwrote the user's table store")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
