/*
 * Wraps an SDL2 window with an OpenGL context and turns SDL's event queue into InputEvent records.
 * open() starts the video system, then the window, the context and the GL functions, and close()
 * undoes those steps in reverse. After that the owner calls pollEvents() and swap() in its frame
 * loop. The cached drawable size in width_ and height_ links the parts: refreshSize() updates it,
 * and pollEvents() uses it to express mouse and finger positions in pixels. The quit flag stays
 * set until the next successful open().
 */
#include "app/platform/Window.hpp"

#include <SDL.h>

#include "app/render/GL.hpp"

namespace app {

// There is no default case, so compilers can warn when a new enumerator lacks a name. A value
// outside the enum falls through to "?".
const char* toString(InputEventType t) {
    switch (t) {
        case InputEventType::KeyDown: return "KeyDown";
        case InputEventType::KeyUp: return "KeyUp";
        case InputEventType::MouseMove: return "MouseMove";
        case InputEventType::MouseDown: return "MouseDown";
        case InputEventType::MouseUp: return "MouseUp";
        case InputEventType::MouseWheel: return "MouseWheel";
        case InputEventType::FingerDown: return "FingerDown";
        case InputEventType::FingerMove: return "FingerMove";
        case InputEventType::FingerUp: return "FingerUp";
        case InputEventType::WindowResized: return "WindowResized";
        case InputEventType::FocusLost: return "FocusLost";
        case InputEventType::FocusGained: return "FocusGained";
        case InputEventType::Quit: return "Quit";
    }
    return "?";
}

Window::~Window() { close(); }

// Closes first, so calling it on an open window replaces that window and its context. References
// to GL objects of the old context are void afterwards.
bool Window::open(const WindowOptions& o, std::string& error) {
    close();
    // Touches and mouse stay separate streams: the game maps each on its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem runs, so that close() shuts it down again on the later failure
    // paths as well.
    ownsVideo_ = true;
    // SDL reads these attributes while creating the window and context, so they must be set before
    // SDL_CreateWindow; later changes would not affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               flags);
    if (!window_) {
        // The SDL error text is copied before close(), because further SDL calls may overwrite it.
        error = std::string("cannot create the window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Looking up GL functions needs a current context, hence the place after SDL_GL_MakeCurrent.
    // The reason for a failure comes from gl::load through the same error string.
    if (!gl::load(error)) {
        close();
        return false;
    }
    fullscreen_ = o.fullscreen;
    // The result is ignored on purpose: a driver that refuses the swap interval does not make
    // open() fail, and vsync() then reports the state really in effect.
    setVsync(o.vsync);
    quit_ = false;
    refreshSize();
    return true;
}

// Works from any half-open state, since open() calls it on failure. The context goes before its
// window, and the members are reset so that a second call does nothing. SDL counts subsystem
// starts, so the quit must match exactly one successful start.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ownsVideo_ = false;
}

// Without a window the last known size stays in place.
void Window::refreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

// Drains the whole queue and appends to `out` without clearing it, so the caller empties the
// vector between frames. requestQuit() also makes the result false, though it adds no Quit event.
bool Window::pollEvents(std::vector<InputEvent>& out) {
    int winW = 1, winH = 1;
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    // Mouse coordinates come in window points; the renderers work in pixels.
    float sx = winW > 0 ? static_cast<float>(width_) / static_cast<float>(winW) : 1.0f;
    // With a 720-point window and a 1440-pixel drawable, sy is 2 and a mouse y of 100 becomes 200.
    // The test avoids dividing by zero.
    float sy = winH > 0 ? static_cast<float>(height_) / static_cast<float>(winH) : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                ev.type = InputEventType::Quit;
                out.push_back(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
                // Scancodes name the physical key position, whatever the keyboard layout. These
                // are the names that KeyBindings matches against.
                ev.key = SDL_GetScancodeName(e.key.keysym.scancode);
                ev.repeat = e.key.repeat != 0;
                // SDL gives an empty name for scancodes it does not know; such keys could not be
                // bound, so they are dropped.
                if (!ev.key.empty()) out.push_back(std::move(ev));
                break;
            case SDL_MOUSEMOTION:
                // Mouse events made up from touches are skipped, as the finger events already
                // carry the same motion.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                ev.type = InputEventType::MouseMove;
                ev.x = static_cast<float>(e.motion.x) * sx;
                ev.y = static_cast<float>(e.motion.y) * sy;
                ev.dx = static_cast<float>(e.motion.xrel) * sx;
                ev.dy = static_cast<float>(e.motion.yrel) * sy;
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
                ev.x = static_cast<float>(e.button.x) * sx;
                ev.y = static_cast<float>(e.button.y) * sy;
                ev.button = e.button.button == SDL_BUTTON_LEFT    ? MouseButton::Left
                            : e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                            : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                   : MouseButton::Other;
                out.push_back(ev);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                ev.type = InputEventType::MouseWheel;
                // Wheel values count scroll steps, not pixels, so they are not scaled by sx and
                // sy.
                ev.dx = e.wheel.preciseX;
                ev.dy = e.wheel.preciseY;
                // SDL reports reversed signs in this mode. Negating restores the normal direction:
                // -1 becomes 1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    ev.dx = -ev.dx;
                    ev.dy = -ev.dy;
                }
                out.push_back(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ev.type = e.type == SDL_FINGERDOWN   ? InputEventType::FingerDown
                          : e.type == SDL_FINGERUP ? InputEventType::FingerUp
                                                   : InputEventType::FingerMove;
                ev.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so 0.5 on a
                // 1280-pixel-wide drawable becomes 640.
                ev.x = e.tfinger.x * static_cast<float>(width_);
                ev.y = e.tfinger.y * static_cast<float>(height_);
                ev.dx = e.tfinger.dx * static_cast<float>(width_);
                ev.dy = e.tfinger.dy * static_cast<float>(height_);
                ev.pressure = e.tfinger.pressure;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    int oldW = width_, oldH = height_;
                    refreshSize();
                    // One resize can raise both window events. The second finds the size
                    // unchanged, so a single WindowResized is passed on.
                    if (oldW != width_ || oldH != height_) {
                        ev.type = InputEventType::WindowResized;
                        ev.width = width_;
                        ev.height = height_;
                        out.push_back(ev);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = InputEventType::FocusLost;
                    out.push_back(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = InputEventType::FocusGained;
                    out.push_back(ev);
                }
                break;
            default:
                break;
        }
    }
    return !quit_;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::setFullscreen(bool on) {
    if (!window_) return;
    // The flag follows only a successful switch, so toggleFullscreen() starts from the real state.
    // The size is read again at once, without waiting for a window event.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    refreshSize();
}

// Acts on the current GL context, so it belongs on the thread where that context is current.
bool Window::setVsync(bool on) {
    if (!window_) return false;
    bool ok = true;
    if (on) {
        // Adaptive sync first, plain vsync if the driver refuses it.
        ok = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        ok = SDL_GL_SetSwapInterval(0) == 0;
    }
    // After a refusal the flag reflects the driver's actual interval: if turning vsync off fails
    // while the interval is 1, vsync_ stays true. An adaptive interval of -1 counts as on.
    vsync_ = ok ? on : SDL_GL_GetSwapInterval() != 0;
    return ok;
}

// If SDL refuses, relative_ keeps its former value.
void Window::setRelativeMouse(bool on) {
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) relative_ = on;
}

void Window::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// Needs the context to be current. A null answer from the driver is shown as "?" because building
// a string from null is undefined.
std::string Window::glRenderer() const {
    if (!gl::loaded()) return "";
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace app
