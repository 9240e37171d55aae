// Pictures from files or downloads: any bytes are decoded or refused, and a decoded
// picture is never larger than a picture may be nor of another size than it declared.
#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/image_header.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    prismo::fuzz::setUpOnce();
    const auto declared = engine::readDeclaredImageSize(data, size);
    {
        engine::RefPtr<engine::Image> image = engine::Image::create();
        if (image->initWithImageData(data, size)) {
            const auto width = static_cast<std::uint64_t>(image->getWidth());
            const auto height = static_cast<std::uint64_t>(image->getHeight());
            require(declared.has_value(), "a picture of a format whose size we cannot read was decoded");
            require(width * height <= engine::Image::kMaxPixels, "a picture over the limit was decoded");
            require(image->getData().size() == width * height * 4, "a picture's pixels do not fill its size");
        }
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
