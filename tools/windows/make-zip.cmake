# Puts the Windows archive together (cmake -P, from cmake/windows.cmake): STAGE is the
# folder the archive unpacks to, filled afresh with PROGRAM, PICTURES, LICENCE as
# LICENSE.txt, README and the THIRD_PARTY licences (in licences/), then packed into ZIP.
# PICTURES and THIRD_PARTY are lists with "|" between their items.
# Text files get Windows' line endings, so Notepad of any age shows them right.
foreach(variable STAGE ZIP PROGRAM PICTURES LICENCE README)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "make-zip: ${variable} is not set")
    endif()
endforeach()

# A text file with "\r\n" line endings, its bytes otherwise as they are.
function(copy_text from to)
    file(READ ${from} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${to} "${text}")
endfunction()

string(REPLACE "|" ";" PICTURES "${PICTURES}")
string(REPLACE "|" ";" THIRD_PARTY "${THIRD_PARTY}")

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${PROGRAM} ${PICTURES} ${README} DESTINATION ${STAGE})
get_filename_component(program_name ${PROGRAM} NAME)
if(NOT program_name STREQUAL "rimeholt.exe")
    message(FATAL_ERROR "make-zip: the program is ${program_name}, not rimeholt.exe")
endif()
copy_text(${LICENCE} ${STAGE}/LICENSE.txt)
if(THIRD_PARTY)
    file(MAKE_DIRECTORY ${STAGE}/licences)
    foreach(licence ${THIRD_PARTY})
        get_filename_component(name ${licence} NAME)
        copy_text(${licence} ${STAGE}/licences/${name})
    endforeach()
endif()

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(folder ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${folder}
    WORKING_DIRECTORY ${parent} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make-zip: packing ${ZIP} failed (${status})")
endif()
file(SIZE ${ZIP} size)
message(STATUS "${ZIP}: ${size} bytes")
