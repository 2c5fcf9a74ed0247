# Fails where a source includes a header of a layer above its own: the core (plain C++ that
# builds natively) no Windows header and nothing of src/win32 or src/ui, the platform's services
# nothing of src/ui, the command line nothing of src/win32 or src/ui. The preprocessor's
# conditions are not followed: a core file has no business naming a Windows header at all.
# Usage: cmake -DSOURCES=<the src folder> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCES)
  message(FATAL_ERROR "check_layers: give -DSOURCES=<the src folder>")
endif()

# The system's headers that only Windows has; compared without regard to case, as Windows finds
# them.
set(windows_headers "^(windows|windowsx|winbase|windef|winnt|winuser|wingdi|winreg|winerror|winsock2?|winioctl|winver|wincrypt|winternl|commctrl|commdlg|shlobj|shlwapi|shellapi|shobjidl|psapi|tlhelp32|oleacc|ole2|olectl|objbase|objidl|unknwn|oaidl|rpc|rpcndr|wtypes|accctrl|aclapi|sddl|lmcons|tchar|direct|io|mmsystem|uxtheme|dwmapi|versionhelpers|processthreadsapi|fileapi|handleapi|synchapi|sysinfoapi|errhandlingapi|libloaderapi|memoryapi|strsafe|intrin)\\.h$")

function(headers_of folder out)
  file(GLOB names RELATIVE ${SOURCES}/${folder} ${SOURCES}/${folder}/*.h)
  string(TOLOWER "${names}" names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()
headers_of(core core_headers)
headers_of(win32 win32_headers)
headers_of(ui ui_headers)

set(faults)
# folder, then the layers whose headers it may not include; "windows" stands for the system's.
foreach(rule "core;windows;win32;ui" "win32;ui" "cli;win32;ui")
  list(POP_FRONT rule folder)
  file(GLOB files ${SOURCES}/${folder}/*.h ${SOURCES}/${folder}/*.cpp ${SOURCES}/${folder}/*.in)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      string(TOLOWER "${header}" name)
      get_filename_component(base "${name}" NAME)
      foreach(layer ${rule})
        if(layer STREQUAL "windows")
          if(base MATCHES "${windows_headers}")
            list(APPEND faults "${file}: ${header} is a Windows header")
          endif()
        elseif(base IN_LIST ${layer}_headers AND NOT base IN_LIST ${folder}_headers)
          list(APPEND faults "${file}: ${header} belongs to src/${layer}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers (ui -> win32 -> core; cli -> core):\n  ${text}")
endif()
message(STATUS "Layers: every include points down")
