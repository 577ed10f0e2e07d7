# The fuzz targets: the name of each program (fuzz_<name>, its corpus folder)
# and the function of targets.h it drives. The fuzz build makes one program
# per entry; the ordinary build compiles every entry too, so a function
# renamed on one side breaks the build, not the fuzzing.
set(ORVANEL_FUZZ_TARGETS
  jpeg=FuzzJpeg
  picture=FuzzPicture
  params=FuzzParams
  ini=FuzzIni
  composite=FuzzComposite
  renderlist=FuzzRenderList
  mpo=FuzzMpo
  lng=FuzzLng
  exif=FuzzExif)
