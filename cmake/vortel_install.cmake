# The game installed as a Debian game is: its command in ${prefix}/games, the
# program behind it in ${prefix}/lib/games/vortel, the maze in
# ${prefix}/share/games/vortel, the manual in section 6, a menu entry in
# share/applications. Every place can be moved (relative to the prefix, or
# absolute); DESTDIR stages the whole under another root.
include(GNUInstallDirs)

# A place given relative, with a type or without (-DVORTEL_INSTALL_GAMESDIR=bin,
# as a packager writes it), is relative to the prefix, as GNUInstallDirs
# takes its own: CMake would otherwise make an untyped relative path
# absolute from the directory it was run in.
function(vortel_install_dir var default description)
  if(DEFINED CACHE{${var}})
    get_property(type CACHE ${var} PROPERTY TYPE)
    if(type STREQUAL "UNINITIALIZED")
      file(TO_CMAKE_PATH "$CACHE{${var}}" value)
      set_property(CACHE ${var} PROPERTY TYPE PATH)
      set_property(CACHE ${var} PROPERTY VALUE "${value}")
      set_property(CACHE ${var} PROPERTY HELPSTRING "${description}")
    endif()
  else()
    set(${var} "${default}" CACHE PATH "${description}")
  endif()
endfunction()

# Fedora and Arch put the commands in bin, the programs in libexec/vortel
# and the maze in share/vortel (see README.md).
vortel_install_dir(VORTEL_INSTALL_GAMESDIR "games" "Where the game's commands go")
vortel_install_dir(VORTEL_INSTALL_PROGRAMDIR "lib/games/vortel"
                   "Where the programs behind the commands go")
vortel_install_dir(VORTEL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/vortel"
                   "Where the maze VORTEL.DAT goes")

# The absolute path of an install place, as GNUInstallDirs makes its FULL_ ones.
function(vortel_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

vortel_full_path(VORTEL_GAMES_PATH "${VORTEL_INSTALL_GAMESDIR}")
vortel_full_path(VORTEL_PROGRAMS_PATH "${VORTEL_INSTALL_PROGRAMDIR}")
vortel_full_path(VORTEL_DATA_PATH "${VORTEL_INSTALL_DATADIR}")
vortel_full_path(VORTEL_APPLICATIONS_PATH "${CMAKE_INSTALL_DATAROOTDIR}/applications")
set(VORTEL_INSTALLED_DATA_FILE "${VORTEL_DATA_PATH}/VORTEL.DAT")

# Text for inside '...' of a POSIX shell script.
function(vortel_shell_quoted out text)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A path as a manual page prints it: backslashes and hyphens kept as they are.
function(vortel_roff_path out path)
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A program path as a menu entry's Exec key takes it: quoted when it holds
# anything but plain characters, the reserved ones escaped.
function(vortel_desktop_exec out path)
  if(NOT path MATCHES "^[A-Za-z0-9_./+-]+$")
    foreach(reserved "\\" "\"" "`" "$")
      string(REPLACE "${reserved}" "\\${reserved}" path "${path}")
    endforeach()
    # A desktop file's strings take their own backslash escapes first.
    string(REPLACE "\\" "\\\\" path "${path}")
    set(path "\"${path}\"")
  endif()
  string(REPLACE "%" "%%" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Installs the program `target` behind the command `COMMAND`, which plays
# where the maze is (see dist/vortel.in), with the menu entry made from
# dist/`DESKTOP`.in.
function(vortel_install_game target)
  cmake_parse_arguments(GAME "" "COMMAND;DESKTOP" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION "${VORTEL_INSTALL_PROGRAMDIR}")

  set(program "${VORTEL_PROGRAMS_PATH}/${target}")
  file(RELATIVE_PATH program_from_here "${VORTEL_GAMES_PATH}" "${program}")
  file(RELATIVE_PATH data_from_here "${VORTEL_GAMES_PATH}" "${VORTEL_INSTALLED_DATA_FILE}")
  vortel_shell_quoted(VORTEL_COMMAND "${GAME_COMMAND}")
  vortel_shell_quoted(VORTEL_VERSION "${PROJECT_VERSION}")
  vortel_shell_quoted(VORTEL_PROGRAM "${program}")
  vortel_shell_quoted(VORTEL_PROGRAM_FROM_HERE "${program_from_here}")
  vortel_shell_quoted(VORTEL_DATA_FILE "${VORTEL_INSTALLED_DATA_FILE}")
  vortel_shell_quoted(VORTEL_DATA_FILE_FROM_HERE "${data_from_here}")
  configure_file("${PROJECT_SOURCE_DIR}/dist/vortel.in" "${PROJECT_BINARY_DIR}/dist/${GAME_COMMAND}"
                 @ONLY)
  install(PROGRAMS "${PROJECT_BINARY_DIR}/dist/${GAME_COMMAND}"
          DESTINATION "${VORTEL_INSTALL_GAMESDIR}")

  vortel_desktop_exec(VORTEL_DESKTOP_EXEC "${VORTEL_GAMES_PATH}/${GAME_COMMAND}")
  # The icon is drawn from the window's font, so it comes with the window.
  if(VORTEL_BUILD_WINDOW)
    set(VORTEL_DESKTOP_ICON "Icon=vortel")
    set(VORTEL_TERMINAL_ENTRY_NAME "VORTEL (terminal)")
  else()
    set(VORTEL_DESKTOP_ICON "")
    set(VORTEL_TERMINAL_ENTRY_NAME "VORTEL")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/dist/${GAME_DESKTOP}.in"
                 "${PROJECT_BINARY_DIR}/dist/${GAME_DESKTOP}" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/dist/${GAME_DESKTOP}"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
endfunction()

# What every program of the game shares: the maze and the manual.
install(FILES "${PROJECT_SOURCE_DIR}/data/VORTEL.DAT" DESTINATION "${VORTEL_INSTALL_DATADIR}")
vortel_roff_path(MAN_DATA_FILE "${VORTEL_INSTALLED_DATA_FILE}")
vortel_roff_path(MAN_PROGRAM "${VORTEL_PROGRAMS_PATH}/vortel")
configure_file("${PROJECT_SOURCE_DIR}/doc/vortel.6.in" "${PROJECT_BINARY_DIR}/doc/vortel.6" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/doc/vortel.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
# The menu's main entry is the window's, which opens at the game's size; the
# terminal's one, beside it, opens a terminal at whatever size it has.
# Software centres list the game by its metainfo.
set(VORTEL_APP_ID "org.example.vortel")
set(VORTEL_METAINFO_BINARIES "    <binary>vortel</binary>")
if(VORTEL_BUILD_WINDOW)
  set(VORTEL_MAIN_DESKTOP "vortel-window.desktop")
  set(VORTEL_METAINFO_ICON "  <icon type=\"stock\">vortel</icon>")
  string(APPEND VORTEL_METAINFO_BINARIES "\n    <binary>vortel-window</binary>")
  foreach(size ${VORTEL_ICON_SIZES})
    install(FILES "${VORTEL_ICON_DIR}/${size}x${size}/vortel.png"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
else()
  set(VORTEL_MAIN_DESKTOP "vortel.desktop")
  set(VORTEL_METAINFO_ICON "")
endif()
configure_file("${PROJECT_SOURCE_DIR}/dist/vortel.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/dist/${VORTEL_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/dist/${VORTEL_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")

# vortel-window's manual is vortel's, which describes both: a link to it.
if(VORTEL_BUILD_WINDOW)
  file(CREATE_LINK vortel.6 "${PROJECT_BINARY_DIR}/doc/vortel-window.6" SYMBOLIC)
  install(FILES "${PROJECT_BINARY_DIR}/doc/vortel-window.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
endif()
