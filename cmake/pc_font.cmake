# The PC's 8x16 text-mode font, from Debian's console-data package, compiled
# in: the window and the page draw the same picture from it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Where the distributions keep it, in this order: Debian's console-data,
# then kbd's fonts as Arch and Fedora install them.
set(VORTEL_PC_FONT_PLACES
    /usr/share/consolefonts/default8x16.psf.gz
    /usr/share/kbd/consolefonts/default8x16.psfu.gz
    /usr/share/kbd/consolefonts/default8x16.psf.gz
    /usr/lib/kbd/consolefonts/default8x16.psfu.gz
    /usr/lib/kbd/consolefonts/default8x16.psf.gz)
if(NOT VORTEL_PC_FONT)
  # Named where none is found, for the message below.
  list(GET VORTEL_PC_FONT_PLACES 0 font)
  foreach(place ${VORTEL_PC_FONT_PLACES})
    if(EXISTS ${place})
      set(font ${place})
      break()
    endif()
  endforeach()
  set(VORTEL_PC_FONT ${font} CACHE FILEPATH
      "The PC's 8x16 text-mode font (PSF1 or PSF2 with its Unicode table, code page 437 order)")
endif()

# Sets `out` to the generated table's source, made in the current binary folder.
function(vortel_pc_font_table out)
  if(NOT EXISTS ${VORTEL_PC_FONT})
    message(FATAL_ERROR "The PC font ${VORTEL_PC_FONT} is missing: it comes with Debian's "
                        "console-data package (scripts/install-deps installs it) or kbd's "
                        "fonts elsewhere; -DVORTEL_PC_FONT=PATH names another copy.")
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
