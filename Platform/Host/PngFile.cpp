/*
 * Writes and reads 8-bit PNG files with libpng's simplified API, in which one png_image carries
 * the state between calls. Both public writers go through Write and differ only in colour type and
 * channel count. Reading takes two steps, so the header's size can be checked before memory is set
 * aside for the pixels.
 */
#include "Platform/Host/PngFile.h"

#include <png.h>

#include <cstdio>

namespace Host {
namespace {

bool Write(const char* path, uint32_t width, uint32_t height, const uint8_t* pixels, int colorType, uint32_t channels) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = colorType == PNG_COLOR_TYPE_RGBA ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Rows are packed without padding: 5 RGB pixels make a stride of 15.
    const bool ok = png_image_write_to_stdio(&image, f, 0, pixels, static_cast<png_int_32>(width * channels), nullptr) != 0;
    png_image_free(&image);
    // fclose comes first so that the file is closed even after a failed write; its result counts
    // because buffered data may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool WritePngRgb(const char* path, uint32_t width, uint32_t height, const uint8_t* rgb) { return Write(path, width, height, rgb, PNG_COLOR_TYPE_RGB, 3); }
bool WritePngRgba(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba) { return Write(path, width, height, rgba, PNG_COLOR_TYPE_RGBA, 4); }

bool ReadPngRgba(const char* path, uint32_t maxSide, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height, const char*& why) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        why = "not a readable PNG file";
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
        png_image_free(&image);
        why = "image size out of range";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Four bytes a pixel, so 2 x 3 pixels take 24. If decoding then fails, rgba has already been
    // replaced while width and height are untouched.
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        why = "damaged PNG data";
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}

} // namespace Host
