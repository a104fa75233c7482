# Compiles every file below a folder into a generated C++ table that
# platform::runtime::Resources looks up by relative path.
#
#   korvel_embed_resources(TARGET DIR [NAMES name... FILES file...])
#       NAMES and FILES add files made by the build (the pictures) under names of their own, in
#       pairs by position.
function(korvel_embed_resources target dir)
  cmake_parse_arguments(ARG "" "" "NAMES;FILES" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(SORT files)
  set(out ${PROJECT_BINARY_DIR}/generated/EmbeddedResources.cpp)
  set(inputs "")
  foreach(f IN LISTS files)
    list(APPEND inputs ${dir}/${f})
  endforeach()
  list(LENGTH ARG_NAMES named)
  list(LENGTH ARG_FILES made)
  if(NOT named EQUAL made)
    message(FATAL_ERROR "korvel_embed_resources: ${named} names for ${made} files")
  endif()
  # The lists go to the script in a file of their own: on a command line their ';' would need
  # quoting for the shell.
  set(lists ${PROJECT_BINARY_DIR}/generated/EmbeddedResources.lists.cmake)
  file(CONFIGURE OUTPUT ${lists} CONTENT "set(DIR [[${dir}]])\nset(FILES [[${files}]])\nset(NAMES [[${ARG_NAMES}]])\nset(MADE [[${ARG_FILES}]])\n")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DLISTS=${lists} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${inputs} ${ARG_FILES} ${lists} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources")
  add_library(${target} STATIC ${out})
endfunction()
