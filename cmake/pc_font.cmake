# The PC's 8x16 text-mode font, from Debian's console-data package, compiled
# in: the window and the page draw the same picture from it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VORTEL_PC_FONT /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
    "The PC's 8x16 text-mode font (PSF1, code page 437 order)")

# Sets `out` to the generated table's source, made in the current binary folder.
function(vortel_pc_font_table out)
  if(NOT EXISTS ${VORTEL_PC_FONT})
    message(FATAL_ERROR "The PC font ${VORTEL_PC_FONT} is missing: it comes with Debian's "
                        "console-data package (scripts/install-deps installs it).")
  endif()
  set(table ${CMAKE_CURRENT_BINARY_DIR}/pc_font_table.cpp)
  add_custom_command(
    OUTPUT ${table}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/src/machine/host/window/make_font_table.py
            ${VORTEL_PC_FONT} ${PROJECT_SOURCE_DIR}/tools ${table}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/machine/host/window/make_font_table.py
            ${PROJECT_SOURCE_DIR}/tools/cp437_glyphs.py ${VORTEL_PC_FONT}
    COMMENT "Checking the PC font's glyph order and compiling it in"
    VERBATIM)
  set(${out} ${table} PARENT_SCOPE)
endfunction()
