# cmake -DINPUT=file -DOUTPUT=source.cpp -DSYMBOL=Name -P embed_bytes.cmake
# Writes a source file whose function voru::gallery::Name() returns the file's bytes.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
  "// Made at build time from ${INPUT}.\n"
  "#include <cstdint>\n#include <span>\n\n"
  "namespace voru::gallery {\n"
  "namespace {\nconst std::uint8_t kBytes[] = {${bytes}};\n}  // namespace\n"
  "std::span<const std::uint8_t> ${SYMBOL}() { return kBytes; }\n"
  "}  // namespace voru::gallery\n")
