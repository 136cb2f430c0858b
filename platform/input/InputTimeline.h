#pragma once
// Input timelines: a text file of device and named-input changes frame by frame. A timeline drives
// input headless (tests, scripted runs); the recorder writes one from a live session that replays
// to the same per-frame input.
//
//   korvex-input 1              first line: format and version
//   # a comment                 blank lines and comments anywhere
//   frame 0                     the lines below change the state from frame 0 on (frames increase)
//   dt 0.0166667                the frame time from here on (the app runs replayed frames with it)
//   screen 1280 720             screen size
//   key W down                  key, mouse or pad button by KeyCode name: down, up, or tap (down and
//                               up within the frame)
//   mouse 640 360               mouse position (pixels, origin bottom-left); its motion this frame
//   mousedelta 3 -2             is the change of position unless mousedelta gives it (this frame only)
//   wheel 0 -1                  scroll this frame
//   text "abc\n"                typed this frame; escapes \\ \" \n \r \t \b \xHH
//   pad LeftX -0.5              pad axis (all pads together)
//   controllers 1               connected game controllers
//   touch 0 begin 100 200       a finger goes down; "move X Y", "end X Y", "cancel X Y" later frames
//   axis "Mouse X" 0.25         a named axis held at this value (0 removes it)
//   button Jump down            a named button: down, up or tap
// Names with spaces are written in double quotes. State lines hold until changed; a frame without
// lines repeats the state with no edges.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/FrameInput.h"

namespace kx {

class InputTimeline {
public:
    // Every error names the source and the line.
    static InputTimeline Parse(std::string_view text, std::string source);
    static InputTimeline Load(const std::filesystem::path& file);

    // The input of the next frame.
    FrameInput Next();
    // The frame time written for the next frame, if any was.
    std::optional<float> FrameTime() const;
    bool Finished() const { return played_ > lastFrame_; }
    int Played() const { return played_; }
    int Length() const { return lastFrame_ + 1; }  // frames up to the last one written

private:
    enum class Kind {
        Dt,
        Screen,
        Key,
        Mouse,
        MouseDelta,
        Wheel,
        Text,
        Pad,
        Controllers,
        Touch,
        Axis,
        Button
    };
    enum class Verb { Down, Up, Tap, Begin, Move, End, Cancel };
    struct Command {
        int frame = 0;
        Kind kind = Kind::Dt;
        Verb verb = Verb::Down;
        KeyCode key = KeyCode::None;
        GamepadAxis axis = GamepadAxis::LeftX;
        std::string name;  // axis or button name, or typed text
        int id = 0;        // touch id, controller count
        Vec2 v{0.0f};
    };

    std::string source_;
    std::vector<Command> commands_;  // in frame order
    size_t nextCommand_ = 0;
    int played_ = 0;
    int lastFrame_ = -1;
    // The state carried from frame to frame.
    FrameInput state_;
    std::optional<float> dt_;
};

// Writes frames as timeline text: only what changed.
class TimelineWriter {
public:
    TimelineWriter() = default;
    static std::string Header();  // the first line of every timeline
    // The text for one frame (empty when nothing changed).
    std::string Frame(const FrameInput& frame, float dt);

private:
    FrameInput prev_;
    float prevDt_ = -1.0f;
    int frame_ = 0;
};

// Appends each frame to a file as it is latched.
class InputRecorder {
public:
    // Writes the header at once; throws naming the file when it cannot be written.
    explicit InputRecorder(const std::filesystem::path& file);
    void Write(const FrameInput& frame, float dt);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    TimelineWriter writer_;
};

}  // namespace kx
