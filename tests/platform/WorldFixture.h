#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kx::test {

// Every engine-core test starts and ends with an empty world and a fresh clock.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Random::Reset();
        Log::Reset();
    }
    void TearDown() override {
        World::Reset();
        Log::Reset();
    }
};

// Writes "<tag>.<callback>" for every callback into a shared journal.
class Recorder : public Behaviour {
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

protected:
    void Note(const char* what) {
        if (journal_) journal_->push_back(tag_ + "." + what);
    }
    std::vector<std::string>* journal_ = nullptr;
    std::string tag_;
};

}  // namespace kx::test
