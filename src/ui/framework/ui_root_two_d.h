// The UI root of the scene: a canvas with the four layer panels "NormalPanel",
// "ModalPanel", "TipsPanel" and "SystemPanel" (drawn in that order). Windows
// are sorted into the panel of their layer. Made from the UI template
// "UIRootTwoD" on first need when the scene has none; a second root destroys itself.
#pragma once

#include "platform/scene/component.h"
#include "ui/framework/window_types.h"

namespace platform {
class Node;
}

namespace game {

class UIRootTwoD : public platform::Component {
public:
    // The root in use, or null.
    static UIRootTwoD* Instance();
    // The root in use, made from the UI template when there is none (null if that fails).
    static UIRootTwoD* Ensure();

    platform::Node* normalCanvas = nullptr;
    platform::Node* modalCanvas = nullptr;
    platform::Node* tipCanvas = nullptr;
    platform::Node* systemCanvas = nullptr;

    // Makes the window a child of its layer's panel, keeping its local placement.
    void SortWindow(platform::Node* winTransform, WindowType winType);
    platform::Node* PanelOf(WindowType winType) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Bind();  // becomes the root in use and finds its panels (once)
    bool m_isInstance = false;
};

// The UI root's pointer ray caster: with TargetCamera set, camera and world
// canvases are hit through that camera instead of their own event camera.
class TarnGraphicRaycaster : public platform::Component {
public:
    platform::Node* TargetCamera = nullptr;  // template data: a node with a Camera, or none

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
