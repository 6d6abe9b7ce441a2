# The skin shop in a real window under Xvfb: pressing a skin's entry shows that skin
# on its weapon's model. The gold AK's picture differs from the plain AK's where the
# rifle lies, as the camouflage sniper's from the plain sniper's, while the page
# around the preview stays the same.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x720x24" ${GAME} --no-audio --fixed-step 0.0166667
                        --content ${CONTENT} --prefs ${OUT}/prefs.json --window-script ${SCRIPTS}/skin_pictures.json
                        --frames 1000 --screenshot ${OUT}/last.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "window script finished in scene MainMenu")
  message(FATAL_ERROR "skin shop: exit ${rc}\n${out}\n${err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CompareImages.cmake)

# The middle of the preview, where the gun lies.
compare(ak.png ak-gold.png "300 285 240 40" 20 255 "the gold AK's finish")
compare(sniper.png sniper-camo.png "300 285 240 40" 8 255 "the camouflage sniper's finish")
# The title over the page does not change with the skin.
compare(ak.png ak-gold.png "450 110 380 70" 0 1 "the page around the preview")
