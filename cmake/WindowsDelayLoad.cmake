# kandorex_delay_load(TARGET DLL...): links TARGET's imports from each named system DLL through a
# delay-load import library instead of the ordinary one, so that the DLL is loaded at its first
# call rather than by the loader at start, when the program could not yet keep the loader from
# taking a file of that name from the program's own folder (see ui/platform/windows/
# DllSearchGuard.cpp). Each library is made with dlltool from the export list of MinGW's own
# import library, under the same name, in a folder searched before MinGW's: the toolkit's static
# libraries ask for these DLLs by name (-ldwmapi) and get the delay-load form unchanged.
function(kandorex_delay_load target)
    set(folder ${CMAKE_BINARY_DIR}/delay-load)
    file(MAKE_DIRECTORY ${folder})
    find_program(KANDOREX_MINGW_NM NAMES x86_64-w64-mingw32-nm REQUIRED)
    find_program(KANDOREX_MINGW_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
    foreach(dll IN LISTS ARGN)
        string(TOLOWER ${dll} name)
        # A DLL that this MinGW has no import library for is one nothing here can import.
        find_file(import_library_${name} lib${name}.a PATHS ${CMAKE_FIND_ROOT_PATH}/lib
            NO_DEFAULT_PATH)
        if(NOT import_library_${name})
            continue()
        endif()
        set(import_library ${import_library_${name}})
        set(def ${folder}/${name}.def)
        set(delay_library ${folder}/lib${name}.a)
        # The exports are the import library's __imp_ symbols. dlltool names its symbols after the
        # output's path, so it writes in the folder itself: the same names, and the same program,
        # from a build at any path.
        add_custom_command(OUTPUT ${delay_library}
            COMMAND sh -c "{ echo 'LIBRARY ${name}.dll'; echo EXPORTS; \
                ${KANDOREX_MINGW_NM} '${import_library}' | sed -n 's/.* I __imp_//p' | LC_ALL=C sort -u; } >'${def}'"
            COMMAND ${KANDOREX_MINGW_DLLTOOL} --input-def ${name}.def --dllname ${name}.dll
                --output-delaylib lib${name}.a
            WORKING_DIRECTORY ${folder}
            DEPENDS ${import_library}
            COMMENT "Delay-load import library for ${name}.dll"
            VERBATIM)
        list(APPEND delay_libraries ${delay_library})
    endforeach()
    add_custom_target(${target}_delay_load DEPENDS ${delay_libraries})
    add_dependencies(${target} ${target}_delay_load)
    # Searched by a path relative to the build folder, where the linker runs: the linker orders
    # the import sections by the libraries' paths, and an absolute one would give a build at
    # another path another order, and other bytes.
    file(RELATIVE_PATH relative_folder ${CMAKE_BINARY_DIR} ${folder})
    target_link_options(${target} BEFORE PRIVATE -L${relative_folder})
    # The delay-load helper writes into the import section, which newer linkers make read-only.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pe-writable-idata.sh $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()
