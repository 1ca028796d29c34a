# The demo asset pack in <build>/assets: the manifest under assets/manifest names every picture,
# sound and font; the text assets under assets/ are copied. The generator must run on the build
# machine, so a cross build takes a host build of it (GLIMORA_ASSETGEN) or a pack made elsewhere
# (GLIMORA_ASSET_PACK); otherwise the one built here makes it.
function(glimora_asset_pack)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set(pack ${CMAKE_BINARY_DIR}/assets)
  set(stamp ${pack}/.generated)
  if(GLIMORA_ASSET_PACK)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${GLIMORA_ASSET_PACK} ${pack}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      COMMENT "Copying the demo asset pack from ${GLIMORA_ASSET_PACK}" VERBATIM)
  elseif(GLIMORA_ASSETGEN OR TARGET glimora_assetgen)
    if(GLIMORA_ASSETGEN)
      set(generator ${GLIMORA_ASSETGEN})
      set(depends ${inputs})
    elseif(CMAKE_CROSSCOMPILING)
      message(STATUS "demo asset pack: the generator built here runs on the target only; set "
                     "GLIMORA_ASSETGEN or GLIMORA_ASSET_PACK, or give CMAKE_CROSSCOMPILING_EMULATOR")
      if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
      endif()
      set(generator ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:glimora_assetgen>)
      set(depends glimora_assetgen ${inputs})
    else()
      set(generator $<TARGET_FILE:glimora_assetgen>)
      set(depends glimora_assetgen ${inputs})
    endif()
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${generator} ${CMAKE_SOURCE_DIR}/assets ${pack}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${depends}
      COMMENT "Generating the demo asset pack" VERBATIM)
  else()
    message(STATUS "demo asset pack: not made (no tools, no GLIMORA_ASSETGEN, no GLIMORA_ASSET_PACK)")
    return()
  endif()
  add_custom_target(glimora_assets ALL DEPENDS ${stamp})
endfunction()
