/*
 * Turns a manifest entry into an MP3 file. generateSound checks the path, synthesiseSound mixes
 * the notes as floats and converts them to 16-bit samples, and writeMp3 encodes these in memory
 * before it opens the file. The first failing step sets error and stops the rest, so a bad entry
 * writes nothing.
 */
#include "tools/assetgen/SoundSynth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

namespace assetgen {

std::vector<short> synthesiseSound(const nlohmann::json& sound, int rate, std::string& error) {
    int ms = sound.value("ms", 0);
    if (ms <= 0 || ms > 60000) {
        error = "sound '" + sound.value("path", "") + "' needs a length between 1 and 60000 ms";
        return {};
    }
    float gain = sound.value("gain", 0.5f);
    std::size_t total = static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000;
    std::vector<float> mix(total, 0.0f);
    for (const auto& note : sound.value("notes", nlohmann::json::array())) {
        double f0 = note.value("f", 0.0), f1 = note.value("to", f0);
        // A note without its own length lasts to the end of the sound.
        int at = note.value("at", 0), len = note.value("ms", ms - at);
        if (f0 <= 0 || f0 > 20000 || f1 <= 0 || f1 > 20000 || at < 0 || len <= 0) {
            error = "sound '" + sound.value("path", "") + "': a note needs a frequency and a place inside the sound";
            return {};
        }
        std::size_t first = static_cast<std::size_t>(rate) * static_cast<std::size_t>(at) / 1000;
        std::size_t n = static_cast<std::size_t>(rate) * static_cast<std::size_t>(len) / 1000;
        // 8 ms, or 352 samples at 44100 Hz; at least 1 because the envelope divides by it.
        std::size_t ramp = std::max<std::size_t>(1, static_cast<std::size_t>(rate) * 8 / 1000);
        double level = note.value("gain", 1.0);
        double phase = 0;
        // Notes running past the end are cut off there, without their release ramp.
        for (std::size_t i = 0; i < n && first + i < total; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(n);
            double f = f0 + (f1 - f0) * t;
            // Summing the phase sample by sample keeps the wave continuous while the frequency
            // glides.
            phase += 2 * M_PI * f / rate;
            double env = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(n - i) / ramp});
            mix[first + i] += static_cast<float>(std::sin(phase) * env * level);
        }
    }
    std::vector<short> samples(total);
    // Overlapping notes can add up beyond 1; the clamp keeps the product within the range of
    // short.
    for (std::size_t i = 0; i < total; ++i) samples[i] = static_cast<short>(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767);
    return samples;
}

bool writeMp3(const std::filesystem::path& path, const std::vector<short>& samples, int rate, std::string& error) {
    // The deleter closes the encoder on every return path.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) {
        error = "cannot start the MP3 encoder";
        return false;
    }
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), 64);
    // Without the tag no header frame has to be filled in after encoding, so the output can be
    // written straight through.
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        error = "the MP3 encoder refused its settings";
        return false;
    }
    // LAME's worst case is 1.25 times the samples plus 7200 bytes; the second 7200 leaves room for
    // the flush.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 7200);
    std::vector<short> input = samples;  // LAME takes non-const buffers
    int n = lame_encode_buffer(lame.get(), input.data(), input.data(), static_cast<int>(input.size()), out.data(),
                               static_cast<int>(out.size()));
    if (n < 0) {
        error = "MP3 encoding failed";
        return false;
    }
    // The encoder holds back samples until a frame is full; without the flush the end of the sound
    // would be missing.
    int tail = lame_encode_flush(lame.get(), out.data() + n, static_cast<int>(out.size()) - n);
    if (tail < 0) {
        error = "MP3 encoding failed";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), n + tail);
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool generateSound(const nlohmann::json& sound, const std::filesystem::path& outDir, std::vector<std::string>& written,
                   std::string& error) {
    std::string path = sound.value("path", "");
    if (path.empty() || path.find("..") != std::string::npos) {
        error = "a sound needs a pack-relative path";
        return false;
    }
    constexpr int kRate = 44100;
    auto samples = synthesiseSound(sound, kRate, error);
    // At this rate even 1 ms gives 44 samples, so an empty result means that error is set.
    if (samples.empty()) return false;
    // The extension is appended as text because names may contain dots: replacing the extension of
    // "Click 1.1" would lose the last ".1".
    if (!writeMp3(outDir / "assets" / (path + ".mp3"), samples, kRate, error)) return false;
    written.push_back("assets/" + path + ".mp3");
    return true;
}

}  // namespace assetgen
