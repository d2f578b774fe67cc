# project_options: the compile and link flags of every target of the project, as a usage
# requirement (no global flags). Each target links it privately through use_project_options();
# check_project_options() at the end of the top-level list finds a target that does not.
option(SITECRAWLER_WERROR "Treat warnings as errors" OFF)
option(SITECRAWLER_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
# Fuzz targets for the parsers (fuzz/); they need clang's libFuzzer. Everything is then built with
# its coverage and the sanitizers, and undefined behaviour stops the run, so that libFuzzer sees it.
option(SITECRAWLER_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)

add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_options(project_options INTERFACE -Wall -Wextra
                                                 $<$<BOOL:${SITECRAWLER_WERROR}>:-Werror>)
if(SITECRAWLER_SANITIZE)
    # Undefined behaviour ends the program, so that a test meeting it fails. The sanitizers'
    # checks make GCC report uninitialised values that are none (in libstdc++'s own headers); the
    # normal build keeps that warning.
    target_compile_options(project_options INTERFACE -fsanitize=address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer
                           -Wno-maybe-uninitialized)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
if(SITECRAWLER_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

function(use_project_options target)
    target_link_libraries(${target} PRIVATE project_options)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
endfunction()

# Fails the configuration when a compiled target of `dir` or below does not use project_options.
function(check_project_options dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY")
            get_target_property(links ${target} LINK_LIBRARIES)
            if(NOT "project_options" IN_LIST links)
                message(FATAL_ERROR "${target} (${dir}) does not call use_project_options()")
            endif()
        endif()
    endforeach()
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child ${children})
        check_project_options(${child})
    endforeach()
endfunction()
