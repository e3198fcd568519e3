# Installation and the Debian package (cmake --build build --target package):
# the three programs in bin, the schema script, the editor's desktop entry
# and icon, and the man pages of the command-line programs.

include(GNUInstallDirs)

install(TARGETS ado-sql crp-presets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET crp-editor)
  install(TARGETS crp-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/schema/suite_schema.sql DESTINATION ${CMAKE_INSTALL_DATADIR}/crp)
install(FILES ${PROJECT_SOURCE_DIR}/resources/crp-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/crp-editor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
include(${PROJECT_SOURCE_DIR}/cmake/man_pages.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crp-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Cash-report preset editor")
set(CPACK_PACKAGE_CONTACT "Cash-report preset editor maintainers <crp-editor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the cash-report presets of a back-office suite")
set(CPACK_PACKAGE_DESCRIPTION
  "The preset editor (crp-editor) chooses the payment media, voucher types and
options of the suite's cash report and pins presets to the suite's menu.
crp-presets lists, exports, imports and checks presets from the command
line; ado-sql runs SQL through the same database layer. SQL Server and
Oracle are reached through unixODBC; an embedded SQLite database serves
single machines and the demo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The shared libraries the programs link (Qt 6, SQLite, inih, the C++ runtime)
# are found by dpkg-shlibdeps; Qt's platform plugins and unixODBC's driver
# manager are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libodbc2")
# ODBC drivers: FreeTDS for SQL Server, MDB Tools for Access files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, odbc-mdbtools")
include(CPack)
