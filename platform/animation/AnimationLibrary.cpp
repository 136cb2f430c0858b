/*
 * Reads clip and controller JSON into shared, read-only objects and keeps them by name. Clip and
 * Controller look in the cache first, then read the file under the data folder, parse it and store
 * the result. ParseController calls Clip for each state that names a clip, so loading a controller
 * also fills the clip cache. Problems found by the checks are thrown as AnimationDataError with
 * the path that Where has built up. Names are resolved to indices during parsing, so parameters
 * are read before layers, and a layer's states before its default and its transitions.
 */
#include "platform/animation/AnimationLibrary.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace kx {

namespace {

using Json = nlohmann::ordered_json;

// The transparent comparator lets the maps be searched with a string_view without building a
// string. Entries are shared pointers, so clearing a map leaves alive the objects that others
// still hold.
struct Cache {
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
};
Cache& C() {
    // Built on first use, so code that runs during static initialization can already call the
    // library.
    static Cache cache;
    return cache;
}

// Names where a message stands: the file, then the entry path.
class Where {
public:
    Where(std::string_view file) : text_(file) {}
    // Returns a longer copy and leaves this one as it was, so sibling entries can be built from
    // one parent. The first entry follows the file after a colon, later ones after a space:
    // Walk.json, then tracks[0], then rotation keys[2] reads "Walk.json: tracks[0] rotation
    // keys[2]".
    Where Entry(std::string_view entry) const {
        Where w = *this;
        w.text_ += (w.entries_++ == 0 ? ": " : " ");
        w.text_ += entry;
        return w;
    }
    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const {
        throw AnimationDataError(text_ + (entries_ ? ": " : ": ") + "key '" + std::string(key) +
                                 "': " + std::string(problem));
    }
    [[noreturn]] void Fail(std::string_view problem) const {
        throw AnimationDataError(text_ + ": " + std::string(problem));
    }

private:
    std::string text_;
    int entries_ = 0;
};

std::string Indexed(std::string_view what, size_t i) {
    return std::string(what) + "[" + std::to_string(i) + "]";
}

// Refuses keys outside the allowed list, so a misspelt optional key such as "lop" is reported
// instead of leaving the default in force unnoticed.
void OnlyKeys(const Json& object, std::initializer_list<std::string_view> allowed, const Where& at) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view k : allowed) known = known || it.key() == k;
        if (!known) at.Fail(it.key(), "unknown key");
    }
}

// The returned reference points into object, so the parsed document must outlive it.
const Json& Require(const Json& object, std::string_view key, const Where& at) {
    auto it = object.find(key);
    if (it == object.end()) at.Fail(key, "missing");
    return *it;
}

// Integers and fractions both pass. The value is narrowed to float, so large integers can lose
// precision: 16777217 becomes 16777216.
float Number(const Json& v, std::string_view key, const Where& at) {
    if (!v.is_number()) at.Fail(key, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) at.Fail(key, "not a finite number");
    return float(d);
}

std::string String(const Json& v, std::string_view key, const Where& at) {
    if (!v.is_string()) at.Fail(key, "expected a string");
    return v.get<std::string>();
}

// The numbers 0 and 1 are refused; there is no conversion to bool.
bool Boolean(const Json& v, std::string_view key, const Where& at) {
    if (!v.is_boolean()) at.Fail(key, "expected true or false");
    return v.get<bool>();
}

// A bad component is reported under the key of the whole array, without its index.
Vec3 Three(const Json& v, std::string_view key, const Where& at) {
    if (!v.is_array() || v.size() != 3) at.Fail(key, "expected 3 numbers");
    Vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = Number(v[i], key, at);
    return out;
}

// A syntax error leaves as AnimationDataError with the file named. ParseController relies on that
// type when it loads a state's clip, as it catches no other.
Json ParseText(std::string_view text, const Where& at) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        at.Fail(std::string("not JSON: ") + e.what());
    }
}

// Binary mode passes the bytes through unchanged, so positions in parse errors match the file on
// disk.
std::string ReadFile(const std::filesystem::path& file, const Where& at) {
    std::ifstream in(file, std::ios::binary);
    if (!in) at.Fail("no such file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the keys of one channel of one node. Unlike events, keys have to be written in time order
// in the file. Prepare runs last because it needs the complete list to compare each rotation with
// its neighbours.
PoseTrack ParseTrack(const Json& j, PoseChannel channel, std::string_view key, std::string node,
                     const Where& at) {
    PoseTrack track;
    track.node = std::move(node);
    track.channel = channel;
    if (!j.is_array() || j.empty()) at.Fail(key, "expected a non-empty array of keys");
    for (size_t i = 0; i < j.size(); ++i) {
        const Where kat = at.Entry(std::string(key) + " " + Indexed("keys", i));
        const Json& k = j[i];
        if (!k.is_object()) kat.Fail("expected an object {\"t\", \"v\", \"ease\"}");
        OnlyKeys(k, {"t", "v", "ease"}, kat);
        PoseKey key1;
        key1.time = Number(Require(k, "t", kat), "t", kat);
        const Vec3 v = Three(Require(k, "v", kat), "v", kat);
        // Angles are turned into quaternions at load, so the number of degrees between two keys is
        // not kept: keys at 0 and 270 degrees about one axis play as a 90 degree turn the other
        // way.
        if (channel == PoseChannel::Rotation) {
            const Quat q = Math::Euler(v);
            key1.value = Vec4(q.x, q.y, q.z, q.w);
        } else {
            key1.value = Vec4(v, 0.0f);
        }
        if (auto e = k.find("ease"); e != k.end()) {
            const std::string ease = String(*e, "ease", kat);
            if (ease == "linear")
                key1.ease = KeyEase::Linear;
            else if (ease == "smooth")
                key1.ease = KeyEase::Smooth;
            else
                kat.Fail("ease", "expected \"linear\" or \"smooth\", got \"" + ease + "\"");
        }
        // Equal times pass and make a jump: with keys at 0, 1, 1 and 2, Sample(1) gives the second
        // key, and times just after 1 start from the third.
        if (!track.keys.empty() && key1.time < track.keys.back().time)
            kat.Fail("t", "keys out of time order");
        track.keys.push_back(key1);
    }
    track.Prepare();
    return track;
}

// The words "true" and "false" are the flag tests If and IfNot; the other four compare with a
// threshold. Whether the operator suits the parameter's type is checked by the caller.
ConditionOp ParseOp(const std::string& op, const Where& at) {
    if (op == ">") return ConditionOp::Greater;
    if (op == "<") return ConditionOp::Less;
    if (op == "==") return ConditionOp::Equals;
    if (op == "!=") return ConditionOp::NotEquals;
    if (op == "true") return ConditionOp::If;
    if (op == "false") return ConditionOp::IfNot;
    at.Fail("op", "expected one of > < == != true false, got \"" + op + "\"");
}

}  // namespace

// Changing the folder empties both caches, including what Add put there, since the same name may
// stand for another file in the new place. Setting the same folder again keeps them. Paths are
// compared as written, so two spellings of one folder count as a change.
void AnimationLibrary::SetDataFolder(const std::filesystem::path& folder) {
    if (C().folder != folder) {
        C().clips.clear();
        C().controllers.clear();
    }
    C().folder = folder;
}
const std::filesystem::path& AnimationLibrary::DataFolder() {
    return C().folder;
}

// Builds a clip from the text alone, without touching the cache or the disk; file serves only for
// messages. The first problem throws, so a half-read clip is never returned.
AnimationClip AnimationLibrary::ParseClip(std::string_view text, std::string_view file,
                                          std::string_view name) {
    const Where at(file);
    const Json j = ParseText(text, at);
    if (!j.is_object()) at.Fail("expected an object");
    OnlyKeys(j, {"length", "loop", "tracks", "events"}, at);
    AnimationClip clip;
    clip.name = std::string(name);
    clip.length = Number(Require(j, "length", at), "length", at);
    // A looping clip is wrapped with fmod by length, which would give NaN for 0. The test comes
    // after the narrowing to float, so a tiny value that became 0 is refused too.
    if (!(clip.length > 0.0f)) at.Fail("length", "must be above 0");
    if (auto it = j.find("loop"); it != j.end()) clip.loop = Boolean(*it, "loop", at);
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) at.Fail("tracks", "expected an array");
        // One entry per node: all its channels sit in that entry, and each becomes a PoseTrack of
        // its own, so a node with position and rotation adds two tracks.
        std::set<std::string> seen;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& t = (*it)[i];
            Where tat = at.Entry(Indexed("tracks", i));
            if (!t.is_object()) tat.Fail("expected an object");
            OnlyKeys(t, {"node", "position", "rotation", "scale"}, tat);
            const std::string node = String(Require(t, "node", tat), "node", tat);
            // Built again from at, not from tat, so the index is not repeated in messages once the
            // node's name is known.
            tat = at.Entry(Indexed("tracks", i) + " \"" + node + "\"");
            if (!seen.insert(node).second) tat.Fail("node", "a second track for the same node");
            static constexpr std::pair<std::string_view, PoseChannel> channels[] = {
                {"position", PoseChannel::Position},
                {"rotation", PoseChannel::Rotation},
                {"scale", PoseChannel::Scale}};
            bool any = false;
            // The table fixes the order of a node's tracks as position, rotation, scale, whatever
            // order the file uses.
            for (auto [key, channel] : channels) {
                if (auto c = t.find(key); c != t.end()) {
                    clip.tracks.push_back(ParseTrack(*c, channel, key, node, tat));
                    any = true;
                }
            }
            if (!any) tat.Fail("a track needs \"position\", \"rotation\" or \"scale\"");
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) at.Fail("events", "expected an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& e = (*it)[i];
            const Where eat = at.Entry(Indexed("events", i));
            if (!e.is_object()) eat.Fail("expected an object");
            OnlyKeys(e, {"time", "function", "string", "int", "float"}, eat);
            AnimationEvent ev;
            ev.time = Number(Require(e, "time", eat), "time", eat);
            // Both ends are allowed: in a clip of length 2, events at 0 and at 2 pass.
            if (ev.time < 0.0f || ev.time > clip.length) eat.Fail("time", "outside the clip [0, length]");
            ev.function = String(Require(e, "function", eat), "function", eat);
            if (ev.function.empty()) eat.Fail("function", "empty");
            // Counts the argument keys present. Each one overwrites ev.arg, so the count is what
            // reveals a second. With none, arg keeps its default.
            int args = 0;
            if (auto a = e.find("string"); a != e.end()) ev.arg = String(*a, "string", eat), ++args;
            if (auto a = e.find("float"); a != e.end()) ev.arg = Number(*a, "float", eat), ++args;
            if (auto a = e.find("int"); a != e.end()) {
                // 2.0 is refused as well: the JSON parser holds it as a floating-point number.
                if (!a->is_number_integer()) eat.Fail("int", "expected an integer");
                ev.arg = int(a->get<int64_t>()), ++args;
            }
            if (args > 1) eat.Fail("an event takes one argument: \"string\", \"int\" or \"float\"");
            clip.events.push_back(std::move(ev));
        }
        // Events may be written in any order; the stable sort keeps file order among those at the
        // same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// Unlike ParseClip, this can read other files, through Clip, and clips loaded before a later error
// stay cached. Speed parameters, conditions and transitions hold indices into the parameter and
// state vectors, so those vectors must not be reordered afterwards.
AnimatorController AnimationLibrary::ParseController(std::string_view text, std::string_view file,
                                                     std::string_view name) {
    const Where at(file);
    const Json j = ParseText(text, at);
    if (!j.is_object()) at.Fail("expected an object");
    OnlyKeys(j, {"parameters", "layers"}, at);
    AnimatorController ctl;
    ctl.name = std::string(name);
    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_array()) at.Fail("parameters", "expected an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& p = (*it)[i];
            Where pat = at.Entry(Indexed("parameters", i));
            if (!p.is_object()) pat.Fail("expected an object");
            OnlyKeys(p, {"name", "type", "default"}, pat);
            AnimatorParameter param;
            param.name = String(Require(p, "name", pat), "name", pat);
            pat = at.Entry(Indexed("parameters", i) + " \"" + param.name + "\"");
            // FindParameter gives a negative index for an unknown name. The new parameter is not
            // in the list yet, so a hit is an earlier one.
            if (ctl.FindParameter(param.name) >= 0) pat.Fail("name", "a second parameter of that name");
            const std::string type = String(Require(p, "type", pat), "type", pat);
            if (type == "float")
                param.type = ParameterType::Float;
            else if (type == "int")
                param.type = ParameterType::Int;
            else if (type == "bool")
                param.type = ParameterType::Bool;
            else if (type == "trigger")
                param.type = ParameterType::Trigger;
            else
                pat.Fail("type", "expected float, int, bool or trigger, got \"" + type + "\"");
            // Float, int and bool defaults share one float field: true is stored as 1, false as 0,
            // an int as its value.
            if (auto d = p.find("default"); d != p.end()) {
                if (param.type == ParameterType::Bool)
                    param.defaultValue = Boolean(*d, "default", pat) ? 1.0f : 0.0f;
                else if (param.type == ParameterType::Trigger)
                    pat.Fail("default", "a trigger has no default");
                else if (param.type == ParameterType::Int && !d->is_number_integer())
                    pat.Fail("default", "expected an integer");
                else
                    param.defaultValue = Number(*d, "default", pat);
            }
            ctl.parameters.push_back(std::move(param));
        }
    }
    const Json& layers = Require(j, "layers", at);
    if (!layers.is_array() || layers.empty()) at.Fail("layers", "expected a non-empty array");
    for (size_t li = 0; li < layers.size(); ++li) {
        const Json& l = layers[li];
        Where lat = at.Entry(Indexed("layers", li));
        if (!l.is_object()) lat.Fail("expected an object");
        OnlyKeys(l, {"name", "weight", "default", "states", "transitions"}, lat);
        AnimatorLayer layer;
        layer.name = String(Require(l, "name", lat), "name", lat);
        lat = at.Entry(Indexed("layers", li) + " \"" + layer.name + "\"");
        // Without a "weight" the first layer gets 1 and later layers 0. A given weight is clamped
        // to 0..1, so 1.5 becomes 1.
        layer.weight = li == 0 ? 1.0f : 0.0f;
        if (auto w = l.find("weight"); w != l.end()) layer.weight = Math::Clamp01(Number(*w, "weight", lat));
        const Json& states = Require(l, "states", lat);
        if (!states.is_array() || states.empty()) lat.Fail("states", "expected a non-empty array");
        for (size_t si = 0; si < states.size(); ++si) {
            const Json& s = states[si];
            Where sat = lat.Entry(Indexed("states", si));
            if (!s.is_object()) sat.Fail("expected an object");
            OnlyKeys(s, {"name", "clip", "speed", "speedParameters", "loop"}, sat);
            AnimatorState state;
            state.name = String(Require(s, "name", sat), "name", sat);
            sat = lat.Entry(Indexed("states", si) + " \"" + state.name + "\"");
            if (state.name == "Any") sat.Fail("name", "\"Any\" stands for any state in transitions");
            if (layer.FindState(state.name) >= 0) sat.Fail("name", "a second state of that name");
            // A missing or empty clip name is allowed and leaves the state without a clip.
            if (auto c = s.find("clip"); c != s.end()) {
                const std::string clipName = String(*c, "clip", sat);
                if (!clipName.empty()) {
                    // The inner error already names the clip's file; wrapping it adds the
                    // controller and the state that asked for it.
                    try {
                        state.clip = AnimationLibrary::Clip(clipName);
                    } catch (const AnimationDataError& e) {
                        sat.Fail("clip", e.what());
                    }
                    // The clip's setting goes in first so that the state's own "loop" key, read
                    // below, can override it: a looping clip under "loop": false gives a state
                    // that does not loop.
                    state.loop = state.clip->loop;
                }
            }
            if (auto v = s.find("speed"); v != s.end()) state.speed = Number(*v, "speed", sat);
            if (auto v = s.find("loop"); v != s.end()) state.loop = Boolean(*v, "loop", sat);
            // Kept as indices into ctl.parameters in file order; a name listed twice is stored
            // twice.
            if (auto v = s.find("speedParameters"); v != s.end()) {
                if (!v->is_array()) sat.Fail("speedParameters", "expected an array of parameter names");
                for (const Json& n : *v) {
                    const std::string pn = String(n, "speedParameters", sat);
                    const int p = ctl.FindParameter(pn);
                    if (p < 0 || ctl.parameters[p].type != ParameterType::Float)
                        sat.Fail("speedParameters", "no float parameter \"" + pn + "\"");
                    state.speedParameters.push_back(p);
                }
            }
            layer.states.push_back(std::move(state));
        }
        // Resolved only after all states are read, since "default" may name any of them. Without
        // the key, the first state in the file is used.
        layer.defaultState = 0;
        if (auto d = l.find("default"); d != l.end()) {
            const std::string dn = String(*d, "default", lat);
            layer.defaultState = layer.FindState(dn);
            if (layer.defaultState < 0) lat.Fail("default", "no state \"" + dn + "\"");
        }
        // Collected apart, so that the any-state transitions can be put in front once the whole
        // list is read.
        std::vector<AnimatorTransition> anyState, fromState;
        if (auto ts = l.find("transitions"); ts != l.end()) {
            if (!ts->is_array()) lat.Fail("transitions", "expected an array");
            for (size_t ti = 0; ti < ts->size(); ++ti) {
                const Json& t = (*ts)[ti];
                const Where tat = lat.Entry(Indexed("transitions", ti));
                if (!t.is_object()) tat.Fail("expected an object");
                OnlyKeys(t, {"from", "to", "duration", "exitTime", "canTransitionToSelf", "conditions"}, tat);
                AnimatorTransition tr;
                const std::string from = String(Require(t, "from", tat), "from", tat);
                // For "Any", from keeps its default, and the tests for tr.from < 0 below take that
                // to mean any state.
                if (from != "Any") {
                    tr.from = layer.FindState(from);
                    if (tr.from < 0) tat.Fail("from", "no state \"" + from + "\"");
                }
                const std::string to = String(Require(t, "to", tat), "to", tat);
                tr.to = layer.FindState(to);
                if (tr.to < 0) tat.Fail("to", "no state \"" + to + "\"");
                if (auto v = t.find("duration"); v != t.end()) tr.duration = Number(*v, "duration", tat);
                if (tr.duration < 0.0f) tat.Fail("duration", "below 0");
                if (auto v = t.find("exitTime"); v != t.end()) tr.exitTime = Number(*v, "exitTime", tat);
                if (auto v = t.find("canTransitionToSelf"); v != t.end())
                    tr.canTransitionToSelf = Boolean(*v, "canTransitionToSelf", tat);
                if (auto cs = t.find("conditions"); cs != t.end()) {
                    if (!cs->is_array()) tat.Fail("conditions", "expected an array");
                    for (size_t ci = 0; ci < cs->size(); ++ci) {
                        const Json& c = (*cs)[ci];
                        const Where cat = tat.Entry(Indexed("conditions", ci));
                        if (!c.is_object()) cat.Fail("expected an object");
                        OnlyKeys(c, {"parameter", "op", "value"}, cat);
                        TransitionCondition cond;
                        const std::string pn = String(Require(c, "parameter", cat), "parameter", cat);
                        cond.parameter = ctl.FindParameter(pn);
                        if (cond.parameter < 0) cat.Fail("parameter", "no parameter \"" + pn + "\"");
                        const ParameterType type = ctl.parameters[cond.parameter].type;
                        cond.op = ParseOp(String(Require(c, "op", cat), "op", cat), cat);
                        const bool flagOp = cond.op == ConditionOp::If || cond.op == ConditionOp::IfNot;
                        const bool flagParam = type == ParameterType::Bool || type == ParameterType::Trigger;
                        // Flag tests go with flags and comparisons with numbers. A bool with ">"
                        // has flagOp false and flagParam true, so it fails; an int with "true"
                        // fails the other way round.
                        if (flagOp != flagParam)
                            cat.Fail("op", flagParam ? "a bool or trigger takes \"true\" or \"false\""
                                                     : "a number takes > < == or !=");
                        if (type == ParameterType::Trigger && cond.op == ConditionOp::IfNot)
                            cat.Fail("op", "a trigger takes \"true\" only");
                        // Rounding makes exact equality on floats unreliable; ints keep all four
                        // comparisons.
                        if (type == ParameterType::Float &&
                            (cond.op == ConditionOp::Equals || cond.op == ConditionOp::NotEquals))
                            cat.Fail("op", "a float takes > or <");
                        // A comparison must bring its value and a flag test must not, so a stray
                        // value is reported rather than ignored.
                        if (!flagOp)
                            cond.threshold = Number(Require(c, "value", cat), "value", cat);
                        else if (c.contains("value"))
                            cat.Fail("value", "a flag condition has no value");
                        tr.conditions.push_back(cond);
                    }
                }
                // With neither of them, nothing would say when the transition is due.
                if (tr.conditions.empty() && !tr.exitTime)
                    tat.Fail("a transition needs conditions or an exit time");
                if (tr.from < 0 && tr.exitTime)
                    tat.Fail("exitTime", "an any-state transition has no exit time");
                (tr.from < 0 ? anyState : fromState).push_back(std::move(tr));
            }
        }
        // Any-state transitions go ahead of the others, and each group keeps its file order: from
        // Idle, Any, Run, Any becomes Any, Any, Idle, Run. Code that reads the list front to back
        // meets the any-state ones first.
        layer.transitions = std::move(anyState);
        layer.transitions.insert(layer.transitions.end(), fromState.begin(), fromState.end());
        ctl.layers.push_back(std::move(layer));
    }
    return ctl;
}

// The cache is searched before the folder is checked, so clips put in by Add are found even with
// no folder set. The display path serves both as the file's place under the folder and as its name
// in messages.
std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view name) {
    Cache& c = C();
    if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
    const std::string display = "Animation/Clips/" + std::string(name) + ".json";
    const Where at(display);
    if (c.folder.empty()) at.Fail("no animation data folder set");
    auto clip =
        std::make_shared<const AnimationClip>(ParseClip(ReadFile(c.folder / display, at), display, name));
    // Reached only when reading and parsing succeeded. A failed load leaves no entry, so the next
    // call tries the file again.
    c.clips.emplace(std::string(name), clip);
    return clip;
}

// Follows the same steps as Clip. Parsing may add clips to the cache on the way, but the
// controller itself is stored only once it is complete.
std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(std::string_view name) {
    Cache& c = C();
    if (auto it = c.controllers.find(name); it != c.controllers.end()) return it->second;
    const std::string display = "Animation/Controllers/" + std::string(name) + ".json";
    const Where at(display);
    if (c.folder.empty()) at.Fail("no animation data folder set");
    auto ctl = std::make_shared<const AnimatorController>(
        ParseController(ReadFile(c.folder / display, at), display, name));
    c.controllers.emplace(std::string(name), ctl);
    return ctl;
}

// Replaces an entry of the same name; controllers parsed earlier hold their own pointer to the old
// clip and keep using it. The pointer must not be null, as the clip's name is the key. std::move
// is only a cast here, so the name is read before the assignment empties clip.
void AnimationLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    C().clips[clip->name] = std::move(clip);
}
// Also replaces by name and needs a non-null pointer; holders of the earlier controller keep it.
void AnimationLibrary::Add(std::shared_ptr<const AnimatorController> controller) {
    C().controllers[controller->name] = std::move(controller);
}

// Empties the caches but keeps the data folder, so the next lookup reads from the same place.
// Objects still held elsewhere stay alive, while those that came from Add have to be added again
// to be found.
void AnimationLibrary::Reset() {
    C().clips.clear();
    C().controllers.clear();
}

}  // namespace kx
