# Compiles each target's C++ sources as one translation unit. Most of a source's compile time goes
# to the headers it shares with the rest of its target (Qt, Boost.Asio and Beast, GoogleTest) and
# to the templates those instantiate: compiled together, they are compiled once per target. A full
# build takes well under half the time; after an edit, the whole target compiles again, so
# XJT_COMPILE_AS_ONE=OFF suits editing one file over and over.
#
# As CMake's own UNITY_BUILD does, a source with compile options, definitions or include folders of
# its own is compiled alone, so that it keeps them; a source that must be compiled alone for
# another reason is marked with the source property XJT_COMPILE_ALONE.
#
# CMake's own UNITY_BUILD names the sources by absolute paths, which would make a clone elsewhere
# miss the compiler cache; the file written here names them relative to itself.

function(xjt_compile_as_one target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(one_file ${binary_dir}/${target}_all.cpp)
    set(parts "")
    set(content "// Generated: every source of ${target}, compiled as one.\n")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
        if(NOT source MATCHES "\\.cpp$" OR generated)
            continue()
        endif()
        set(alone OFF)
        foreach(property XJT_COMPILE_ALONE COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                INCLUDE_DIRECTORIES)
            get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
            if(value)
                set(alone ON)
            endif()
        endforeach()
        if(alone)
            continue()
        endif()
        list(APPEND parts ${source})
        file(RELATIVE_PATH relative ${binary_dir} ${source})
        string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    list(LENGTH parts count)
    if(count LESS 2)
        return()
    endif()
    file(CONFIGURE OUTPUT ${one_file} CONTENT "${content}" @ONLY)
    set_source_files_properties(${parts} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${one_file})
    # GCC takes every type defined outside the main file for a header's, and warns when one holds
    # a member of a type local to its file; here every source is outside the main file.
    set_source_files_properties(${one_file} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TargetList.cmake)

function(xjt_compile_all_as_one)
    xjt_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            xjt_compile_as_one(${target})
        endif()
    endforeach()
endfunction()
