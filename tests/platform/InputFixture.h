#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kx::test {

// An empty world with the input hook installed and a binding table given as JSON text.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Input::Reset();
        Log::Reset();
        Input::Install();
    }
    void TearDown() override {
        Input::Reset();
        World::Reset();
        Log::Reset();
    }
    static void Bind(const std::string& axesJson) {
        Input::SetBindings(InputBindings::Parse("{\"axes\": [" + axesJson + "]}", "test.json"));
    }
    static DeviceInput& Dev() { return Input::Devices(); }
    static void Frame(float dt = 0.1f) { World::RunFrame(dt); }
};

}  // namespace kx::test
