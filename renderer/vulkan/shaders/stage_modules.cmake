# The stage programs come in families named "<count>-texture<kind><variant> <stage> module", one module for each
# texture count and each set of variant flags.

set(ZARN_STAGE_COUNTS single double triple)

# Adds "<count>-texture<kind><suffix> <stage> module" to the library for each texture count and each set of the
# flags that holds the REQUIRED ones; the suffix is "+cl", "+env" and "+fog" for the flags that are on. The sets run
# in the order of their bits, the first flag highest, which is the order of the module slots. Each module is built
# from the source with TEXTURE_COUNT, the DEFINITIONS and its flags defined.
function(zarn_stage_family library source kind stage)
    cmake_parse_arguments(arg "" "" "COUNTS;FLAGS;REQUIRED;DEFINITIONS" ${ARGN})
    list(LENGTH arg_FLAGS flag_count)
    math(EXPR last_set "(1 << ${flag_count}) - 1")
    foreach(count IN LISTS arg_COUNTS)
        list(FIND ZARN_STAGE_COUNTS ${count} index)
        math(EXPR textures "${index} + 1")
        foreach(bits RANGE ${last_set})
            set(flags "")
            set(suffix "")
            set(position ${flag_count})
            foreach(flag IN LISTS arg_FLAGS)
                math(EXPR position "${position} - 1")
                math(EXPR bit "(${bits} >> ${position}) & 1")
                if(bit EQUAL 1)
                    list(APPEND flags ${flag})
                    string(TOLOWER ${flag} part)
                    string(APPEND suffix "+${part}")
                endif()
            endforeach()
            # A single texture has no later bundles to colour.
            if(textures EQUAL 1 AND "CL" IN_LIST flags)
                continue()
            endif()
            set(complete TRUE)
            foreach(flag IN LISTS arg_REQUIRED)
                if(NOT flag IN_LIST flags)
                    set(complete FALSE)
                endif()
            endforeach()
            if(NOT complete)
                continue()
            endif()
            zarn_spirv_module(${library} "${count}-texture${kind}${suffix} ${stage} module" ${source}
                              TEXTURE_COUNT=${textures} ${arg_DEFINITIONS} ${flags})
        endforeach()
    endforeach()
endfunction()

