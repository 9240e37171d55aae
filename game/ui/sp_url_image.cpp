/*
 * Creates an empty sprite that later takes a downloaded texture and tells its delegate, if one is
 * set; a null texture changes nothing.
 */
#include "game/ui/sp_url_image.h"

#include "game/ui/sp_url_image_delegate.h"

SPURLImage* SPURLImage::create()
{
    auto* image = new SPURLImage();
    image->init();  // untextured until the download arrives
    image->autorelease();
    return image;
}

void SPURLImage::setTextureFromUrl(engine::Texture2D* texture)
{
    if (!texture) return;
    setTexture(texture);
    if (delegate_) delegate_->urlImageDidLoadTexture(this, texture);
    loaded_ = true;
}
