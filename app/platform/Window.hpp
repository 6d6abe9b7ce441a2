#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context.
#include <string>
#include <vector>

#include "app/platform/InputEvent.hpp"

struct SDL_Window;

namespace app {

struct WindowOptions {
    std::string title = "Strike Force";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // for off-screen tools
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and context and loads the GL entry points. On
    // failure returns false with a readable reason and leaves nothing open.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Appends this frame's events to `out`; returns false once the user asked to quit.
    bool pollEvents(std::vector<InputEvent>& out);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    void swap();

    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }

    // Returns whether the driver accepted the swap interval.
    bool setVsync(bool on);
    bool vsync() const { return vsync_; }

    // Captures the pointer and reports relative motion (mouse look).
    void setRelativeMouse(bool on);
    bool relativeMouse() const { return relative_; }

    void setTitle(const std::string& title);

    // Drawable size in pixels (may differ from window size on high-DPI screens).
    int width() const { return width_; }
    int height() const { return height_; }
    std::string glRenderer() const;  // GL_RENDERER / GL_VERSION for the log

    SDL_Window* handle() const { return window_; }

private:
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool relative_ = false;
    bool quit_ = false;
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace app
