# What a trader gets: the plug-in, the stand-in host with the example chart and an install text,
# by cmake --install or as a zip (cpack).
install(TARGETS ExportTavimor tavimor-host RUNTIME DESTINATION . LIBRARY DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/example.json DESTINATION examples)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ExportTavimor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
