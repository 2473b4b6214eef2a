# cmake -DTEMPLATE=... -DTARGET=... -P install_config.cmake
# Copies the settings template to TARGET unless a settings file is already there.
if(NOT EXISTS "${TARGET}")
  get_filename_component(dir "${TARGET}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${TEMPLATE}" "${TARGET}")
  file(CHMOD "${TARGET}" PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
