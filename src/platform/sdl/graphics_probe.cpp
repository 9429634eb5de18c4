/*
 * Finds out whether OpenGL here is drawn by hardware, using short-lived hidden windows. The
 * display is asked first, and only if it may offer direct rendering is a GL context made and its
 * renderer name judged by isSoftwareRenderer. A failure to get a window, a context or a name
 * counts as no hardware.
 */
#include "platform/sdl/graphics_probe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/sdl/presenter_choice.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(RIMEHOLT_X11)
#include <X11/Xlib.h>
#endif

namespace rimeholt {

namespace {

// Whether the display can give this program GL drawn by a graphics card at all.
bool directRenderingOffered(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11) && defined(RIMEHOLT_X11)
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        int opcode = 0;
        int event = 0;
        int error = 0;
        // One of these extensions is enough.
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            if (XQueryExtension(display, extension, &opcode, &event, &error) == True) {
                return true;
            }
        }
        return false;
    }
#endif
    (void)window;
    // Without an X11 window to ask, the answer is left to the GL context.
    return true;
}

using GetString = const unsigned char*(SDLCALL*)(unsigned int);
constexpr unsigned int glRendererName = 0x1F01;  // GL_RENDERER

}  // namespace

bool hardwareGraphics()
{
    // Hidden windows: one to ask the display, one with GL for the context.
    SDL_Window* window =
        SDL_CreateWindow("Rimeholt", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        return false;
    }
    const bool offered = directRenderingOffered(window);
    SDL_DestroyWindow(window);
    if (!offered) {
        return false;
    }
    window = SDL_CreateWindow("Rimeholt", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        return false;
    }
    bool hardware = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        // Looked up at run time, so the program need not link to GL; creating the context also
        // made it current, which glGetString needs.
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString != nullptr ? getString(glRendererName) : nullptr;
        // Judged before the context is deleted, since the string belongs to GL.
        hardware = name != nullptr && !isSoftwareRenderer(reinterpret_cast<const char*>(name));
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return hardware;
}

}  // namespace rimeholt
