/*
 * Writes and reads RGBA8 images through libpng. Both directions check their input first, create
 * the libpng structs, then set a jump target, because libpng reports errors by jumping back to it
 * rather than by returning a code. Each exit after that destroys the structs by hand, while the
 * file handle closes itself through FilePtr. Reading converts the stored format to four bytes per
 * pixel before any row is decoded.
 */
#include "platform/render/png_io.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

namespace platform {
namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    // The buffer must match the size exactly, since the row pointers below are computed from width
    // and height alone. The casts make the product size_t, so it does not overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "image has no pixels";
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::string("cannot open for writing: ") + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "libpng could not start";
        return false;
    }
    // One pointer per row into the caller's pixels, without a copy. The table exists before
    // setjmp, so a jump back finds it built and the return frees it.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "write failed";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A low zlib level trades a larger file for faster writing.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio buffers the output, so a full disk may only show up at this flush.
    if (std::fflush(file.get()) != 0) {
        error = "write failed";
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, PixelImage& image, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    // These eight bytes are consumed here, which is why png_set_sig_bytes must tell libpng to
    // start after them.
    unsigned char sig[8];
    if (std::fread(sig, 1, 8, file.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "libpng could not start";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "corrupt PNG data";
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // The limit bounds the buffer: 16384 x 16384 x 4 bytes is 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported image size";
        return false;
    }
    // Whatever the stored format, read RGBA8.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Only images without alpha gain this opaque byte; stored alpha is kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Checks the row size after conversion: a width of 100 must give 400 bytes, or the rows would
    // not fit the buffer below.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported pixel format";
        return false;
    }
    // Files refused above leave `image` untouched; a decoding error from here on leaves it
    // resized.
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    std::vector<png_bytep> rows(h);
    // The pointers lead into image.rgba, so it must not be resized until reading has ended.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = image.rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace platform
