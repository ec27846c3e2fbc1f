// PNG files for the renderer: screenshots out, textures in (libpng).
// Pixels are RGBA8, rows top first.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4, top row first
};

// False (with `error` set) when the file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);
// False (with `error` set) when the file is missing or not a readable PNG.
bool ReadPng(const std::string& path, PixelImage& image, std::string& error);

}  // namespace platform
