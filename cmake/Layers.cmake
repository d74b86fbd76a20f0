# The layers of cmake/layers.txt, and the include roots through which files name other folders.
#
# A file names a header of another folder by that folder's name: a layer by the last part of its
# folder ("net/QueryClient.h"), any other folder by its path from the top ("tools/loopback/...").
# Each library exports, as its include directory, a root of its own in the build tree that holds
# only a link of that name to its folder: a file sees the folders of the libraries it links and
# no other, so that an include from a layer above does not compile.

set(XJT_LAYER_FILE ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${XJT_LAYER_FILE})

# Sets XJT_LAYERS (the folders, from the bottom up) and, for each, XJT_LAYER_<folder>_LIBRARY
# and XJT_LAYER_<folder>_LINKS in the caller's scope.
macro(xjt_read_layers)
    file(STRINGS ${XJT_LAYER_FILE} xjt_layer_rows REGEX "^[^#]")
    set(XJT_LAYERS "")
    foreach(xjt_layer_row IN LISTS xjt_layer_rows)
        string(REGEX REPLACE "[ \t]+" ";" xjt_layer_row "${xjt_layer_row}")
        list(POP_FRONT xjt_layer_row xjt_layer_folder xjt_layer_library)
        list(APPEND XJT_LAYERS ${xjt_layer_folder})
        set(XJT_LAYER_${xjt_layer_folder}_LIBRARY ${xjt_layer_library})
        set(XJT_LAYER_${xjt_layer_folder}_LINKS ${xjt_layer_row})
    endforeach()
endmacro()

# The root through which files name FOLDER as NAME: a folder of the build tree that holds only a
# link NAME to FOLDER. Sets OUT to it.
function(xjt_include_root folder name out)
    string(REPLACE "/" "." key ${name})
    set(root ${CMAKE_BINARY_DIR}/include/${key})
    cmake_path(GET name PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# TARGET, defined in this folder, exports it (PUBLIC, or INTERFACE for an interface library) as
# NAME, by default its path from the top.
function(xjt_export_folder target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME" "")
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE name)
    if(arg_NAME)
        set(name ${arg_NAME})
    endif()
    xjt_include_root(${CMAKE_CURRENT_SOURCE_DIR} ${name} root)
    get_target_property(type ${target} TYPE)
    set(scope PUBLIC)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${root} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# LIBRARY, the library of the layer in this folder, links the layers its row names and exports
# its folder by the layer's name.
function(xjt_layer library)
    xjt_read_layers()
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE folder)
    if(NOT XJT_LAYER_${folder}_LIBRARY STREQUAL library)
        message(FATAL_ERROR "${XJT_LAYER_FILE} names no layer ${folder} with the library ${library}")
    endif()
    foreach(below IN LISTS XJT_LAYER_${folder}_LINKS)
        target_link_libraries(${library} PUBLIC ${XJT_LAYER_${below}_LIBRARY})
    endforeach()
    cmake_path(GET folder FILENAME name)
    xjt_export_folder(${library} NAME ${name})
endfunction()
