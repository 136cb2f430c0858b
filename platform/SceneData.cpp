/*
 * Turns JSON text into a checked SceneDocument, then builds live objects from it in separate
 * passes. Parsing checks keys, kinds and ranges against the class registry, so most mistakes
 * surface before any object exists. Building creates each tree inactive, expands template
 * references recursively, and sets field values as it goes, except those that name other objects.
 * Those wait in a BuildContext until all roots exist, and only then are the roots activated.
 * Loaded documents, the template resolver and its answers live in one mutex-guarded state. The
 * Instantiate at the end copies live objects through the same field tables, without any document.
 */
#include "platform/SceneData.h"

#include <limits>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/Transform.h"

namespace kx {

namespace {

using Json = nlohmann::ordered_json;

// Template instances nest; a template that (indirectly) contains itself would never end.
constexpr int kMaxTemplateDepth = 16;

// One mutex guards all three members below, so code that touches the cache, the resolver or the
// resolved map must hold it.
struct State {
    std::mutex mutex;  // the cache may be filled from a loading thread
    std::map<std::string, std::shared_ptr<const SceneDocument>, std::less<>> cache;
    SceneData::TemplateResolver resolver;
    // What each template reference resolved to (nullptr: no such template).
    std::map<std::string, std::shared_ptr<const SceneDocument>, std::less<>> resolved;
};

// A function-local static is constructed on first use, and C++ makes that construction
// thread-safe, so it does not depend on the initialization order of other globals.
State& S() {
    static State s;
    return s;
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Where an error happened: "<file>: <path>: [component "T": ]key "k": message".
struct Place {
    // These are views, not copies: the strings behind them must outlive the Place. PendingValue
    // therefore stores its own strings and makes a Place from them later.
    std::string_view file;
    std::string_view path;
    std::string_view component;

    // Empty parts are left out. File a.json, path Root/Door, component Lamp and key range give:
    // a.json: Root/Door: component "Lamp": key "range": message. Being noreturn, it lets callers
    // go on after a failed check without a return of their own.
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const {
        std::string text(file);
        if (!path.empty()) text += ": " + std::string(path);
        if (!component.empty()) text += ": component " + Quoted(component);
        if (!key.empty()) text += ": key " + Quoted(key);
        text += ": " + std::string(message);
        throw SceneDataError(text);
    }
};

std::string KindOf(const Json& v) {
    if (v.is_boolean()) return "a boolean";
    // Must come before the is_number test, which is also true for integers and would hide the
    // difference.
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array of " + std::to_string(v.size());
    if (v.is_object()) return "an object";
    return "null";
}

// The wanted text describes the whole value, not this one number, so a string inside a position
// reports "expected 3 numbers, got a string".
float Number(const Json& v, const Place& at, std::string_view key, std::string_view wanted) {
    if (!v.is_number()) at.Fail(key, "expected " + std::string(wanted) + ", got " + KindOf(v));
    return v.get<float>();
}

// An array of exactly n numbers (or, with alphaOptional, n - 1 and alpha 1).
glm::vec4 Numbers(const Json& v, size_t n, bool alphaOptional, const Place& at, std::string_view key,
                  std::string_view wanted) {
    // With n = 4 and alphaOptional, arrays of 3 and 4 pass and 2 or 5 fail. Bounding the size here
    // also keeps the loop below within the four slots of the vec4.
    const bool sizeOk = v.is_array() && (v.size() == n || (alphaOptional && v.size() == n - 1));
    if (!sizeOk) at.Fail(key, "expected " + std::string(wanted) + ", got " + KindOf(v));
    // The last slot starts at 1 so that a colour of 3 numbers comes out opaque; callers that want
    // 2 or 3 numbers ignore the unused slots.
    glm::vec4 out(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < v.size(); ++i) out[int(i)] = Number(v[i], at, key, wanted);
    return out;
}

Vec3 Vector3(const Json& v, const Place& at, std::string_view key) {
    const glm::vec4 n = Numbers(v, 3, false, at, key, "3 numbers");
    return {n.x, n.y, n.z};
}

// Declared ahead because RecordFor and ValueFor call each other: a record may hold fields that are
// records themselves.
FieldValue ValueFor(const FieldInfo& field, const Json& v, const Place& at, const std::string& key);

// A dictionary of the keys of table; keys are named "outer.inner" in errors.
FieldRecord RecordFor(const FieldTable& table, const Json& v, const Place& at, const std::string& key) {
    if (!v.is_object()) at.Fail(key, "expected an object of " + table.typeName + " keys, got " + KindOf(v));
    FieldRecord record;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // The full dotted key travels down the recursion, so an error deep inside a record still
        // shows the way from the component's field.
        const std::string inner = key + "." + it.key();
        const FieldInfo* field = table.Find(it.key());
        if (!field) at.Fail(inner, "no such field");
        // Json is the ordered variant, so iteration follows the text and the record keeps its
        // values in the order written.
        record.values.emplace_back(field->name, ValueFor(*field, *it, at, inner));
    }
    return record;
}

// An integer of JSON within [lowest, highest].
template <class I>
I IntegerIn(const Json& v, const Place& at, const std::string& key, std::string_view range) {
    // Strict on purpose of kind: 1.0 is stored as a floating-point number and is refused here,
    // although a Float field accepts the integer 1.
    if (!v.is_number_integer()) at.Fail(key, "expected an integer, got " + KindOf(v));
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type. For int32_t, 2147483648 takes the unsigned branch and exceeds
    // 2147483647. For uint32_t, -1 takes the signed branch and fails the test against 0. The last
    // test is skipped for unsigned types because the maximum of uint64_t does not fit int64_t.
    const bool fits =
        v.is_number_unsigned()
            ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<I>::max())
            : v.get<int64_t>() >= int64_t(std::numeric_limits<I>::min()) &&
                  (std::is_signed_v<I> || v.get<int64_t>() >= 0) &&
                  (!std::is_signed_v<I> || v.get<int64_t>() <= int64_t(std::numeric_limits<I>::max()));
    if (!fits) at.Fail(key, "integer out of the " + std::string(range) + " range");
    return v.is_number_unsigned() ? I(v.get<uint64_t>()) : I(v.get<int64_t>());
}

// Checks the JSON kind against the field's declared kind and converts it. Nothing is written to a
// component here; the result is stored in the document and may be applied by many instantiations.
FieldValue ValueFor(const FieldInfo& field, const Json& v, const Place& at, const std::string& key) {
    switch (field.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) at.Fail(key, "expected a boolean, got " + KindOf(v));
            return v.get<bool>();
        case FieldKind::Int:
            return IntegerIn<int32_t>(v, at, key, "32-bit");
        case FieldKind::UInt:
            return IntegerIn<uint32_t>(v, at, key, "unsigned 32-bit");
        case FieldKind::Int64:
            return IntegerIn<int64_t>(v, at, key, "64-bit");
        case FieldKind::UInt64:
            return IntegerIn<uint64_t>(v, at, key, "unsigned 64-bit");
        case FieldKind::Double:
            if (!v.is_number()) at.Fail(key, "expected a number, got " + KindOf(v));
            return v.get<double>();
        case FieldKind::Record:
            // Recursion follows the field's own table, so nested records get the same unknown-key
            // and kind checks as the component itself.
            return FieldBox<FieldRecord>(RecordFor(field.recordTable(), v, at, key));
        case FieldKind::RecordList: {
            if (!v.is_array()) at.Fail(key, "expected an array of objects, got " + KindOf(v));
            std::vector<FieldRecord> list;
            // The index becomes part of the key, so a bad value in the third element of stops is
            // reported under a key like "stops[2].time".
            for (size_t i = 0; i < v.size(); ++i)
                list.push_back(RecordFor(field.recordTable(), v[i], at, key + "[" + std::to_string(i) + "]"));
            return list;
        }
        case FieldKind::Ref:
            // Resolved once the objects of the document exist (References below).
            if (!v.is_string()) at.Fail(key, "expected the name or path of an object, got " + KindOf(v));
            // Only the text is kept, in a type of its own, so that Bind can tell a reference still
            // to be resolved from an ordinary string.
            return FieldRefName{v.get<std::string>()};
        case FieldKind::Float:
            // JSON does not keep 1 and 1.0 apart, so an integer is a float here.
            return Number(v, at, key, "a number");
        case FieldKind::String:
            if (!v.is_string()) at.Fail(key, "expected a string, got " + KindOf(v));
            return v.get<std::string>();
        case FieldKind::StringList: {
            if (!v.is_array()) at.Fail(key, "expected an array of strings, got " + KindOf(v));
            std::vector<std::string> names;
            for (const Json& e : v) {
                if (!e.is_string())
                    at.Fail(key, "expected an array of strings, got an element that is " + KindOf(e));
                names.push_back(e.get<std::string>());
            }
            return names;
        }
        case FieldKind::Vec3:
            return Vector3(v, at, key);
        case FieldKind::Vec2: {
            const glm::vec4 n = Numbers(v, 2, false, at, key, "2 numbers");
            return glm::vec2(n.x, n.y);
        }
        case FieldKind::Color:
            return Numbers(v, 4, true, at, key, "a colour of 3 or 4 numbers");
        case FieldKind::Enum: {
            if (!v.is_string()) at.Fail(key, "expected a member name, got " + KindOf(v));
            const std::string name = v.get<std::string>();
            const EnumItem* item = FindEnumItem(field.enumItems, name);
            if (!item) at.Fail(key, Quoted(name) + " names no member of the enumeration");
            // The alternative is named outright so that an enum value is held as int64_t whatever
            // the type of item->value.
            return FieldValue(std::in_place_type<int64_t>, item->value);
        }
    }
    // Reached when kind matches no case above. Fail does not return, so the function needs no
    // value here; a new FieldKind needs its own case.
    at.Fail(key, "field of unknown kind");
}

SceneComponentSpec ParseComponent(const Json& j, const Place& object) {
    if (!j.is_object()) object.Fail("components", "expected an object per component, got " + KindOf(j));
    // Looked up before the loop because every other key is checked against the class's table, and
    // "type" may stand anywhere in the object.
    auto type = j.find("type");
    if (type == j.end() || !type->is_string())
        object.Fail("components", "a component without a \"type\" string");
    const std::string typeName = type->get<std::string>();
    SceneComponentSpec desc;
    desc.info = ClassRegistry::Find(typeName);
    if (!desc.info) object.Fail("type", "no component class named " + Quoted(typeName));
    // From here on errors name the component too; until the class was known they could only name
    // the object.
    const Place at{object.file, object.path, typeName};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        // Handled before the field table is asked, so a field that is itself called "enabled"
        // cannot be set from data.
        if (key == "enabled") {
            if (!it->is_boolean()) at.Fail(key, "expected a boolean, got " + KindOf(*it));
            desc.enabled = it->get<bool>();
            continue;
        }
        // A class without a field table accepts no keys besides "type" and "enabled".
        const FieldInfo* field = desc.info->fields ? desc.info->fields->Find(key) : nullptr;
        if (!field) at.Fail(key, "no such field");
        desc.values.emplace_back(field, ValueFor(*field, *it, at, field->name));
    }
    return desc;
}

SceneObjectSpec ParseObject(const Json& j, std::string_view file, const std::string& parentPath,
                            size_t index) {
    // Stands in for the path until the name is known: the third child of Street is "Street/[2]",
    // and a first root is "[0]".
    const std::string fallbackPath =
        (parentPath.empty() ? "" : parentPath + "/") + "[" + std::to_string(index) + "]";
    if (!j.is_object()) Place{file, fallbackPath, {}}.Fail("", "expected an object, got " + KindOf(j));
    SceneObjectSpec desc;
    // "prefab" and "name" are read ahead of the main loop, since the path used by all later
    // messages and by the children depends on them, wherever they stand in the object.
    if (auto prefab = j.find("prefab"); prefab != j.end()) {
        if (!prefab->is_string() || prefab->get<std::string>().empty())
            Place{file, fallbackPath, {}}.Fail("prefab", "expected a template name, got " + KindOf(*prefab));
        desc.prefab = prefab->get<std::string>();
    }
    if (auto name = j.find("name"); name != j.end()) {
        if (!name->is_string() || name->get<std::string>().empty())
            Place{file, fallbackPath, {}}.Fail("name", "expected a name, got " + KindOf(*name));
        desc.name = name->get<std::string>();
    } else if (desc.prefab.empty()) {
        // A name may be missing only when there is a template, whose root then supplies it. Build
        // relies on this when it dereferences desc.name for a plain object.
        Place{file, fallbackPath, {}}.Fail("name", "missing");
    }
    // An unnamed instance of template Lamp under Street gets the path "Street/(Lamp)". The path
    // serves messages only; the built object keeps the template's name.
    const std::string ownName = desc.name ? *desc.name : "(" + desc.prefab + ")";
    desc.path = parentPath.empty() ? ownName : parentPath + "/" + ownName;
    const Place at{file, desc.path, {}};

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "name" || key == "prefab") {
            continue;
        } else if (key == "tag") {
            if (!v.is_string()) at.Fail(key, "expected a string, got " + KindOf(v));
            desc.tag = v.get<std::string>();
        } else if (key == "layer") {
            if (v.is_number_integer()) {
                // Read at 64 bits before the range test: 4294967299 squeezed into a 32-bit int
                // could turn into 3 and pass as a valid layer.
                const int64_t layer = v.get<int64_t>();
                if (layer < 0 || layer >= Layers::kCount) at.Fail(key, "layer number outside 0-31");
                desc.layer = int(layer);
            } else if (v.is_string()) {
                const int layer = Layers::NameToLayer(v.get<std::string>());
                if (layer < 0) at.Fail(key, "no layer named " + Quoted(v.get<std::string>()));
                desc.layer = layer;
            } else {
                at.Fail(key, "expected a layer number or name, got " + KindOf(v));
            }
        } else if (key == "active") {
            if (!v.is_boolean()) at.Fail(key, "expected a boolean, got " + KindOf(v));
            desc.active = v.get<bool>();
        } else if (key == "static") {
            if (!v.is_boolean()) at.Fail(key, "expected a boolean, got " + KindOf(v));
            desc.isStatic = v.get<bool>();
        } else if (key == "position") {
            desc.position = Vector3(v, at, key);
        } else if (key == "rotation") {
            desc.rotation = Vector3(v, at, key);
        } else if (key == "scale") {
            desc.scale = Vector3(v, at, key);
        } else if (key == "components") {
            if (!v.is_array()) at.Fail(key, "expected an array, got " + KindOf(v));
            // Array order is kept, and ApplyComponents later goes through the components in that
            // same order.
            for (const Json& c : v) desc.components.push_back(ParseComponent(c, at));
        } else if (key == "children") {
            if (!v.is_array()) at.Fail(key, "expected an array, got " + KindOf(v));
            for (size_t i = 0; i < v.size(); ++i)
                desc.children.push_back(ParseObject(v[i], file, desc.path, i));
        } else {
            // Unknown keys are errors rather than ignored, so a misspelt "postion" does not
            // quietly leave the object at its default.
            at.Fail(key, "unknown key");
        }
    }
    return desc;
}

// A value that names objects, bound once every object of the instance exists.
struct PendingValue {
    // Tested before self is used, because building can destroy a component whose values still
    // wait.
    Ref<Component> component;
    // A plain pointer that does not track the component's lifetime; it may be used only after the
    // component reference has been tested.
    void* self = nullptr;  // the component at its most derived address
    const FieldInfo* field = nullptr;
    FieldValue value;
    // Copies, because the Place given to Bind only views strings, and its view of the component's
    // name need not last until BindPending.
    std::string file, path, componentName;  // for messages
    GameObject* scope = nullptr;            // the template instance that wrote it; null: the roots
};

// What one instantiation collects while it builds: the values waiting for their objects, and the
// templates they came from (kept alive until then).
struct BuildContext {
    std::vector<PendingValue> pending;
    std::vector<std::shared_ptr<const SceneDocument>> templates;
    std::vector<GameObject*> roots;

    // A linear search by identity over all waiting values; it tells Bind whether an earlier pass
    // already queued something for this component.
    bool HasPending(const Component& c) const {
        for (const PendingValue& p : pending)
            if (p.component.get() == &c) return true;
        return false;
    }
};

// Binds a component's values; the field setters take the object at its most derived address.
// A field may refuse a value of the right kind (a name that resolves to nothing): that is an error
// at its key. A value naming objects waits for them, and so does every later value of the same
// component, so that values still apply in the order written.
void Bind(Component& component, const SceneComponentSpec& desc, const Place& at, BuildContext& ctx,
          GameObject* scope) {
    // A dynamic_cast to void* yields the start of the complete object, which can differ from the
    // Component address under multiple inheritance.
    void* self = dynamic_cast<void*>(&component);
    // When an instance overrides a template's component, the template's own values may already be
    // waiting. The override must queue behind them, or BindPending would later put the template's
    // value back over it.
    bool wait = ctx.HasPending(component);
    for (const auto& [field, value] : desc.values) {
        if (wait || HasUnresolvedReferences(value)) {
            wait = true;
            ctx.pending.push_back({Ref<Component>(&component), self, field, value, std::string(at.file),
                                   std::string(at.path), std::string(at.component), scope});
            continue;
        }
        try {
            field->set(self, value);
        } catch (const std::exception& e) {
            // Whatever a setter throws is rethrown as a SceneDataError that carries file, object
            // path, component and key.
            at.Fail(field->name, e.what());
        }
    }
    // Applied at once even when values still wait. The object stays inactive until BuildRoots has
    // bound them.
    if (desc.enabled) component.SetEnabled(*desc.enabled);
}

// Looks at direct children only; among children of the same name the first in child order wins.
GameObject* ChildNamed(const GameObject& g, std::string_view name) {
    const Transform& t = *g.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject()->name() == name) return t.GetChild(i)->gameObject();
    return nullptr;
}

// The object below `from` that rest ("a/b") leads to.
GameObject* Walk(GameObject* from, std::string_view rest) {
    // For "a/b" the first pass moves to child a and leaves "b", the second moves to b and leaves
    // nothing. An empty rest returns the start itself, and a missing step makes from null and ends
    // the loop.
    while (from && !rest.empty()) {
        const size_t slash = rest.find('/');
        from = ChildNamed(*from, rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return from;
}

// Depth-first, parents before children, inactive objects included (the instance is not active yet).
GameObject* FindIn(GameObject& g, std::string_view first, std::string_view rest) {
    // A matching name whose remaining path fails does not end the search. With two objects called
    // Door, "Door/Handle" finds the one that has a Handle.
    if (g.name() == first)
        if (GameObject* found = Walk(&g, rest)) return found;
    const Transform& t = *g.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (GameObject* found = FindIn(*t.GetChild(i)->gameObject(), first, rest)) return found;
    return nullptr;
}

// A reference names an object of the instance that wrote it (a template instance, or the roots of
// the document), by name or by a path whose first element is a name there; failing that an active
// object of the world (GameObject::Find, which also takes "/Root/Child").
GameObject* FindReferenced(std::string_view nameOrPath, const std::vector<GameObject*>& scope) {
    // A leading slash skips the instance and goes straight to the world lookup, so an absolute
    // path is never taken by a local object.
    if (!nameOrPath.empty() && nameOrPath.front() != '/') {
        const size_t slash = nameOrPath.find('/');
        const std::string_view first = nameOrPath.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
        for (GameObject* root : scope)
            if (GameObject* found = FindIn(*root, first, rest)) return found;
    }
    return GameObject::Find(nameOrPath);
}

// Runs once all objects of the document exist, so a reference may point forward to a later sibling
// or root. Values are applied in the order queued, which puts an instance's override after the
// template's value.
void BindPending(BuildContext& ctx) {
    for (PendingValue& p : ctx.pending) {
        if (!p.component) continue;  // destroyed while the instance was built
        const Place at{p.file, p.path, p.componentName};
        const std::vector<GameObject*> scope = p.scope ? std::vector<GameObject*>{p.scope} : ctx.roots;
        // Replaces the names inside p.value with the objects found, nested records included, so it
        // must come before the setter that hands the value to the component.
        ResolveReferences(
            *p.field, p.value, [&](std::string_view name) { return FindReferenced(name, scope); },
            [&](const std::string& key, const std::string& message) { at.Fail(key, message); },
            p.field->name);
        try {
            p.field->set(p.self, p.value);
        } catch (const std::exception& e) {
            at.Fail(p.field->name, e.what());
        }
    }
    ctx.pending.clear();
}

// Compares the dynamic type exactly: an entry for a base class does not match a component of a
// derived class. With several of the same class the first is returned.
Component* FindExact(GameObject& g, const ClassInfo& info) {
    for (int i = 0; i < g.componentCount(); ++i) {
        Component* c = g.GetComponentAt(i);
        if (std::type_index(typeid(*c)) == info.type) return c;
    }
    return nullptr;
}

void ApplyComponents(GameObject& g, const SceneObjectSpec& desc, const SceneDocument& doc, bool merge,
                     BuildContext& ctx, GameObject* scope) {
    for (const SceneComponentSpec& c : desc.components) {
        // With merge an entry changes the component the template already made, and adds one only
        // if there is none of that class. Two merged entries of one class therefore reach the same
        // component, while without merge each entry adds its own.
        Component* target = merge ? FindExact(g, *c.info) : nullptr;
        if (!target) target = g.AddComponent(c.info->name);
        const Place at{doc.file, desc.path, c.info->name};
        if (!target) at.Fail("type", "the class is not a component");
        Bind(*target, c, at, ctx, scope);
    }
}

// Parts that the data leaves out are not touched, so an instance that sets only its position keeps
// the template's rotation and scale.
void ApplyPose(GameObject& g, const SceneObjectSpec& desc) {
    Transform& t = *g.transform();
    if (desc.position) t.SetLocalPosition(*desc.position);
    if (desc.rotation) t.SetLocalEulerAngles(*desc.rotation);
    if (desc.scale) t.SetLocalScale(*desc.scale);
}

// Builds one object and its subtree, inactive (activeSelf false); returns it with the active flag
// the data asks for in desiredActive. scope is the template instance whose data is being applied
// (null: the document's roots); templateRoot makes the object built here that instance.
GameObject* Build(const SceneObjectSpec& desc, Transform* parent, const SceneDocument& doc, int depth,
                  bool& desiredActive, BuildContext& ctx, GameObject* scope, bool templateRoot) {
    GameObject* g = nullptr;
    if (!desc.prefab.empty()) {
        const Place at{doc.file, desc.path, {}};
        // Depth grows only on entering a template, not on going down to children. It starts at 0,
        // so 16 nested templates build and the next one fails, which stops a template that
        // contains itself.
        if (depth >= kMaxTemplateDepth)
            at.Fail("prefab", "templates nested too deep (a template contains itself?)");
        // ResolveTemplate returns null both without a resolver and for an unknown name; asking
        // first gives each case its own message.
        if (!SceneData::HasTemplateResolver()) at.Fail("prefab", "no template resolver is set");
        std::shared_ptr<const SceneDocument> tpl = SceneData::ResolveTemplate(desc.prefab);
        if (!tpl) at.Fail("prefab", "no template " + Quoted(desc.prefab));
        if (tpl->objects.size() != 1)
            at.Fail("prefab", "template " + Quoted(tpl->file) + " must hold exactly one root object");
        ctx.templates.push_back(tpl);
        // Passing *tpl makes errors name the template's file, and the fresh scope makes its
        // references search its own instance first. desiredActive comes back with the template's
        // flag.
        g = Build(tpl->objects.front(), parent, *tpl, depth + 1, desiredActive, ctx, nullptr, true);
        // Covers a template whose root is itself an instance of another template: references in
        // its overrides then search this object, not the caller's scope.
        if (templateRoot) scope = g;
        // The instance's own values override the template's root.
        if (desc.name) g->SetName(*desc.name);
        ApplyComponents(*g, desc, doc, true, ctx, scope);
    } else {
        g = GameObject::Create(*desc.name, parent);
        // Must come before components are added, or they could wake before their fields are set.
        g->SetActive(false);
        desiredActive = true;
        if (templateRoot) scope = g;
        ApplyComponents(*g, desc, doc, false, ctx, scope);
    }
    if (desc.tag) g->SetTag(*desc.tag);
    if (desc.layer) g->SetLayer(*desc.layer);
    // Without an "active" key the flag stays as it was: true for a plain object, the template's
    // choice for an instance.
    if (desc.active) desiredActive = *desc.active;
    ApplyPose(*g, desc);
    // For a template instance these children are added to those the template built; they do not
    // replace or merge with them. They keep the scope of the data that wrote them.
    for (const SceneObjectSpec& child : desc.children) {
        bool childActive = true;
        GameObject* c = Build(child, g->transform(), doc, depth, childActive, ctx, scope, false);
        c->SetActive(childActive);  // no callbacks yet: g is still inactive
    }
    return g;
}

// Builds the roots, binds the values that name objects, then activates the roots in order.
std::vector<GameObject*> BuildRoots(const SceneDocument& doc, Transform* parent) {
    BuildContext ctx;
    std::vector<bool> active;
    for (const SceneObjectSpec& desc : doc.objects) {
        bool a = true;
        ctx.roots.push_back(Build(desc, parent, doc, 0, a, ctx, nullptr, false));
        active.push_back(a);
    }
    BindPending(ctx);
    // Kept as a separate loop after binding: waking a root can run component code, which may look
    // at other roots, and those must already be built and bound.
    for (size_t i = 0; i < ctx.roots.size(); ++i) ctx.roots[i]->SetActive(active[i]);
    return ctx.roots;
}

}  // namespace

std::shared_ptr<const SceneDocument> SceneData::Parse(std::string_view text, std::string_view file) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        throw SceneDataError(std::string(file) + ": not valid JSON: " + error.what());
    }
    const Place at{file, {}, {}};
    if (!root.is_object()) at.Fail("", "expected an object holding \"objects\", got " + KindOf(root));
    auto doc = std::make_shared<SceneDocument>();
    doc->file = std::string(file);
    for (auto it = root.begin(); it != root.end(); ++it) {
        // "objects" is the only key allowed at the top level. An empty array passes and gives a
        // document without roots; a missing key is caught after the loop.
        if (it.key() != "objects") at.Fail(it.key(), "unknown key");
        if (!it->is_array()) at.Fail("objects", "expected an array, got " + KindOf(*it));
        for (size_t i = 0; i < it->size(); ++i) doc->objects.push_back(ParseObject((*it)[i], file, "", i));
    }
    if (!root.contains("objects")) at.Fail("objects", "missing");
    return doc;
}

std::shared_ptr<const SceneDocument> SceneData::Load(const std::filesystem::path& file,
                                                     std::string_view displayName) {
    // Normalizing is purely textual: "data/x/../a.json" and "data/a.json" share an entry, but a
    // relative and an absolute path to one file do not. displayName is not part of the key, so a
    // cached document keeps the name of its first load.
    const std::string key = file.lexically_normal().string();
    {
        // Held for the lookup only, so that reading and parsing a large file does not block other
        // threads that use the cache.
        std::lock_guard lock(S().mutex);
        if (auto it = S().cache.find(key); it != S().cache.end()) return it->second;
    }
    const std::string shown = displayName.empty() ? file.string() : std::string(displayName);
    std::optional<std::string> text = Storage::ReadFile(file);
    if (!text) throw SceneDataError(shown + ": cannot read " + file.string());
    std::shared_ptr<const SceneDocument> doc = Parse(*text, shown);
    std::lock_guard lock(S().mutex);
    // Two threads may have parsed the same file meanwhile. emplace keeps the entry already there,
    // and both callers get that one document. A failed load throws before this point and is tried
    // again next time.
    return S().cache.emplace(key, std::move(doc)).first->second;
}

std::vector<GameObject*> SceneData::Instantiate(const SceneDocument& document, Transform* parent) {
    return BuildRoots(document, parent);
}

GameObject* SceneData::InstantiateTemplate(const SceneDocument& document, Transform* parent) {
    // Checked before building, so a wrong document leaves no objects behind, and front() below has
    // a root to return.
    if (document.objects.size() != 1)
        Place{document.file, {}, {}}.Fail("objects",
                                          "a template holds exactly one root object, this one has " +
                                              std::to_string(document.objects.size()));
    return BuildRoots(document, parent).front();
}

void SceneData::SetTemplateResolver(TemplateResolver resolver) {
    std::lock_guard lock(S().mutex);
    S().resolver = std::move(resolver);
    // The remembered answers came from the previous resolver and may not hold for the new one. The
    // file cache does not depend on it and stays.
    S().resolved.clear();
}

bool SceneData::HasTemplateResolver() {
    std::lock_guard lock(S().mutex);
    return bool(S().resolver);
}

std::shared_ptr<const SceneDocument> SceneData::ResolveTemplate(std::string_view reference) {
    TemplateResolver resolver;
    {
        std::lock_guard lock(S().mutex);
        // The stored document may be null, which is a remembered miss and is returned without
        // asking the resolver again.
        if (auto it = S().resolved.find(reference); it != S().resolved.end()) return it->second;
        // Copied so that it can be called after the lock is released. A resolver that calls
        // SceneData::Load takes this same mutex, which is not recursive, and would deadlock if it
        // were still held.
        resolver = S().resolver;
    }
    if (!resolver) return nullptr;
    std::shared_ptr<const SceneDocument> doc = resolver(reference);
    std::lock_guard lock(S().mutex);
    // Reached only when the resolver returned. If it threw, nothing is remembered, and the next
    // request asks again.
    S().resolved.emplace(std::string(reference), doc);
    return doc;
}

size_t SceneData::CachedCount() {
    std::lock_guard lock(S().mutex);
    // Counts files cached by Load; remembered template references are kept separately and not
    // included.
    return S().cache.size();
}

void SceneData::ClearCache() {
    std::lock_guard lock(S().mutex);
    // Drops only the cache's share of each document. Callers that still hold a shared_ptr keep
    // theirs, and the next Load reads the file again.
    S().cache.clear();
    S().resolved.clear();
}

void SceneData::Reset() {
    std::lock_guard lock(S().mutex);
    S().cache.clear();
    S().resolved.clear();
    S().resolver = nullptr;
}

namespace {

// Copies one object and its subtree and leaves the new object inactive; the caller sets its active
// flag, the recursion for children and Instantiate for the root.
GameObject* Copy(const GameObject& from, Transform* parent) {
    // Taken first: the copy may be going under original itself.
    const std::vector<Transform*> children = from.transform()->children();
    GameObject* g = GameObject::Create(from.name(), parent);
    g->SetActive(false);
    g->SetTag(from.tag());
    g->SetLayer(from.layer());
    const Transform& t = *from.transform();
    g->transform()->SetLocalPositionAndRotation(t.localPosition(), t.localRotation());
    g->transform()->SetLocalScale(t.localScale());
    for (int i = 0; i < from.componentCount(); ++i) {
        const Component* c = from.GetComponentAt(i);
        // A component already marked for destruction is not carried over, and the same goes for
        // child objects below.
        if (c->destroyRequested()) continue;
        // Looked up by the dynamic type, so the copy gets the component's real class and not a
        // base of it.
        const ClassInfo* info = ClassRegistry::Find(std::type_index(typeid(*c)));
        if (!info) {
            Log::Error("[Instantiate] a component of \"" + from.name() +
                       "\" has no registered class and is not copied");
            continue;
        }
        Component* made = g->AddComponent(info->name);
        if (!made) continue;
        if (info->fields) {
            const void* src = dynamic_cast<const void*>(c);
            void* dst = dynamic_cast<void*>(made);
            // Goes through the field table only; state that a component keeps outside its table is
            // not copied. No step here redirects a value that names an object inside the original
            // to its counterpart in the copy.
            for (const FieldInfo& f : info->fields->fields) f.set(dst, f.get(src));
        }
        made->SetEnabled(c->enabled());
    }
    for (Transform* child : children) {
        const GameObject& source = *child->gameObject();
        if (source.destroyRequested()) continue;
        GameObject* copy = Copy(source, g->transform());
        // The copied parent is still inactive at this point, so the child's flag is recorded
        // without waking it.
        copy->SetActive(source.activeSelf());
    }
    return g;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    GameObject* g = Copy(original, parent);
    // Done last, when the whole subtree has its values, so waking components find a complete copy.
    // If the original is inactive itself, the copy stays asleep.
    g->SetActive(original.activeSelf());
    return g;
}

}  // namespace kx
