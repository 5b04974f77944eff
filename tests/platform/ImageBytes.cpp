/*
 * Encodes plain grey pictures in memory as PNG and JPEG, and builds a broken PNG by cutting a good
 * one after its header.
 */
#include "tests/platform/ImageBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

using engine::Bytes;

Bytes pngBytes(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3), 0x80);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second one writes. A row
    // stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

Bytes jpegBytes(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width * 3), 0x80);
    // All pixels are equal, so one row serves for every scanline.
    JSAMPROW rows[] = {row.data()};
    while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // The library allocated this buffer with malloc and leaves freeing it to the caller; out
    // already holds a copy.
    std::free(buffer);
    return out;
}

Bytes pngWithAnOversizedChunk()
{
    // 8 bytes of signature and 25 of IHDR chunk.
    constexpr size_t kSignatureAndHeader = 33;
    constexpr uint32_t kClaimedLength = 2052348020;
    Bytes png = pngBytes(1, 1);
    png.resize(kSignatureAndHeader);
    // PNG lengths are big-endian, so the highest byte goes first.
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<unsigned char>(kClaimedLength >> shift));
    for (char letter : {'t', 'E', 'X', 't'}) png.push_back(static_cast<unsigned char>(letter));
    png.resize(64, 0);
    return png;
}
