# Installs the build into a fresh prefix and starts the application through the installed
# launcher (offscreen), then checks the desktop entry and the icon; the prefix is removed after.
# cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder to use> -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(failed "")
foreach(f bin/zarvet lib/zarvet/zarvet.app/Contents/MacOS/zarvet lib/zarvet/zarvet.app/Contents/Info.plist
          lib/zarvet/zarvet.app/Contents/Resources/en.lproj/Localizable.strings
          lib/zarvet/zarvet.app/Contents/PlugIns/zarvetCore.plugin/zarvetCore.so
          share/applications/zarvet.desktop share/icons/hicolor/scalable/apps/zarvet.svg)
  if(NOT EXISTS ${PREFIX}/${f})
    list(APPEND failed "missing ${f}")
  endif()
endforeach()
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PREFIX}/bin/zarvet RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  list(APPEND failed "the launcher ended with ${rc}: ${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
message(STATUS "the installed application starts through its launcher")
