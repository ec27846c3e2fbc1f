/*
 * Draws a finished RenderFrame with GL ES 3: meshes, blob shadows, particles and UI layers. Init
 * needs a current GL context; it loads the entry points, builds the shader programs and uploads
 * the unit meshes, and until it succeeds Draw does nothing. Draw first has SplitUi sort the UI
 * into opaque runs and remaining pieces, draws the runs into colour and stencil, then the scene,
 * then the pieces, each tested against the stencil. Textures live in one list whose indices are
 * the ids handed to callers, with index 0 standing for "no texture". A screen-wide dimming quad
 * becomes a uniform that the programs apply to what lies under it.
 */
#include "platform/render/gl/gl_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/assets/asset_root.h"
#include "platform/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/png_io.h"

namespace platform {
namespace {

// Flat low-poly light, worked out per vertex: the software rasteriser pays for
// every fragment instruction, so the fragment shaders only add and multiply.
// Every vertex of a triangle carries its face normal; the cofactor columns of the
// instance matrix turn it like the inverse transpose would (up to scale), and it
// is flipped towards the camera (planes seen from below, mirrored copies).
// The VS body shared by both mesh programs: world position, lit colour and fog.
#define ISLE_MESH_VS_HEAD \
    "#version 300 es\n" \
    "layout(location = 0) in vec3 aPos;\n" \
    "layout(location = 1) in vec2 aUv;\n" \
    "layout(location = 2) in vec4 aM0;\n" \
    "layout(location = 3) in vec4 aM1;\n" \
    "layout(location = 4) in vec4 aM2;\n" \
    "layout(location = 5) in vec4 aM3;\n" \
    "layout(location = 6) in vec4 aColor;\n" \
    "layout(location = 7) in vec4 aEmission;\n" \
    "layout(location = 8) in vec3 aNormal;\n" \
    "uniform mat4 uViewProj;\n" \
    "uniform vec3 uLightDir;\n" \
    "uniform vec3 uLightColor;\n" \
    "uniform vec3 uAmbient;\n" \
    "uniform vec3 uCamPos;\n" \
    "uniform vec3 uFogColor;\n" \
    "uniform vec4 uDimV;\n" \
    "vec3 gMul;\n" \
    "vec3 gAdd;\n" \
    "void Light() {\n" \
    "    vec4 w = mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0);\n" \
    "    mat3 cof = mat3(cross(aM1.xyz, aM2.xyz), cross(aM2.xyz, aM0.xyz), cross(aM0.xyz, aM1.xyz));\n" \
    "    vec3 n = normalize(cof * aNormal);\n" \
    "    vec3 toCam = uCamPos - w.xyz;\n" \
    "    if (dot(n, toCam) < 0.0) n = -n;\n" \
    "    float diffuse = max(dot(n, -uLightDir), 0.0);\n" \
    "    float fog = clamp((length(toCam) - 500.0) / 900.0, 0.0, 1.0) * 0.7;\n" \
    "    gMul = aColor.rgb * (uAmbient + uLightColor * diffuse) * (1.0 - fog);\n" \
    "    gAdd = aEmission.rgb * (1.0 - fog) + uFogColor * fog;\n" \
    "    gl_Position = uViewProj * w;\n" \
    "}\n"

// Flat low-poly light, worked out per vertex: the software rasteriser pays for
// every fragment instruction and every interpolated value, so the fragment
// shaders only pass a colour on (or multiply a texel). Every vertex of a
// triangle carries its face normal; the cofactor columns of the instance matrix
// turn it like the inverse transpose would (up to scale), and it is flipped
// towards the camera (planes seen from below). The fog folds into the colour:
// mix(base * light + emission, fog colour, fog) = base * gMul + gAdd.
const char* kMeshVs = ISLE_MESH_VS_HEAD R"(
out vec4 vColor;
void main() {
    Light();
    vColor = vec4((gMul + gAdd) * uDimV.w + uDimV.rgb, aColor.a);
}
)";

const char* kMeshFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The texel is known only in the fragment stage, so the factor and the addend travel separately.
// Dimming is folded into both: (t * mul + add) * w + dim = t * (mul * w) + (add * w + dim), which
// is why the dim colour goes into vAdd alone.
const char* kMeshTexturedVs = ISLE_MESH_VS_HEAD R"(
out vec2 vUv;
out vec4 vMul;
out vec3 vAdd;
void main() {
    Light();
    vMul = vec4(gMul * uDimV.w, aColor.a);
    vAdd = gAdd * uDimV.w + uDimV.rgb;
    vUv = aUv;
}
)";

// The texel's own alpha is ignored; opacity comes from the instance colour.
const char* kMeshTexturedFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vMul;
in vec3 vAdd;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUv).rgb * vMul.rgb + vAdd, vMul.a); }
)";

// The mesh's y is dropped, so the blob lies flat at the height aBlob.y, and x and z are scaled by
// twice aBlob.w around its centre.
const char* kShadowVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aBlob;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * vec4(aBlob.xyz + vec3(aPos.x, 0.0, aPos.z) * (2.0 * aBlob.w), 1.0);
}
)";

// d is 0 in the middle of the uv square and 1 at half its width. The alpha stays 0.38 up to d =
// 0.35 and falls smoothly to 0 at d = 1; halfway, at 0.675, it is 0.19. The colour is a constant
// here, so the dimming has to happen in this stage.
const char* kShadowFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform vec4 uDimF;
out vec4 oColor;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    oColor = vec4(vec3(0.05, 0.08, 0.12) * uDimF.w + uDimF.rgb, 0.38 * (1.0 - smoothstep(0.35, 1.0, d)));
}
)";

// Corners are offset along the camera's right and up vectors, so the quad faces the camera without
// a matrix per particle.
const char* kBillboardVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aCenterSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uDimV;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * uDimV.w + uDimV.rgb, aColor.a);
    vec3 w = aCenterSize.xyz + (uRight * aPos.x + uUp * aPos.y) * aCenterSize.w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Full alpha up to d = 0.4, half at 0.7 and none from 1 on, which hides the quad's corners.
const char* kBillboardFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.4, 1.0, d)));
}
)";

// Dimming the vertex colour is enough where no texel colour is multiplied in later. For the RGBA
// texture program uDimV must stay neutral, which setDim in Draw sees to.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
uniform vec4 uDimV;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * uDimV.w + uDimV.rgb, aColor.a);
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// One program per kind of UI draw: a uniform branch would still cost the
// software rasteriser both sides.
const char* kUiColorFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The dimming comes after the texel product; done on the vertex colour, the added dim colour would
// be multiplied by the texel too.
const char* kUiTextureFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uDimF;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    oColor = vec4(c.rgb * uDimF.w + uDimF.rgb, c.a);
}
)";

// The red channel scales the alpha and leaves the colour alone, so the dimming done in the vertex
// stage still holds.
const char* kUiCoverageFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); }
)";

// Returns 0 on failure, with the driver's message in `log` (cut to the buffer) and the shader
// object already deleted.
GLuint Compile(GLenum type, const char* source, std::string& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Holds a GL program name without owning it: there is no destructor, and GlRenderer deletes the
// programs.
struct Program {
    GLuint id = 0;
    bool Build(const char* name, const char* vs, const char* fs) {
        std::string log;
        GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
        // The fragment shader is tried only after the vertex shader compiled, so `log` belongs to
        // the stage that failed and only `v` can be left to delete.
        GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
        if (!v || !f) {
            Log::Error(fmt::format("Renderer: shader {} does not compile: {}", name, log));
            if (v) glDeleteShader(v);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // GL only marks attached shaders for deletion; they go away together with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048];
            glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
            Log::Error(fmt::format("Renderer: shader {} does not link: {}", name, buf));
            return false;
        }
        return true;
    }
    // Gives -1 for a uniform the program does not have, and GL ignores writes to location -1. Draw
    // relies on this to set the same names on programs that lack some of them.
    GLint Loc(const char* n) const { return glGetUniformLocation(id, n); }
};

// Unindexed triangles: `count` is the number of vertices, not of triangles.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
};

// `coverage` marks a single-channel texture and makes Draw pick the glyph program for it.
struct Texture {
    GLuint id = 0;
    bool coverage = false;
};

// Opaque UI first: plain triangles with full alpha everywhere on the screen
// canvases are drawn before the scene, stamping the stencil with the number of
// the run of opaque triangles they belong to (in UI order). Everything else then
// draws only where no later opaque run covers it (stencil test ref >= stencil),
// so the scene and the UI layers under the bottom panel, the top bar and a
// modal window cost the rasteriser no shading or blending. The pixels are the
// same: an opaque triangle blended over anything gives its own colour.
struct UiPiece {
    size_t command = 0;
    // Counted in the layer's own vertex list, while an OpaqueRun counts in the list shared by all
    // layers.
    GLint first = 0;
    GLsizei count = 0;
    GLint ref = 0;  // stencil reference: the opaque runs drawn before this piece
    bool dimmed = false;
};

// The triangles of a run share one stencil number and one dimming state, so a run takes a single
// draw call. It may span several commands and layers.
struct OpaqueRun {
    GLint first = 0;  // in the opaque vertex list
    GLsizei count = 0;
    GLint ref = 0;
    bool dimmed = false;
};

// A screen-wide translucent plain quad (a modal window's dimming) is not drawn:
// blending it over what lies under it is the same as mixing every colour drawn
// before it with its colour, which the shaders do for one multiply-add instead
// of a blended pass of the whole screen:
//   mix(src, dst, 1 - a) then mix(., dim, a)  ==  mix(src', dst', 1 - a)
// with x' = x * (1 - dim.a) + dim.rgb * dim.a.
constexpr glm::vec4 kNoDim{0.f, 0.f, 0.f, 1.f};

// A kind left out here would draw nothing, because the map lookup in Draw would insert a GpuMesh
// with no vertices.
constexpr MeshKind kKinds[] = {MeshKind::Box,        MeshKind::Cylinder, MeshKind::Cone, MeshKind::Sphere,
                               MeshKind::Plane,      MeshKind::RoundedBox, MeshKind::Disc, MeshKind::Quad};

}  // namespace

// The GL objects, which live from Init to the destructor, and the lists that SplitUi refills for
// each frame.
struct GlRenderer::Impl {
    Program mesh, meshTextured, shadow, billboard;
    // The index is the `mode` that Draw works out for a piece.
    Program ui[3];  // plain colour, RGBA texture, coverage (glyphs)
    std::map<MeshKind, GpuMesh> meshes;
    GLuint instanceVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    // Indices are the ids given out by AddTexture, so entries must not be removed or reordered.
    std::vector<Texture> textures;              // 0: white
    std::map<std::string, int> namedTextures;   // mesh textures by name (-1: missing)
    bool ready = false;
    // Copies of the opaque triangles, so that the runs of all layers are drawn from one upload.
    std::vector<UiVertex> opaqueVertices;
    std::vector<OpaqueRun> opaqueRuns;
    std::vector<std::vector<UiPiece>> pieces;  // per UI layer
    glm::vec4 dim = kNoDim;                    // rgb: colour * alpha, w: 1 - alpha

    int MeshTexture(const std::string& name);
    void BindInstanceAttribs(const GpuMesh& m, int floatsPerInstance, const std::vector<std::pair<int, int>>& attribs);
    // Picks the opaque UI triangles out into `opaqueRuns`, the rest into `pieces`.
    void SplitUi(const RenderFrame& frame, bool stencil);
};

// Makes no GL call, so a renderer can be constructed before there is a context.
GlRenderer::GlRenderer() : m_impl(std::make_unique<Impl>()) {}

// The context used by Init must still be current here. Without a finished Init the entry points
// may still be null, so no GL call is made.
GlRenderer::~GlRenderer() {
    if (!m_impl->ready) return;
    for (auto& [k, m] : m_impl->meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    glDeleteBuffers(1, &m_impl->instanceVbo);
    glDeleteVertexArrays(1, &m_impl->uiVao);
    glDeleteBuffers(1, &m_impl->uiVbo);
    for (Texture& t : m_impl->textures) glDeleteTextures(1, &t.id);
    for (Program* p : {&m_impl->mesh, &m_impl->meshTextured, &m_impl->shadow, &m_impl->billboard, &m_impl->ui[0],
                       &m_impl->ui[1], &m_impl->ui[2]})
        glDeleteProgram(p->id);
}

// Returns false, with the reason logged, when the libraries cannot be loaded or a program fails to
// build; `ready` then stays false.
bool GlRenderer::Init() {
    Impl& d = *m_impl;
    // Has to come first: outside the browser the GL names below are null pointers until this
    // succeeds.
    if (std::string error; !LoadGlApi(error)) {
        Log::Error("Renderer: " + error);
        return false;
    }
    if (!d.mesh.Build("mesh", kMeshVs, kMeshFs) || !d.meshTextured.Build("mesh textured", kMeshTexturedVs, kMeshTexturedFs) ||
        !d.shadow.Build("shadow", kShadowVs, kShadowFs) ||
        !d.billboard.Build("billboard", kBillboardVs, kBillboardFs) || !d.ui[0].Build("ui", kUiVs, kUiColorFs) ||
        !d.ui[1].Build("ui texture", kUiVs, kUiTextureFs) || !d.ui[2].Build("ui glyphs", kUiVs, kUiCoverageFs))
        return false;
    glGenBuffers(1, &d.instanceVbo);
    for (MeshKind kind : kKinds) {
        const MeshData data = MakeMesh(kind);
        std::vector<float> packed;
        // Eight floats a vertex: position 3, uv 2, normal 3. That gives a stride of 32 bytes with
        // the parts at bytes 0, 12 and 20, which the attribute pointers below must match.
        packed.reserve(data.vertices.size() * 8);
        for (const MeshVertex& v : data.vertices)
            packed.insert(packed.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, v.normal.x,
                                         v.normal.y, v.normal.z});
        GpuMesh m;
        m.count = static_cast<GLsizei>(data.vertices.size());
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(float)), packed.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        // The normal sits at location 8 because 2 to 7 are per-instance. BindInstanceAttribs
        // switches off unused locations below 8 and so leaves the normal on.
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(5 * sizeof(float)));
        d.meshes[kind] = m;
    }
    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    // These pointers are recorded in the vertex array once. Draw refills the same buffer object
    // with glBufferData, which keeps them valid, so it only has to bind and upload.
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    d.ready = true;
    const unsigned char white[4] = {255, 255, 255, 255};
    // Must be the first texture added, so that it takes index 0, which the mesh and UI passes read
    // as "untextured".
    AddTexture(1, 1, white, false);
    return true;
}

// Returns the new texture's index, which stays valid as long as the renderer. The entry is added
// before the pixels go up because UpdateTexture finds it by index.
int GlRenderer::AddTexture(int width, int height, const unsigned char* pixels, bool singleChannel) {
    Texture t;
    t.coverage = singleChannel;
    glGenTextures(1, &t.id);
    m_impl->textures.push_back(t);
    const int id = static_cast<int>(m_impl->textures.size()) - 1;
    UpdateTexture(id, width, height, pixels, singleChannel);
    return id;
}

// Replaces the whole image, so size and format may differ from before; that is how a one-pixel
// placeholder can grow into an atlas page. Unknown ids are ignored.
void GlRenderer::UpdateTexture(int id, int width, int height, const unsigned char* pixels, bool singleChannel) {
    if (id < 0 || id >= static_cast<int>(m_impl->textures.size())) return;
    Texture& t = m_impl->textures[static_cast<size_t>(id)];
    t.coverage = singleChannel;
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. At GL's default alignment of 4, a single-channel image 5 pixels
    // wide would be read as if its rows were 8 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (singleChannel)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Loads a mesh texture on first use and returns its index, or 0 when there is none, which makes
// the caller use the untextured program. Failures are cached as -1, so a missing file is looked
// for and logged once, not every frame.
int GlRenderer::Impl::MeshTexture(const std::string& name) {
    if (name.empty()) return 0;
    auto it = namedTextures.find(name);
    if (it != namedTextures.end()) return it->second < 0 ? 0 : it->second;
    int id = -1;
    PixelImage img;
    std::string error;
    const auto path = AssetRoot::Resolve("textures/" + name, ".png");
    if (!path) {
        Log::Error(fmt::format("Renderer: texture \"{}\" not found (textures/{}.png)", name, name));
    } else if (!ReadPng(path->string(), img, error)) {
        Log::Error(fmt::format("Renderer: texture {}: {}", path->string(), error));
    } else {
        Texture t;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // Scene textures shrink with distance, hence the mipmaps. The wrap mode is left at GL's
        // default, repeat, so uvs beyond 1 tile here, while UpdateTexture clamps them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        textures.push_back(t);
        id = static_cast<int>(textures.size()) - 1;
    }
    namedTextures[name] = id;
    return id < 0 ? 0 : id;
}

// Points the mesh's vertex array at the instance buffer. `attribs` lists (location, number of
// floats) in the order they lie in an instance: with 8 floats and {2, 4}, {3, 4} the stride is 32
// bytes and the offsets are 0 and 16. The per-vertex attributes keep reading the mesh's own
// buffer, since GL stores the buffer with each pointer.
void GlRenderer::Impl::BindInstanceAttribs(const GpuMesh& m, int floatsPerInstance,
                                           const std::vector<std::pair<int, int>>& attribs) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    int offset = 0;
    // Locations must run on from 2 without gaps, because the loop at the end derives the unused
    // ones from the list's length: one attribute leaves 2 on and turns 3 to 7 off. The Disc and
    // Quad meshes serve passes with different layouts, so this is redone for each draw.
    for (const auto& [location, size] : attribs) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE,
                              floatsPerInstance * static_cast<int>(sizeof(float)),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(static_cast<GLuint>(location), 1);
        offset += size;
    }
    // Attributes another pass set up on this mesh stay off here.
    for (int loc = static_cast<int>(attribs.size()) + 2; loc < 8; ++loc) glDisableVertexAttribArray(static_cast<GLuint>(loc));
}

// Works in two passes over the UI in drawing order. The first finds the last screen-wide dimming
// quad and stores its effect in `dim`; the second leaves that quad out and deals the triangles
// into runs and pieces. Example: opaque A, translucent B, opaque C give run 1, a piece with ref 1,
// and run 2. Where C covers B the stencil holds 2 and B fails (1 >= 2); over A alone it holds 1
// and B passes.
void GlRenderer::Impl::SplitUi(const RenderFrame& frame, bool stencil) {
    opaqueVertices.clear();
    opaqueRuns.clear();
    pieces.resize(frame.ui.size());
    // Number of the latest opaque run; pieces take it as their reference. It starts at 0, the
    // value the stencil is cleared to.
    GLint run = 0;
    bool inOpaque = false;
    // The last screen-wide dimming quad, if any.
    size_t dimLayer = frame.ui.size(), dimVertex = 0;
    dim = kNoDim;
    const glm::vec2 screenSize(frame.size);
    for (size_t l = 0; l < frame.ui.size(); ++l) {
        const UiLayer& layer = frame.ui[l].layer;
        // Only flat screen layers can hold the dimming quad.
        if (layer.worldSpace || frame.ui[l].depthTest) continue;
        for (const UiDrawCommand& cmd : layer.commands) {
            if (cmd.clip || (cmd.texture > 0 && static_cast<size_t>(cmd.texture) < textures.size())) continue;
            // Looks at six vertices at a time but moves on by one triangle, so a quad is found
            // wherever it starts among the command's triangles.
            for (size_t v = cmd.firstVertex; v + 6 <= cmd.firstVertex + cmd.vertexCount; v += 3) {
                const UiVertex* q = &layer.vertices[v];
                const Color c = q[0].color;
                // Full alpha is left to the opaque runs, and zero alpha changes nothing.
                if (!(c.a > 0.f && c.a < 1.f)) continue;
                glm::vec2 lo(1e30f), hi(-1e30f);
                bool same = true;
                for (int i = 0; i < 6; ++i) {
                    same = same && q[i].color == c;
                    lo = glm::min(lo, glm::vec2(q[i].position));
                    hi = glm::max(hi, glm::vec2(q[i].position));
                }
                // The colour must be the same at all six vertices, since a gradient cannot be put
                // in one uniform, and the bounds must reach every screen edge.
                if (!same || lo.x > 0.f || lo.y > 0.f || hi.x < screenSize.x || hi.y < screenSize.y) continue;
                auto area = [](const UiVertex* t) {
                    return std::abs((t[1].position.x - t[0].position.x) * (t[2].position.y - t[0].position.y) -
                                    (t[2].position.x - t[0].position.x) * (t[1].position.y - t[0].position.y)) *
                           0.5f;
                };
                // Two triangles tiling their bounds: a plain rectangle over the whole screen.
                if (area(q) + area(q + 3) < (hi.x - lo.x) * (hi.y - lo.y) * 0.9999f) continue;
                // A later match overwrites an earlier one. The earlier quad is then drawn as an
                // ordinary piece, itself dimmed by the last.
                dimLayer = l;
                dimVertex = v;
                // Black at alpha 0.6 gives (0, 0, 0, 0.4), so a white pixel under it comes out at
                // 0.4.
                dim = glm::vec4(glm::vec3(c.r, c.g, c.b) * c.a, 1.f - c.a);
            }
        }
    }
    // Everything before the quad in UI order is dimmed and everything after it is not; without a
    // quad this is false throughout.
    bool dimmed = dimLayer < frame.ui.size();
    for (size_t l = 0; l < frame.ui.size(); ++l) {
        const UiLayer& layer = frame.ui[l].layer;
        // Screen canvases drawn over everything; the stencil holds 8 bits of runs.
        const bool screen = stencil && !layer.worldSpace && !frame.ui[l].depthTest;
        std::vector<UiPiece>& out = pieces[l];
        out.clear();
        for (size_t c = 0; c < layer.commands.size(); ++c) {
            const UiDrawCommand& cmd = layer.commands[c];
            // Must agree with the choice of mode 0 in Draw: an unknown texture index counts as
            // plain in both places.
            const bool plain = cmd.texture <= 0 || static_cast<size_t>(cmd.texture) >= textures.size();
            const size_t end = cmd.firstVertex + cmd.vertexCount;
            for (size_t v = cmd.firstVertex; v < end;) {
                // Steps over the dimming quad. Ending the run here keeps triangles from before and
                // after it apart, as they need different dimming.
                if (l == dimLayer && v == dimVertex) {
                    dimmed = false;
                    inOpaque = false;
                    v += 6;
                    continue;
                }
                // Fewer than three vertices can be left at the end of a command; such a tail goes
                // into a piece.
                const size_t tri = std::min<size_t>(3, end - v);
                // A new run needs a number that fits into the 8-bit stencil, so from run 255 on,
                // further opaque triangles become ordinary pieces, while the open run may still
                // grow. A triangle whose dimming differs from the open run's cannot join it.
                const bool opaque = screen && plain && !cmd.clip && tri == 3 && layer.vertices[v].color.a >= 1.f &&
                                    layer.vertices[v + 1].color.a >= 1.f && layer.vertices[v + 2].color.a >= 1.f &&
                                    (inOpaque || run < 255) && (!inOpaque || opaqueRuns.back().dimmed == dimmed);
                if (opaque) {
                    if (!inOpaque) {
                        // Numbers start at 1, so that 0 keeps meaning "no opaque UI here".
                        ++run;
                        inOpaque = true;
                        opaqueRuns.push_back({static_cast<GLint>(opaqueVertices.size()), 0, run, dimmed});
                    }
                    opaqueVertices.insert(opaqueVertices.end(), layer.vertices.begin() + static_cast<std::ptrdiff_t>(v),
                                          layer.vertices.begin() + static_cast<std::ptrdiff_t>(v + 3));
                    opaqueRuns.back().count += 3;
                } else {
                    // Closing the run gives the next opaque triangle a higher number, and that is
                    // what lets it hide this piece.
                    inOpaque = false;
                    // The last piece is extended only if command, reference and dimming match and
                    // the vertices follow on directly; an opaque triangle in between leaves a gap
                    // and forces a new piece.
                    if (out.empty() || out.back().command != c || out.back().ref != run || out.back().dimmed != dimmed ||
                        static_cast<size_t>(out.back().first + out.back().count) != v)
                        out.push_back({c, static_cast<GLint>(v), 0, run, dimmed});
                    out.back().count += static_cast<GLsizei>(tri);
                }
                v += tri;
            }
        }
    }
}

// Draws into the bound framebuffer. Each block relies on state left by the one before it: first
// the split and the clear, then opaque UI, opaque meshes, shadows, transparent meshes, particles
// and the remaining UI.
void GlRenderer::Draw(const RenderFrame& frame, const glm::ivec4& viewport) {
    Impl& d = *m_impl;
    m_drawCalls = 0;
    if (!d.ready) return;
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // The scissor would also limit glClear.
    glDisable(GL_SCISSOR_TEST);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Without eight stencil bits SplitUi puts all triangles into pieces, and the frame is drawn in
    // plain back-to-front order.
    const bool stencil = stencilBits >= 8;
    // Has to run before the clear, because it works out `d.dim`, which the clear colour and the
    // programs use.
    d.SplitUi(frame, stencil);
    // Every program starts dimmed when a dimming quad comes later.
    auto setDim = [&](const Program& p, bool dimmed) {
        // glUniform writes to the program in use, so `p` must be current when this is called. The
        // RGBA UI program and the shadow program dim in the fragment shader, the others in the
        // vertex shader; the stage not used gets the neutral value.
        const glm::vec4 v = dimmed ? d.dim : kNoDim;
        const bool inFragment = &p == &d.ui[1] || &p == &d.shadow;
        glUniform4fv(p.Loc("uDimV"), 1, glm::value_ptr(inFragment ? kNoDim : v));
        glUniform4fv(p.Loc("uDimF"), 1, glm::value_ptr(inFragment ? v : kNoDim));
    };
    for (Program* p : {&d.mesh, &d.meshTextured, &d.shadow, &d.billboard, &d.ui[0], &d.ui[1], &d.ui[2]}) {
        glUseProgram(p->id);
        setDim(*p, true);
    }
    // The background lies under the dimming quad too, so it is mixed the same way: 0.5 grey under
    // black at alpha 0.6 clears to 0.2.
    const glm::vec3 clearRgb = glm::vec3(frame.clearColor) * d.dim.w + glm::vec3(d.dim);
    glClearColor(clearRgb.r, clearRgb.g, clearRgb.b, frame.clearColor.a);
    glClearDepthf(1.f);
    // glClear obeys the depth and stencil write masks, so both are opened first.
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    glStencilMask(0xff);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0));
    // Origin at the bottom left, y up, in units of frame.size and not of the viewport.
    const glm::mat4 screenProj =
        glm::ortho(0.f, static_cast<float>(frame.size.x), 0.f, static_cast<float>(frame.size.y), -1000.f, 1000.f);
    if (!d.opaqueRuns.empty()) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_STENCIL_TEST);
        // With the GL_ALWAYS test below each pixel drawn stores its run's number. Runs are drawn
        // in UI order without blending, so the topmost one leaves both its colour and its number.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glUseProgram(d.ui[0].id);
        glUniformMatrix4fv(d.ui[0].Loc("uMvp"), 1, GL_FALSE, glm::value_ptr(screenProj));
        glBindVertexArray(d.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.opaqueVertices.size() * sizeof(UiVertex)),
                     d.opaqueVertices.data(), GL_STREAM_DRAW);
        // Matches the dimmed state that the loop above gave the programs; the uniform is written
        // only when a run differs.
        bool runDimmed = true;
        for (const OpaqueRun& r : d.opaqueRuns) {
            if (r.dimmed != runDimmed) setDim(d.ui[0], runDimmed = r.dimmed);
            glStencilFunc(GL_ALWAYS, r.ref, 0xff);
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
            ++m_drawCalls;
        }
        // The UI pass at the end assumes that this program is still dimmed.
        if (!runDimmed) setDim(d.ui[0], true);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        // From here on the stencil is only tested, never written.
        glStencilMask(0);
        // The scene shows only where no opaque UI lies.
        glStencilFunc(GL_GEQUAL, 0, 0xff);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Alpha is blended with a source factor of one, so the target's alpha builds up as coverage
    // and is not multiplied by the source alpha twice.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const glm::mat4 viewProj = frame.projection * frame.view;
    glActiveTexture(GL_TEXTURE0);

    // Meshes: opaque batches first (the key orders them first), then transparent ones.
    for (Program* p : {&d.mesh, &d.meshTextured}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p->Loc("uLightDir"), 1, glm::value_ptr(frame.lightDirection));
        glUniform3fv(p->Loc("uLightColor"), 1, glm::value_ptr(frame.lightColor));
        glUniform3fv(p->Loc("uAmbient"), 1, glm::value_ptr(frame.ambientColor));
        glUniform3fv(p->Loc("uCamPos"), 1, glm::value_ptr(frame.cameraPosition));
        // The clear colour without dimming: the shader dims after mixing in the fog, so clearRgb
        // would be dimmed twice.
        glUniform3fv(p->Loc("uFogColor"), 1, glm::value_ptr(glm::vec3(frame.clearColor)));
    }
    // Works because the loop above leaves the textured mesh program in use.
    glUniform1i(d.meshTextured.Loc("uTex"), 0);
    auto drawMeshes = [&](bool transparent) {
        // Starts at 0 in both passes, so the first batch always sets its program; the shadow pass
        // in between may have changed it.
        GLuint current = 0;
        for (const MeshBatch& batch : frame.batches) {
            if (batch.key.transparent != transparent || batch.instances.empty()) continue;
            const GpuMesh& m = d.meshes[batch.key.kind];
            glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.instances.size() * sizeof(MeshInstance)),
                         batch.instances.data(), GL_STREAM_DRAW);
            // A MeshInstance is read as 24 floats: four matrix columns, then colour and emission.
            // Changing that struct means changing this list and the vertex shader head.
            d.BindInstanceAttribs(m, 24, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}});
            // On first use this loads the texture and binds it, so the batch's own glBindTexture
            // has to come after it.
            const int tex = d.MeshTexture(batch.key.texture);
            const GLuint program = tex != 0 ? d.meshTextured.id : d.mesh.id;
            if (program != current) glUseProgram(current = program);
            if (tex != 0) glBindTexture(GL_TEXTURE_2D, d.textures[static_cast<size_t>(tex)].id);
            // Closed meshes skip their far sides; flat ones show from both.
            const bool flat = batch.key.kind == MeshKind::Plane || batch.key.kind == MeshKind::Disc ||
                              batch.key.kind == MeshKind::Quad;
            if (flat) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                // Mirroring reverses the winding, so the faces to skip are then the ones GL takes
                // for front faces.
                glCullFace(batch.key.mirrored ? GL_FRONT : GL_BACK);
            }
            glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(batch.instances.size()));
            ++m_drawCalls;
        }
    };
    // Outward faces run clockwise on screen through the left-handed projection.
    glFrontFace(GL_CW);
    // Opaque meshes go first, with depth writes on and blending off, so the blended passes below
    // are hidden by what stands in front of them.
    drawMeshes(false);
    glDisable(GL_CULL_FACE);

    glEnable(GL_BLEND);
    // Blended surfaces test depth but do not write it, so they cannot cut holes into one another.
    glDepthMask(GL_FALSE);
    if (!frame.shadows.empty()) {
        glUseProgram(d.shadow.id);
        glUniformMatrix4fv(d.shadow.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        const GpuMesh& m = d.meshes[MeshKind::Disc];
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.shadows.size() * sizeof(BlobShadow)),
                     frame.shadows.data(), GL_STREAM_DRAW);
        // A BlobShadow is read as four floats, position and size, which land in aBlob.
        d.BindInstanceAttribs(m, 4, {{2, 4}});
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the blobs slightly towards the camera in depth, so they do not flicker against the
        // ground they lie on.
        glPolygonOffset(-1.f, -4.f);
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(frame.shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++m_drawCalls;
    }
    drawMeshes(true);
    // The last transparent batch may have left culling on, and the quads below must show from both
    // sides.
    glDisable(GL_CULL_FACE);

    if (!frame.particles.empty()) {
        glUseProgram(d.billboard.id);
        glUniformMatrix4fv(d.billboard.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(d.billboard.Loc("uRight"), 1, glm::value_ptr(frame.cameraRight));
        glUniform3fv(d.billboard.Loc("uUp"), 1, glm::value_ptr(frame.cameraUp));
        const GpuMesh& m = d.meshes[MeshKind::Quad];
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.particles.size() * sizeof(Billboard)),
                     frame.particles.data(), GL_STREAM_DRAW);
        // A Billboard is read as eight floats: centre and size, then colour.
        d.BindInstanceAttribs(m, 8, {{2, 4}, {3, 4}});
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(frame.particles.size()));
        ++m_drawCalls;
    }

    // UI, bottom layer first: world canvases in the scene, then the screen.
    GLint mvpLoc[3];
    for (int i = 0; i < 3; ++i) {
        glUseProgram(d.ui[i].id);
        glUniform1i(d.ui[i].Loc("uTex"), 0);
        mvpLoc[i] = d.ui[i].Loc("uMvp");
    }
    // No mode matches -1, so the first piece always sets its program; the loop above left the last
    // one in use.
    int program = -1;
    // The reference already set before the scene when there are opaque runs; the three trackers
    // here avoid repeating GL calls.
    GLint stencilRef = 0;
    // Kept per program because uniforms belong to the program, not to the context.
    bool uiDimmed[3] = {true, true, true};
    // Clip rectangles are in frame units but glScissor wants target pixels: a frame 1280 wide in a
    // viewport of 2560 gives 2, so x = 100 becomes 200. The lower bound of 1 avoids a division by
    // zero.
    const glm::vec2 pixelScale(static_cast<float>(viewport.z) / static_cast<float>(std::max(1, frame.size.x)),
                               static_cast<float>(viewport.w) / static_cast<float>(std::max(1, frame.size.y)));
    glBindVertexArray(d.uiVao);
    // The array buffer binding is not part of the vertex array, so it must be set again after the
    // instance uploads.
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    for (size_t l = 0; l < frame.ui.size(); ++l) {
        const UiLayerDraw& draw = frame.ui[l];
        const UiLayer& layer = draw.layer;
        if (draw.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        const float* mvp = glm::value_ptr(layer.worldSpace ? viewProj : screenProj);
        // The matrix changes with the layer, so each program needs it again the first time a layer
        // uses it.
        bool mvpSet[3] = {false, false, false};
        // Uploads the whole layer, opaque triangles included, because a piece's `first` counts in
        // the layer's full vertex list.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layer.vertices.size() * sizeof(UiVertex)),
                     layer.vertices.data(), GL_STREAM_DRAW);
        GLuint boundTexture = 0;
        // -1 means unknown, so the first piece of a layer sets the scissor state whether it is
        // clipped or not.
        int clipState = -1;
        Rect clipRect;
        for (const UiPiece& piece : d.pieces[l]) {
            const UiDrawCommand& cmd = layer.commands[piece.command];
            const size_t tex = cmd.texture >= 0 && static_cast<size_t>(cmd.texture) < d.textures.size()
                                   ? static_cast<size_t>(cmd.texture)
                                   : 0;
            // 0 is plain colour, 1 an RGBA texture, 2 glyph coverage. Index 0 never binds a
            // texture.
            const int mode = tex == 0 ? 0 : d.textures[tex].coverage ? 2 : 1;
            if (mode != program) glUseProgram(d.ui[program = mode].id);
            if (!mvpSet[mode]) {
                glUniformMatrix4fv(mvpLoc[mode], 1, GL_FALSE, mvp);
                mvpSet[mode] = true;
            }
            if (mode != 0 && d.textures[tex].id != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = d.textures[tex].id);
            if (cmd.clip) {
                if (clipState != 1 || !(clipRect == cmd.clipRect)) {
                    // The corner is cut down to a whole pixel and the size rounded: x 10.6 becomes
                    // 10, width 20.5 becomes 21.
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(viewport.x + static_cast<GLint>(cmd.clipRect.x * pixelScale.x),
                              viewport.y + static_cast<GLint>(cmd.clipRect.y * pixelScale.y),
                              static_cast<GLsizei>(cmd.clipRect.width * pixelScale.x + 0.5f),
                              static_cast<GLsizei>(cmd.clipRect.height * pixelScale.y + 0.5f));
                    clipState = 1;
                    clipRect = cmd.clipRect;
                }
            } else if (clipState != 0) {
                glDisable(GL_SCISSOR_TEST);
                clipState = 0;
            }
            // Needs the glUseProgram above to have run, since it writes to the current program.
            if (piece.dimmed != uiDimmed[mode]) setDim(d.ui[mode], uiDimmed[mode] = piece.dimmed);
            // The piece shows where the stencil is not above its reference, that is, where no
            // later opaque run was drawn.
            if (piece.ref != stencilRef) glStencilFunc(GL_GEQUAL, stencilRef = piece.ref, 0xff);
            glDrawArrays(GL_TRIANGLES, piece.first, piece.count);
            ++m_drawCalls;
        }
    }
    // Leaves the write masks open and the tests in a plain state for whatever draws next in this
    // context.
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform
