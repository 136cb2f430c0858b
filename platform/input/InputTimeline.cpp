/*
 * Stores input as text, frame by frame, and plays it back. Parse checks the text and turns it into
 * commands in frame order; Next applies the commands of one frame to the state left by the frame
 * before and returns the result. In the other direction TimelineWriter::Frame writes just the
 * differences from the previous frame, in the same syntax, and InputRecorder puts them in a file.
 * Both sides count frames from 0 and carry unchanged state forward, so Next and Frame must be
 * called once per frame, in order.
 */
#include "platform/input/InputTimeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kx {

namespace {

// Written by TimelineWriter::Header and demanded by Parse, which joins two words with one space to
// compare, so it has to stay two words.
constexpr std::string_view kHeader = "korvex-input 1";

// Callers rely on this not returning: several dereference an optional right after the check that
// calls it.
[[noreturn]] void Fail(const std::string& source, int line, const std::string& problem) {
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + problem);
}

// Splits a line into words; double quotes make one word of text with spaces and escapes.
std::vector<std::string> Words(std::string_view line, const std::string& source, int lineNo) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A comment starts only where a word could start; in a#b the '#' is part of the word.
        if (line[i] == '#') break;
        std::string w;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
            words.push_back(std::move(w));
            continue;
        }
        // A quoted word ends at its closing quote even without a space after it, and "" yields an
        // empty word, which unquoted text cannot produce.
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                w += c;
                continue;
            }
            // A backslash at the very end of the line leaves closed false, so it is reported as an
            // unterminated quote.
            if (i >= line.size()) break;
            const char e = line[i++];
            switch (e) {
                case '\\':
                    w += '\\';
                    break;
                case '"':
                    w += '"';
                    break;
                case 'n':
                    w += '\n';
                    break;
                case 'r':
                    w += '\r';
                    break;
                case 't':
                    w += '\t';
                    break;
                case 'b':
                    w += '\b';
                    break;
                case 'x': {
                    unsigned v = 0;
                    // The length test comes first so that from_chars is not given a range past the
                    // line. Comparing the end pointer requires both digits: \x4g stops after one
                    // and fails.
                    if (i + 2 > line.size() ||
                        std::from_chars(line.data() + i, line.data() + i + 2, v, 16).ptr !=
                            line.data() + i + 2)
                        Fail(source, lineNo, "bad \\x escape (two hex digits expected)");
                    w += static_cast<char>(v);
                    i += 2;
                    break;
                }
                default:
                    Fail(source, lineNo, std::string("unknown escape \\") + e);
            }
        }
        if (!closed) Fail(source, lineNo, "unterminated quote");
        words.push_back(std::move(w));
    }
    return words;
}

// The whole word has to be consumed, so 1.5x is refused. from_chars also accepts inf and nan,
// hence the separate finite test.
float Number(const std::string& word, const std::string& source, int line) {
    float v = 0.0f;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(v))
        Fail(source, line, "\"" + word + "\" is not a number");
    return v;
}

// A value too large for int sets ec and fails like any other bad word; -1 parses but falls below a
// minimum of 0.
int Integer(const std::string& word, const std::string& source, int line, int min) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || ptr != word.data() + word.size() || v < min)
        Fail(source, line, "\"" + word + "\" is not a whole number of at least " + std::to_string(min));
    return v;
}

// to_chars without a precision gives the shortest text that reads back as the same float, so
// finite values survive recording and replay exactly. It does not depend on the locale.
std::string Num(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Inverse of the quoting in Words. Jump stays bare while Fire 1 gets quotes, and an empty string
// is quoted because it would otherwise vanish as a word.
std::string Quote(std::string_view s, bool always) {
    bool plain = !always && !s.empty();
    for (unsigned char c : s)
        if (c <= ' ' || c == '"' || c == '\\' || c == '#' || c >= 0x7f) plain = false;
    if (plain) return std::string(s);
    std::string out = "\"";
    // Unsigned on purpose: with a signed char, UTF-8 bytes from 0x80 up would be negative and be
    // taken for control characters below.
    for (unsigned char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            // Line ends have to be escaped, since Parse cuts the text at '\n' before Words looks
            // at quotes.
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            default:
                if (c < ' ' || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace

InputTimeline InputTimeline::Parse(std::string_view text, std::string source) {
    InputTimeline t;
    t.source_ = source;
    int lineNo = 0;
    bool header = false;
    int frame = -1;
    // touchesDown lasts from frame to frame; the other three describe the current frame and are
    // emptied at each "frame" line.
    std::set<int> touchesDown, touchesBegun, touchesChanged, touchesEnded;  // for the frame being read
    size_t start = 0;
    // With <= an empty text still passes through once as an empty line, and a last line without
    // '\n' is read like the others: its end is set to the text size, which moves start past it.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        const std::vector<std::string> w = Words(line, source, lineNo);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Blank and comment lines were skipped above, so they may come before the header.
        if (!header) {
            if (w.size() != 2 || w[0] + " " + w[1] != kHeader)
                Fail(source, lineNo, "expected the first line \"" + std::string(kHeader) + "\"");
            header = true;
            continue;
        }
        auto need = [&](size_t n, const char* usage) {
            if (w.size() != n) Fail(source, lineNo, "expected \"" + std::string(usage) + "\"");
        };
        const std::string& cmd = w[0];
        if (cmd == "frame") {
            need(2, "frame N");
            const int f = Integer(w[1], source, lineNo, 0);
            // Numbers must rise but may leave gaps. Next depends on this order: it looks only at
            // the command under its cursor, and a command with an earlier frame number would stop
            // it there for good.
            if (f <= frame)
                Fail(source, lineNo, "frame " + w[1] + " does not come after frame " + std::to_string(frame));
            frame = f;
            // Ended touches are removed only now, so an id cannot begin again in the frame in
            // which it ended; Next still lists the old touch in that frame and finds touches by
            // id.
            for (int id : touchesEnded) touchesDown.erase(id);
            touchesBegun.clear();
            touchesChanged.clear();
            touchesEnded.clear();
            // Set by the "frame" line itself, so a frame without commands counts too.
            t.lastFrame_ = frame;
            continue;
        }
        if (frame < 0) Fail(source, lineNo, "\"" + cmd + "\" before the first \"frame N\" line");
        Command c;
        c.frame = frame;
        // Each command passes the actions it allows, so "tap" is valid for a key but an error for
        // a touch.
        auto verb = [&](const std::string& word, std::initializer_list<std::pair<const char*, Verb>> verbs) {
            for (const auto& [n, v] : verbs)
                if (word == n) return v;
            Fail(source, lineNo, "unknown action \"" + word + "\" for \"" + cmd + "\"");
        };
        if (cmd == "dt") {
            need(2, "dt SECONDS");
            c.kind = Kind::Dt;
            c.v.x = Number(w[1], source, lineNo);
            if (c.v.x <= 0.0f) Fail(source, lineNo, "dt must be positive");
        } else if (cmd == "screen") {
            need(3, "screen WIDTH HEIGHT");
            c.kind = Kind::Screen;
            c.v = Vec2(float(Integer(w[1], source, lineNo, 1)), float(Integer(w[2], source, lineNo, 1)));
        } else if (cmd == "key") {
            need(3, "key NAME down|up|tap");
            c.kind = Kind::Key;
            const std::optional<KeyCode> k = KeyCodeFromName(w[1]);
            if (!k) Fail(source, lineNo, "unknown key name \"" + w[1] + "\"");
            c.key = *k;
            c.verb = verb(w[2], {{"down", Verb::Down}, {"up", Verb::Up}, {"tap", Verb::Tap}});
        } else if (cmd == "mouse" || cmd == "mousedelta" || cmd == "wheel") {
            need(3, (cmd + " X Y").c_str());
            c.kind = cmd == "mouse" ? Kind::Mouse : cmd == "wheel" ? Kind::Wheel : Kind::MouseDelta;
            c.v = Vec2(Number(w[1], source, lineNo), Number(w[2], source, lineNo));
        } else if (cmd == "text") {
            need(2, "text \"TYPED\"");
            c.kind = Kind::Text;
            // The typed text travels in the name field. It may be empty, which is why the empty
            // name check below covers just axes and buttons.
            c.name = w[1];
        } else if (cmd == "pad") {
            need(3, "pad AXIS VALUE");
            c.kind = Kind::Pad;
            const std::optional<GamepadAxis> a = GamepadAxisFromName(w[1]);
            if (!a) Fail(source, lineNo, "unknown pad axis \"" + w[1] + "\"");
            c.axis = *a;
            c.v.x = Number(w[2], source, lineNo);
            if (c.v.x < -1.0f || c.v.x > 1.0f) Fail(source, lineNo, "pad axis values lie in [-1, 1]");
        } else if (cmd == "controllers") {
            need(2, "controllers N");
            c.kind = Kind::Controllers;
            c.id = Integer(w[1], source, lineNo, 0);
        } else if (cmd == "touch") {
            if (w.size() != 5) Fail(source, lineNo, "expected \"touch ID begin|move|end|cancel X Y\"");
            c.kind = Kind::Touch;
            c.id = Integer(w[1], source, lineNo, 0);
            c.verb = verb(
                w[2],
                {{"begin", Verb::Begin}, {"move", Verb::Move}, {"end", Verb::End}, {"cancel", Verb::Cancel}});
            c.v = Vec2(Number(w[3], source, lineNo), Number(w[4], source, lineNo));
            const bool down = touchesDown.count(c.id) > 0;
            if (c.verb == Verb::Begin) {
                if (down) Fail(source, lineNo, "touch " + w[1] + " is already down");
                touchesDown.insert(c.id);
                touchesBegun.insert(c.id);
            } else {
                // A touch that has ended is still in touchesDown until the next frame, so both
                // sets are consulted.
                if (!down || touchesEnded.count(c.id)) Fail(source, lineNo, "touch " + w[1] + " is not down");
                if (touchesBegun.count(c.id))
                    Fail(source, lineNo,
                         "touch " + w[1] + " began this frame; it can move or end from the next");
                // One change per touch and frame, because Next keeps one phase and one delta for
                // each: a move followed by an end would lose the move's part of the delta. insert
                // reports through second whether the id was new.
                if (!touchesChanged.insert(c.id).second)
                    Fail(source, lineNo, "touch " + w[1] + " already changed this frame");
                if (c.verb == Verb::End || c.verb == Verb::Cancel) touchesEnded.insert(c.id);
            }
        } else if (cmd == "axis") {
            need(3, "axis NAME VALUE");
            c.kind = Kind::Axis;
            c.name = w[1];
            c.v.x = Number(w[2], source, lineNo);
        } else if (cmd == "button") {
            need(3, "button NAME down|up|tap");
            c.kind = Kind::Button;
            c.name = w[1];
            c.verb = verb(w[2], {{"down", Verb::Down}, {"up", Verb::Up}, {"tap", Verb::Tap}});
        } else {
            Fail(source, lineNo, "unknown line \"" + cmd + "\"");
        }
        if (c.name.empty() && (c.kind == Kind::Axis || c.kind == Kind::Button))
            Fail(source, lineNo, "empty name");
        t.commands_.push_back(std::move(c));
    }
    // Reached when the text holds nothing but blank lines and comments.
    if (!header) Fail(source, 1, "empty timeline (expected the first line \"" + std::string(kHeader) + "\")");
    return t;
}

InputTimeline InputTimeline::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the input timeline");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Looks ahead at the frame that Next will play, without consuming anything, so ask before calling
// Next for that frame. The last dt line of the frame wins; without one the earlier value holds,
// and the result is empty if none has been given yet.
std::optional<float> InputTimeline::FrameTime() const {
    std::optional<float> dt = dt_;
    for (size_t i = nextCommand_; i < commands_.size() && commands_[i].frame == played_; ++i)
        if (commands_[i].kind == Kind::Dt) dt = commands_[i].v.x;
    return dt;
}

FrameInput InputTimeline::Next() {
    // played_ moves on at once, so from here on FrameTime refers to the following frame.
    const int f = played_++;
    FrameInput out;
    // A reference, not a copy: state_ must keep the old frame until the edges and the mouse delta
    // have been worked out from it.
    const FrameInput& prev = state_;
    std::bitset<KeyCodeCount> held = prev.held, pressed;
    // Only lasting state is copied. Wheel and text are left out and so start empty, which limits
    // them to the frame that sets them.
    out.mousePosition = prev.mousePosition;
    out.padAxes = prev.padAxes;
    out.controllers = prev.controllers;
    out.screenWidth = prev.screenWidth;
    out.screenHeight = prev.screenHeight;
    out.axes = prev.axes;
    for (const Touch& t : prev.touches) {
        // An ended touch was reported once in the previous frame and is dropped here; the rest
        // stay Stationary unless a command changes them.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        Touch s = t;
        s.phase = TouchPhase::Stationary;
        s.deltaPosition = Vec2(0.0f);
        out.touches.push_back(s);
    }
    std::map<std::string, std::pair<bool, bool>, std::less<>> buttons;  // held, pressed since
    for (const auto& [name, s] : prev.buttons)
        if (s.held) buttons[name] = {true, false};
    // Tells an explicit "mousedelta 0 0" from no line at all; without a line the delta follows
    // from the positions.
    std::optional<Vec2> delta;

    for (; nextCommand_ < commands_.size() && commands_[nextCommand_].frame == f; ++nextCommand_) {
        const Command& c = commands_[nextCommand_];
        switch (c.kind) {
            case Kind::Dt:
                dt_ = c.v.x;
                break;
            case Kind::Screen:
                out.screenWidth = int(c.v.x);
                out.screenHeight = int(c.v.y);
                break;
            case Kind::Key: {
                const auto i = static_cast<size_t>(c.key);
                // A tap sets pressed and leaves held false, giving down and up in one frame. On a
                // key that is already held it only releases, and up followed by down in the same
                // frame gives no edge.
                if (c.verb != Verb::Up && !held[i]) pressed[i] = true;
                held[i] = c.verb == Verb::Down;
                break;
            }
            case Kind::Mouse:
                out.mousePosition = c.v;
                break;
            case Kind::MouseDelta:
                delta = c.v;
                break;
            case Kind::Wheel:
                out.wheel = c.v;
                break;
            case Kind::Text:
                out.text += c.name;
                break;
            case Kind::Pad:
                out.padAxes[static_cast<size_t>(c.axis)] = c.v.x;
                break;
            case Kind::Controllers:
                out.controllers = c.id;
                break;
            case Kind::Touch: {
                if (c.verb == Verb::Begin) {
                    out.touches.push_back({c.id, TouchPhase::Began, c.v, Vec2(0.0f)});
                    break;
                }
                for (Touch& t : out.touches) {
                    if (t.fingerId != c.id) continue;
                    // Taken before the position is overwritten. As a touch changes at most once
                    // per frame, the old position is the previous frame's: from (10, 10) to (14,
                    // 10) gives (4, 0).
                    t.deltaPosition = c.v - t.position;
                    t.position = c.v;
                    t.phase = c.verb == Verb::Move  ? TouchPhase::Moved
                              : c.verb == Verb::End ? TouchPhase::Ended
                                                    : TouchPhase::Canceled;
                }
                break;
            }
            case Kind::Axis:
                // An axis at 0 is removed, so a missing entry and a resting axis are the same
                // state. TimelineWriter relies on this when it writes 0 for an axis that has gone.
                if (c.v.x == 0.0f)
                    out.axes.erase(c.name);
                else
                    out.axes[c.name] = c.v.x;
                break;
            case Kind::Button: {
                // A name seen for the first time starts as not held and not pressed.
                auto& [h, p] = buttons[c.name];
                if (c.verb != Verb::Up && !h) p = true;
                h = c.verb == Verb::Down;
                break;
            }
        }
    }

    LatchKeys(prev.held, held, pressed, out);
    out.mouseDelta = delta ? *delta : out.mousePosition - prev.mousePosition;
    for (const auto& [name, hp] : buttons) {
        auto it = prev.buttons.find(name);
        const ButtonState s = LatchButton(it != prev.buttons.end() && it->second.held, hp.first, hp.second);
        // Buttons with nothing to report are left out, so a released one disappears in the frame
        // after its up edge.
        if (s.held || s.down || s.up) out.buttons[name] = s;
    }
    state_ = out;
    return out;
}

std::string TimelineWriter::Header() {
    return std::string(kHeader) + "\n";
}

// Returns an empty string when nothing changed, yet still counts the frame. The gap in the numbers
// tells Next to carry the state on.
std::string TimelineWriter::Frame(const FrameInput& f, float dt) {
    std::string lines;
    auto line = [&](const std::string& s) { lines += s + "\n"; };
    if (dt != prevDt_) line("dt " + Num(dt));
    if (f.screenWidth != prev_.screenWidth || f.screenHeight != prev_.screenHeight)
        line("screen " + std::to_string(f.screenWidth) + " " + std::to_string(f.screenHeight));
    // A recording started mid-run begins with what is already held and touching, as if pressed then.
    const bool first = frame_ == 0;
    // Index 0 is skipped, as it is in DeviceInput, which does not record it either.
    for (size_t i = 1; i < KeyCodeCount; ++i) {
        // Tap is tested first because it has both edges set. A key held without an edge needs no
        // line after the first frame, and an up in the first frame is dropped because the replay
        // has nothing to release.
        const char* verb = f.down[i] && f.up[i]                ? "tap"
                           : f.down[i] || (first && f.held[i]) ? "down"
                           : f.up[i] && !first                 ? "up"
                                                               : nullptr;
        if (verb) line("key " + std::string(KeyCodeName(static_cast<KeyCode>(i))) + " " + verb);
    }
    if (f.mousePosition != prev_.mousePosition)
        line("mouse " + Num(f.mousePosition.x) + " " + Num(f.mousePosition.y));
    // Written only when it differs from the delta Next would derive. Moving from 100 to 110 with
    // delta 10 needs no line; a still cursor with delta 4, as when it is locked, does.
    if (f.mouseDelta != f.mousePosition - prev_.mousePosition)
        line("mousedelta " + Num(f.mouseDelta.x) + " " + Num(f.mouseDelta.y));
    if (f.wheel != Vec2(0.0f)) line("wheel " + Num(f.wheel.x) + " " + Num(f.wheel.y));
    // Quotes are forced so that spaces, '#' and line ends in typed text survive Words.
    if (!f.text.empty()) line("text " + Quote(f.text, true));
    for (size_t a = 0; a < GamepadAxisCount; ++a)
        if (f.padAxes[a] != prev_.padAxes[a])
            line("pad " + std::string(GamepadAxisName(static_cast<GamepadAxis>(a))) + " " +
                 Num(f.padAxes[a]));
    if (f.controllers != prev_.controllers) line("controllers " + std::to_string(f.controllers));
    for (const Touch& t : f.touches) {
        const char* verb = nullptr;
        switch (t.phase) {
            case TouchPhase::Began:
                verb = "begin";
                break;
            case TouchPhase::Moved:
                verb = "move";
                break;
            case TouchPhase::Ended:
                verb = "end";
                break;
            case TouchPhase::Canceled:
                verb = "cancel";
                break;
            // No line is needed, since Next turns a continuing touch Stationary by itself.
            case TouchPhase::Stationary:
                break;
        }
        // Parse accepts a move or an end only for a touch that has begun, so in the first frame
        // live touches are written as begins and finished ones are left out.
        if (first) verb = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled ? nullptr : "begin";
        if (verb)
            line("touch " + std::to_string(t.fingerId) + " " + verb + " " + Num(t.position.x) + " " +
                 Num(t.position.y));
    }
    for (const auto& [name, v] : f.axes) {
        auto it = prev_.axes.find(name);
        if (it == prev_.axes.end() || it->second != v) line("axis " + Quote(name, false) + " " + Num(v));
    }
    // The loop above cannot see axes missing from this frame; writing 0 makes Next erase them.
    for (const auto& [name, v] : prev_.axes)
        if (!f.axes.count(name)) line("axis " + Quote(name, false) + " 0");
    for (const auto& [name, s] : f.buttons) {
        const char* verb = s.down && s.up                ? "tap"
                           : s.down || (first && s.held) ? "down"
                           : s.up && !first              ? "up"
                                                         : nullptr;
        if (verb) line("button " + Quote(name, false) + " " + verb);
    }

    std::string out;
    if (!lines.empty()) out = "frame " + std::to_string(frame_) + "\n" + lines;
    // Replaced only after all comparisons, ready for the next call.
    prev_ = f;
    prevDt_ = dt;
    ++frame_;
    return out;
}

// One check covers both opening and writing, because a stream that failed to open ignores the
// output and stays failed. The flush makes an error show here and not at the first frame.
InputRecorder::InputRecorder(const std::filesystem::path& file) : file_(file), out_(file, std::ios::binary) {
    out_ << TimelineWriter::Header();
    out_.flush();
    if (!out_) throw std::runtime_error(file.string() + ": cannot write the input recording");
}

void InputRecorder::Write(const FrameInput& frame, float dt) {
    out_ << writer_.Frame(frame, dt);
    out_.flush();  // a crash still leaves every frame up to it
    if (!out_) throw std::runtime_error(file_.string() + ": writing the input recording failed");
}

}  // namespace kx
