# The 24-byte password of the control file, as 48 hex digits. The default is for development
# only; a release build passes the edition's value: -DCONTROL_FILE_PASSWORD_HEX=<48 hex digits>.
set(CONTROL_FILE_PASSWORD_HEX "4c756d6f72612d6465762d70617373776f72642d30303031"
    CACHE STRING "Control-file password: 24 bytes as 48 hex digits")

if(NOT CONTROL_FILE_PASSWORD_HEX MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR
        "CONTROL_FILE_PASSWORD_HEX must consist of hex digits only (0-9, a-f, A-F).")
endif()
string(LENGTH "${CONTROL_FILE_PASSWORD_HEX}" _pw_len)
if(NOT _pw_len EQUAL 48)
    message(FATAL_ERROR
        "CONTROL_FILE_PASSWORD_HEX must be exactly 48 hex digits (24 bytes); it has ${_pw_len}.")
endif()

# The bytes as a C initializer list, written into a header that only the verification
# library includes. The value is never printed by the build.
string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," _pw_bytes "${CONTROL_FILE_PASSWORD_HEX}")
set(CONTROL_FILE_PASSWORD_BYTES "${_pw_bytes}")
set(AUTORUN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ControlFilePassword.h.in
               ${AUTORUN_GENERATED_DIR}/ControlFilePassword.h @ONLY)
unset(_pw_bytes)
unset(_pw_len)
