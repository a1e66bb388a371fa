# cmake -DSRC_DIR=<folder> -DOUTPUT=<zip> -P zip_folder.cmake, run inside SRC_DIR.
# Packs the files of the folder, without the folder itself, into a zip archive.
file(GLOB members RELATIVE ${SRC_DIR} ${SRC_DIR}/*)
list(SORT members)
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
# Relative member paths are read from the working folder.
file(ARCHIVE_CREATE OUTPUT ${OUTPUT}.part PATHS ${members} FORMAT zip)
file(RENAME ${OUTPUT}.part ${OUTPUT})
