// Linux and other Unix desktops: the toolkit finds its fonts through fontconfig, whose start (its
// configuration files, the font caches) is the largest single step before the window's first
// frame. It is read ahead here while the toolkit connects to the display.
#include "platform/Platform.h"

#include <clocale>
#include <dlfcn.h>
#include <system_error>

namespace kandorex::platform {

FontConfigurationReader::FontConfigurationReader()
{
    // fontconfig comes with the toolkit's GUI library, loaded before main, so it is looked up
    // there rather than linked: a toolkit built without it needs nothing read ahead.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init == nullptr)
        return;
    // The configuration's numbers are read under the user's locale, which the toolkit sets as it
    // starts, with this same call; made here first, the locale does not change under the reading.
    std::setlocale(LC_ALL, "");
    try {
        thread_ = std::thread([init] { init(); });
    } catch (const std::system_error &) {
        // No thread to be had: the toolkit reads the configuration itself, as it would anyway.
    }
}

FontConfigurationReader::~FontConfigurationReader()
{
    wait();
}

void FontConfigurationReader::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace kandorex::platform
