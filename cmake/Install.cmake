# What `cmake --install` puts on a desktop system: the program and the demo site, the menu entry,
# the icons, the AppStream data, the man page and the licence. Every desktop file is named by the
# application id, which the program also gives the window system.
include(GNUInstallDirs)

# The programs go in stripped even without `cmake --install --strip`, as a desktop system wants.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS xunjitong xunjitong-demo-site RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/resources/${XJT_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${XJT_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/mainicon-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${XJT_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/xunjitong.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${XJT_APP_ID}.svg)

# The man page names the site addresses this build asks, and the demo site's port.
if(QUERY_SITE_BASE_URL MATCHES "^http://[^/:]+:([0-9]+)/")
    set(XJT_DEMO_PORT ${CMAKE_MATCH_1})
else()
    set(XJT_DEMO_PORT 80)
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/xunjitong.1.in ${PROJECT_BINARY_DIR}/xunjitong.1 @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/xunjitong.1.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/xunjitong.1 > ${PROJECT_BINARY_DIR}/xunjitong.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/xunjitong.1
    COMMENT "Compressing the man page")
add_custom_target(xunjitong-man ALL DEPENDS ${PROJECT_BINARY_DIR}/xunjitong.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/xunjitong.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
