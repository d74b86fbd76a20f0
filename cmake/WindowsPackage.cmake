# What a Windows user downloads: an installer (CPack NSIS) and a portable zip, both holding
# xunjitong.exe, the list window xunjitong-list.exe, the watch xunjitong-watch.exe and the console
# program xunjitong-batch.exe with the Qt, ICU and MinGW runtime DLLs they load, the platform
# plugin, the SQLite plugin of the watch's history, Qt's Chinese texts and a qt.conf that points
# Qt at them.
# The zip also holds the demo lookup site.

set(XJT_MINGW_RUNTIME libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
set(XJT_ICU_DLLS icuuc icuin icudt)

# The programs go in stripped, whichever part of the install asks for them.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)" ALL_COMPONENTS)
install(TARGETS xunjitong xunjitong-list xunjitong-watch xunjitong-batch RUNTIME DESTINATION .)
# The cookie module, which the programs load from their own folder with their first lookup.
install(TARGETS xjt_cookie_rules LIBRARY DESTINATION .)
# Only the zip asks for this one (cmake/WindowsPackageEach.cmake).
install(TARGETS xunjitong-demo-site RUNTIME DESTINATION . COMPONENT demo EXCLUDE_FROM_ALL)

set(dlls)
foreach(module Core Gui Widgets Network Sql)
    list(APPEND dlls $<TARGET_FILE:Qt6::${module}>)
endforeach()
# Qt's Core loads ICU for its text codecs; the DLLs are named with ICU's version.
foreach(name ${XJT_ICU_DLLS})
    file(GLOB found ${XJT_ICU_BIN}/${name}[0-9]*.dll)
    if(NOT found)
        message(FATAL_ERROR "no ${name} DLL in XJT_ICU_BIN (${XJT_ICU_BIN})")
    endif()
    list(APPEND dlls ${found})
endforeach()
foreach(name ${XJT_MINGW_RUNTIME})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        message(FATAL_ERROR "the MinGW compiler does not know ${name}")
    endif()
    list(APPEND dlls ${found})
endforeach()
install(FILES ${dlls} DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QSQLiteDriverPlugin> DESTINATION sqldrivers)
install(FILES ${XJT_QT_TRANSLATIONS}/qtbase_zh_CN.qm DESTINATION translations)
install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/qt.conf DESTINATION .)

# The DLLs go in stripped as well.
install(CODE "
    file(GLOB_RECURSE binaries \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(binary \${binaries})
        execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \${binary} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")

set(CPACK_PACKAGE_NAME xunjitong)
set(CPACK_PACKAGE_VENDOR "The xunjitong developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "青石寻机通: look up a phone by its IMEI or serial number, or a SIM card by its ICCID")
set(CPACK_PACKAGE_INSTALL_DIRECTORY xunjitong)
set(CPACK_PACKAGE_FILE_NAME xunjitong-${PROJECT_VERSION}-win64)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/WindowsPackageEach.cmake)

# A 64-bit Unicode installer: the Chinese names stay whole, and it installs a 64-bit program
# with no 32-bit layer under it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME "青石寻机通")
set(CPACK_NSIS_DISPLAY_NAME "青石寻机通")
set(CPACK_NSIS_INSTALLED_ICON_NAME xunjitong.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icons/mainicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icons/mainicon.ico)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The Start menu has the three windows, each with its program's icon (MAINICON); the batch
# program is run from a console.
set(CPACK_PACKAGE_EXECUTABLES xunjitong "青石寻机通" xunjitong-list "青石寻机通 · 批量查询"
    xunjitong-watch "青石寻机通 · 动态提醒")
set(CPACK_NSIS_MODIFY_PATH OFF)

include(CPack)
