# Tests written in Python, run by Debian's own interpreter (/usr/bin/python3, which has the
# python3-* packages the tests import), never leaving bytecode in the source tree:
#
#   rimeholt_python_test(NAME SCRIPT script.py LABEL label TIMEOUT seconds
#                        [ARGS arguments...] [ENVIRONMENT NAME=value...])
#
# The browser's and the Windows build's tests can include this file as the desktop's do.
function(rimeholt_python_test name)
    cmake_parse_arguments(PARSE_ARGV 1 TEST "" "SCRIPT;LABEL;TIMEOUT" "ARGS;ENVIRONMENT")
    if(NOT TEST_SCRIPT OR NOT TEST_LABEL OR NOT TEST_TIMEOUT OR TEST_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "rimeholt_python_test(${name}): SCRIPT, LABEL and TIMEOUT are needed; "
                            "not understood: ${TEST_UNPARSED_ARGUMENTS}")
    endif()
    add_test(NAME ${name} COMMAND /usr/bin/python3 ${TEST_SCRIPT} ${TEST_ARGS})
    set_tests_properties(${name} PROPERTIES
        LABELS ${TEST_LABEL}
        TIMEOUT ${TEST_TIMEOUT}
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;${TEST_ENVIRONMENT}")
endfunction()
