// Where input comes from: a backend pushes the events that arrived since the
// last frame into Input when the input system polls it (window backend: the
// OS event queue; headless: HeadlessInputFeeder's script).
#pragma once

namespace platform {

class Input;

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once per frame, before Input::BeginFrame.
    virtual void Poll(Input& input) = 0;
};

}  // namespace platform
