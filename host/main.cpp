#include <string>
#include <vector>

#include "host/desktop_app.h"

int main(int argc, char** argv)
{
    return DesktopApp::main(std::vector<std::string>(argv + 1, argv + argc));
}
