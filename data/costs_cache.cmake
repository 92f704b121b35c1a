# Writes the client's cached costs file: the catalogue's cost lines between
# the two marker lines of a card file, as the server sends them, so that a
# tutorial runs before the first log-on.
# Usage: cmake -DOUT=<file> -DSRC=<folder> -DPRODUCT=<name> -P costs_cache.cmake
file(GLOB parts "${SRC}/costs-*.txt")
list(SORT parts)
set(joined "** ${PRODUCT} card costs\n")
foreach(part ${parts})
    file(STRINGS "${part}" lines)
    foreach(line ${lines})
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^\\*\\*")
            continue()
        endif()
        string(APPEND joined "${line}\n")
    endforeach()
endforeach()
string(APPEND joined "** end\n")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${OUT}.tmp" "${joined}")
file(RENAME "${OUT}.tmp" "${OUT}")
