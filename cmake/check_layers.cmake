# Fails when a source file includes a header of a layer above its own.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#
# The layers, from the bottom: the machine model (src/machine), the
# simulated machine (src/machine/sim) and the host's shared services
# (src/machine/host) beside each other, the host's front ends
# (src/machine/host/terminal, src/machine/host/window, and src/machine/host/web,
# which draws the window's text-mode picture), the game
# (src/flow, src/board, src/gremlins, src/sound), and the programs'
# entries (src/flow/*main.cpp), the only files that may include a host.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR not given")
endif()

set(GAME_FOLDERS flow board gremlins sound)

# The folder a header path names: "machine/host/terminal/x.h" -> machine/host/terminal.
function(header_folder header out)
  get_filename_component(folder "${header}" DIRECTORY)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Whether a file of `folder` may include a header of `target`.
function(allowed file folder target out)
  set(ok FALSE)
  if(target STREQUAL folder OR target STREQUAL "machine")
    # Its own folder, and the machine model, which everything stands on.
    set(ok TRUE)
  elseif(folder MATCHES "^machine/host/(terminal|window|web)$" AND target STREQUAL "machine/host")
    set(ok TRUE)
  elseif(folder STREQUAL "machine/host/web" AND target STREQUAL "machine/host/window")
    set(ok TRUE)
  elseif(folder IN_LIST GAME_FOLDERS AND target IN_LIST GAME_FOLDERS)
    set(ok TRUE)
  elseif(folder STREQUAL "flow" AND file MATCHES "main\\.cpp$"
         AND target MATCHES "^machine/host(/terminal|/window|/web)?$")
    set(ok TRUE)
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(faults)
foreach(source ${sources})
  get_filename_component(folder "${source}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/src/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue()
    endif()
    header_folder("${header}" target)
    allowed("${source}" "${folder}" "${target}" ok)
    if(NOT ok)
      list(APPEND faults "  src/${source} includes \"${header}\" (${folder} may not include ${target})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
