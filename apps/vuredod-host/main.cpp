// vuredod-host: the bundled host application.
#include "apps/vuredod-host/HostRun.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return detail::RunHost(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
