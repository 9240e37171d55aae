#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "host/desktop_program.h"

namespace prismo::test {

// The desktop program run headless and fast, as a new process would start it, with
// its data in `directory`/data and its report in `directory`/report.json: `options`
// are added to those, `extend` sees the program before it runs. The report, parsed
// (not an object when none was written); `status` is the exit status.
rapidjson::Document runDesktopProgram(const std::string& directory, std::vector<std::string> options,
                                      int& status, const DesktopProgram::Extension& extend = {});

}  // namespace prismo::test
