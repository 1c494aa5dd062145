# Puts the sample contest (the files of SAMPLE) into DESTINATION, beside the built executable,
# without ever writing over a file of the host's:
#   cmake -DSAMPLE=content -DDESTINATION=build/default -DRECORD=build/default/sample-contest -P …
# RECORD keeps a copy of each sample file as it was last put there. A file is written where
# DESTINATION has none of that name, or where the file there is byte for byte that copy (a sample
# the host has not touched: a newer sample replaces it). Any other file is the host's and stays.
file(GLOB samples LIST_DIRECTORIES false "${SAMPLE}/*")
file(MAKE_DIRECTORY "${RECORD}")
foreach(sample ${samples})
  get_filename_component(name "${sample}" NAME)
  set(target "${DESTINATION}/${name}")
  set(kept "${RECORD}/${name}")
  if(NOT EXISTS "${target}" AND NOT IS_SYMLINK "${target}")
    set(ours TRUE)
  elseif(IS_SYMLINK "${target}" OR IS_DIRECTORY "${target}")
    set(ours FALSE)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${target}" "${kept}"
      RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
    if(differs EQUAL 0)
      set(ours TRUE)
    else()
      # A copy from a build before the record was kept: the same bytes as the sample.
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${target}" "${sample}"
        RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
      set(ours FALSE)
      if(differs EQUAL 0)
        file(COPY_FILE "${sample}" "${kept}" ONLY_IF_DIFFERENT)
        continue()
      endif()
    endif()
  endif()
  if(ours)
    file(COPY_FILE "${sample}" "${target}" ONLY_IF_DIFFERENT)
    file(COPY_FILE "${sample}" "${kept}" ONLY_IF_DIFFERENT)
  else()
    message(STATUS "Keeping your ${name} beside the executable (the sample's is ${sample})")
  endif()
endforeach()
