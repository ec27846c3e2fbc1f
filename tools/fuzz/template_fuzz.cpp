// Fuzzes the template loader: arbitrary text as a template file, parsed against
// a registry with one component type per field kind, then instantiated into a
// scene (nested references come from the same text under another name).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/template/template.h"
#include "platform/template/template_library.h"

namespace {

enum class Shade { Light, Dark };

class AllFields : public platform::Component {
public:
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 color{0};
    std::vector<std::string> list;
    platform::Node* ref = nullptr;
    std::vector<platform::Node*> refs;
    Shade shade = Shade::Light;
};

class Plain : public platform::Component {};

std::optional<Shade> ParseShade(std::string_view s) {
    if (s == "Light") return Shade::Light;
    if (s == "Dark") return Shade::Dark;
    return std::nullopt;
}

platform::ComponentRegistry& Registry() {
    static platform::ComponentRegistry registry = [] {
        platform::ComponentRegistry r;
        r.Register<AllFields>("AllFields")
            .Field("i", &AllFields::i)
            .Field("f", &AllFields::f)
            .Field("b", &AllFields::b)
            .Field("s", &AllFields::s)
            .Field("v2", &AllFields::v2)
            .Field("v3", &AllFields::v3)
            .Field("color", &AllFields::color)
            .Field("list", &AllFields::list)
            .Field("ref", &AllFields::ref)
            .Field("refs", &AllFields::refs)
            .EnumField("shade", &AllFields::shade, ParseShade);
        r.Register<Plain>("Plain");
        return r;
    }();
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto tpl = platform::Template::Parse(text, "fuzz", "templates/fuzz.json", Registry());
    // Malformed JSON is exactly one error line; a parsed file counts its own.
    if (!tpl && platform::Log::Count(platform::LogLevel::Error, "") < 1) std::abort();

    // Every name resolves to the same text, so nested references recurse into it.
    platform::EngineConfig config;
    config.wallClock = std::make_unique<platform::ManualWallClock>(int64_t{1700000000} * 1000);
    platform::Engine engine(std::move(config));
    platform::Engine::SetCurrent(&engine);
    {
        platform::TemplateLibrary library(&Registry(), [&text](const std::string&) { return std::optional<std::string>(text); });
        library.Instantiate("fuzz", engine.GetScene(), nullptr);
        engine.Step(1.0f / 60.0f);
    }
    platform::Engine::SetCurrent(nullptr);
    platform::Log::ClearCaptured();
    return 0;
}
