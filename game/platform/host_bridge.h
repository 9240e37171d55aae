#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One argument of a host method: a string or a 32-bit int, in the order of
// the method's JNI signature.
using HostArgument = std::variant<std::string, int>;

// The host activity as the native bridge sees it: static methods found by
// name and JNI type signature ("(Ljava/lang/String;II)V"). A method the host
// does not offer, under that name and signature, is "not found" and nothing
// happens. Called on the engine's main thread only.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    // A method returning void; false when it was not found.
    virtual bool callStaticVoid(const std::string& name, const std::string& signature,
                                const std::vector<HostArgument>& arguments) = 0;
    // A method returning boolean; nothing when it was not found.
    virtual std::optional<bool> callStaticBoolean(const std::string& name, const std::string& signature,
                                                  const std::vector<HostArgument>& arguments) = 0;
};
