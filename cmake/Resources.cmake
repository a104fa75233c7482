# Compiles every file below a folder into a generated C++ table that
# platform::runtime::Resources looks up by relative path.
function(korvel_embed_resources target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(SORT files)
  set(out ${PROJECT_BINARY_DIR}/generated/EmbeddedResources.cpp)
  set(inputs "")
  foreach(f IN LISTS files)
    list(APPEND inputs ${dir}/${f})
  endforeach()
  # A list in a command's argument would be split into several arguments: it travels joined by
  # "|", which no resource name holds.
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DOUT=${out} "-DFILES=${files_arg}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources"
    VERBATIM)
  add_library(${target} STATIC ${out})
endfunction()
