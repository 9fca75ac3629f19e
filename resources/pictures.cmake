# The pictures, embedded in the gui library as raw pixels: the PNG files here
# are their source, but decoding them cost start-up several milliseconds. A
# host tool turns every resources/*.png into the pixels QImage holds once it
# is decoded, and rcc embeds those uncompressed under ":/pictures/<base
# name>.pix"; both steps run again whenever a PNG or the tool changes.
# Included from src/CMakeLists.txt, so that the generated source belongs to
# the directory of the library that compiles it; sets QEL_PICTURES_SOURCE.
add_executable(qelrawpictures ${CMAKE_SOURCE_DIR}/tools/rawpictures.cpp)
target_include_directories(qelrawpictures PRIVATE ${CMAKE_SOURCE_DIR}/src/gui)
target_link_libraries(qelrawpictures PRIVATE qel_qt_strict Qt6::Gui)

file(GLOB qel_picture_pngs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.png)
set(qel_picture_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(qel_picture_raws)
foreach(png IN LISTS qel_picture_pngs)
  get_filename_component(base ${png} NAME_WLE)
  list(APPEND qel_picture_raws ${qel_picture_dir}/${base}.pix)
endforeach()

add_custom_command(OUTPUT ${qel_picture_raws} ${qel_picture_dir}/pictures.qrc
  COMMAND qelrawpictures ${qel_picture_dir} ${qel_picture_pngs}
  DEPENDS qelrawpictures ${qel_picture_pngs}
  COMMENT "Turning the pictures into raw pixels"
  VERBATIM)
# The name keeps the resources' registration function qInitResources_qel.
set(QEL_PICTURES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/qrc_qel.cpp)
add_custom_command(OUTPUT ${QEL_PICTURES_SOURCE}
  COMMAND Qt6::rcc --name qel --no-compress -o ${QEL_PICTURES_SOURCE} ${qel_picture_dir}/pictures.qrc
  DEPENDS ${qel_picture_dir}/pictures.qrc ${qel_picture_raws} Qt6::rcc
  COMMENT "Embedding the raw pictures"
  VERBATIM)
set_source_files_properties(${QEL_PICTURES_SOURCE} PROPERTIES SKIP_AUTOGEN ON)
