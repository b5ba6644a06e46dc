# Stages the sample ghost for the program folder and packs it as an installable .nar.
#   SRC   the sample folder of the sources
#   OUT   the build's stage folder: receives ghost/kotoha, qbstatus.txt and kotoha.nar
#   WORK  a scratch folder for the rendering
#   DLL   the built SHIORI module
#   RSVG, MAGICK  rsvg-convert and ImageMagick's convert
# The texts are UTF-8 in the sources and Shift_JIS with CR LF lines in the ghost. The
# surfaces are rendered from SVG with transparency, then split into a picture on black
# (what shows where the figure is) and a .pna grey alpha file (how much it shows).
set(ghost ${OUT}/ghost/kotoha)
file(REMOVE_RECURSE ${ghost} ${WORK})
file(MAKE_DIRECTORY ${ghost}/ghost/master ${WORK})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${err}")
    endif()
endfunction()

function(to_sjis in out)
    execute_process(COMMAND iconv -f UTF-8 -t CP932 ${in} OUTPUT_FILE ${WORK}/sjis.tmp RESULT_VARIABLE rc
                    ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${in} has a character without a Shift_JIS form: ${err}")
    endif()
    # No Shift_JIS byte but the line feed itself is 0x0a, so the bytes can be edited as text.
    file(READ ${WORK}/sjis.tmp text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${out} "${text}")
endfunction()

to_sjis(${SRC}/ghost/descript.txt ${ghost}/ghost/master/descript.txt)
to_sjis(${SRC}/ghost/talk.dic ${ghost}/ghost/master/talk.dic)
file(COPY ${DLL} DESTINATION ${ghost}/ghost/master)
to_sjis(${SRC}/ghost/qbstatus.txt ${OUT}/qbstatus.txt)

file(GLOB surfaces ${SRC}/shell/surfaces/surface*.svg)
foreach(shell master winter)
    set(art ${WORK}/${shell})
    set(dest ${ghost}/shell/${shell})
    file(MAKE_DIRECTORY ${dest})
    file(COPY ${surfaces} ${SRC}/shell/faces.svg ${SRC}/shell/cover.svg ${SRC}/shell/${shell}/body.svg
         DESTINATION ${art})
    foreach(svg IN LISTS surfaces)
        get_filename_component(name ${svg} NAME_WE)
        run(${RSVG} ${art}/${name}.svg -o ${art}/${name}.rgba.png)
        run(${MAGICK} ${art}/${name}.rgba.png -background black -alpha remove -alpha off PNG24:${dest}/${name}.png)
        run(${MAGICK} ${art}/${name}.rgba.png -alpha extract -define png:color-type=0 -define png:bit-depth=8 PNG:${dest}/${name}.pna)
    endforeach()
    to_sjis(${SRC}/shell/${shell}/descript.txt ${dest}/descript.txt)
    to_sjis(${SRC}/shell/surfaces.txt ${dest}/surfaces.txt)
endforeach()
run(${RSVG} ${WORK}/master/cover.svg -o ${WORK}/cover.rgba.png)
run(${MAGICK} ${WORK}/cover.rgba.png -background white -alpha remove -alpha off PNG24:${ghost}/cover.png)

# The archive holds the ghost folder's contents and install.txt at its top.
set(nar ${WORK}/nar)
file(MAKE_DIRECTORY ${nar})
file(COPY ${ghost}/ghost ${ghost}/shell ${ghost}/cover.png DESTINATION ${nar})
to_sjis(${SRC}/ghost/install.txt ${nar}/install.txt)
file(REMOVE ${OUT}/kotoha.nar)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/kotoha.nar --format=zip install.txt cover.png ghost shell
                WORKING_DIRECTORY ${nar} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not pack kotoha.nar")
endif()
