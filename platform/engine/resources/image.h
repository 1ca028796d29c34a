// Pictures in memory: RGBA8888, row 0 at the top, with a flag telling whether colours are
// premultiplied by alpha. Decodes PNG (libpng) and JPEG (libjpeg-turbo), told apart by their
// signature, premultiplying at load; encodes PNG or JPEG by the file's extension.
// Depends on base objects and the file utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/base/ref.h"

namespace engine {

class Image : public Ref {
  public:
    static constexpr int kJpegQuality = 90;
    // Larger pictures are refused: no GLES2 device takes them as one texture.
    static constexpr int kMaxSide = 16384;

    Image() = default;

    // Reads and decodes a file found through the file utilities; false and a log line for a
    // missing file or one that is neither a good PNG nor a good JPEG.
    static Image* createFromFile(const std::string& path);
    bool initWithFile(const std::string& path);
    // Decodes PNG or JPEG bytes held in memory.
    bool initWithEncoded(const unsigned char* data, size_t size);
    // Copies width × height RGBA pixels, row 0 at the top (null pixels: transparent black).
    static Image* createFromPixels(const uint8_t* rgba, int width, int height, bool premultiplied);
    bool initWithPixels(const uint8_t* rgba, int width, int height, bool premultiplied);

    int width() const { return width_; }
    int height() const { return height_; }
    // width × height × 4 bytes, row 0 at the top.
    uint8_t* pixels() { return pixels_.get(); }
    const uint8_t* pixels() const { return pixels_.get(); }
    size_t byteCount() const { return byteCount_; }
    bool isPremultiplied() const { return premultiplied_; }
    // For code that converts the pixels itself, so the encoder knows what it holds.
    void setPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }
    // The pixel at (x, y), y counted from the top.
    const uint8_t* pixelAt(int x, int y) const { return &pixels_[(size_t(y) * width_ + x) * 4]; }

    // Turns the picture upside down (GL read-back order <-> display order).
    void flipVertically();

    // ".jpg" / ".jpeg" (any case) writes a JPEG of quality 90 without alpha; any other name a PNG,
    // RGB when dropAlpha is set, else RGBA. Premultiplied pixels are written straight (PNG's own
    // convention) when alpha is kept; without alpha the colours are as composed over black.
    bool save(const std::string& path, bool dropAlpha = false) const;

  private:
    bool decodePng(const unsigned char* data, size_t size);
    bool decodeJpeg(const unsigned char* data, size_t size);
    // Storage the decoders write every byte of, so it is not cleared first.
    static std::unique_ptr<uint8_t[]> uncleared(size_t bytes) {
        return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]);
    }

    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
    std::unique_ptr<uint8_t[]> pixels_;
    size_t byteCount_ = 0;
};

}  // namespace engine
