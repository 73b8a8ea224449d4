# Runs AZBC on each map of GAME/pak00.pk3, and packs the results as GAME/zones.pk3.

file(REMOVE_RECURSE maps)
file(ARCHIVE_EXTRACT INPUT ${GAME}/pak00.pk3 PATTERNS "maps/*.bsp")
file(GLOB maps RELATIVE ${CMAKE_CURRENT_BINARY_DIR} maps/*.bsp)
foreach(map IN LISTS maps)
    cmake_path(REPLACE_EXTENSION map .azb OUTPUT_VARIABLE zones)
    execute_process(COMMAND ${AZBC} --from-bsp -o ${zones} ${map} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND members ${zones})
endforeach()
file(ARCHIVE_CREATE OUTPUT ${GAME}/zones.pk3 PATHS ${members} FORMAT zip MTIME "2000-01-01 UTC")
