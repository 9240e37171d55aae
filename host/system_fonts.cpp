#include "host/system_fonts.h"

#include "engine/io/file_utils.h"

const std::vector<SystemFont>& SystemFonts::all()
{
    // The build names the places (PRISMO_COMFORTAA_DIR, PRISMO_BUTTON_FONT): the
    // files it copied into its resources are the ones read here.
    static const std::vector<SystemFont> fonts = {
        {"fonts/Comfortaa-Bold.ttf", PRISMO_COMFORTAA_DIR "/Comfortaa-Bold.ttf", "fonts-comfortaa"},
        {"fonts/Comfortaa-Regular.ttf", PRISMO_COMFORTAA_DIR "/Comfortaa-Regular.ttf", "fonts-comfortaa"},
        {"fonts/Comfortaa-Light.ttf", PRISMO_COMFORTAA_DIR "/Comfortaa-Light.ttf", "fonts-comfortaa"},
        {"fonts/Blogger_Sans.otf", PRISMO_BUTTON_FONT, "fonts-cantarell"},
    };
    return fonts;
}

void SystemFonts::addTo(engine::FileUtils& files)
{
    for (const SystemFont& font : all()) files.addSystemFile(font.resourceName, font.path);
}
