# The libraries of the Excel tables: libxlsxwriter writes them, minizip (with zlib) reads them.
# On Linux they are Debian's packages; the Windows build finds its static builds from
# tools/windows/deps.sh through CMAKE_PREFIX_PATH. The targets are global, for the tests and the
# fuzz target to link as well.
if(TARGET xjt::xlsxwriter)
    return()
endif()
find_package(ZLIB REQUIRED)
find_path(XJT_XLSXWRITER_INCLUDE xlsxwriter.h REQUIRED)
find_library(XJT_XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
find_path(XJT_MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
find_library(XJT_MINIZIP_LIBRARY minizip REQUIRED)

add_library(xjt::minizip UNKNOWN IMPORTED GLOBAL)
set_target_properties(xjt::minizip PROPERTIES IMPORTED_LOCATION ${XJT_MINIZIP_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${XJT_MINIZIP_INCLUDE};${ZLIB_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${ZLIB_LIBRARIES}")
add_library(xjt::xlsxwriter UNKNOWN IMPORTED GLOBAL)
set_target_properties(xjt::xlsxwriter PROPERTIES IMPORTED_LOCATION ${XJT_XLSXWRITER_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${XJT_XLSXWRITER_INCLUDE}
    INTERFACE_LINK_LIBRARIES "xjt::minizip;${ZLIB_LIBRARIES}")
