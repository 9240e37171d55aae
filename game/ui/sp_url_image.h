#pragma once

#include <string>

#include "engine/render/texture2d.h"  // the sprite holds its texture
#include "engine/scene/sprite.h"

class SPURLImageDelegate;

// A sprite whose picture is downloaded from a URL (through SPHTTPRequestHelper). It is
// empty until the picture arrives.
class SPURLImage : public engine::Sprite {
public:
    static SPURLImage* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // Shows the downloaded picture and tells the delegate.
    void setTextureFromUrl(engine::Texture2D* texture);
    bool isLoaded() const { return loaded_; }

    SPURLImageDelegate* getDelegate() const { return delegate_; }
    void setDelegate(SPURLImageDelegate* delegate) { delegate_ = delegate; }

protected:
    SPURLImage() = default;

private:
    bool loaded_ = false;
    SPURLImageDelegate* delegate_ = nullptr;
    std::string url_;
};
