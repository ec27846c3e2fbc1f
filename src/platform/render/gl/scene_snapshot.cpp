/*
 * Chains the offscreen context, the frame builder and the GL renderer: Create comes first, as the
 * renderer's Init needs the current context it makes, then Build produces a frame and Draw renders
 * it.
 */
#include "platform/render/gl/scene_snapshot.h"

namespace platform {

bool SceneSnapshot::Create(int width, int height, std::string& error) {
    if (!m_context.Create(width, height, error)) return false;
    if (!m_renderer.Init()) {
        error = "the renderer could not start (see the log)";
        return false;
    }
    return true;
}

RenderFrame SceneSnapshot::Build(Scene& scene, Camera* camera) {
    return BuildRenderFrame(scene, camera, {m_context.Width(), m_context.Height()}, m_sprites, m_text, &m_materials);
}

void SceneSnapshot::Draw(const RenderFrame& frame) {
    m_text.Upload();
    m_context.Bind();
    m_renderer.Draw(frame, {0, 0, m_context.Width(), m_context.Height()});
}

// Keeps the frame for LastFrame(). A null `image` skips the read-back and returns true.
bool SceneSnapshot::Render(Scene& scene, Camera* camera, PixelImage* image) {
    m_last = Build(scene, camera);
    Draw(m_last);
    return image ? m_context.ReadPixels(*image) : true;
}

}  // namespace platform
