# The stored pictures' file names, by their index in pics: 00.jpg to 18.jpg.
set(hh_picture_count 19)

function(hh_picture_name index out)
  if(index LESS 10)
    set(${out} "0${index}" PARENT_SCOPE)
  else()
    set(${out} "${index}" PARENT_SCOPE)
  endif()
endfunction()
