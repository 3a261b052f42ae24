// The main window's built-in pictures, compiled into the program from the files beside
// this header (drawn by tools/gen-builtin; src/CMakeLists.txt turns each into an array).
#pragma once

#include <cstddef>

struct TBuiltinFile {
  const unsigned char* Data;
  size_t Size;
};

extern const TBuiltinFile BuiltinGrass;     // grass.jpg, 128 x 128
extern const TBuiltinFile BuiltinConcrete;  // concrete.jpg, 256 x 256
extern const TBuiltinFile BuiltinPointer;   // pointer.png, 16 x 20 RGBA
extern const TBuiltinFile BuiltinIcon;      // the game's icon (packaging/icons), 64 x 64 RGBA
