# The build stages the suite as an application folder mirroring the bundle tree, so that the
# runtime's path rules (which climb from the running executable) hold for real binaries.
set(ZARVET_STAGE_DIR ${CMAKE_BINARY_DIR}/stage/zarvet.app CACHE INTERNAL "")
set(ZARVET_CONTENTS_DIR ${ZARVET_STAGE_DIR}/Contents CACHE INTERNAL "")
set(ZARVET_MACOS_DIR ${ZARVET_CONTENTS_DIR}/MacOS CACHE INTERNAL "")
set(ZARVET_HELPERS_DIR ${ZARVET_CONTENTS_DIR}/Helpers CACHE INTERNAL "")
set(ZARVET_PLUGINS_DIR ${ZARVET_CONTENTS_DIR}/PlugIns CACHE INTERNAL "")
set(ZARVET_RESOURCES_DIR ${ZARVET_CONTENTS_DIR}/Resources CACHE INTERNAL "")
set(ZARVET_AGENT_CONTENTS_DIR
    ${ZARVET_CONTENTS_DIR}/Library/LoginItems/zarvetAgent.app/Contents CACHE INTERNAL "")

file(MAKE_DIRECTORY ${ZARVET_MACOS_DIR} ${ZARVET_HELPERS_DIR} ${ZARVET_PLUGINS_DIR}
     ${ZARVET_RESOURCES_DIR} ${ZARVET_AGENT_CONTENTS_DIR}/MacOS)

configure_file(${CMAKE_SOURCE_DIR}/cmake/Info.plist.in ${ZARVET_CONTENTS_DIR}/Info.plist @ONLY)

# A plug-in that names no version script of its own gets cmake/PluginExports.map, which keeps
# the C++ symbols that libstdc++ headers give default visibility (GNU-unique statics) out of its
# dynamic symbol table. Run at the end of the plug-in's folder, after its own link options.
function(zarvet_plugin_default_exports name)
  get_target_property(options ${name} LINK_OPTIONS)
  if(NOT "${options}" MATCHES "--version-script")
    set(map ${CMAKE_SOURCE_DIR}/cmake/PluginExports.map)
    target_link_options(${name} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()

# zarvet_add_plugin(<name> SOURCES ... [LIBS ...] [RESOURCES_DIR <dir>])
# A plug-in X is staged as PlugIns/X.plugin/X.so; its resources go to X.plugin/Contents/Resources.
function(zarvet_add_plugin name)
  cmake_parse_arguments(P "" "RESOURCES_DIR" "SOURCES;LIBS" ${ARGN})
  # A deferred call expands its arguments when it runs, so the name is put in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zarvet_plugin_default_exports [[${name}]])")
  add_library(${name} MODULE ${P_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ZARVET_STAGED_TARGETS ${name})
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${ZARVET_PLUGINS_DIR}/${name}.plugin)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  # Only the plug-in's own C exports are visible, not what static libraries bring along.
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT ZARVET_FUZZ)  # clang's sanitizer runtime is resolved from the loading program
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(P_RESOURCES_DIR)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${P_RESOURCES_DIR}
              ${ZARVET_PLUGINS_DIR}/${name}.plugin/Contents/Resources)
  endif()
endfunction()

# zarvet_add_helper(<name> SOURCES ... [LIBS ...]): a background program in Contents/Helpers.
function(zarvet_add_helper name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ZARVET_STAGED_TARGETS ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZARVET_HELPERS_DIR})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
endfunction()

# zarvet_stage: every program, plug-in and resource of the staged tree, and nothing else (no
# tests), for commands that run the suite. Deliverables outside the two functions above add
# themselves with zarvet_stage_target().
function(zarvet_stage_target name)
  set_property(GLOBAL APPEND PROPERTY ZARVET_STAGED_TARGETS ${name})
endfunction()
function(zarvet_add_stage_target)
  get_property(staged GLOBAL PROPERTY ZARVET_STAGED_TARGETS)
  add_custom_target(zarvet_stage)
  add_dependencies(zarvet_stage ${staged})
endfunction()
