#include "engine/io/save_outcomes.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<SaveOutcomes::Failure>& failing()
{
    static std::vector<SaveOutcomes::Failure> files;
    return files;
}

}  // namespace

void SaveOutcomes::succeeded(const std::string& path)
{
    auto& files = failing();
    files.erase(std::remove_if(files.begin(), files.end(), [&](const Failure& f) { return f.path == path; }),
                files.end());
}

void SaveOutcomes::failed(const std::string& path, const std::string& reason)
{
    auto& files = failing();
    for (Failure& failure : files) {
        if (failure.path == path) {
            failure.reason = reason;
            return;
        }
    }
    files.push_back({path, reason});
}

std::vector<SaveOutcomes::Failure> SaveOutcomes::failures()
{
    return failing();
}

void SaveOutcomes::reset()
{
    failing().clear();
}

}  // namespace engine
