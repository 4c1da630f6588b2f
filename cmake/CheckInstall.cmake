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
# A private home, so that the run touches none of the user's folders; the application runs
# until SIGTERM, which takes its quit path and ends it with 0.
set(home ${PREFIX}/home)
foreach(d data config cache runtime tmp)
  file(MAKE_DIRECTORY ${home}/${d})
endforeach()
file(CHMOD ${home}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} ${home})
set(ENV{XDG_DATA_HOME} ${home}/data)
set(ENV{XDG_CONFIG_HOME} ${home}/config)
set(ENV{XDG_CACHE_HOME} ${home}/cache)
set(ENV{XDG_RUNTIME_DIR} ${home}/runtime)
set(ENV{TMPDIR} ${home}/tmp)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND timeout --preserve-status -s TERM 5 ${PREFIX}/bin/zarvet
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  list(APPEND failed "the launcher ended with ${rc}: ${out}")
endif()
if(NOT EXISTS ${home}/config/zarvet/userdefaults.conf)
  list(APPEND failed "the application's quit stored no user defaults")
endif()
file(REMOVE_RECURSE ${PREFIX})
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
message(STATUS "the installed application starts through its launcher")
