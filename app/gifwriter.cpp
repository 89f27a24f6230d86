#include "app/gifwriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gif_lib.h>

namespace nocturo {

namespace {

constexpr int kPaletteSize = 256;
constexpr std::size_t kCacheSlots = 4096;
// Nearest matches are remembered; a picture full of unforeseen colours
// starts the memory over rather than growing without end.
constexpr std::size_t kMaxRemembered = 1u << 16;

std::size_t cacheSlot(std::uint32_t rgb) {
    return static_cast<std::size_t>((rgb * 2654435761u) >> 20) & (kCacheSlots - 1);
}

int writeToSink(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* sink = static_cast<GifByteSink*>(gif->UserData);
    if (count <= 0) return 0;
    return (*sink)(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

}  // namespace

GifEncoder::GifEncoder(int width, int height, int frameMs, std::vector<std::uint32_t> exactColours,
                       GifByteSink sink)
    : width_(width),
      height_(height),
      delayCentiseconds_(std::clamp((frameMs + 5) / 10, 1, 65535)),
      exact_(std::move(exactColours)),
      sink_(std::move(sink)),
      cache_(kCacheSlots) {
    if (width_ < 1 || height_ < 1 || width_ > 65535 || height_ > 65535) {
        error_ = "the picture size does not fit a GIF";
        return;
    }
    int code = 0;
    gif_ = EGifOpen(&sink_, writeToSink, &code);
    if (gif_ == nullptr) {
        fail("cannot start the GIF encoder", code);
        return;
    }
    EGifSetGifVersion(gif_, true);  // the delay and loop extensions need GIF89a
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    previous_.resize(pixels);
    current_.resize(pixels);
}

GifEncoder::~GifEncoder() {
    if (gif_ != nullptr) {
        int code = 0;
        EGifCloseFile(gif_, &code);
    }
}

bool GifEncoder::fail(const std::string& what, int code) {
    if (error_.empty()) {
        error_ = what;
        const char* reason = GifErrorString(code);
        if (code != 0 && reason != nullptr) error_ += std::string(": ") + reason;
    }
    return false;
}

void GifEncoder::buildPalette(const std::uint32_t* pixels, std::size_t stride) {
    palette_.clear();
    known_.clear();
    const auto add = [this](std::uint32_t rgb) {
        if (palette_.size() >= kPaletteSize || known_.count(rgb) != 0) return;
        known_.emplace(rgb, static_cast<std::uint8_t>(palette_.size()));
        palette_.push_back(rgb);
    };
    for (std::uint32_t rgb : exact_) add(rgb & 0xFFFFFFu);

    // The first frame's colours by frequency: the solid colours of the
    // picture cover far more pixels than any shade of a text edge.
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * stride);
        std::uint32_t last = row[0] & 0xFFFFFFu;
        std::size_t run = 0;
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t rgb = row[x] & 0xFFFFFFu;
            if (rgb == last) {
                ++run;
                continue;
            }
            counts[last] += run;
            last = rgb;
            run = 1;
        }
        counts[last] += run;
    }
    std::vector<std::pair<std::size_t, std::uint32_t>> byCount;
    byCount.reserve(counts.size());
    for (const auto& [rgb, n] : counts) byCount.emplace_back(n, rgb);
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& entry : byCount) add(entry.second);
    while (palette_.size() < kPaletteSize) palette_.push_back(0);
}

std::uint8_t GifEncoder::nearestIndex(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint32_t p = palette_[static_cast<std::size_t>(i)];
        const long dr = r - static_cast<int>(p >> 16);
        const long dg = g - static_cast<int>((p >> 8) & 0xFF);
        const long db = b - static_cast<int>(p & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::uint8_t GifEncoder::indexOf(std::uint32_t rgb) {
    CacheSlot& slot = cache_[cacheSlot(rgb)];
    if (slot.rgb == rgb) return slot.index;
    std::uint8_t index = 0;
    if (const auto it = known_.find(rgb); it != known_.end()) {
        index = it->second;
    } else {
        index = nearestIndex(rgb);
        if (known_.size() >= kMaxRemembered) {
            known_.clear();
            for (std::size_t i = palette_.size(); i-- > 0;) {
                known_[palette_[i]] = static_cast<std::uint8_t>(i);
            }
        }
        known_.emplace(rgb, index);
    }
    slot.rgb = rgb;
    slot.index = index;
    return index;
}

bool GifEncoder::writeHeader() {
    GifColorType colours[kPaletteSize];
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint32_t p = palette_[static_cast<std::size_t>(i)];
        colours[i].Red = static_cast<GifByteType>(p >> 16);
        colours[i].Green = static_cast<GifByteType>((p >> 8) & 0xFF);
        colours[i].Blue = static_cast<GifByteType>(p & 0xFF);
    }
    ColorMapObject* map = GifMakeMapObject(kPaletteSize, colours);
    if (map == nullptr) return fail("cannot make the GIF palette", 0);
    const int put = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
    GifFreeMapObject(map);
    if (put == GIF_ERROR) return fail("writing the GIF header failed", gif_->Error);

    // Loop for ever: the application extension every player knows.
    static const char kNetscape[] = "NETSCAPE2.0";
    const GifByteType loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kNetscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return fail("writing the GIF loop extension failed", gif_->Error);
    }
    return true;
}

bool GifEncoder::addFrame(const std::uint32_t* pixels, std::size_t stride) {
    if (!error_.empty()) return false;
    if (gif_ == nullptr || finished_) return fail("no frame can follow the end of the GIF", 0);
    if (frames_ == 0) {
        buildPalette(pixels, stride);
        if (!writeHeader()) return false;
    }

    const std::size_t w = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = current_.data() + static_cast<std::size_t>(y) * w;
        std::uint32_t last = 0xFFFFFFFFu;
        std::uint8_t lastIndex = 0;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t rgb = row[x] & 0xFFFFFFu;
            if (rgb != last) {
                last = rgb;
                lastIndex = indexOf(rgb);
            }
            out[x] = lastIndex;
        }
    }

    // Only the rectangle that changed since the last frame is stored; the
    // rest stays as it was shown (disposal: leave in place).
    int left = 0;
    int top = 0;
    int right = width_;
    int bottom = height_;
    if (frames_ > 0) {
        top = height_;
        bottom = -1;
        left = width_;
        right = -1;
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* a = current_.data() + static_cast<std::size_t>(y) * w;
            const std::uint8_t* b = previous_.data() + static_cast<std::size_t>(y) * w;
            if (std::memcmp(a, b, w) == 0) continue;
            if (top == height_) top = y;
            bottom = y;
            int x0 = 0;
            while (a[x0] == b[x0]) ++x0;
            int x1 = width_ - 1;
            while (a[x1] == b[x1]) --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        if (bottom < 0) {
            // Nothing changed: one pixel keeps the frame and its delay.
            top = left = 0;
            bottom = right = 0;
        }
        ++bottom;
        ++right;
    }

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCentiseconds_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif_, left, top, right - left, bottom - top, false, nullptr) ==
            GIF_ERROR) {
        return fail("writing a GIF frame failed", gif_->Error);
    }
    for (int y = top; y < bottom; ++y) {
        GifPixelType* line = current_.data() + static_cast<std::size_t>(y) * w +
                             static_cast<std::size_t>(left);
        if (EGifPutLine(gif_, line, right - left) == GIF_ERROR) {
            return fail("writing a GIF frame failed", gif_->Error);
        }
    }
    std::swap(previous_, current_);
    ++frames_;
    return true;
}

bool GifEncoder::finish() {
    if (!error_.empty()) return false;
    if (gif_ == nullptr || finished_) return fail("the GIF is already finished", 0);
    if (frames_ == 0) return fail("a GIF needs at least one frame", 0);
    finished_ = true;
    int code = 0;
    const int closed = EGifCloseFile(gif_, &code);
    gif_ = nullptr;
    if (closed == GIF_ERROR) return fail("finishing the GIF failed", code);
    return true;
}

GifFileWriter::~GifFileWriter() { discard(); }

void GifFileWriter::discard() {
    encoder_.reset();
    file_.discard();
}

bool GifFileWriter::failed() {
    if (writeError_.empty()) {
        error_ = "cannot write " + path_ + ": " + encoder_->error();
    } else {
        error_ = writeError_;  // the file writer's, with the system's reason
    }
    discard();
    return false;
}

bool GifFileWriter::open(const std::string& path, int width, int height, int frameMs,
                         std::vector<std::uint32_t> exactColours) {
    discard();
    path_ = path;
    error_.clear();
    writeError_.clear();
    if (!file_.open(path, error_)) return false;
    encoder_ = std::make_unique<GifEncoder>(
        width, height, frameMs, std::move(exactColours),
        [this](const std::uint8_t* bytes, std::size_t count) {
            // The first failure's reason is the one to report.
            return writeError_.empty() && file_.write(bytes, count, writeError_);
        });
    if (!encoder_->error().empty()) return failed();
    return true;
}

bool GifFileWriter::addFrame(const std::uint32_t* pixels, std::size_t stride) {
    if (!encoder_) {
        if (error_.empty()) error_ = "cannot write " + path_ + ": the file is not open";
        return false;
    }
    if (encoder_->addFrame(pixels, stride)) return true;
    return failed();
}

bool GifFileWriter::finish() {
    if (!encoder_) {
        if (error_.empty()) error_ = "cannot write " + path_ + ": the file is not open";
        return false;
    }
    if (!encoder_->finish()) return failed();
    encoder_.reset();
    if (!file_.finish(error_)) {
        discard();
        return false;
    }
    return true;
}

bool GifFileWriter::commit() {
    if (!finish()) return false;
    if (!file_.place(error_)) return false;
    file_.keep();
    return true;
}

}  // namespace nocturo
