// Texture atlases: any text is read or refused with a reason, and every region read
// lies where a picture can be cut from.
#include "engine/skeleton/atlas.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    std::string error;
    const std::shared_ptr<engine::Atlas> atlas =
        engine::Atlas::parse(prismo::fuzz::text(data, size), "/nowhere/", error);
    require(atlas || !error.empty(), "an atlas was refused without a reason");
    if (!atlas) return 0;
    for (const engine::AtlasRegion& region : atlas->getRegions()) {
        require(atlas->findRegion(region.name) != nullptr, "a region cannot be found by its name");
        require(region.page >= 0 && static_cast<std::size_t>(region.page) < atlas->getPages().size(),
                "a region on a page the atlas does not have");
    }
    return 0;
}
