// Picture files written by the art generator: PNG (stb), JPEG (libjpeg), uncompressed TGA.
#pragma once

#include "ArtCanvas.h"

#include <string>

// Each exits with a message on a write failure: a half-written data folder must not pass.
void WritePng(const TCanvas& canvas, const std::string& path);
void WriteJpeg(const TCanvas& canvas, const std::string& path, int quality);
void WriteTga(const TCanvas& canvas, const std::string& path);  // 24-bit, rows from the top
void WriteText(const std::string& text, const std::string& path);
