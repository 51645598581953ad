#pragma once
// A frame animation over textures: an image that is an animatable on a clock.
#include <vector>

#include "engine/display/Juggler.h"
#include "engine/display/Quad.h"

namespace engine::display {

class MovieClip : public Image, public Animatable {
public:
    MovieClip(std::vector<TexturePtr> frames, float fps = 12);

    int numFrames() const { return static_cast<int>(frames_.size()); }
    int currentFrame() const { return current_; }
    void setCurrentFrame(int frame);
    float fps() const { return fps_; }
    void setFps(float fps) { fps_ = fps > 0 ? fps : fps_; }
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    bool isPlaying() const { return playing_ && (loop_ || current_ < numFrames() - 1 || elapsedInFrame_ < frameDuration()); }
    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Pauses and rewinds to the first frame.
    void stop();
    void addFrame(TexturePtr t) { frames_.push_back(std::move(t)); }

    // Raises "complete" each time the last frame has been shown for its duration.
    void advanceTime(double seconds) override;

private:
    double frameDuration() const { return 1.0 / static_cast<double>(fps_); }
    std::vector<TexturePtr> frames_;
    float fps_;
    int current_ = 0;
    double elapsedInFrame_ = 0;
    bool loop_ = true, playing_ = true;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace engine::display
