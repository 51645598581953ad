#pragma once
// Immersive full screen. On the desktop a request changes nothing; the
// service still reports the window's focus in and out to its listeners (the
// frame driver passes the window events to windowFocusChanged).
#include <functional>
#include <map>
#include <memory>

namespace engine::services {

// The names under which the focus changes are reported.
inline constexpr const char* kWindowFocusInEvent = "androidWindowFocusIn";
inline constexpr const char* kWindowFocusOutEvent = "androidWindowFocusOut";

class FullScreenService {
public:
    using FocusListener = std::function<void(bool focused)>;

    virtual ~FullScreenService() = default;
    virtual bool supported() const = 0;
    // Asks for immersive full screen; false when not granted.
    virtual bool requestImmersive(bool sticky) = 0;

    int addFocusListener(FocusListener listener);
    void removeFocusListener(int id);
    // Tells the listeners, in the order added; listeners may remove themselves.
    void windowFocusChanged(bool focused);

private:
    std::map<int, FocusListener> listeners_;
    int next_ = 1;
};

class DesktopFullScreen final : public FullScreenService {
public:
    bool supported() const override { return false; }
    bool requestImmersive(bool) override { return false; }
};

std::unique_ptr<FullScreenService> createFullScreenService();

}  // namespace engine::services
