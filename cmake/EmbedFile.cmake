# Writes a C++ source that holds a data file's bytes: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=...
# -P EmbedFile.cmake. The symbol becomes a function returning the bytes as a std::string_view.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
math(EXPR length "${hex_length} / 2")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n\nnamespace bundled {\nnamespace {\nconstexpr char kBytes[] = { ${bytes} '\\0' };\n}\nstd::string_view ${SYMBOL}() { return std::string_view(kBytes, ${length}); }\n}\n")
