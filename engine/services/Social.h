#pragma once
// The social network's login and share composer. Desktop builds have no
// such service: every call is answered at once as unsupported.
#include <functional>
#include <memory>
#include <string>

namespace engine::services {

enum class SocialResult { Unsupported, LoggedIn, LoggedOut, Cancelled, Failed, Shared };
using SocialCallback = std::function<void(SocialResult result)>;

struct SharePost {
    std::string serviceType;  // e.g. "FACEBOOK"
    std::string text;
    int imageWidth = 0, imageHeight = 0;  // a plain picture of that size
    std::string link;
};

class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool supported() const = 0;
    virtual bool supportsLogin() const = 0;
    virtual void init(const std::string& applicationId) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void login(const std::string& permissions, SocialCallback done) = 0;
    virtual void share(const SharePost& post, SocialCallback done) = 0;
};

class DesktopSocial final : public SocialService {
public:
    bool supported() const override { return false; }
    bool supportsLogin() const override { return false; }
    void init(const std::string&) override {}
    bool isLoggedIn() const override { return false; }
    void login(const std::string&, SocialCallback done) override {
        if (done) done(SocialResult::Unsupported);
    }
    void share(const SharePost&, SocialCallback done) override {
        if (done) done(SocialResult::Unsupported);
    }
};

std::unique_ptr<SocialService> createSocialService();

}  // namespace engine::services
