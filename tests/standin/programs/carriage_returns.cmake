# carriage_returns.cmake: before the run, the config file of study 2 on chart 1 as 64 MB of bare
# CR bytes (64 million empty lines), written a megabyte at a time.
string(ASCII 13 cr)
string(REPEAT "${cr}" 1048576 megabyte)
set(file ${WORK}/out/export_tavimor__1_2_config.cfg)
file(WRITE ${file} "")
foreach(i RANGE 63)
  file(APPEND ${file} "${megabyte}")
endforeach()
