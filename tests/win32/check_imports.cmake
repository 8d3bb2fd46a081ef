# Checks that burnlet.exe imports no C runtime function that the msvcrt.dll
# of Windows 95 and 98 lacks: the 64-bit-time file-status and time calls,
# which the C++ standard streams pull in. Run with -DPROGRAM=... -DOBJDUMP=...
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the imports of ${PROGRAM}")
endif()
string(REGEX MATCHALL
       "[ \t](_w?f?stat64[a-z0-9]*|_w?stat32i64|_(time|localtime|gmtime|mktime|ctime)64)\n"
       missing "${dump}")
if(missing)
  message(FATAL_ERROR "burnlet.exe imports functions Windows 9x lacks: ${missing}")
endif()
if(NOT dump MATCHES "DLL Name: msvcrt.dll")
  message(FATAL_ERROR "no msvcrt.dll imports found: is ${PROGRAM} a MinGW program?")
endif()
