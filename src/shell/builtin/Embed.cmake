# Writes a C++ source that defines `const TBuiltinFile ${NAME}` holding the bytes of ${IN}.
#   cmake -DNAME=BuiltinGrass -DIN=grass.jpg -DOUT=BuiltinGrass.cpp -P Embed.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 row)  # CMake's regular expressions have no {n}
string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Made from ${IN} at build time.\n"
  "#include \"shell/builtin/BuiltinPictures.h\"\n\n"
  "namespace {\nconst unsigned char kBytes[] = {\n${bytes}};\n}  // namespace\n\n"
  "const TBuiltinFile ${NAME}{kBytes, sizeof kBytes};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
