# Runs res/pinyin/make_pinyin.py on the installed Unicode data and compares the table it writes
# with the committed one byte for byte; without the data the test is skipped (ctest reads the
# line "nothing to compare"):
#   cmake -DPYTHON=<python3> -DSCRIPT=<make_pinyin.py> -DTABLE=<committed table>
#         -DUNIHAN=<Unihan_Readings.txt.bz2> -DOUT=<scratch file> -P pinyin_reproducible.cmake
if(NOT EXISTS "${UNIHAN}")
  message(STATUS "${UNIHAN} is not installed (Debian's unicode-data): nothing to compare")
  return()
endif()
file(REMOVE "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUT}" --unihan "${UNIHAN}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_pinyin.py failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}" "${TABLE}"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the script's table differs from the committed one")
endif()
message(STATUS "pinyin_table.cpp: the same bytes")
file(REMOVE "${OUT}")
