# Installs the build into a scratch prefix that the user running verbena-cli may not write (as
# root: the checks run as "nobody"; otherwise the prefix is made read-only), then checks that the
# user reads the tables installed in share/verbena (none lie in bin) and that a change goes to the
# user's own store, once announced, leaving the installed store as it was.
# The prefix lies in a temporary folder of its own (mode 0755), not in the build tree: the
# checkout may lie in a folder that the user cannot enter.
# Arguments: -DBUILD_DIR=...
set(store_name "Tablice konwersji.MV32Dta")
execute_process(COMMAND mktemp -d -t verbena-install-XXXXXX OUTPUT_VARIABLE SCRATCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR SCRATCH STREQUAL "")
  message(FATAL_ERROR "no temporary folder could be made: ${rc}")
endif()
file(CHMOD "${SCRATCH}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Ends the test with `text`, the temporary folder removed first.
macro(fail text)
  execute_process(COMMAND chmod -R u+w "${SCRATCH}")
  file(REMOVE_RECURSE "${SCRATCH}")
  message(FATAL_ERROR "${text}")
endmacro()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${SCRATCH}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  fail("cmake --install failed: ${rc}")
endif()
file(MAKE_DIRECTORY "${SCRATCH}/data")
set(cli "${SCRATCH}/prefix/bin/verbena-cli")
set(installed "${SCRATCH}/prefix/share/verbena/${store_name}")
if(EXISTS "${SCRATCH}/prefix/bin/${store_name}")
  fail("the table store was installed into bin")
endif()
file(READ "${installed}" before HEX)

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  execute_process(COMMAND chown -R nobody "${SCRATCH}/data")
  set(as_user setpriv --reuid=nobody --regid=nogroup --clear-groups)
else()
  execute_process(COMMAND chmod -R a-w "${SCRATCH}/prefix")
  set(as_user)
endif()

function(run_cli out_var err_var rc_var)
  execute_process(COMMAND ${as_user} env "XDG_DATA_HOME=${SCRATCH}/data" "${cli}" ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

run_cli(out err rc --list)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^1\t15\tCP1250")
  fail("the installed tables can't be listed: ${rc} ${out} ${err}")
endif()
run_cli(out err rc --copy 1 --name "Moja")
if(NOT rc EQUAL 0 OR NOT err MATCHES "saved in ${SCRATCH}/data/verbena/")
  fail("the change was not saved to the user's store: ${rc} ${out} ${err}")
endif()
run_cli(out err rc --delete 1)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  fail("a second change said more or failed: ${rc} ${err}")
endif()
run_cli(out err rc --list)
if(NOT out MATCHES "\n7\t15\tMoja\n" OR out MATCHES "^1\t")
  fail("the user's store was not read: ${out}")
endif()
file(READ "${installed}" after HEX)
if(NOT before STREQUAL after)
  fail("the installed store changed")
endif()
execute_process(COMMAND chmod -R u+w "${SCRATCH}")
file(REMOVE_RECURSE "${SCRATCH}")
