#pragma once

#include <string>
#include <vector>

namespace engine {
class FileUtils;
}

// One of the game's fonts as a Debian font package installs it.
struct SystemFont {
    // The name the game opens it by, relative to the resources.
    std::string resourceName;
    // Where the font package keeps the file.
    std::string path;
    // The Debian package that holds it.
    std::string package;
};

// The installed game ships no fonts of its own: it reads the files of the font
// packages it depends on. A build's resources that hold copies still read those.
class SystemFonts {
public:
    static const std::vector<SystemFont>& all();
    // Makes each font's resource name stand for the system's file wherever the
    // resources lack it.
    static void addTo(engine::FileUtils& files);
};
