# The Debian package, built by CPack (tools/package.sh): the files of Install.cmake under /usr,
# stripped, with the shared-library dependencies dpkg-shlibdeps finds.

if(QUERY_SITE_BASE_URL MATCHES "^http://(127\\.[0-9.]+|localhost|\\[::1\\])[:/]")
    message(WARNING
        "This package asks the lookup site at ${QUERY_SITE_BASE_URL}, a loopback address: "
        "its lookups work only while xunjitong-demo-site (packaged alongside) is running on the "
        "same machine. For a package that asks a real site, configure with "
        "-DQUERY_SITE_BASE_URL=http://host/ and -DSERVICE_SITE_BASE_URL=http://host/path/.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xunjitong)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The xunjitong developers")
set(CPACK_PACKAGE_CONTACT "The xunjitong developers <${CONTACT_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "look up a phone by its IMEI or serial number, or a SIM card by its ICCID")
# Lines of at most 80 characters with the space that the control file puts before each.
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop tool for people who have lost a phone or had one stolen. It
asks a lookup site what it knows about a device's IMEI or serial number
(warranty, activation and repair records) or a SIM card's ICCID (issuer and
region) and shows the findings in its window. A second window, xunjitong-list,
looks up a whole list (a text file, a CSV table or an Excel workbook) row by
row and saves the findings as an Excel table; xunjitong-batch does the same
from a console. A third, xunjitong-watch, looks a lost phone up again every
few hours in the background, keeps its history in a database and alerts when
its ICCID, FaceTime number or activation time changes, with the operator and
region of a new SIM card. The windows' texts are in Simplified Chinese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The xunjitong developers <${CONTACT_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# No Homepage field unless the build names one (XJT_HOMEPAGE_URL).
if(XJT_HOMEPAGE_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${XJT_HOMEPAGE_URL})
endif()
# dpkg-shlibdeps adds the libraries; Qt's own Chinese texts come from a data package; the
# service pages open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The watch opens its history through the SQLite plugin of Qt, which no program links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")

include(CPack)
