// Registers the UI toolkit's components and the camera with a template
// registry, so templates can create them by type name and CloneNode can copy
// them: RectTransform, Canvas, CanvasScaler, CanvasGroup, Image, Text, Shadow,
// Outline, RectMask, Button, GridLayoutGroup, ScrollRect, RecyclingListView,
// PointerEnterHook, Camera. Call once at start-up (calling again replaces).
#pragma once

namespace platform {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace platform
