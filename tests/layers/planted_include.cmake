# Plants an include of a game header in the machine model of a scratch tree
# and expects the layer check to refuse it, naming the file; then the same
# tree without the plant must pass, so the refusal is the plant's doing.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/machine/console.cpp" "#include \"machine/console.h\"\n")
file(WRITE "${WORK}/src/flow/game_flow.cpp" "#include \"machine/machine.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK}
                RESULT_VARIABLE clean ERROR_VARIABLE clean_output)
if(NOT clean EQUAL 0)
  message(FATAL_ERROR "a tree without the plant was refused:\n${clean_output}")
endif()

file(APPEND "${WORK}/src/machine/console.cpp" "#include \"flow/game_flow.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK}
                RESULT_VARIABLE planted ERROR_VARIABLE planted_output)
if(planted EQUAL 0)
  message(FATAL_ERROR "the planted include of flow/game_flow.h passed the layer check")
endif()
if(NOT planted_output MATCHES "src/machine/console.cpp includes \"flow/game_flow.h\"")
  message(FATAL_ERROR "the refusal does not name the planted include:\n${planted_output}")
endif()
