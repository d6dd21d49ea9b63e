# cmake -DTEMPLATE=... -DNAMES=... -DOUT=... -P fill.cmake: puts the names where @PARAM_NAMES@ is.
file(READ ${TEMPLATE} text)
file(READ ${NAMES} names)
string(REPLACE "@PARAM_NAMES@" "${names}" text "${text}")
file(WRITE ${OUT} "${text}")
