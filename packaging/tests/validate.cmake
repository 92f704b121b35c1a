# Runs the freedesktop validators on the desktop entries and the AppStream
# metainfo. Usage: cmake -DSRC=<packaging folder> -P validate.cmake
find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAM_UTIL appstream-util)
if(NOT DESKTOP_VALIDATE OR NOT APPSTREAM_UTIL)
    message(FATAL_ERROR "desktop-file-validate or appstream-util missing (scripts/install-deps)")
endif()
foreach(name com.ombrek.Quorvel com.ombrek.Quillmark)
    execute_process(COMMAND ${DESKTOP_VALIDATE} ${SRC}/${name}.desktop
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out)
        message(FATAL_ERROR "${name}.desktop: ${out}")
    endif()
    execute_process(COMMAND ${APPSTREAM_UTIL} validate-relax --nonet ${SRC}/${name}.metainfo.xml
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}.metainfo.xml: ${out}")
    endif()
endforeach()
message(STATUS "Desktop entries and metainfo valid")
