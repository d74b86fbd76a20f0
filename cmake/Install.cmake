# What `cmake --install` puts on a desktop system: the program, the list window, the watch, the
# batch program and the demo site, the menu entries, the icons, the AppStream data, the man pages,
# the licence and the changelog. Every desktop file is named by its program's application id,
# which the program also gives the window system; the list window has the main program's icon.
include(GNUInstallDirs)

# The programs go in stripped even without `cmake --install --strip`, as a desktop system wants.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS xunjitong xunjitong-list xunjitong-watch xunjitong-batch xunjitong-demo-site
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The cookie module, which the three programs that look up load with their first lookup, in a
# folder of the package's own that their run path names from where they are.
set(XJT_COOKIE_RULES_DIR ${CMAKE_INSTALL_LIBDIR}/xunjitong)
install(TARGETS xjt_cookie_rules LIBRARY DESTINATION ${XJT_COOKIE_RULES_DIR})
file(RELATIVE_PATH modules_from_programs ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_PREFIX}/${XJT_COOKIE_RULES_DIR})
set_target_properties(xunjitong xunjitong-list xunjitong-batch PROPERTIES
    INSTALL_RPATH "$ORIGIN/${modules_from_programs}")

set(share ${PROJECT_SOURCE_DIR}/share)
configure_file(${share}/xunjitong.desktop.in ${PROJECT_BINARY_DIR}/share/${XJT_APP_ID}.desktop
    @ONLY)
configure_file(${share}/xunjitong-list.desktop.in
    ${PROJECT_BINARY_DIR}/share/${XJT_LIST_APP_ID}.desktop @ONLY)
configure_file(${share}/xunjitong-watch.desktop.in
    ${PROJECT_BINARY_DIR}/share/${XJT_WATCH_APP_ID}.desktop @ONLY)
# The homepage and the screenshot appear only when the build names them, so that the data never
# points at an address that does not exist.
function(xjt_xml_escaped out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(XJT_METAINFO_HOMEPAGE "")
if(XJT_HOMEPAGE_URL)
    xjt_xml_escaped(url "${XJT_HOMEPAGE_URL}")
    set(XJT_METAINFO_HOMEPAGE "  <url type=\"homepage\">${url}</url>\n\n")
endif()
# A component's screenshot: <screenshots> with one image at URL, captioned in English and Chinese.
function(xjt_metainfo_screenshot out url caption caption_zh)
    set(text "")
    if(url)
        xjt_xml_escaped(url "${url}")
        string(CONCAT text
            "  <screenshots>\n"
            "    <screenshot type=\"default\">\n"
            "      <caption>${caption}</caption>\n"
            "      <caption xml:lang=\"zh-CN\">${caption_zh}</caption>\n"
            "      <image>${url}</image>\n"
            "    </screenshot>\n"
            "  </screenshots>\n\n")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(XJT_LIST_SCREENSHOT_URL "" CACHE STRING
    "Where docs/list.png is published for the list window's AppStream data, or empty for none")
set(XJT_WATCH_SCREENSHOT_URL "" CACHE STRING
    "Where docs/watch.png is published for the watch's AppStream data, or empty for none")
xjt_metainfo_screenshot(XJT_WATCH_METAINFO_SCREENSHOTS "${XJT_WATCH_SCREENSHOT_URL}"
    "The watch after the demo device changed its SIM card" "演示设备换卡后的动态提醒窗口")
xjt_metainfo_screenshot(XJT_METAINFO_SCREENSHOTS "${XJT_SCREENSHOT_URL}"
    "The main window at start, with its introduction text" "启动时的主窗口及其介绍文字")
xjt_metainfo_screenshot(XJT_LIST_METAINFO_SCREENSHOTS "${XJT_LIST_SCREENSHOT_URL}"
    "The list window after a short list was looked up" "查完一个小列表后的批量查询窗口")
configure_file(${share}/xunjitong.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/share/${XJT_APP_ID}.metainfo.xml @ONLY)
configure_file(${share}/xunjitong-list.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/share/${XJT_LIST_APP_ID}.metainfo.xml @ONLY)
configure_file(${share}/xunjitong-watch.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/share/${XJT_WATCH_APP_ID}.metainfo.xml @ONLY)
foreach(id ${XJT_APP_ID} ${XJT_LIST_APP_ID} ${XJT_WATCH_APP_ID})
    install(FILES ${PROJECT_BINARY_DIR}/share/${id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_BINARY_DIR}/share/${id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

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

# The man pages name the site addresses this build asks, and the demo site's port.
set(man_pages)
foreach(page xunjitong xunjitong-list xunjitong-watch xunjitong-batch xunjitong-demo-site)
    configure_file(${share}/${page}.1.in ${PROJECT_BINARY_DIR}/${page}.1 @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${page}.1.gz
        COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/${page}.1 > ${PROJECT_BINARY_DIR}/${page}.1.gz
        DEPENDS ${PROJECT_BINARY_DIR}/${page}.1
        COMMENT "Compressing the man page ${page}(1)")
    list(APPEND man_pages ${PROJECT_BINARY_DIR}/${page}.1.gz)
endforeach()
add_custom_target(xunjitong-man ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The changelog, one entry per release in Debian's format, where Debian looks for it. Its newest
# entry is the version being built.
file(STRINGS ${share}/changelog.in changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^xunjitong \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "share/changelog.in begins with \"${changelog_top}\", not with an entry "
        "for version ${PROJECT_VERSION}: add the release's entry at its top")
endif()
set(changelog ${PROJECT_BINARY_DIR}/share/changelog)
configure_file(${share}/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
    COMMAND gzip -9nc ${changelog} > ${changelog}.gz
    DEPENDS ${changelog}
    COMMENT "Compressing the changelog")
add_custom_target(xunjitong-changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
