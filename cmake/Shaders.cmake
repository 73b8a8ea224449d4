# Shader programs embedded as SPIR-V. GLSL sources are compiled by the build machine's glslang, checked with
# spirv-val and turned into arrays of 32-bit words, so that every target embeds the same words.
#
#   zarn_spirv_library(<library> TARGET_ENV <env> LIST_FUNCTION <function> [LINKS ...])
#   zarn_spirv_module(<library> <name> <source> [ENVIRONMENT <glslang env>... VALIDATE <spirv-val env>]
#                     [<definition> ...])
#   zarn_spirv_finish(<library>)
#
# The library defines `std::span<const SpirvModule> <function>()`, the modules in the order they were added. A
# module is compiled once for each source and set of definitions, however many names share it. The library's
# environment serves both tools unless a module names its own.
#
# Run as a script (-P) with SPIRV and OUTPUT set, the file turns one SPIR-V binary into the words of an array.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ ${SPIRV} bytes HEX)
    string(LENGTH "${bytes}" digits)
    math(EXPR remainder "${digits} % 8")
    if(digits EQUAL 0 OR NOT remainder EQUAL 0)
        message(FATAL_ERROR "${SPIRV} is not a whole number of 32-bit words")
    endif()
    # Little-endian words, as glslang writes them on the build machine.
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1u,\n" words "${bytes}")
    file(WRITE ${OUTPUT} "${words}")
    return()
endif()

find_program(ZARN_GLSLANG glslangValidator REQUIRED)
find_program(ZARN_SPIRV_VAL spirv-val REQUIRED)

function(zarn_spirv_library library)
    cmake_parse_arguments(arg "" "TARGET_ENV;LIST_FUNCTION" "LINKS" ${ARGN})
    add_library(${library} STATIC)
    target_link_libraries(${library} PUBLIC ${arg_LINKS})
    set_target_properties(${library} PROPERTIES ZARN_SPIRV_ENV ${arg_TARGET_ENV}
                                                ZARN_SPIRV_FUNCTION ${arg_LIST_FUNCTION} ZARN_SPIRV_ROWS ""
                                                ZARN_SPIRV_KEYS "")
endfunction()

# The array's name: the source and its definitions, with everything but letters and digits made "_".
function(zarn_spirv_key result source)
    string(MAKE_C_IDENTIFIER "${source}" key)
    foreach(definition IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "${definition}" part)
        string(APPEND key "_${part}")
    endforeach()
    set(${result} ${key} PARENT_SCOPE)
endfunction()

function(zarn_spirv_compile library key source compile_env validate_env)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/spirv)
    set(environment)
    foreach(env IN LISTS compile_env)
        list(APPEND environment --target-env ${env})
    endforeach()
    set(definitions)
    foreach(definition IN LISTS ARGN)
        list(APPEND definitions -D${definition})
    endforeach()
    add_custom_command(
        OUTPUT ${folder}/${key}.spv ${folder}/${key}.inc
        COMMAND ${ZARN_GLSLANG} --quiet ${environment} ${definitions} --depfile ${folder}/${key}.d
                -o ${folder}/${key}.spv ${source}
        COMMAND ${ZARN_SPIRV_VAL} --target-env ${validate_env} ${folder}/${key}.spv
        COMMAND ${CMAKE_COMMAND} -DSPIRV=${folder}/${key}.spv -DOUTPUT=${folder}/${key}.inc
                -P ${PROJECT_SOURCE_DIR}/cmake/Shaders.cmake
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/Shaders.cmake
        DEPFILE ${folder}/${key}.d
        COMMENT "Compiling ${key}"
        VERBATIM)
endfunction()

function(zarn_spirv_module library name source)
    cmake_parse_arguments(arg "" "VALIDATE" "ENVIRONMENT" ${ARGN})
    get_target_property(library_env ${library} ZARN_SPIRV_ENV)
    set(compile_env ${library_env})
    set(validate_env ${library_env})
    if(arg_ENVIRONMENT)
        set(compile_env ${arg_ENVIRONMENT})
        set(validate_env ${arg_VALIDATE})
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    zarn_spirv_key(key ${relative} ${arg_UNPARSED_ARGUMENTS})
    get_target_property(keys ${library} ZARN_SPIRV_KEYS)
    if(NOT key IN_LIST keys)
        zarn_spirv_compile(${library} ${key} ${path} "${compile_env}" ${validate_env} ${arg_UNPARSED_ARGUMENTS})
        set_property(TARGET ${library} APPEND PROPERTY ZARN_SPIRV_KEYS ${key})
    endif()
    set_property(TARGET ${library} APPEND PROPERTY ZARN_SPIRV_ROWS "${name}=${key}")
endfunction()

function(zarn_spirv_finish library)
    get_target_property(function ${library} ZARN_SPIRV_FUNCTION)
    get_target_property(keys ${library} ZARN_SPIRV_KEYS)
    get_target_property(rows ${library} ZARN_SPIRV_ROWS)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/spirv)
    set(text "// Made by the build from the shader sources; edit those.\n")
    string(APPEND text "#include <cstdint>\n#include <span>\n\n#include \"renderer/vulkan/shaders/spirv_modules.h\"\n")
    string(APPEND text "\nnamespace {\n")
    set(includes)
    foreach(key IN LISTS keys)
        string(APPEND text "\nconstexpr uint32_t k_${key}[] = {\n#include \"${key}.inc\"\n};\n")
        list(APPEND includes ${folder}/${key}.inc)
    endforeach()
    string(APPEND text "\nconstexpr SpirvModule kModules[] = {\n")
    foreach(row IN LISTS rows)
        string(REGEX MATCH "^(.*)=([^=]*)$" parts "${row}")
        string(APPEND text "    {\"${CMAKE_MATCH_1}\", k_${CMAKE_MATCH_2}},\n")
    endforeach()
    string(APPEND text "};\n\n}  // namespace\n\nstd::span<const SpirvModule> ${function}() { return kModules; }\n")
    file(CONFIGURE OUTPUT ${folder}/${library}_table.cpp CONTENT "${text}" @ONLY)
    set_source_files_properties(${folder}/${library}_table.cpp PROPERTIES OBJECT_DEPENDS "${includes}")
    target_sources(${library} PRIVATE ${folder}/${library}_table.cpp ${includes})
endfunction()
