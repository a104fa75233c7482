# The program's pictures, drawn as SVG (or given as a table of rows) under art/ and turned into
# PNG at build time. art/pictures.txt lists each picture: the name it is embedded under, its
# source, its size and its format. rsvg-convert draws an SVG at the listed size; a picture
# without an alpha channel is written again without one; a table is drawn by the picture tool.
# Every PNG is then checked against its line of the list, so a drawing of the wrong size or
# format fails the build.
#
#   korvel_pictures(NAMES_VAR FILES_VAR)
#       Adds the build steps and returns the embedded names and the PNG files, in list order.

find_program(KORVEL_RSVG_CONVERT rsvg-convert REQUIRED)

add_executable(korvel-picture-tool ${PROJECT_SOURCE_DIR}/tools/pictures/main.cpp)
target_link_libraries(korvel-picture-tool PRIVATE PkgConfig::CAIRO)
# A step of the build, never part of the program: built plain, also in a sanitizer or fuzz build,
# so that it runs without a sanitizer runtime and its options.
set_property(TARGET korvel-picture-tool PROPERTY COMPILE_OPTIONS -Wall -Wextra)
set_property(TARGET korvel-picture-tool PROPERTY LINK_OPTIONS "")

function(korvel_pictures names_var files_var)
  set(art ${PROJECT_SOURCE_DIR}/art)
  set(list_file ${art}/pictures.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(names "")
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 5)
      message(FATAL_ERROR "art/pictures.txt: expected \"name source width height rgba|rgb\": ${line}")
    endif()
    list(GET fields 0 name)
    list(GET fields 1 source)
    list(GET fields 2 width)
    list(GET fields 3 height)
    list(GET fields 4 format)
    if(NOT EXISTS ${art}/${source})
      message(FATAL_ERROR "art/pictures.txt: ${name}: no source art/${source}")
    endif()
    # The build folder keeps one PNG per name; ':' would need escaping in build rules.
    string(REPLACE ":" "_" stem "${name}")
    string(REGEX REPLACE "\\.png$" "" stem "${stem}")
    set(png ${PROJECT_BINARY_DIR}/pictures/${stem}.png)
    get_filename_component(png_dir ${png} DIRECTORY)
    set(check COMMAND korvel-picture-tool check ${png} ${width} ${height} ${format})
    if(source MATCHES "\\.pixels$")
      set(make COMMAND korvel-picture-tool table ${art}/${source} ${png})
    elseif(format STREQUAL "rgb")
      set(make
        COMMAND ${KORVEL_RSVG_CONVERT} -w ${width} -h ${height} -f png -o ${png}.rgba.png ${art}/${source}
        COMMAND korvel-picture-tool opaque ${png}.rgba.png ${png})
    else()
      set(make COMMAND ${KORVEL_RSVG_CONVERT} -w ${width} -h ${height} -f png -o ${png} ${art}/${source})
    endif()
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      ${make}
      ${check}
      DEPENDS ${art}/${source} korvel-picture-tool ${list_file}
      COMMENT "Picture ${name}"
      VERBATIM)
    list(APPEND names "${name}")
    list(APPEND files ${png})
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${files_var} "${files}" PARENT_SCOPE)
endfunction()

if(KORVEL_TESTS)
  add_test(NAME PictureTool.RefusesDrawingsOfTheWrongSizeOrFormat
    COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/pictures/picture-tool-test
            $<TARGET_FILE:korvel-picture-tool> ${KORVEL_RSVG_CONVERT})
  set_tests_properties(PictureTool.RefusesDrawingsOfTheWrongSizeOrFormat PROPERTIES LABELS unit TIMEOUT 60)
endif()
