// The command line: any arguments (the input split at zero bytes) are taken or
// refused in one printable line, and what is taken is within the program's limits.
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "host/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    CommandLine options;
    if (!options.parse(arguments)) {
        const std::string& error = options.getError();
        require(error.rfind("prismo: ", 0) == 0, "a refusal does not start with the program's name");
        for (const char c : error)
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a refusal holds a control byte");
        return 0;
    }
    if (options.wantsHelp()) return 0;
    require(options.getWidth() >= 1 && options.getWidth() <= 8192 && options.getHeight() >= 1 &&
                options.getHeight() <= 8192,
            "a size beyond the limits");
    require(!options.getFrameLimit() || *options.getFrameLimit() >= 1, "a frame limit of 0");
    require(!options.getDataDirectory().empty() && options.getDataDirectory().back() == '/',
            "a data directory without its slash");
    return 0;
}
