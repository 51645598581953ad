#pragma once
// The talking head's companion: every head makes one and disposes it with itself.
// It holds nothing.
namespace tristate {

class SoundHeadManager {
public:
    void dispose() {}
};

}  // namespace tristate
