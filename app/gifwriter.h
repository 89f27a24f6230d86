// An animated GIF written frame by frame: one 256-colour palette for the
// whole animation, no dithering, a fixed frame delay, looping for ever.
// Frames stream out as they come (only the pixels of the last frame are
// kept), and after the first only the rectangle that changed is stored.
// No Qt: frames are 32-bit 0xAARRGGBB rows, as a QImage in RGB32 holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/filewriter.h"

struct GifFileType;

namespace nocturo {

// Receives the bytes of the file; false stops the encoder with an error.
using GifByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

class GifEncoder {
public:
    // exactColours (0xRRGGBB) go into the palette first, in order, and are
    // reproduced exactly wherever they appear; the first frame's other
    // colours fill the rest of the palette, most frequent first. Colours
    // that find no place are drawn in their nearest palette colour.
    GifEncoder(int width, int height, int frameMs, std::vector<std::uint32_t> exactColours,
               GifByteSink sink);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // pixels: height rows of width 0xAARRGGBB values, rows stride bytes apart.
    bool addFrame(const std::uint32_t* pixels, std::size_t stride);
    // Writes the trailer; no frame may follow.
    bool finish();

    const std::string& error() const { return error_; }
    int frameCount() const { return frames_; }
    // The palette as 0xRRGGBB, 256 entries once the first frame is in.
    const std::vector<std::uint32_t>& palette() const { return palette_; }

private:
    bool fail(const std::string& what, int code);
    void buildPalette(const std::uint32_t* pixels, std::size_t stride);
    std::uint8_t nearestIndex(std::uint32_t rgb);
    std::uint8_t indexOf(std::uint32_t rgb);
    bool writeHeader();

    int width_;
    int height_;
    int delayCentiseconds_;
    std::vector<std::uint32_t> exact_;
    GifByteSink sink_;
    GifFileType* gif_ = nullptr;
    std::string error_;
    int frames_ = 0;
    bool finished_ = false;

    std::vector<std::uint32_t> palette_;
    std::unordered_map<std::uint32_t, std::uint8_t> known_;  // exact and nearest matches
    struct CacheSlot {
        std::uint32_t rgb = 0xFFFFFFFFu;  // no 24-bit colour has this value
        std::uint8_t index = 0;
    };
    std::vector<CacheSlot> cache_;        // direct-mapped, in front of known_
    std::vector<std::uint8_t> previous_;  // palette indices of the last frame
    std::vector<std::uint8_t> current_;
};

// An animated GIF file that appears under its name only when finished: the
// frames go through a FileWriter. Destroyed unfinished (or after a failure)
// it leaves nothing behind.
class GifFileWriter {
public:
    GifFileWriter() = default;
    ~GifFileWriter();
    GifFileWriter(const GifFileWriter&) = delete;
    GifFileWriter& operator=(const GifFileWriter&) = delete;

    bool open(const std::string& path, int width, int height, int frameMs,
              std::vector<std::uint32_t> exactColours);
    bool addFrame(const std::uint32_t* pixels, std::size_t stride);
    // Writes the trailer and syncs the file, not yet at its name.
    bool finish();
    // The finished file, to be placed with others (placeAll).
    FileWriter& file() { return file_; }
    // finish() and the file put at its name.
    bool commit();
    const std::string& error() const { return error_; }

private:
    void discard();
    bool failed();

    std::string path_;
    FileWriter file_;
    std::string writeError_;  // the file writer's message when a write failed
    std::unique_ptr<GifEncoder> encoder_;
    std::string error_;
};

}  // namespace nocturo
