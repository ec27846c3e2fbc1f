// Loads node templates by resource name ("ui/Win_MainWindow" is the file
// assets/templates/ui/Win_MainWindow.json), caches them, and builds scene nodes
// from them. Every instance is a fresh copy:
//   Node* w = TemplateLibrary::Global().Instantiate("ui/Win_MainWindow", panel);
//   w->SetName("Win_MainWindow");
// A missing file gives null without a log line (callers log their own text);
// problems inside a file are logged with the file and the node path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/template/template.h"

namespace platform {

class Node;
class Scene;

class TemplateLibrary {
public:
    // Returns the text of a template by resource name, or none when it does not exist.
    using TextSource = std::function<std::optional<std::string>(const std::string& name)>;

    // The library the game uses: the global component registry and the asset root.
    static TemplateLibrary& Global();

    // Null registry: the global one. Empty source: files under the asset root.
    explicit TemplateLibrary(const ComponentRegistry* registry = nullptr, TextSource source = {});

    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // Replaces the text source and forgets every cached template.
    void SetTextSource(TextSource source);
    // The parsed template (cached, also when missing or malformed), or null.
    std::shared_ptr<const Template> Load(const std::string& name);
    // Reads and checks templates that will be loaded soon on worker threads, one per
    // name, against a copy of the registry as it is now. Load returns and logs exactly
    // what it would without this: it checks the text again when the registry changed for
    // a type the file names. A replaced text source is asked here, on this thread.
    // Builds without threads (the browser) read nothing ahead.
    void Prefetch(const std::vector<std::string>& names);
    // Forgets cached and prefetched templates (after registry changes or in tests).
    void Clear();

    // Builds a copy under `parent` (null: a scene root of the running engine's scene).
    // The root takes its local placement from the template. Components wake up
    // (Awake, OnEnable) once the whole copy exists and its fields are set, if it is active.
    Node* Instantiate(const std::string& name, Node* parent);
    Node* Instantiate(const std::string& name, Scene& scene, Node* parent = nullptr);
    Node* Instantiate(const Template& tpl, Scene& scene, Node* parent = nullptr);

    // The file of a resource name, relative to the asset root (used in messages).
    static std::string FileOf(const std::string& name) { return "templates/" + name + ".json"; }

    const ComponentRegistry& Registry() const { return *m_registry; }

private:
    class ReadAhead;

    const ComponentRegistry* m_registry;
    TextSource m_source;
    bool m_defaultSource = true;  // files under the asset root
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> m_cache;
    std::unique_ptr<ReadAhead> m_readAhead;
};

}  // namespace platform
