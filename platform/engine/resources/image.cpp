/*
 * Turns PNG and JPEG bytes into RGBA pixels, and pixels back into files. A load goes from a name
 * through the byte reader to a signature check that picks one of two decoders. The decoders, like
 * the path that copies raw pixels, leave size, alpha flag, buffer and byte count agreeing with one
 * another, and flipping and saving rely on that. The decoders set these fields only once the
 * library has delivered the whole picture, so a failed decode leaves the image as it was. Saving
 * builds a converted copy first and hands that to one of two encoders.
 */
#include "platform/engine/resources/image.h"

#include <png.h>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/image_files.h"

namespace engine {

namespace {

bool isPng(const unsigned char* d, size_t n) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(d, kSignature, 8) == 0;
}

bool isJpeg(const unsigned char* d, size_t n) {
    return n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff;
}

// Scales each colour by alpha / 255, with 127 added to round to nearest: colour 200 at alpha 128
// gives (25600 + 127) / 255 = 100.
void premultiply(uint8_t* px, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        unsigned a = px[i + 3];
        // Opaque pixels would come out unchanged, since (c * 255 + 127) / 255 is c again.
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) px[i + c] = uint8_t((px[i + c] * a + 127) / 255);
    }
}

// Only the letters of `s` are folded, so `suffix` must be given in lower case.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The manager has to stay the first member: libjpeg hands back a pointer to it, and the error
// handler casts that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect this handler to return. The jump lands in the setjmp branch of the
// running decode or encode, so setjmp must come before the library calls that can fail.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

// Takes the place of the library's own printing of warnings and trace messages. Warnings do not
// stop a decode; only errors reach the handler above.
void jpegSilence(j_common_ptr, int) {}

// fclose writes out what is still buffered, so its result counts as much as that of fwrite. It
// stands first in the expression so that the file is closed even after a short write.
bool writeBytes(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace

// On failure the image is deleted directly, as nothing else refers to it yet. On success it is
// returned autoreleased, so a caller that keeps it must retain it.
Image* Image::createFromFile(const std::string& path) {
    Image* image = new Image();
    if (!image->initWithFile(path)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createFromPixels(const uint8_t* rgba, int width, int height, bool premultiplied) {
    Image* image = new Image();
    if (!image->initWithPixels(rgba, width, height, premultiplied)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool Image::initWithFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    // The file utilities log a file that cannot be read.
    if (!readImageFile(path, bytes)) return false;
    if (!initWithEncoded(bytes.data(), bytes.size())) {
        ENGINE_LOG("Image: \"%s\" is not a picture that can be decoded", path.c_str());
        return false;
    }
    return true;
}

// Bytes with neither signature fail without a log line here; initWithFile adds one that names the
// file.
bool Image::initWithEncoded(const unsigned char* data, size_t size) {
    if (!data) return false;
    if (isPng(data, size)) return decodePng(data, size);
    if (isJpeg(data, size)) return decodeJpeg(data, size);
    return false;
}

// The size is checked before any field changes, so a refused call keeps the current picture. The
// limit also bounds the buffer at 16384 * 16384 * 4 bytes, which is 1 GiB. The flag is recorded as
// given and no pixel is converted.
bool Image::initWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        ENGINE_LOG("Image: bad size %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    size_t bytes = size_t(width) * size_t(height) * 4;
    pixels_ = uncleared(bytes);
    byteCount_ = bytes;
    if (rgba) {
        std::memcpy(pixels_.get(), rgba, bytes);
    } else {
        // The storage comes uncleared, so a blank picture has to be zeroed here.
        std::memset(pixels_.get(), 0, bytes);
    }
    return true;
}

bool Image::decodePng(const unsigned char* data, size_t size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Reads the header and fills in the size and the file's own format. The format is replaced
    // afterwards, and that must happen before PNG_IMAGE_SIZE, which depends on it.
    if (!png_image_begin_read_from_memory(&png, data, size)) return false;
    // The simplified reader expands palettes, grey, tRNS and 16-bit samples to 8-bit RGBA.
    png.format = PNG_FORMAT_RGBA;
    // Checked before allocating, so a small file that declares a huge picture is turned away
    // cheaply. The reader's state is still open at this point and has to be freed on the way out.
    if (png.width == 0 || png.height == 0 || png.width > png_uint_32(kMaxSide) ||
        png.height > png_uint_32(kMaxSide)) {
        png_image_free(&png);
        return false;
    }
    size_t bytes = PNG_IMAGE_SIZE(png);
    std::unique_ptr<uint8_t[]> px = uncleared(bytes);
    // A row stride of 0 means tightly packed rows with the top one first, which is the layout the
    // class keeps.
    if (!png_image_finish_read(&png, nullptr, px.get(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    // libpng delivers straight alpha in this format, so the colours are multiplied before the flag
    // is set to true.
    premultiply(px.get(), bytes);
    width_ = int(png.width);
    height_ = int(png.height);
    premultiplied_ = true;
    pixels_ = std::move(px);
    byteCount_ = bytes;
    return true;
}

// Decodes row by row into a local vector and copies it into the image once the library has
// finished. A libjpeg error on the way ends in the setjmp branch, which returns false.
bool Image::decodeJpeg(const unsigned char* data, size_t size) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegErrorExit;
    err.manager.emit_message = jpegSilence;
    // Everything owning memory lives outside the jump's reach.
    std::vector<uint8_t> px;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A libjpeg-turbo format that fills the fourth byte with 255. It must be set after the header
    // is read, which picks a default, and before decompression starts.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is known only after jpeg_start_decompress, and the pixel buffer is sized
    // from it just below.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > JDIMENSION(kMaxSide) ||
        info.output_height > JDIMENSION(kMaxSide)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    size_t stride = size_t(info.output_width) * 4;
    px.resize(stride * info.output_height);
    // The library advances output_scanline as it delivers rows, so it serves as both loop counter
    // and row index.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = px.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    width_ = int(info.output_width);
    height_ = int(info.output_height);
    jpeg_destroy_decompress(&info);
    premultiplied_ = true;  // opaque: straight and premultiplied agree
    pixels_ = uncleared(px.size());
    byteCount_ = px.size();
    std::memcpy(pixels_.get(), px.data(), px.size());
    return true;
}

// Swaps rows from both ends towards the middle through one spare row. With height 5, rows 0 and 4
// swap, then 1 and 3, and row 2 stays.
void Image::flipVertically() {
    size_t stride = size_t(width_) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = &pixels_[stride * top];
        uint8_t* b = &pixels_[stride * bottom];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

bool Image::save(const std::string& path, bool dropAlpha) const {
    if (byteCount_ == 0) {
        ENGINE_LOG("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    bool jpeg = endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg");
    // JPEG has no alpha channel, so its extension overrides dropAlpha.
    bool keepAlpha = !jpeg && !dropAlpha;
    size_t count = size_t(width_) * height_;
    std::vector<uint8_t> out(count * (keepAlpha ? 4 : 3));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = &pixels_[i * 4];
        if (keepAlpha) {
            uint8_t* d = &out[i * 4];
            unsigned a = s[3];
            if (premultiplied_ && a != 255) {
                // Undoes the premultiplication, rounded to nearest: 100 at alpha 128 gives (25500
                // + 64) / 128 = 199. The cap catches a colour stored higher than its alpha, and
                // alpha 0 gives black instead of a division by zero.
                for (int c = 0; c < 3; ++c) d[c] = a ? uint8_t(std::min(255u, (s[c] * 255u + a / 2) / a)) : 0;
            } else {
                std::memcpy(d, s, 3);
            }
            d[3] = s[3];
        } else {
            uint8_t* d = &out[i * 3];
            unsigned a = s[3];
            // Premultiplied colours already are the colours over black. Straight ones are
            // multiplied here, so 200 at alpha 128 is written as 100.
            for (int c = 0; c < 3; ++c) d[c] = premultiplied_ ? s[c] : uint8_t((s[c] * a + 127) / 255);
        }
    }

    if (jpeg) {
        jpeg_compress_struct info;
        JpegError err;
        info.err = jpeg_std_error(&err.manager);
        err.manager.error_exit = jpegErrorExit;
        err.manager.emit_message = jpegSilence;
        // Null and size 0 make jpeg_mem_dest allocate the output itself. That memory belongs to
        // this function and is released with std::free, not by jpeg_destroy_compress.
        unsigned char* buffer = nullptr;
        unsigned long bufferSize = 0;
        if (setjmp(err.jump)) {
            jpeg_destroy_compress(&info);
            std::free(buffer);
            ENGINE_LOG("Image: cannot encode \"%s\"", path.c_str());
            return false;
        }
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &bufferSize);
        info.image_width = JDIMENSION(width_);
        info.image_height = JDIMENSION(height_);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; they also reset the
        // quality, so the quality is set after them.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, kJpegQuality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = &out[size_t(info.next_scanline) * width_ * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        // Writes the end of the stream and settles the final buffer and bufferSize, so neither may
        // be used before this call.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        bool ok = writeBytes(path, buffer, bufferSize);
        std::free(buffer);
        if (!ok) ENGINE_LOG("Image: cannot write \"%s\"", path.c_str());
        return ok;
    }

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width_);
    png.height = png_uint_32(height_);
    // Must match the layout of `out` built above: four bytes a pixel with alpha, three without.
    png.format = keepAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Photos are saved while the player waits: the fast filter and compression settings, and one
    // pass into a buffer of the largest size the encoding can take.
    png.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t memSize = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<unsigned char> encoded(memSize);
    // memSize goes in as the capacity and comes back as the encoded length, which is why the file
    // is written with memSize and not encoded.size().
    if (!png_image_write_to_memory(&png, encoded.data(), &memSize, 0, out.data(), 0, nullptr)) {
        ENGINE_LOG("Image: cannot encode \"%s\"", path.c_str());
        return false;
    }
    if (!writeBytes(path, encoded.data(), memSize)) {
        ENGINE_LOG("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
