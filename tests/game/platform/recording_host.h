#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/platform/host_bridge.h"

namespace prismo::test {

// A host activity that records every call it is offered. It knows the
// methods in `offered` (all of them when empty) under their exact signature;
// boolean methods answer from `answers`.
class RecordingHost : public HostBridge {
public:
    struct Call {
        std::string name;
        std::string signature;
        std::vector<HostArgument> arguments;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    std::set<std::string> offered;
    std::map<std::string, bool> answers;

    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<HostArgument>& arguments) override
    {
        calls.push_back({name, signature, arguments});
        return knows(name, signature);
    }
    std::optional<bool> callStaticBoolean(const std::string& name, const std::string& signature,
                                          const std::vector<HostArgument>& arguments) override
    {
        calls.push_back({name, signature, arguments});
        if (!knows(name, signature)) return std::nullopt;
        auto found = answers.find(name);
        return found != answers.end() && found->second;
    }

private:
    bool knows(const std::string& name, const std::string& signature) const
    {
        return offered.empty() || offered.count(name + signature) > 0;
    }
};

}  // namespace prismo::test
