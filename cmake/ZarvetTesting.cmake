# zarvet_add_test_suite(<name> DIR <dir> [GUI] [LIBS ...] [PLUGIN_LIBS ...])
# One GoogleTest executable from <dir>/*.cpp. GUI: window tests, with the main that runs Qt
# offscreen, the picture helper (WidgetGrab.h) and the application fixture (ApplicationFixture.h). Every <dir>/helpers/*.cpp becomes a small program
# (for tests that need a second process) and every <dir>/plugins/*.cpp a loadable module; the test
# executable finds them through TEST_HELPERS_DIR and TEST_PLUGINS_DIR.
function(zarvet_add_test_suite name)
  cmake_parse_arguments(T "GUI" "DIR" "LIBS;PLUGIN_LIBS;TEST_PROPERTIES" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${T_DIR}/helpers/*.cpp)
  file(GLOB plugin_sources CONFIGURE_DEPENDS ${T_DIR}/plugins/*.cpp)
  set(helpers_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-helpers)
  set(plugins_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-plugins)

  add_executable(${name} ${test_sources})
  if(T_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    target_link_libraries(${name} PRIVATE zarvet_guitestmain ${T_LIBS} GTest::gmock printer_sim_core Qt6::Test)
    # The application fixture's StageCopy and its printer-list writer.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/CMService/tests)
    target_compile_definitions(${name} PRIVATE XMLPXD_PLUGIN="$<TARGET_FILE:molvinxmlpxd>")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    target_link_libraries(${name} PRIVATE zarvet_testmain ${T_LIBS} GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
    TEST_HELPERS_DIR="${helpers_dir}" TEST_PLUGINS_DIR="${plugins_dir}"
    TEST_SOURCE_DIR="${T_DIR}" ZARVET_STAGE_CONTENTS="${ZARVET_CONTENTS_DIR}"
    TEST_RECORDING_LOGGER="${ZARVET_RECORDING_LOGGER}")
  add_dependencies(${name} zarvet_recording_logger)

  foreach(src ${helper_sources})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${name}_helper_${stem} ${src})
    set_target_properties(${name}_helper_${stem} PROPERTIES
      OUTPUT_NAME ${stem} RUNTIME_OUTPUT_DIRECTORY ${helpers_dir})
    target_link_libraries(${name}_helper_${stem} PRIVATE ${T_LIBS})
    add_dependencies(${name} ${name}_helper_${stem})
  endforeach()
  foreach(src ${plugin_sources})
    get_filename_component(stem ${src} NAME_WE)
    add_library(${name}_plugin_${stem} MODULE ${src})
    set_target_properties(${name}_plugin_${stem} PROPERTIES
      PREFIX "" OUTPUT_NAME ${stem} LIBRARY_OUTPUT_DIRECTORY ${plugins_dir})
    target_include_directories(${name}_plugin_${stem} PRIVATE
      ${CMAKE_SOURCE_DIR}/AppLogger/include ${CMAKE_SOURCE_DIR}/CostCountCommon/include
      ${CMAKE_SOURCE_DIR}/commonLib/include)
    target_link_libraries(${name}_plugin_${stem} PRIVATE ${T_PLUGIN_LIBS})
    add_dependencies(${name} ${name}_plugin_${stem})
  endforeach()

  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ${T_TEST_PROPERTIES})
endfunction()
