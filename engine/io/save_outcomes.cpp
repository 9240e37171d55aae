#include "engine/io/save_outcomes.h"

#include <algorithm>

namespace engine {

namespace {

// Never destroyed: the stores write their last changes from exit handlers and the
// destructors of other statics, which may run after this one's would have.
std::vector<SaveOutcomes::Failure>& failing()
{
    static auto* files = new std::vector<SaveOutcomes::Failure>();
    return *files;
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
