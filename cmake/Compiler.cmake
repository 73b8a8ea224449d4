# Language level, warnings and code generation for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -ffunction-sections -fdata-sections)

# A client predicts what a server on another system computes, so floats must round alike everywhere.
add_compile_options(-ffp-contract=off -fno-math-errno)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Texts are cut to fit their buffers on purpose; GCC 12 reports -Wrestrict falsely inside std::string.
    add_compile_options(-Wno-format-truncation -Wno-stringop-truncation -Wno-restrict)
endif()

if(WIN32)
    add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    add_link_options(-Wl,--gc-sections -Wl,--kill-at)
else()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_link_options(-fuse-ld=mold -Wl,--gc-sections)
    # Unique symbols would pin a module in memory, and unloading it would not reset its state.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endif()

if(ZARN_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize=vptr -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    # The instrumentation misleads GCC's flow analysis; the other presets keep these warnings.
    add_compile_options("$<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized;-Wno-array-bounds;-Wno-stringop-overflow>")
    add_link_options(${sanitizers})
endif()
if(ZARN_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link -Wno-error)
endif()

# Paths are made relative to the checkout, so that every clone hits the same cache entries.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime CCACHE_MAXSIZE=20G ${CCACHE_PROGRAM})
endif()
