/*
 * Binds the names used in templates to C++ component types and their fields. For each type a
 * builder chain ties a field name to a member pointer or to a setter and getter pair, and enum
 * fields also get a parser made from a table of names. Field sets shared by several registrations
 * are written once and applied to each builder. RegisterUiComponents is the entry point: it runs
 * these bindings and then adds the render components to the same registry.
 */
#include "platform/ui/ui_components.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/render/mesh_shape.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/recycling_list_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// Makes a parser for EnumField from a table of name and value pairs. The keys are string_views,
// which do not own their characters, so the strings behind them must outlive the returned
// function; the literals used here last for the whole program.
template <typename E>
std::function<std::optional<E>(std::string_view)> Names(std::vector<std::pair<std::string_view, E>> table) {
    // The table is moved into the closure, so the parser owns its entries. Capturing it by
    // reference would leave the parser reading a parameter that is gone once Names returns.
    return [table = std::move(table)](std::string_view text) -> std::optional<E> {
        for (const auto& [name, value] : table)
            if (name == text) return value;
        // A name must match exactly, including case: with kAnchors, "UpperLeft" gives
        // TextAnchor::UpperLeft, while "upperLeft" runs through all nine entries and gives
        // nullopt. The empty optional lets the caller tell an unknown name from a real value.
        return std::nullopt;
    };
}

// Serves both the text alignment and the grid's childAlignment. Names takes its table by value, so
// each use copies this one. The vector is filled during static initialisation, so registration
// must not run from another file's static initialiser, where it could still be empty.
const std::vector<std::pair<std::string_view, TextAnchor>> kAnchors = {
    {"UpperLeft", TextAnchor::UpperLeft},   {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},   {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};

// colour, raycastTarget and material, shared by every graphic
template <typename G>
void GraphicFields(ComponentTypeBuilder<G>& b) {
    // Each value is written through the graphic's own setter, not straight into a member, so
    // whatever the setter does also happens for template values. The template keyword is needed
    // because the type of b depends on G.
    b.template Property<glm::vec4>("color", [](G& g, const glm::vec4& v) { g.SetColor(v); },
                                   [](const G& g) { return g.GetColor(); })
        .template Property<bool>("raycastTarget", [](G& g, const bool& v) { g.SetRaycastTarget(v); },
                                 [](const G& g) { return g.RaycastTarget(); })
        .template Property<std::string>("material", [](G& g, const std::string& v) { g.SetMaterial(v); },
                                        [](const G& g) { return g.Material(); });
}

// Turns a stored rect back into the node it sits on, the form in which templates refer to other
// objects. A null rect gives a null node, so an unset reference can still be read.
Node* NodeOfRect(const RectTransform* rt) { return rt ? rt->GetNode() : nullptr; }
RectTransform* RectOf(Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

}  // namespace

// Being a class outside the anonymous namespace, it can be named as a friend by the component
// headers, which a pointer such as &Canvas::m_renderMode needs wherever that member is not public.
struct UiComponentRegistration {
    static void Register(ComponentRegistry& registry);
};

// A Field names the member itself, so no setter of the component is involved; a Property calls the
// given setter and getter. If a setter gains a side effect that template values also need, the
// matching Field has to become a Property.
void UiComponentRegistration::Register(ComponentRegistry& registry) {
    using V2 = glm::vec2;
    registry.Register<RectTransform>("RectTransform")
        .Property<V2>("anchorMin", [](RectTransform& r, const V2& v) { r.SetAnchorMin(v); },
                      [](const RectTransform& r) { return r.AnchorMin(); })
        .Property<V2>("anchorMax", [](RectTransform& r, const V2& v) { r.SetAnchorMax(v); },
                      [](const RectTransform& r) { return r.AnchorMax(); })
        .Property<V2>("pivot", [](RectTransform& r, const V2& v) { r.SetPivot(v); },
                      [](const RectTransform& r) { return r.Pivot(); })
        .Property<V2>("sizeDelta", [](RectTransform& r, const V2& v) { r.SetSizeDelta(v); },
                      [](const RectTransform& r) { return r.SizeDelta(); })
        .Property<V2>("anchoredPosition", [](RectTransform& r, const V2& v) { r.SetAnchoredPosition(v); },
                      [](const RectTransform& r) { return r.AnchoredPosition(); });

    // A template gives worldCamera as a node, while the canvas deals in a Camera, so the setter
    // looks the camera up on the node and the getter goes back from camera to node. A null node
    // clears the camera.
    registry.Register<Canvas>("Canvas")
        .EnumField("renderMode", &Canvas::m_renderMode,
                   Names<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                      {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                      {"WorldSpace", RenderMode::WorldSpace}}))
        .Field("sortOrder", &Canvas::m_sortOrder)
        .Field("overrideSorting", &Canvas::m_overrideSorting)
        .Property<float>("planeDistance", [](Canvas& c, const float& v) { c.SetPlaneDistance(v); },
                         [](const Canvas& c) { return c.PlaneDistance(); })
        .Property<Node*>("worldCamera",
                         [](Canvas& c, Node* const& n) { c.SetWorldCamera(n ? n->GetComponent<Camera>() : nullptr); },
                         [](const Canvas& c) -> Node* { return c.WorldCamera() ? c.WorldCamera()->GetNode() : nullptr; });

    // Two field names differ from what is behind them: screenMatchMode sets m_matchMode, and
    // scaleFactor sets the constant scale factor. matchWidthOrHeight is a float of its own,
    // separate from the MatchWidthOrHeight name that screenMatchMode accepts, so a template can
    // set both.
    registry.Register<CanvasScaler>("CanvasScaler")
        .EnumField("scaleMode", &CanvasScaler::m_scaleMode,
                   Names<CanvasScaler::ScaleMode>({{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                                   {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}}))
        .EnumField("screenMatchMode", &CanvasScaler::m_matchMode,
                   Names<CanvasScaler::ScreenMatchMode>(
                       {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                        {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                        {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}}))
        .Property<V2>("referenceResolution", [](CanvasScaler& s, const V2& v) { s.SetReferenceResolution(v); },
                      [](const CanvasScaler& s) { return s.ReferenceResolution(); })
        .Property<float>("matchWidthOrHeight", [](CanvasScaler& s, const float& v) { s.SetMatchWidthOrHeight(v); },
                         [](const CanvasScaler& s) { return s.MatchWidthOrHeight(); })
        .Property<float>("scaleFactor", [](CanvasScaler& s, const float& v) { s.SetConstantScaleFactor(v); },
                         [](const CanvasScaler& s) { return s.ConstantScaleFactor(); });

    registry.Register<CanvasGroup>("CanvasGroup")
        .Property<float>("alpha", [](CanvasGroup& g, const float& v) { g.SetAlpha(v); },
                         [](const CanvasGroup& g) { return g.Alpha(); })
        .Property<bool>("interactable", [](CanvasGroup& g, const bool& v) { g.SetInteractable(v); },
                        [](const CanvasGroup& g) { return g.Interactable(); })
        .Property<bool>("blocksRaycasts", [](CanvasGroup& g, const bool& v) { g.SetBlocksRaycasts(v); },
                        [](const CanvasGroup& g) { return g.BlocksRaycasts(); })
        .Property<bool>("ignoreParentGroups", [](CanvasGroup& g, const bool& v) { g.SetIgnoreParentGroups(v); },
                        [](const CanvasGroup& g) { return g.IgnoreParentGroups(); });

    // The builder gets a name because GraphicFields takes a non-const reference, which cannot bind
    // to a temporary. The shared graphic fields and the image's own fields are then added to the
    // same builder.
    auto image = registry.Register<Image>("Image");
    GraphicFields(image);
    image.Field("sprite", &Image::m_sprite)
        .EnumField("type", &Image::m_type,
                   Names<ImageType>({{"Simple", ImageType::Simple},
                                     {"Sliced", ImageType::Sliced},
                                     {"Tiled", ImageType::Tiled},
                                     {"Filled", ImageType::Filled}}))
        .EnumField("fillMethod", &Image::m_fillMethod,
                   Names<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                      {"Vertical", FillMethod::Vertical},
                                      {"Radial90", FillMethod::Radial90},
                                      {"Radial180", FillMethod::Radial180},
                                      {"Radial360", FillMethod::Radial360}}))
        .Field("fillOrigin", &Image::m_fillOrigin)
        .Field("fillClockwise", &Image::m_fillClockwise)
        .Property<float>("fillAmount", [](Image& i, const float& v) { i.SetFillAmount(v); },
                         [](const Image& i) { return i.FillAmount(); })
        .Field("preserveAspect", &Image::m_preserveAspect);

    // Text and the fitting label share every field.
    const auto textFields = []<typename T>(ComponentTypeBuilder<T> b) {
        GraphicFields(b);
        // &Text::m_text has the type std::string Text::* even when T is ExBestFitText, so the
        // casts make it a pointer to a member of T, which needs Text to be a base of T. minSize
        // and maxSize share one setter, so each passes the other's current value: with sizes 10
        // and 40, setting minSize to 12 calls SetBestFitSizes(12, 40).
        b.Field("text", static_cast<std::string T::*>(&Text::m_text))
            .Field("font", static_cast<std::string T::*>(&Text::m_font))
            .template Property<int>("fontSize", [](T& t, const int& v) { t.SetFontSize(v); },
                                    [](const T& t) { return t.FontSize(); })
            .EnumField("alignment", static_cast<TextAnchor T::*>(&Text::m_alignment), Names<TextAnchor>(kAnchors))
            .Field("richText", static_cast<bool T::*>(&Text::m_richText))
            .Field("lineSpacing", static_cast<float T::*>(&Text::m_lineSpacing))
            .EnumField("horizontalOverflow", static_cast<HorizontalWrapMode T::*>(&Text::m_horizontal),
                       Names<HorizontalWrapMode>({{"Wrap", HorizontalWrapMode::Wrap},
                                                  {"Overflow", HorizontalWrapMode::Overflow}}))
            .EnumField("verticalOverflow", static_cast<VerticalWrapMode T::*>(&Text::m_vertical),
                       Names<VerticalWrapMode>({{"Truncate", VerticalWrapMode::Truncate},
                                                {"Overflow", VerticalWrapMode::Overflow}}))
            .Field("bestFit", static_cast<bool T::*>(&Text::m_bestFit))
            .template Property<int>("minSize", [](T& t, const int& v) { t.SetBestFitSizes(v, t.BestFitMaxSize()); },
                                    [](const T& t) { return t.BestFitMinSize(); })
            .template Property<int>("maxSize", [](T& t, const int& v) { t.SetBestFitSizes(t.BestFitMinSize(), v); },
                                    [](const T& t) { return t.BestFitMaxSize(); });
    };
    textFields(registry.Register<Text>("Text"));
    textFields(registry.Register<ExBestFitText>("ExBestFitText"));

    // Both registrations below create the same C++ class, so this lambda needs no type parameter.
    // The style field is what tells a shadow from an outline and must stay in the list for a copy
    // to keep its kind.
    const auto shadowFields = [](ComponentTypeBuilder<Shadow> b) {
        b.Field("effectColor", &Shadow::m_effectColor)
            .Field("effectDistance", &Shadow::m_effectDistance)
            .Field("useGraphicAlpha", &Shadow::m_useGraphicAlpha)
            .EnumField("style", &Shadow::m_style,
                       Names<Shadow::Style>({{"Shadow", Shadow::Style::Shadow}, {"Outline", Shadow::Style::Outline}}));
    };
    shadowFields(registry.Register<Shadow>("Shadow"));
    // Last, so copies of either kind go through it; its style field keeps the kind.
    shadowFields(registry.Register<Shadow>("Outline", [] {
        // The style is set before any template field can be applied, so an Outline entry that says
        // nothing about style still comes out as an outline. A style given in the template is
        // written later and wins.
        auto s = std::make_unique<Shadow>();
        s->SetStyle(Shadow::Style::Outline);
        return s;
    }));

    registry.Register<RectMask>("RectMask");
    registry.Register<PointerEnterHook>("PointerEnterHook");

    registry.Register<Button>("Button").Property<bool>(
        "interactable", [](Button& b, const bool& v) { b.SetInteractable(v); },
        [](const Button& b) { return b.Interactable(); });

    // The padding is one struct in the class but four floats in a template, so each side has its
    // own pair of lambdas that touches only that side. They write m_padding directly;
    // constraintCount is the only field here that goes through a setter of the class.
    registry.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("cellSize", &GridLayoutGroup::m_cellSize)
        .Field("spacing", &GridLayoutGroup::m_spacing)
        .Property<float>("paddingLeft", [](GridLayoutGroup& g, const float& v) { g.m_padding.left = v; },
                         [](const GridLayoutGroup& g) { return g.m_padding.left; })
        .Property<float>("paddingRight", [](GridLayoutGroup& g, const float& v) { g.m_padding.right = v; },
                         [](const GridLayoutGroup& g) { return g.m_padding.right; })
        .Property<float>("paddingTop", [](GridLayoutGroup& g, const float& v) { g.m_padding.top = v; },
                         [](const GridLayoutGroup& g) { return g.m_padding.top; })
        .Property<float>("paddingBottom", [](GridLayoutGroup& g, const float& v) { g.m_padding.bottom = v; },
                         [](const GridLayoutGroup& g) { return g.m_padding.bottom; })
        .EnumField("startCorner", &GridLayoutGroup::m_startCorner,
                   Names<GridLayoutGroup::Corner>({{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                   {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                   {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                   {"LowerRight", GridLayoutGroup::Corner::LowerRight}}))
        .EnumField("startAxis", &GridLayoutGroup::m_startAxis,
                   Names<GridLayoutGroup::Axis>({{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                 {"Vertical", GridLayoutGroup::Axis::Vertical}}))
        .EnumField("childAlignment", &GridLayoutGroup::m_childAlignment, Names<TextAnchor>(kAnchors))
        .EnumField("constraint", &GridLayoutGroup::m_constraint,
                   Names<GridLayoutGroup::Constraint>(
                       {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                        {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                        {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}}))
        .Property<int>("constraintCount", [](GridLayoutGroup& g, const int& v) { g.SetConstraintCount(v); },
                       [](const GridLayoutGroup& g) { return g.ConstraintCount(); });

    // content and viewport are nodes in a template but rects in the class, so RectOf and
    // NodeOfRect convert between them. A null node is ignored and the rect already set stays,
    // unlike the canvas's worldCamera, which null clears.
    registry.Register<ScrollRect>("ScrollRect")
        .Property<Node*>("content", [](ScrollRect& s, Node* const& n) { if (n) s.SetContent(RectOf(n)); },
                         [](const ScrollRect& s) { return NodeOfRect(s.Content()); })
        .Property<Node*>("viewport", [](ScrollRect& s, Node* const& n) { if (n) s.SetViewport(RectOf(n)); },
                         [](const ScrollRect& s) { return NodeOfRect(s.Viewport()); })
        .Field("horizontal", &ScrollRect::m_horizontal)
        .Field("vertical", &ScrollRect::m_vertical)
        .EnumField("movementType", &ScrollRect::m_movement,
                   Names<ScrollRect::MovementType>({{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                    {"Elastic", ScrollRect::MovementType::Elastic},
                                                    {"Clamped", ScrollRect::MovementType::Clamped}}))
        .Field("elasticity", &ScrollRect::m_elasticity)
        .Field("inertia", &ScrollRect::m_inertia)
        .Field("decelerationRate", &ScrollRect::m_decelerationRate);

    // A null cellTemplate is ignored, so the list keeps the one it has. Every field of the list
    // goes through a setter, and none is written straight into a member.
    registry.Register<RecyclingListView>("RecyclingListView")
        .Property<Node*>("cellTemplate", [](RecyclingListView& l, Node* const& n) { if (n) l.SetCellTemplate(n); },
                         [](const RecyclingListView& l) { return l.CellTemplate(); })
        .Property<V2>("cellSize", [](RecyclingListView& l, const V2& v) { l.SetCellSize(v); },
                      [](const RecyclingListView& l) { return l.CellSize(); })
        .Property<V2>("spacing", [](RecyclingListView& l, const V2& v) { l.SetSpacing(v); },
                      [](const RecyclingListView& l) { return l.Spacing(); })
        .Property<int>("columns", [](RecyclingListView& l, const int& v) { l.SetColumns(v); },
                       [](const RecyclingListView& l) { return l.Columns(); })
        .Property<float>("paddingTop", [](RecyclingListView& l, const float& v) {
            // SetPadding takes the whole struct, so one side is changed on a copy and the others
            // are passed back as they were. With left 4 and top 0, setting paddingTop to 8 passes
            // left 4 and top 8. Passing a fresh Padding would lose the other sides.
            Padding p = l.GetPadding(); p.top = v; l.SetPadding(p); },
                         [](const RecyclingListView& l) { return l.GetPadding().top; })
        .Property<float>("paddingBottom", [](RecyclingListView& l, const float& v) {
            Padding p = l.GetPadding(); p.bottom = v; l.SetPadding(p); },
                         [](const RecyclingListView& l) { return l.GetPadding().bottom; })
        .Property<float>("paddingLeft", [](RecyclingListView& l, const float& v) {
            Padding p = l.GetPadding(); p.left = v; l.SetPadding(p); },
                         [](const RecyclingListView& l) { return l.GetPadding().left; });

    // Both clip planes are set by one call, so each field passes the other's current value. From 1
    // and 100, setting nearClip to 2 calls SetClipPlanes(2, 100), and setting farClip to 500 after
    // that calls SetClipPlanes(2, 500).
    registry.Register<Camera>("Camera")
        .Property<float>("fieldOfView", [](Camera& c, const float& v) { c.SetFieldOfView(v); },
                         [](const Camera& c) { return c.FieldOfView(); })
        .Property<float>("nearClip", [](Camera& c, const float& v) { c.SetClipPlanes(v, c.FarClip()); },
                         [](const Camera& c) { return c.NearClip(); })
        .Property<float>("farClip", [](Camera& c, const float& v) { c.SetClipPlanes(c.NearClip(), v); },
                         [](const Camera& c) { return c.FarClip(); })
        .Property<bool>("main", [](Camera& c, const bool& v) { c.SetMain(v); },
                        [](const Camera& c) { return c.IsMain(); });
}

// Drawable shapes come with the UI types: every setup that loads templates registers these.
void RegisterUiComponents(ComponentRegistry& registry) {
    // Both calls fill the registry passed in and nothing is kept here, so each registry needs its
    // own call.
    UiComponentRegistration::Register(registry);
    RegisterRenderComponents(registry);
}

}  // namespace platform
