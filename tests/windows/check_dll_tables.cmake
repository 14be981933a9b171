# check_dll_tables.cmake: fails unless the DLL imports from exactly KERNEL32.dll and msvcrt.dll
# and exports exactly its three names. Run with -DOBJDUMP=<mingw objdump> -DDLL=<the DLL>.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed: ${failed}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" importLines "${dump}")
set(imports "")
foreach(line IN LISTS importLines)
  string(REGEX REPLACE "^DLL Name: ([^ \t\r]+).*$" "\\1" name "${line}")
  list(APPEND imports "${name}")
endforeach()
list(SORT imports)

# The names follow the "[Ordinal/Name Pointer] Table" heading, one "[   i] name" per line.
set(exports "")
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
if(at GREATER -1)
  string(SUBSTRING "${dump}" ${at} -1 tail)
  string(FIND "${tail}" "\n\n" end)
  string(SUBSTRING "${tail}" 0 ${end} table)
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" exportLines "${table}")
  foreach(line IN LISTS exportLines)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] ([^ \t\r]+).*$" "\\1" name "${line}")
    list(APPEND exports "${name}")
  endforeach()
endif()
list(SORT exports)

set(wantImports KERNEL32.dll msvcrt.dll)
set(wantExports scdll_DLLName scdll_DLLVersion scsf_ExportTavimor)
if(NOT imports STREQUAL wantImports OR NOT exports STREQUAL wantExports)
  message(FATAL_ERROR "${DLL}:\n  imports: ${imports} (want ${wantImports})\n"
                      "  exports: ${exports} (want ${wantExports})")
endif()
message(STATUS "imports: ${imports}; exports: ${exports}")
