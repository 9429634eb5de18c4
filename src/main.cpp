// Rimeholt: defend the ice kingdom with snowmen.
#include "game/startup.h"
#include "platform/sdl_platform.h"

int main()
{
    rimeholt::SdlPlatform platform;
    rimeholt::runGame(platform);
}
