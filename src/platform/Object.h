#pragma once
// Common base of scene objects and components: a liveness token that weak references read.
#include <memory>

namespace eng {

/// Shared by an object and every weak reference to it; `alive` turns false when the object
/// is destroyed, while the token itself lives on as long as a reference holds it.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// True once the object was destroyed (immediately or at the end of its frame).
    bool destroyed() const { return !life_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

}  // namespace eng
