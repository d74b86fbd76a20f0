# Read by CPack for each generator: the installer holds the program, the zip the demo site too.
if(CPACK_GENERATOR STREQUAL "ZIP")
    list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build} xunjitong demo /)
endif()
