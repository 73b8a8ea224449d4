# Copies the newest sample data of the Linux builds under BUILDS into STAGE.

set(newest "")
foreach(preset linux linux-asan)
    set(folder ${BUILDS}/${preset}/stage/baseb3)
    if(EXISTS ${folder}/pak00.pk3 AND (NOT newest OR ${folder}/pak00.pk3 IS_NEWER_THAN ${newest}/pak00.pk3))
        set(newest ${folder})
    endif()
endforeach()

if(newest)
    file(COPY ${newest} DESTINATION ${STAGE})
    file(COPY ${newest}/../web.pak ${newest}/../zarn-web.pak DESTINATION ${STAGE})
else()
    message(WARNING "No sample data to copy: build the preset linux or linux-asan first.")
endif()
