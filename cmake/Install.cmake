# What `cmake --install` puts on a desktop system: the program and the demo site, the menu entry,
# the icons, the AppStream data, the man page and the licence. Every desktop file is named by the
# application id, which the program also gives the window system.
include(GNUInstallDirs)

# The programs go in stripped even without `cmake --install --strip`, as a desktop system wants.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS xunjitong xunjitong-demo-site RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(share ${PROJECT_SOURCE_DIR}/share)
configure_file(${share}/xunjitong.desktop.in ${PROJECT_BINARY_DIR}/share/${XJT_APP_ID}.desktop
    @ONLY)
configure_file(${share}/xunjitong.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/share/${XJT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/share/${XJT_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/share/${XJT_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The small sizes are the ones compiled into the program as well; the large ones are the
# desktop's alone.
foreach(size 16 24 32 48 64 128 256 512)
    set(png ${PROJECT_SOURCE_DIR}/resources/icons/mainicon-${size}.png)
    if(size GREATER 48)
        set(png ${share}/icons/mainicon-${size}.png)
    endif()
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${XJT_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/xunjitong.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${XJT_APP_ID}.svg)

# The man page names the site addresses this build asks, and the demo site's port.
configure_file(${share}/xunjitong.1.in ${PROJECT_BINARY_DIR}/xunjitong.1 @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/xunjitong.1.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/xunjitong.1 > ${PROJECT_BINARY_DIR}/xunjitong.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/xunjitong.1
    COMMENT "Compressing the man page")
add_custom_target(xunjitong-man ALL DEPENDS ${PROJECT_BINARY_DIR}/xunjitong.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/xunjitong.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
