# Outside libraries. Link them by these names:
#   ZLIB::ZLIB  JPEG::JPEG  Freetype::Freetype  CURL::libcurl  vorbis_file  Threads::Threads
#   SDL2::SDL2 (Linux only)
#   portable_headers: <AL/...>, <stb/...>, <vulkan/...>, <GL/glext.h> and <zmq.h>, for what is bound at run time
# On Linux they are the system's; for Windows, scripts/build-windows-libraries makes them.

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsLibraries.cmake)
else()
    find_package(SDL2 REQUIRED)
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
endif()

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)

add_library(vorbis_file INTERFACE)
foreach(library vorbisfile vorbis ogg)
    find_library(${library}_LIBRARY ${library} REQUIRED)
    target_link_libraries(vorbis_file INTERFACE ${${library}_LIBRARY})
endforeach()

add_library(portable_headers INTERFACE)
if(WIN32)
    target_include_directories(portable_headers SYSTEM INTERFACE ${ZARN_WINDOWS_PREFIX}/include)
    target_link_libraries(vorbis_file INTERFACE portable_headers)
    set_property(TARGET CURL::libcurl APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
    set_property(TARGET CURL::libcurl APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB ws2_32 crypt32 bcrypt)
endif()
