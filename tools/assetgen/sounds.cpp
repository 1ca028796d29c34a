/*
 * Builds a whole sound file in memory, then writes it in one go. writeSound chooses the format by
 * the path's extension: mp3Silence repeats one fixed silent frame, while wavTone writes a header
 * and computed samples through put16 and put32, low byte first.
 */
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tools/assetgen/generate.h"

namespace assetgen {

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, joint stereo, no CRC, no padding: 417 bytes a frame
// (144 * 128000 / 44100), 1152 samples. A zero side-information block and a zero payload decode
// to silence, so no encoder is needed.
constexpr uint8_t kFrameHeader[4] = {0xFF, 0xFB, 0x90, 0x64};
constexpr int kFrameBytes = 417;
constexpr double kFrameSeconds = 1152.0 / 44100;

constexpr int kWavRateHz = 22050;
constexpr double kToneHz = 880;

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF), put16(out, v >> 16);
}

std::vector<uint8_t> mp3Silence(double seconds) {
    // Rounding up makes the silence at least as long as asked, and one frame is the minimum. One
    // second needs 38.3 frames, so 39 are written: 16263 bytes.
    int frames = std::max(1, int(std::ceil(seconds / kFrameSeconds)));
    std::vector<uint8_t> out;
    out.reserve(std::size_t(frames) * kFrameBytes);
    for (int f = 0; f < frames; ++f) {
        out.insert(out.end(), kFrameHeader, kFrameHeader + 4);
        out.insert(out.end(), kFrameBytes - 4, 0);
    }
    return out;
}

// A soft tone that fades out: a click for the camera.
std::vector<uint8_t> wavTone(double seconds) {
    unsigned samples = unsigned(seconds * kWavRateHz);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. Half a second is 11025 samples, so 22086 here and 22050
    // for the data.
    put32(out, 36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kWavRateHz);
    put32(out, kWavRateHz * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, samples * 2);
    for (unsigned i = 0; i < samples; ++i) {
        // The fade runs from 1 down to 1/samples, and the peak stays within 6000 of the 32767 a
        // sample can hold.
        double t = double(i) / kWavRateHz, fade = 1.0 - double(i) / samples;
        int v = int(std::lround(6000 * fade * std::sin(2 * M_PI * kToneHz * t)));
        put16(out, unsigned(int16_t(v)) & 0xFFFF);
    }
    return out;
}

}  // namespace

bool writeSound(const assetpack::Entry& entry, const std::string& outRoot, std::string& error) {
    const std::string& p = entry.path;
    // The match is case-sensitive, and a bare ".wav" with no name before it is refused.
    bool wav = p.size() > 4 && p.compare(p.size() - 4, 4, ".wav") == 0;
    bool mp3 = p.size() > 4 && p.compare(p.size() - 4, 4, ".mp3") == 0;
    if (!wav && !mp3) {
        error = entry.origin + ": sounds are .mp3 or .wav";
        return false;
    }
    std::vector<uint8_t> bytes = wav ? wavTone(entry.seconds) : mp3Silence(entry.seconds);
    std::ofstream out(outRoot + "/" + p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        error = "cannot write " + outRoot + "/" + p;
        return false;
    }
    return true;
}

}  // namespace assetgen
