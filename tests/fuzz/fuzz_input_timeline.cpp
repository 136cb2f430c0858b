// libFuzzer target: the timeline reader turns any bytes into a timeline or an error naming the line,
// and what a timeline plays, written back by the recorder's writer, plays the same frames again.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputTimeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<kx::InputTimeline> timeline;
    try {
        timeline.emplace(kx::InputTimeline::Parse(text, "fuzz"));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const int frames = std::min(timeline->Length(), 2000);
    std::vector<kx::FrameInput> played;
    kx::TimelineWriter writer;
    std::string written = kx::TimelineWriter::Header();
    for (int i = 0; i < frames; ++i) {
        const float dt = timeline->FrameTime().value_or(0.0166667f);
        played.push_back(timeline->Next());
        written += writer.Frame(played.back(), dt);
    }
    kx::InputTimeline again = kx::InputTimeline::Parse(written, "written");
    for (int i = 0; i < frames; ++i)
        if (!(again.Next() == played[size_t(i)])) std::abort();
    return 0;
}
