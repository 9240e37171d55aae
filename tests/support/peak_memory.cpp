#include "tests/support/peak_memory.h"

#include <fstream>
#include <string>

namespace prismo::test {

namespace {

// A field of /proc/self/status in bytes ("VmRSS:   1234 kB"), or 0.
std::size_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

}  // namespace

PeakMemory::PeakMemory()
{
    // "5" resets the peak to what is resident now.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    start_ = statusBytes("VmRSS");
    available_ = clear.good() && start_ > 0 && statusBytes("VmHWM") > 0;
}

std::size_t PeakMemory::rise() const
{
    const std::size_t peak = statusBytes("VmHWM");
    return peak > start_ ? peak - start_ : 0;
}

}  // namespace prismo::test
