/*
 * Works out a sound's format, rate, channels and duration from its container structure alone.
 * probeSound() picks a parser by the leading bytes, and each parser steps from chunk, frame or
 * page to the next by the lengths found there, checking them against the buffer size before
 * reading on. Every refusal goes through fail(), which leaves ok false and gives the reason. The
 * functions share no state, so calls do not affect each other.
 */
#include "engine/audio/SoundProbe.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/formats/TextPosition.h"

namespace engine::audio {
namespace {

// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 would
// not fit a signed int.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

ProbeResult fail(std::string why) {
    ProbeResult r;
    r.error = std::move(why);
    return r;
}

// Walks the chunks after the 12-byte RIFF header, skipping unknown ones. The format chunk must
// come before the data chunk, since the frame size is derived from it, and the first data chunk
// ends the search.
ProbeResult probeWav(const unsigned char* d, std::size_t n) {
    if (n < 12 || std::memcmp(d + 8, "WAVE", 4) != 0) return fail("not a WAVE file");
    std::size_t pos = 12;
    int channels = 0, rate = 0, bits = 0;
    bool haveFmt = false;
    while (pos + 8 <= n) {
        std::uint32_t size = le32(d + pos + 4);
        const unsigned char* body = d + pos + 8;
        std::size_t avail = n - pos - 8;
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return fail("truncated WAVE format chunk");
            if (le16(body) != 1) return fail("WAVE data is not PCM");
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
            if (channels <= 0 || rate <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return fail("unsupported WAVE format");
            haveFmt = true;
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            if (!haveFmt) return fail("WAVE data before its format");
            // A data chunk that claims more than the file holds is measured by the bytes present.
            std::size_t bytes = std::min<std::size_t>(size, avail);
            std::size_t frame = static_cast<std::size_t>(channels) * (bits / 8);
            // Partial frames are dropped. With 2 channels of 16 bits a frame is 4 bytes, so 176400
            // bytes give 44100 frames, which at 44100 Hz last 1000 ms. The format checks above
            // keep the divisor from being zero.
            std::size_t frames = bytes / frame;
            if (frames == 0) return fail("WAVE file without samples");
            ProbeResult r;
            r.ok = true;
            r.format = "wav";
            r.channels = channels;
            r.sampleRate = rate;
            r.durationMs = static_cast<double>(frames) * 1000.0 / rate;
            return r;
        }
        // Chunks are padded to an even length and the pad byte is not part of size: a chunk of 5
        // bytes advances pos by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<std::size_t>(size) + (size & 1);  // in size_t: a huge size must not wrap around
    }
    return fail("WAVE file without a data chunk");
}

// One MPEG audio frame header; 0 length when the four bytes are no layer III header.
struct MpegFrame {
    int length = 0;
    int samples = 0;
    int rate = 0;
    int channels = 0;
};

// Reads the four header bytes, which the caller must have available. For FF FB 90 00 the version
// is 3, the bitrate index 9 (128 kbit/s) and the rate 44100, so the length is 1152 / 8 * 128000 /
// 44100 = 417 bytes, with 1152 samples and 2 channels.
MpegFrame mpegFrame(const unsigned char* h) {
    MpegFrame f;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return f;
    int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    int layer = (h[1] >> 1) & 3;    // 1: layer III
    int bitrateIndex = (h[2] >> 4) & 15;
    int rateIndex = (h[2] >> 2) & 3;
    int padding = (h[2] >> 1) & 1;
    // Reserved values and the free-format bitrate index 0 are refused, as no frame length can be
    // computed from them; this also keeps the table lookups in range.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return f;
    static const int bitratesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int bitratesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates[3] = {44100, 48000, 32000};
    int rate = rates[rateIndex];
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    int bitrate = (version == 3 ? bitratesV1 : bitratesV2)[bitrateIndex] * 1000;
    f.samples = version == 3 ? 1152 : 576;
    f.length = f.samples / 8 * bitrate / rate + padding;
    f.rate = rate;
    f.channels = ((h[3] >> 6) & 3) == 3 ? 1 : 2;
    return f;
}

// Adds up the samples of consecutive frames, so files of varying bitrate are measured correctly
// too. The scan ends at the first bytes that are no frame header, such as a trailing tag.
ProbeResult probeMp3(const unsigned char* d, std::size_t n) {
    std::size_t pos = 0;
    if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
        // The tag size uses 7 bits per byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the audio
        // starts at 267, or at 277 when the flag announces a footer.
        std::size_t tag = (std::size_t(d[6] & 0x7F) << 21) | (std::size_t(d[7] & 0x7F) << 14) | (std::size_t(d[8] & 0x7F) << 7) |
                          std::size_t(d[9] & 0x7F);
        pos = 10 + tag + ((d[5] & 0x10) ? 10 : 0);
    }
    long long samples = 0;
    int rate = 0, channels = 0, frames = 0;
    while (pos + 4 <= n) {
        MpegFrame f = mpegFrame(d + pos);
        if (f.length < 4) break;
        // The duration is computed with a single rate, so a frame with another rate ends the scan.
        if (rate != 0 && f.rate != rate) break;
        if (pos + static_cast<std::size_t>(f.length) > n && frames > 0) break;  // a cut-off last frame
        // An encoder's "Xing"/"Info" frame carries only the stream's summary, no audio.
        bool summary = false;
        if (frames == 0) {
            std::size_t end = std::min(n, pos + 64);
            for (std::size_t i = pos + 4; i + 4 <= end && !summary; ++i)
                summary = std::memcmp(d + i, "Xing", 4) == 0 || std::memcmp(d + i, "Info", 4) == 0;
        }
        if (!summary) samples += f.samples;
        rate = f.rate;
        channels = f.channels;
        ++frames;
        pos += static_cast<std::size_t>(f.length);
    }
    if (frames == 0 || samples == 0) return fail("no MPEG audio frames");
    ProbeResult r;
    r.ok = true;
    r.format = "mp3";
    r.sampleRate = rate;
    r.channels = channels;
    r.durationMs = static_cast<double>(samples) * 1000.0 / rate;
    return r;
}

// Walks whole pages; the length comes from the last granule position, which for Vorbis counts
// samples from the start of the stream.
ProbeResult probeOgg(const unsigned char* d, std::size_t n) {
    std::size_t pos = 0;
    int rate = 0, channels = 0;
    long long lastGranule = -1;
    bool first = true;
    while (pos + 27 <= n && std::memcmp(d + pos, "OggS", 4) == 0) {
        int segments = d[pos + 26];
        if (pos + 27 + segments > n) break;
        std::size_t body = 0;
        // The page's body length is the sum of its segment table: entries 255, 255 and 10 make 520
        // bytes.
        for (int i = 0; i < segments; ++i) body += d[pos + 27 + i];
        std::size_t start = pos + 27 + segments;
        if (start + body > n) break;
        if (first) {
            // The first page must hold the Vorbis identification header; 16 bytes are enough to
            // reach the channel count at 11 and the rate at 12 to 15.
            if (body < 16 || d[start] != 1 || std::memcmp(d + start + 1, "vorbis", 6) != 0)
                return fail("Ogg stream is not Vorbis");
            channels = d[start + 11];
            rate = static_cast<int>(le32(d + start + 12));
            if (channels <= 0 || rate <= 0) return fail("bad Vorbis header");
            first = false;
        }
        long long granule = static_cast<long long>(le32(d + pos + 6)) | (static_cast<long long>(le32(d + pos + 10)) << 32);
        // A page on which no packet ends carries -1 here, so the earlier position is kept.
        if (granule >= 0) lastGranule = granule;
        pos = start + body;
    }
    if (first) return fail("not an Ogg stream");
    if (lastGranule <= 0) return fail("Ogg Vorbis stream without samples");
    ProbeResult r;
    r.ok = true;
    r.format = "ogg";
    r.sampleRate = rate;
    r.channels = channels;
    r.durationMs = static_cast<double>(lastGranule) * 1000.0 / rate;
    return r;
}

}  // namespace

// Each test checks the length before it looks at the bytes. MP3 data may start with a tag or
// directly with a frame, hence the two conditions for one parser.
ProbeResult probeSound(std::string_view bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    if (n == 0) return fail("empty file");
    if (n >= 4 && std::memcmp(d, "RIFF", 4) == 0) return probeWav(d, n);
    if (n >= 4 && std::memcmp(d, "OggS", 4) == 0) return probeOgg(d, n);
    if ((n >= 3 && std::memcmp(d, "ID3", 3) == 0) || (n >= 2 && d[0] == 0xFF && (d[1] & 0xE0) == 0xE0)) return probeMp3(d, n);
    return fail("unknown sound format");
}

ProbeResult probeSoundFile(const std::string& path) {
    std::string bytes, error;
    if (!engine::formats::readWholeFile(path, bytes, error)) return fail("cannot read the file (" + error + ")");
    return probeSound(bytes);
}

}  // namespace engine::audio
