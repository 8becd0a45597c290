# Fails when a source includes a header of a higher layer, or of the other program.
# Calls that reach upward already fail to link; this also catches headers whose
# contents are all inline. Run as: cmake -DSOURCE_DIR=<top> -DSTAMP=<file> -P <this>
set(assembler_layers common assembler/context assembler/object assembler/expr assembler/statements
    assembler/formats assembler/driver)
set(linker_layers common linker)

set(problems "")
foreach(program assembler linker)
  set(layers ${${program}_layers})
  list(LENGTH layers layer_count)
  math(EXPR last "${layer_count} - 1")
  foreach(index RANGE ${last})
    list(GET layers ${index} folder)
    # The folders this one may include: itself and those below it.
    list(SUBLIST layers 0 ${index} allowed)
    list(APPEND allowed ${folder})
    file(GLOB sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.hpp)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} includes REGEX "^#include \"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*" "\\1" included "${line}")
        if(included STREQUAL line)
          continue() # an include without a folder: a file of the same folder
        endif()
        list(FIND allowed ${included} found)
        if(found EQUAL -1)
          file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
          string(APPEND problems "  ${name}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "includes that reach a higher layer or the other program:\n${problems}")
endif()
file(TOUCH ${STAMP})
