#pragma once
// Reads the length of a sound file without decoding its samples: WAV (PCM),
// MP3 (MPEG audio layer III frames) and Ogg Vorbis. The silent backend uses it
// so that positions and completion behave as with a device, and so that a
// broken file is refused the same way.
#include <string>
#include <string_view>

namespace engine::audio {

struct ProbeResult {
    bool ok = false;
    double durationMs = 0;
    int sampleRate = 0;
    int channels = 0;
    std::string format;  // "wav", "mp3" or "ogg"
    std::string error;   // why it was refused
};

ProbeResult probeSound(std::string_view bytes);
ProbeResult probeSoundFile(const std::string& path);

}  // namespace engine::audio
