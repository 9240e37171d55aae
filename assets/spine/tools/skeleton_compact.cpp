// Writes the compact form of a JSON skeleton, and reads it back to be sure it says the
// same: skeleton_compact IN.json OUT.skel
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/io/file_utils.h"
#include "engine/skeleton/skeleton_binary.h"
#include "engine/skeleton/skeleton_binary_writer.h"
#include "engine/skeleton/skeleton_json.h"

// Parses the JSON skeleton, encodes it to bytes in memory, decodes those bytes again and compares
// the two results. The output path is touched only after they match, so a conversion that does not
// survive the round trip writes nothing. The exit status is 2 for a wrong argument count and 1 for
// a failure later on.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.json OUT.skel\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that did not open leaves the stream failed, so this check after the copy catches it;
    // an empty file passes and goes to the parser.
    if (!in) {
        std::fprintf(stderr, "skeleton_compact: cannot read %s\n", argv[1]);
        return 1;
    }

    engine::SkeletonJson json(nullptr);
    const auto data = json.readSkeletonData(text.str());
    if (!data) {
        std::fprintf(stderr, "skeleton_compact: %s: %s\n", argv[1], json.getError().c_str());
        return 1;
    }
    const std::vector<unsigned char> bytes = engine::SkeletonBinaryWriter::write(*data);
    engine::SkeletonBinary binary(nullptr);
    const auto back = binary.readSkeletonData(bytes);
    if (!back || !(*back == *data)) {
        std::fprintf(stderr, "skeleton_compact: %s does not read back equal: %s\n", argv[1],
                     binary.getError().c_str());
        return 1;
    }
    if (!engine::FileUtils::getInstance().writeDataToFile(bytes, argv[2])) {
        std::fprintf(stderr, "skeleton_compact: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
