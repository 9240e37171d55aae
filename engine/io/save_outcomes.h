#pragma once

#include <string>
#include <vector>

namespace engine {

// The outcome of the latest save of each of the program's own files, so that a
// save that failed is not forgotten once its log line has scrolled by: the
// desktop program reports it in its exit status.
class SaveOutcomes {
public:
    struct Failure {
        std::string path;
        std::string reason;
    };

    static void succeeded(const std::string& path);
    static void failed(const std::string& path, const std::string& reason);
    // The files whose latest save failed, in the order they first failed.
    static std::vector<Failure> failures();
    // Forgets every outcome (a new run, or a test).
    static void reset();
};

}  // namespace engine
