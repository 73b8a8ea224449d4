# Builds the outside libraries for a Windows target, once per machine, and stages the run-time libraries.

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-windows-libraries ${ZARN_MINGW_TRIPLE}
                OUTPUT_VARIABLE ZARN_WINDOWS_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CMAKE_FIND_ROOT_PATH ${ZARN_WINDOWS_PREFIX})
set(CURL_NO_CURL_CMAKE ON)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(unwinder libgcc_s_dw2-1.dll)
else()
    set(unwinder libgcc_s_seh-1.dll)
endif()

# Errors unwind through our modules, so every binary must share one C++ run time.
set(runtime ${ZARN_WINDOWS_PREFIX}/bin/libzmq.dll)
foreach(library ${unwinder} libstdc++-6.dll libwinpthread-1.dll zlib1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND runtime ${path})
endforeach()
foreach(path IN LISTS runtime)
    cmake_path(GET path FILENAME name)
    if(NOT EXISTS ${ZARN_STAGE_DIR}/${name})
        execute_process(COMMAND ${CMAKE_STRIP} -o ${ZARN_STAGE_DIR}/${name} ${path} COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
