# cmake --install: the staged application tree under <prefix>/lib/zarvet/ (the runtime's paths
# climb from the running program, so the tree keeps its shape), a launcher in <prefix>/bin that
# finds the tree relative to itself, a desktop entry and an icon.
install(DIRECTORY ${ZARVET_STAGE_DIR} DESTINATION lib/zarvet USE_SOURCE_PERMISSIONS)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/CMApp/Install/zarvet DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/CMApp/Install/zarvet.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/CMApp/Install/zarvet.svg DESTINATION share/icons/hicolor/scalable/apps)
