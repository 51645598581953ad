/*
 * Builds small WAV, MP3 and Ogg files in memory, whole or damaged, and checks what probing says
 * about them. One table expects a format and a length, the other a part of the error text.
 */
#include "engine/audio/SoundProbe.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/SoundFixtures.h"

using namespace engine::audio;

namespace {

// n MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz (417 bytes each), optionally behind an ID3v2 tag.
std::string mp3Bytes(int frames, bool id3) {
    std::string s;
    // The length is given because the header contains zero bytes, which would end a plain literal
    // early. Its last byte, 5, is the size of the "abcde" behind it.
    if (id3) s = std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde";
    for (int i = 0; i < frames; ++i) {
        // 144 * 128000 / 44100 is 417.9, cut down to 417 for a frame without padding.
        std::string frame(417, '\0');
        frame[0] = static_cast<char>(0xFF);
        frame[1] = static_cast<char>(0xFB);
        frame[2] = static_cast<char>(0x90);
        frame[3] = static_cast<char>(0x44);
        s += frame;
    }
    return s;
}

std::string oggPage(unsigned char type, long long granule, const std::string& body) {
    std::string s = "OggS";
    s += '\0';
    s += static_cast<char>(type);
    // The granule position is written low byte first; -1 gives eight 0xFF bytes, which in Ogg
    // means that no packet ends on the page.
    for (int i = 0; i < 8; ++i) s += static_cast<char>((granule >> (8 * i)) & 0xFF);
    s += std::string(12, '\0');  // serial, sequence, checksum (not checked)
    // One segment with a one-byte size, so the body must stay below 255 bytes.
    s += static_cast<char>(1);
    s += static_cast<char>(body.size());
    return s + body;
}

std::string oggBytes(long long lastGranule) {
    std::string id = std::string("\x01vorbis", 7) + std::string(4, '\0') + '\x02';
    soundtest::put32(id, 22050);
    id += std::string(13, '\0');
    // The length follows from the last page's granule over the rate: 22050 / 22050 is 1000 ms, and
    // 0 leaves no samples.
    return oggPage(2, 0, id) + oggPage(0, -1, "comment") + oggPage(4, lastGranule, "audio");
}

// A layer III frame here holds 1152 samples, so five last 5760 / 44100 s, about 130.6 ms; the
// cut-off sixth adds nothing.
TEST(SoundProbe, ReadsLengthsOfEachFormat) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* format;
        double ms;
    } cases[] = {
        {"wav", soundtest::wavBytes(250), "wav", 250},
        {"mp3", mp3Bytes(10, false), "mp3", 10 * 1152 * 1000.0 / 44100},
        {"mp3 behind ID3 with a cut-off last frame", mp3Bytes(5, true) + std::string("\xFF\xFB\x90\x44", 4), "mp3",
         5 * 1152 * 1000.0 / 44100},
        {"ogg", oggBytes(22050), "ogg", 1000},
    };
    for (const auto& c : cases) {
        auto r = probeSound(c.bytes);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.format, c.format) << c.what;
        EXPECT_NEAR(r.durationMs, c.ms, 0.01) << c.what;
    }
}

TEST(SoundProbe, RefusesBrokenFiles) {
    // The header is 44 bytes long: cutting at 36 stops just before the data chunk, and cutting at
    // 44 just before the first sample.
    std::string wav = soundtest::wavBytes(100);
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "empty file"},
        {"text", "hello, world", "unknown sound format"},
        {"wav without data", wav.substr(0, 36), "without a data chunk"},
        {"wav header only", wav.substr(0, 44), "without samples"},
        {"riff not wave", "RIFF\x04\x00\x00\x00JUNK", "not a WAVE file"},
        {"chunk size that wraps around", std::string("RIFF\x2c\x46\x00\x2cWAVEfmt\x03\xf7\xff\xff\xff\xff\xff\xff\xd3", 24),
         "without a data chunk"},
        {"mp3 sync without frames", std::string("\xFF\xFF\xFF\xFF", 4), "no MPEG audio frames"},
        {"ID3 tag only", std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10), "no MPEG audio frames"},
        {"ogg not vorbis", oggPage(2, 0, std::string(20, 'x')), "not Vorbis"},
        {"ogg without audio", oggBytes(0), "without samples"},
    };
    for (const auto& c : cases) {
        auto r = probeSound(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
    EXPECT_FALSE(probeSoundFile("/nonexistent/file.mp3").ok);
}

}  // namespace
