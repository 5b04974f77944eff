/*
 * Recognises PNG and JPEG data by its leading bytes, reads its dimensions through libpng or
 * libjpeg, and can run a full decode to prove that the pixels are readable. imageSizeFromHeader
 * picks the library. decodeImage calls it first, compares the size with the pixel limit, and only
 * then decodes, so the limit is applied before a PNG's pixel buffer is allocated. The pixels are
 * thrown away and callers get just the size. Failures in either library end as an empty optional.
 */
#include "platform/engine/ImageDecoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/engine/Log.h"

namespace engine {
namespace {

enum class Format { Png, Jpeg, Other };

Format formatOf(const Bytes& bytes) {
    static const unsigned char kJpegStart[] = {0xff, 0xd8, 0xff};
    // The length test comes first because png_sig_cmp reads all eight bytes it is told to compare.
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return Format::Png;
    if (bytes.size() >= sizeof kJpegStart && std::memcmp(bytes.data(), kJpegStart, sizeof kJpegStart) == 0)
        return Format::Jpeg;
    return Format::Other;
}

// --- PNG: the library's simplified interface reports every failure by its result. --------------

constexpr size_t kPngSignatureBytes = 8;
constexpr size_t kPngChunkFrameBytes = 12;  // length, type and CRC around the chunk's data

// Each byte is widened to 32 bits before its shift, since a byte of 0x80 or more shifted by 24
// would not fit a signed int. For example, 00 00 01 02 gives 258.
uint32_t bigEndian32(const unsigned char* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

// The library allocates a chunk's stated length before it finds the bytes missing (a 64-byte file
// can claim 2 GB), so every chunk up to IEND must fit in what is left of the bytes.
bool pngChunksFit(const Bytes& bytes) {
    size_t at = kPngSignatureBytes;
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        const uint32_t length = left >= kPngChunkFrameBytes ? bigEndian32(&bytes[at]) : 0;
        // Testing for a whole frame first keeps the subtraction from wrapping, and comparing this
        // way round avoids adding to a length the file controls. With 31 bytes left, a chunk may
        // claim at most 19.
        if (left < kPngChunkFrameBytes || length > left - kPngChunkFrameBytes) {
            log("engine: PNG chunk at byte %zu claims %u bytes of %zu left, refused", at, length, left);
            return false;
        }
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        // A 13-byte header chunk at 8 moves the position to 8 + 12 + 13 = 33, where the next
        // length field starts.
        at += kPngChunkFrameBytes + length;
    }
    return true;
}

// Owns the libpng read state for one image. The bytes must outlive the reader, because libpng
// reads from them again in decode().
struct PngReader {
    png_image image{};

    explicit PngReader(const Bytes& bytes) {
        image.version = PNG_IMAGE_VERSION;
        // A zero size marks failure for readHeader(), whichever of the two checks refused the
        // bytes.
        if (!pngChunksFit(bytes) || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            image.width = image.height = 0;
    }
    ~PngReader() { png_image_free(&image); }

    bool readHeader() const { return image.width > 0 && image.height > 0; }

    // Call only after readHeader() returned true, and once: png_image_finish_read releases the
    // read state. RGBA takes four bytes per pixel, so 100 x 50 needs 20000 bytes; the row stride
    // of 0 means tightly packed rows.
    bool decode() {
        image.format = PNG_FORMAT_RGBA;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    }
};

std::optional<ImageSize> pngSize(const Bytes& bytes) {
    PngReader reader(bytes);
    if (!reader.readHeader()) return std::nullopt;
    return ImageSize{static_cast<int>(reader.image.width), static_cast<int>(reader.image.height)};
}

bool pngDecodes(const Bytes& bytes) {
    PngReader reader(bytes);
    return reader.readHeader() && reader.decode();
}

// --- JPEG: the library reports errors through a callback that must not return. ------------------

struct JpegErrors {
    // Must stay the first member: jpegFailed casts libjpeg's pointer to the manager back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Warnings are counted (a damaged image fails below), never printed.
void jpegQuiet(j_common_ptr) {}

// Reads the header and, when asked, every scanline; only plain C objects live across the jump.
bool readJpeg(const Bytes& bytes, bool decode, ImageSize& size) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegQuiet;
    // setjmp returns 0 when called directly and 1 when jpegFailed jumps back, so this branch is
    // the shared cleanup for errors in the calls below.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    size = {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    bool whole = true;
    if (decode) {
        jpeg_start_decompress(&info);
        // The row comes from libjpeg's own pool, so destroying the decompressor frees it even
        // after a jump; a C++ container here would have its destructor skipped.
        JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                   info.output_width * info.output_components, 1);
        while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
        jpeg_finish_decompress(&info);
        // libjpeg carries on after recoverable damage and only counts a warning, so finishing
        // without an error is not enough to call the image whole.
        whole = errors.manager.num_warnings == 0;
    }
    jpeg_destroy_decompress(&info);
    return whole;
}

std::optional<ImageSize> jpegSize(const Bytes& bytes) {
    ImageSize size;
    if (!readJpeg(bytes, false, size)) return std::nullopt;
    return size;
}

bool jpegDecodes(const Bytes& bytes) {
    ImageSize size;
    return readJpeg(bytes, true, size);
}

}  // namespace

std::optional<ImageSize> imageSizeFromHeader(const Bytes& bytes) {
    switch (formatOf(bytes)) {
    case Format::Png: return pngSize(bytes);
    case Format::Jpeg: return jpegSize(bytes);
    case Format::Other: break;
    }
    return std::nullopt;
}

std::optional<ImageSize> decodeImage(const Bytes& bytes, const std::string& name) {
    const std::optional<ImageSize> size = imageSizeFromHeader(bytes);
    if (!size) return std::nullopt;
    // Widened before multiplying, as 65535 x 65535 overflows an int. The limit itself is allowed:
    // 4096 x 1024 is exactly 4194304 pixels and passes.
    if (static_cast<int64_t>(size->width) * size->height > kMaxImagePixels) {
        log("engine: image %s of %d x %d is too large, ignored", name.c_str(), size->width, size->height);
        return std::nullopt;
    }
    // Not being PNG means JPEG here, since other formats already returned without a size.
    const bool decodes = formatOf(bytes) == Format::Png ? pngDecodes(bytes) : jpegDecodes(bytes);
    return decodes ? size : std::nullopt;
}

}  // namespace engine
